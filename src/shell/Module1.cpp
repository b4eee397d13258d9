/*
 * Start-up helpers: they record the program path in QSettings, take a lock file that allows only
 * one running instance, point the icon theme at the system folder, and turn termination signals
 * into a window close. The signal handler only writes a byte to a socket pair. A socket notifier
 * on the window's thread reads that byte and closes the window, so the shutdown runs during normal
 * event processing.
 */
#include "Module1.h"

#include "open/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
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
    // tryLock(0) does not wait: if the lock is held, it fails at once.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

void PrepareIconTheme() {
    QStringList paths = QIcon::themeSearchPaths();
    // The folder is added only when it is missing, so repeated calls do not grow the search list.
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        QIcon::setThemeSearchPaths(paths << QStringLiteral("/usr/share/icons"));
    const QString theme = QIcon::themeName();
    // "hicolor" is treated like no theme at all.
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

namespace {
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: the window thread does the rest.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}
} // namespace

void CloseOnTermination(QWidget* window) {
    // A socket pair serves as the pipe. Close-on-exec keeps its ends out of programs started
    // later. If it cannot be created, no handlers are installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    // Parented to the window, the notifier is deleted along with it.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        // Reading the byte keeps the notifier from firing again for the same signal.
        [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
        window->close();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}
