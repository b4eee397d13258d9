#include "Container.h"

#include "ContainerKey.h"
#include "FileLock.h"
#include "ModDataBase.h"
#include "Secret.h"
#include "UserPassword.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kBlock = 10;

const QString kInUse = QStringLiteral("it is open in another Kistana window.");

// A container's tables, with their columns as created.
constexpr std::pair<const char*, const char*> kTables[] = {
    {"MainKeys", "TreeKey Memo,ValueKey Memo,TypeKey Text"},
    {"Sets", "TreeKey Memo,ValueKey Memo"},
    {"Files", "TreeKey Memo,ValueKey OLEObject"},
};

QByteArray Exchanged(const QByteArray& head) {
    return head.mid(kBlock, kBlock) + head.left(kBlock) + head.mid(2 * kBlock);
}

// What sqlite_master holds for a container's own tables and indexes: the statements that made them, which SQLite
// keeps without their IF NOT EXISTS.
const QSet<QString>& ContainerSchema() {
    static const QSet<QString> schema = [] {
        QSet<QString> statements;
        for (auto [table, columns] : kTables)
            for (QString sql : TableStatements(QString::fromLatin1(table), QString::fromLatin1(columns)))
                statements.insert(sql.remove(QStringLiteral(" IF NOT EXISTS")));
        return statements;
    }();
    return schema;
}

// SQLITE_OK when the database holds MainKeys and nothing but a container's own tables and indexes, made as this
// program makes them: a trigger, a view or a table of another shape would change what our statements do, and
// SQLite runs whatever a file's schema holds.
int CheckSchema(Connection& db) {
    Statement q = db.prepare("SELECT sql, name FROM sqlite_master;");
    bool mainKeys = false;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        if (q.isNull(0) || !ContainerSchema().contains(q.text(0)))
            return SQLITE_NOTADB;
        mainKeys = mainKeys || q.text(1) == QLatin1String("MainKeys");
    }
    if (rc != SQLITE_DONE)
        return rc;
    return mainKeys ? SQLITE_OK : SQLITE_NOTADB;
}

// Whether `page`, the first page of a file of `size` bytes, is a container's. Tested on a private copy, so the file
// itself is never written to find out: the copy has the file's size, with a hole for every other page, since SQLite
// refuses a file shorter than its header says. `error` is set when no copy could be made.
bool IsContainerPage(const QByteArray& page, qint64 size, StoreResult& error) {
    QTemporaryFile copy; // readable by its owner only, and removed when done
    if (!copy.open() || copy.write(page) != page.size() || !copy.resize(size)) {
        error = StoreResult::Failure(
            QStringLiteral("a private copy of its first page could not be made: %1").arg(copy.errorString()));
        return false;
    }
    const std::unique_ptr<Connection> db = Databases::Inspect(copy.fileName());
    return db && CheckSchema(*db) == SQLITE_OK;
}

// Whether the open `file` is a container as it lies or, when `exchanged`, once its header blocks are exchanged.
bool IsContainerFile(QFile& file, bool exchanged, StoreResult& error) {
    const qint64 size = file.size();
    // The program's database files are whole pages; the first page is taken at the largest size.
    if (size < kSmallestCipherPageSize || size % kSmallestCipherPageSize != 0)
        return false;
    const qint64 first = qMin<qint64>(size, kCipherPageSize);
    const QByteArray page = file.seek(0) ? file.read(first) : QByteArray();
    if (page.size() != first) {
        error = StoreResult::Failure(file.errorString());
        return false;
    }
    return IsContainerPage(exchanged ? Exchanged(page) : page, size, error);
}

// Where a container keyed with its user password shows its mark: the salt, as it lies or with the header blocks
// exchanged (locked).
struct Mark {
    QByteArray salt; // empty when the file bears no mark
    bool exchanged = false;
};

Mark MarkOf(QFile& file) {
    const qint64 size = file.size();
    if (size < kSmallestCipherPageSize || size % kSmallestCipherPageSize != 0 || !file.seek(0))
        return {};
    const QByteArray head = file.read(2 * kBlock);
    if (head.size() != 2 * kBlock)
        return {};
    for (bool exchanged : {false, true})
        if (const QByteArray salt = (exchanged ? Exchanged(head) : head).left(kSaltLength); HasPasswordMark(salt))
            return {salt, exchanged};
    return {};
}

