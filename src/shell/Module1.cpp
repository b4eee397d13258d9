#include "Module1.h"

#include "open/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QSettings>
#include <QStandardPaths>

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
