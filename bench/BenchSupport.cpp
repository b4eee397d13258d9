/*
 * Helpers behind the benchmark header: peak memory from /proc, work folders, random test data,
 * shell commands and forked children. TimeInChild builds on InChild: the child times the work with
 * Seconds and writes seconds, peak memory and success into an anonymous shared mapping that the
 * parent reads back after waitpid. MeasureInChild prints that record. Since VmHWM is per process,
 * each child reports only its own peak.
 */
#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

double PeakMemoryMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(status.readAll());
    // VmHWM is given in kB, so "VmHWM: 51200 kB" gives 50.0 MB; a missing file or line gives -1.
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

void OffscreenUnlessChosen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString WorkFolder(int argc, char** argv, const QTemporaryDir& scratch) {
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    QDir().mkpath(dir);
    return dir;
}

bool ScratchArguments(int argc, char** argv, const char* name, QString& dir, qint64& megabytes) {
    if (argc < 2) {
        std::printf("usage: %s <scratch folder on the disk to measure> [container size in MB, 2000]\n", argv[0]);
        return false;
    }
    megabytes = argc > 2 ? QByteArray(argv[2]).toLongLong() : 2000;
    dir = QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath(QString::fromLatin1(name));
    QDir().mkpath(dir);
    return true;
}

QByteArray RandomBytes(qint64 length) {
    QByteArray bytes(length, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), length / 4);
    return bytes;
}

void WriteRandomTree(const QString& root, int folders, int files, qint64 bytes) {
    for (int f = 0; f < folders; ++f) {
        const QString folder = QStringLiteral("%1/Folder %2").arg(root).arg(f, 4, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < files; ++i) {
            QFile out(QStringLiteral("%1/file %2.bin").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
            if (!out.open(QIODevice::WriteOnly) || out.write(RandomBytes(bytes)) != bytes)
                std::printf("  could not write %s\n", qPrintable(out.fileName()));
        }
    }
}

void WriteRandomFile(const QString& file, qint64 size) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    const QByteArray block = RandomBytes(8 << 20);
    // The last write is clipped to what remains: a size of 20 MiB is written as 8, 8, then 4 MiB.
    for (qint64 done = 0; done < size; done += block.size())
        out.write(block.constData(), qMin<qint64>(block.size(), size - done));
}

int Shell(const QString& command) {
    return std::system(command.toLocal8Bit().constData());
}

int InChild(const std::function<int()>& work) {
    // Flushed before the fork so pending output is not printed twice, once by each process.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const int code = work();
        std::fflush(stdout);
        // _exit skips exit handlers and static destructors copied from the parent, and does not
        // flush stdio, hence the flush above.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildRun TimeInChild(const std::function<bool()>& work) {
    // The child's figures come back through memory both processes share.
    auto* run = static_cast<ChildRun*>(
        mmap(nullptr, sizeof(ChildRun), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    *run = ChildRun{};
    // Syncing first writes out dirty pages from earlier steps, so their flushing is not timed as
    // part of this run.
    Shell(QStringLiteral("sync"));
    InChild([&] {
        bool ok = false;
        const double seconds = Seconds([&] { ok = work(); });
        *run = ChildRun{seconds, PeakMemoryMB(), ok};
        return 0;
    });
    // Copied out before munmap; a child that died before writing leaves the default record, with
    // seconds at -1.
    const ChildRun result = *run;
    munmap(run, sizeof(ChildRun));
    return result;
}

double MeasureInChild(const char* what, const std::function<bool()>& work) {
    const ChildRun run = TimeInChild(work);
    std::printf("  %-44s %8.2f s   peak %.1f MB%s\n", what, run.seconds, run.peakMB, run.ok ? "" : "   FAILED");
    return run.seconds;
}