// What the file is as it lies on disk.
ContainerState Classify(QFile& file, StoreResult& error) {
    // A file with the mark is tried only as it bears it, and only with the key made from its password: trying it
    // with the database password would cost a key derivation for nothing.
    if (const Mark mark = MarkOf(file); !mark.salt.isEmpty()) {
        if (IsContainerFile(file, mark.exchanged, error))
            return mark.exchanged ? ContainerState::Locked : ContainerState::Unlocked;
        return error.ok() ? ContainerState::PasswordKeyed : ContainerState::Failed;
    }
    // Containers are normally locked: the exchanged header is tried first, so opening one derives one key.
    if (IsContainerFile(file, true, error))
        return ContainerState::Locked;
    if (error.ok() && IsContainerFile(file, false, error))
        return ContainerState::Unlocked;
    return error.ok() ? ContainerState::NotContainer : ContainerState::Failed;
}

bool Opened(ContainerState state) {
    return state == ContainerState::Locked || state == ContainerState::Unlocked;
}

// Whether the stored verifier is one of ours and, for a container keyed with its user password, not empty: such a
// container always carries the password's verifier.
bool VerifierFits(const QString& path) {
    const QString verifier = ReadUserPassword(path);
    return IsOwnVerifier(verifier) && !(verifier.isEmpty() && HasPasswordMark(FileSalt(path)));
}

// The container files this program holds, by absolute path.
std::map<QString, std::unique_ptr<FileLock>>& Held() {
    static std::map<QString, std::unique_ptr<FileLock>> held;
    return held;
}

// This program's lock on the file at `path`, taken when not held yet. Null when it cannot be had: `refusal` and
// `error` then say why.
FileLock* Hold(const QString& path, ContainerState& refusal, StoreResult& error) {
    const QString key = QFileInfo(path).absoluteFilePath();
    auto& held = Held();
    if (auto it = held.find(key); it != held.end()) {
        if (it->second->isFileAt(key))
            return it->second.get();
        held.erase(it); // another file has taken its place
    }
    auto lock = std::make_unique<FileLock>(key);
    if (lock->busy()) {
        refusal = ContainerState::InUse;
        error = StoreResult::Failure(kInUse);
        return nullptr;
    }
    if (!lock->held()) {
        refusal = ContainerState::Failed;
        error = StoreResult::Failure(lock->errorString());
        return nullptr;
    }
    return held.emplace(key, std::move(lock)).first->second.get();
}

void Release(const QString& path) {
    Held().erase(QFileInfo(path).absoluteFilePath());
}

// Makes a rename in the folder of `path` reach the disk. Best effort: before and after, a whole container lies there.
void SyncFolderOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Opens the container found at `path` and checks what its first page could not show: its schema once any journal
// left beside it is rolled back, and its password verifier.
ContainerState CheckOpened(const QString& path, ContainerState found, StoreResult& error) {
    Connection* db = Databases::Get(path, &error);
    const int rc = db ? CheckSchema(*db) : error.code;
    if (rc == SQLITE_OK && VerifierFits(path))
        return found;
    Databases::Close(path);
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? ContainerState::Busy : ContainerState::NotContainer;
}

ContainerState Unlock(const QString& path, StoreResult& error) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return ContainerState::Missing;
    ContainerState refusal = ContainerState::Failed;
    FileLock* lock = Hold(path, refusal, error);
    if (!lock)
        return refusal;
    const ContainerState found = Classify(lock->file(), error);
    if (!Opened(found))
        return found;
    if (!QFileInfo(path).isWritable())
        return ContainerState::ReadOnly;
    if (found == ContainerState::Locked) {
        error = SwapHeaderBlocks(path);
        if (!error.ok())
            return ContainerState::Failed;
    }
    const ContainerState checked = CheckOpened(path, found, error);
    if (checked == found || found == ContainerState::Unlocked)
        return checked;
    // Refused once unlocked: it is locked again, as it was.
    if (StoreResult relocked = SwapHeaderBlocks(path); !relocked.ok()) {
        error = relocked;
        return ContainerState::Failed;
    }
    return checked;
}

} // namespace

