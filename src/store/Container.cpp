#include "Container.h"

#include "ModDataBase.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kBlock = 10;

bool HasJournal(const QString& path) {
    return QFileInfo::exists(path + QStringLiteral("-journal")) || QFileInfo::exists(path + QStringLiteral("-wal"));
}

} // namespace

StoreResult SwapHeaderBlocks(const QString& path) {
    if (path.isEmpty())
        return StoreResult::Success();
    Databases::Close(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return StoreResult::Failure(QStringLiteral("%1 could not be opened: %2").arg(path, file.errorString()));
    QByteArray head = file.read(2 * kBlock);
    if (head.size() != 2 * kBlock)
        return StoreResult::Failure(QStringLiteral("%1 is too short.").arg(path));
    const QByteArray swapped = head.mid(kBlock) + head.left(kBlock);
    if (!file.seek(0) || file.write(swapped) != swapped.size() || !file.flush())
        return StoreResult::Failure(QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()));
    return StoreResult::Success();
}

bool OpensAsContainer(const QString& path) {
    Connection* db = Databases::Get(path);
    if (!db)
        return false;
    Statement q = db->prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'MainKeys';");
    const bool found = q.step() == SQLITE_ROW;
    if (!found)
        Databases::Close(path);
    return found;
}

void LockContainer(const QString& path) {
    if (path.isEmpty() || !OpensAsContainer(path))
        return;
    SwapHeaderBlocks(path);
}

ContainerState UnlockContainer(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return ContainerState::Missing;
    // A file left unlocked with a journal beside it is tried as it lies first, so its journal is never played
    // back over a scrambled header.
    const bool tryAsIsFirst = HasJournal(path);
    if (tryAsIsFirst && OpensAsContainer(path))
        return info.isWritable() ? ContainerState::Unlocked : ContainerState::ReadOnly;
    // Containers are normally locked, so the exchanged header is tried next: one key derivation per open.
    if (info.size() >= kCipherPageSize && info.size() % kCipherPageSize == 0 && info.isWritable()) {
        const QDateTime modified = info.lastModified();
        if (SwapHeaderBlocks(path).ok()) {
            if (OpensAsContainer(path))
                return ContainerState::Locked;
            SwapHeaderBlocks(path);
            QFile file(path);
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(modified, QFileDevice::FileModificationTime);
        }
    }
    if (!tryAsIsFirst && OpensAsContainer(path))
        return info.isWritable() ? ContainerState::Unlocked : ContainerState::ReadOnly;
    return info.isWritable() ? ContainerState::NotContainer : ContainerState::ReadOnly;
}

StoreResult CreateNewComputer(const QString& path) {
    if (StoreResult r = CreateDatabaseFile(path); !r.ok())
        return r;
    for (auto [table, columns] : {std::pair{"MainKeys", "TreeKey Memo,ValueKey Memo,TypeKey Text"},
                                  std::pair{"Sets", "TreeKey Memo,ValueKey Memo"},
                                  std::pair{"Files", "TreeKey Memo,ValueKey OLEObject"}}) {
        if (StoreResult r = CreateTable(QString::fromLatin1(table), QString::fromLatin1(columns), path); !r.ok())
            return r;
    }
    return StoreResult::Success();
}
