#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

QString TempFolderPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("KSTA")) + QLatin1Char('/');
    return QDir(QDir::tempPath()).filePath(QStringLiteral("KSTA-%1").arg(getuid())) + QLatin1Char('/');
}

namespace {

// Deletes every entry of `folder` but `spare`; a link is deleted itself, never followed.
bool EmptyFolder(const QString& folder, const QString& spare) {
    bool emptied = true;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(all)) {
        if (!spare.isEmpty() && entry.fileName() == spare)
            continue;
        const bool realFolder = entry.isDir() && !entry.isSymLink();
        emptied &= realFolder ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
    }
    return emptied;
}

} // namespace

bool ClearTemp(const QString& tempFolder, const QString& spare) {
    // An empty or relative path would name the working folder: never delete that.
    if (tempFolder.isEmpty() || QDir::isRelativePath(tempFolder))
        return false;
    const QString folder = QDir::cleanPath(tempFolder);
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    if (::lstat(name.constData(), &info) == 0) {
        // A link, or a folder someone else made: what is in it is not ours to delete. A folder of ours that was
        // opened to others is closed first, so nobody looks in while it empties.
        if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
            return false;
        if ((info.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
            return false;
        return EmptyFolder(folder, spare) && IsPrivateFolder(folder);
    }
    // Copies of stored files land here decrypted: only the user may look in.
    return ::mkdir(name.constData(), 0700) == 0 && IsPrivateFolder(folder);
}

bool IsPrivateFolder(const QString& folder) {
    const QFileInfo info(QDir::cleanPath(folder));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // In a shared temporary folder another user could have made the folder first.
    return info.isDir() && !info.isSymLink() && info.ownerId() == getuid() && !(info.permissions() & others);
}

StoreResult MakePrivateFile(const QString& file) {
    const QString folder = QFileInfo(file).path();
    if (!IsPrivateFolder(folder))
        return StoreResult::Failure(
            QStringLiteral("The temporary folder %1 is missing or open to other users.").arg(folder));
    QFile::remove(file);
    QFile made(file);
    if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return StoreResult::Failure(QStringLiteral("%1 could not be written: %2").arg(file, made.errorString()));
    return StoreResult::Success();
}