StoreResult SwapHeaderBlocks(const QString& path) {
    if (path.isEmpty())
        return StoreResult::Success();
    Databases::Close(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return StoreResult::Failure(file.errorString());
    const QByteArray head = file.read(2 * kBlock);
    if (head.size() != 2 * kBlock)
        return StoreResult::Failure(QStringLiteral("the file is too short."));
    const QByteArray swapped = Exchanged(head);
    if (!file.seek(0) || file.write(swapped) != swapped.size() || !file.flush())
        return StoreResult::Failure(file.errorString());
    file.close(); // some file systems report a failed write only here
    if (file.error() != QFileDevice::NoError)
        return StoreResult::Failure(file.errorString());
    return StoreResult::Success();
}

bool OpensAsContainer(const QString& path) {
    QFile file(path);
    StoreResult error;
    return file.open(QIODevice::ReadOnly) && IsContainerFile(file, false, error);
}

StoreResult LockContainer(const QString& path) {
    if (path.isEmpty())
        return StoreResult::Success();
    Databases::Close(path);
    StoreResult result;
    ContainerState refusal;
    if (FileLock* lock = Hold(path, refusal, result); lock && IsContainerFile(lock->file(), false, result))
        result = SwapHeaderBlocks(path);
    Release(path);
    return result;
}

ContainerState UnlockContainer(const QString& path, StoreResult* error) {
    StoreResult unused;
    StoreResult& why = error ? *error : unused;
    const ContainerState state = Unlock(path, why);
    if (!Opened(state) && state != ContainerState::PasswordKeyed)
        Release(path);
    return state;
}

ContainerState UnlockWithPassword(const QString& path, const QString& password, StoreResult* error) {
    QFile file(path);
    const QByteArray salt = file.open(QIODevice::ReadOnly) ? MarkOf(file).salt : QByteArray();
    file.close();
    if (salt.isEmpty())
        return UnlockContainer(path, error);
    QByteArray key = DerivePasswordKey(salt, password);
    if (key.isEmpty())
        return ContainerState::PasswordKeyed;
    Databases::AddKey(salt, key);
    Wipe(key);
    const ContainerState state = UnlockContainer(path, error);
    if (!Opened(state))
        Databases::ForgetKey(salt);
    return state;
}

QByteArray ProvenPasswordKey(const QString& path, const QString& password, bool& locked) {
    QFile file(path);
    const Mark mark = file.open(QIODevice::ReadOnly) ? MarkOf(file) : Mark();
    QByteArray key = mark.salt.isEmpty() ? QByteArray() : DerivePasswordKey(mark.salt, password);
    if (key.isEmpty())
        return {};
    Databases::AddKey(mark.salt, key);
    StoreResult error;
    const bool proven = IsContainerFile(file, mark.exchanged, error);
    Databases::ForgetKey(mark.salt);
    locked = mark.exchanged;
    if (!proven)
        Wipe(key);
    return key;
}

StoreResult CreateNewComputer(const QString& path, const QByteArray& salt) {
    Databases::Close(path);
    Release(path);
    // Another window's container is not replaced under it.
    if (QFileInfo::exists(path) && FileLock(path).busy())
        return StoreResult::Failure(kInUse);
    if (StoreResult r = CreateDatabaseFile(path, salt); !r.ok())
        return r;
    for (auto [table, columns] : kTables)
        if (StoreResult r = CreateTable(QString::fromLatin1(table), QString::fromLatin1(columns), path); !r.ok())
            return r;
    ContainerState refusal;
    StoreResult error;
    Hold(path, refusal, error);
    return error;
}

StoreResult ReplaceContainer(const QString& copy, const QString& path) {
    Databases::Close(copy);
    Databases::Close(path);
    auto& held = Held();
    const auto made = held.find(QFileInfo(copy).absoluteFilePath());
    if (made == held.end() || !made->second->isFileAt(copy))
        return StoreResult::Failure(QStringLiteral("The new container is not held by this program."));
    // rename() replaces the target in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0)
        return StoreResult::Failure(QStringLiteral("The new container could not take the old one's place: %1")
                                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    std::unique_ptr<FileLock> lock = std::move(made->second);
    held.erase(made);
    held[QFileInfo(path).absoluteFilePath()] = std::move(lock);
    SyncFolderOf(path);
    return StoreResult::Success();
}

void DiscardContainer(const QString& path) {
    Databases::Close(path);
    Release(path);
    QFile::remove(path);
    // A journal the engine could not finish (a full disk) would be left beside it, of no use without its file.
    QFile::remove(path + QStringLiteral("-journal"));
}
