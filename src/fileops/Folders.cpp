/*
 * Creates and checks container folders. MakeFolder files a folder entry under the parent cut from
 * its path. EnsureFolder reuses an entry the parent already lists, or else makes one.
 * FolderNameRefusal screens names the user types.
 */
#include "Folders.h"

#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

StoreResult MakeFolder(const QString& iPath, const QString& container) {
    const QString parent = iPath.left(iPath.size() - NameOf(iPath).size() - 1);
    return AddChild(parent, iPath, QString(), container);
}

StoreResult EnsureFolder(QString& path, const QString& container) {
    // The lookup is in the parent's list; a top-level path has no parent and searches the list
    // with the empty key.
    const auto held = FindChild(ParentOf(path).value_or(QString()), path, container);
    if (!held)
        return MakeFolder(path, container);
    if (held->type == kFileType)
        return StoreResult::Failure(
            QStringLiteral("A file named %1 is there already, where a folder is needed.").arg(NameOf(held->path)));
    // The caller's path takes the stored spelling, so children go under the entry that exists.
    path = held->path;
    return StoreResult::Success();
}

QString FolderNameRefusal(const QString& name) {
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("A folder name cannot contain a backslash (\\).");
    if (name.trimmed().isEmpty())
        return QStringLiteral("A folder name cannot be blank.");
    return {};
}
