#include "Module1.h"

#include "shell/ui/Form1.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

void WriteStartupValue() {
    QSettings value(QStringLiteral("Orvelle"), QStringLiteral("Update"));
    value.setValue(QStringLiteral("Kistana"), QCoreApplication::applicationFilePath());
}

std::unique_ptr<QLockFile> TakeSingleInstanceLock() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("kistana.lock")));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

void PrepareIconTheme() {
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        QIcon::setThemeSearchPaths(paths << QStringLiteral("/usr/share/icons"));
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

namespace {
int g_signalPipe[2] = {-1, -1};

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void SetTerminationHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kTerminationSignals)
        sigaction(signal, &action, nullptr);
}

void OnTerminationSignal(int) {
    // Only async-signal-safe work here: the window thread does the rest. A second signal ends the program at
    // once, should the shutdown itself wait on something.
    SetTerminationHandler(SIG_DFL);
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// Ends every event loop, a modal dialog's too, when a termination signal comes. Without this, a signal while
// the password prompt was up left a process without a window that still held the one-instance lock.
void EndOnTermination() {
    static const bool piped = [] {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
            return false;
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char byte;
            [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
            // exit(), not quit(): a window may not veto it, and it ends the loops of open dialogs as well.
            QCoreApplication::exit(0);
        });
        return true;
    }();
    if (piped)
        SetTerminationHandler(OnTerminationSignal);
}
} // namespace

int RunWindow(Form1& window, const QString& commandLineContainer) {
    EndOnTermination();
    window.showMaximized();
    // Started from inside the loop, so that ending the loop also ends a password prompt shown at start-up.
    QTimer::singleShot(0, &window, [&] { window.Form_Load(commandLineContainer); });
    const int code = QCoreApplication::exec();
    // Ended by a signal rather than by closing the window: shut down as a close would.
    if (window.isVisible())
        window.close();
    return code;
}
