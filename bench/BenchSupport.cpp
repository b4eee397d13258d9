#include "BenchSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

double PeakMemoryMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

int Shell(const QString& command) { return std::system(command.toLocal8Bit().constData()); }

int InChild(const std::function<int()>& work) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int code = work();
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
