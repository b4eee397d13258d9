#include "Rebuild.h"

#include "Container.h"
#include "ContainerKey.h"
#include "ModDataBase.h"
#include "Secret.h"
#include "UserPassword.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The longest record Defragment reads, in bytes.
constexpr qint64 kMaxRecord = 2 * kPieceSize;

// The tables a container may hold, in the order Defragment copies them. Each record keeps its row number, so child
// lists keep their order and every FileSegments record still names its Files record.
struct Table {
    const char* name;
    const char* select; // every record in stored order, the row number first
    const char* insert; // one record with its row number
};
constexpr Table kTables[] = {
    {"MainKeys", "SELECT rowid, TreeKey, ValueKey, TypeKey FROM MainKeys ORDER BY rowid;",
     "INSERT INTO MainKeys (rowid, TreeKey, ValueKey, TypeKey) VALUES (?1, ?2, ?3, ?4);"},
    {"Sets", "SELECT rowid, TreeKey, ValueKey FROM Sets ORDER BY rowid;",
     "INSERT INTO Sets (rowid, TreeKey, ValueKey) VALUES (?1, ?2, ?3);"},
    {"Files", "SELECT rowid, TreeKey, ValueKey FROM Files ORDER BY rowid;",
     "INSERT INTO Files (rowid, TreeKey, ValueKey) VALUES (?1, ?2, ?3);"},
    {"FileSegments", "SELECT rowid, FileRow, Seq, ValueKey FROM FileSegments ORDER BY rowid;",
     "INSERT INTO FileSegments (rowid, FileRow, Seq, ValueKey) VALUES (?1, ?2, ?3, ?4);"},
};

// Progress over the copy and the check, which each pass every record once.
class RecordProgress {
public:
    RecordProgress(qint64 records, ProgressView* view) : m_total(2 * records), m_view(view) {}
    void step() {
        ShowProgress(m_view, ++m_done, m_total);
        BetweenSteps(m_view);
    }

private:
    qint64 m_done = 0;
    qint64 m_total;
    ProgressView* m_view;
};

bool HasTable(Connection& db, const char* name) {
    return db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1;")
               .bind(1, QString::fromLatin1(name))
               .step() == SQLITE_ROW;
}

qint64 CountOf(Connection& db, const char* name) {
    Statement q = db.prepare(QByteArray("SELECT count(*) FROM ").append(name).append(';').constData());
    return q.step() == SQLITE_ROW ? q.int64(0) : 0;
}

StoreResult CopyTable(Connection& from, Connection& to, const Table& table, RecordProgress& progress) {
    Statement read = from.prepare(table.select);
    int rc;
    while ((rc = read.step()) == SQLITE_ROW) {
        Statement write = to.prepare(table.insert);
        if (!write.valid())
            return to.lastError(write.prepareCode());
        for (int i = 0; i < sqlite3_column_count(read.handle()); ++i)
            sqlite3_bind_value(write.handle(), i + 1, sqlite3_column_value(read.handle(), i));
        if (const int written = write.step(); written != SQLITE_DONE)
            return to.lastError(written);
        progress.step();
    }
    return rc == SQLITE_DONE ? StoreResult::Success() : from.lastError(rc);
}

bool SameValue(sqlite3_stmt* a, sqlite3_stmt* b, int column) {
    const int type = sqlite3_column_type(a, column);
    if (type != sqlite3_column_type(b, column))
        return false;
    if (type == SQLITE_INTEGER)
        return sqlite3_column_int64(a, column) == sqlite3_column_int64(b, column);
    if (type == SQLITE_FLOAT)
        return sqlite3_column_double(a, column) == sqlite3_column_double(b, column);
    // Texts and blobs alike, byte for byte; the pointer is asked for before the length, as SQLite advises.
    const void* x = sqlite3_column_blob(a, column);
    const int length = sqlite3_column_bytes(a, column);
    const void* y = sqlite3_column_blob(b, column);
    return length == sqlite3_column_bytes(b, column) && (length == 0 || std::memcmp(x, y, size_t(length)) == 0);
}

bool SameRecord(sqlite3_stmt* a, sqlite3_stmt* b) {
    const int columns = sqlite3_column_count(a);
    for (int i = 0; i < columns; ++i)
        if (!SameValue(a, b, i))
            return false;
    return true;
}

// Reads the table back from both files side by side: the same records in the same order, value for value.
StoreResult CheckTable(Connection& from, Connection& to, const Table& table, RecordProgress& progress) {
    Statement original = from.prepare(table.select);
    Statement copied = to.prepare(table.select);
    for (;;) {
        const int a = original.step();
        const int b = copied.step();
        if (a != SQLITE_ROW && a != SQLITE_DONE)
            return from.lastError(a);
        if (b != SQLITE_ROW && b != SQLITE_DONE)
            return to.lastError(b);
        if (a != b || (a == SQLITE_ROW && !SameRecord(original.handle(), copied.handle())))
            return StoreResult::Failure(
                QStringLiteral("The copy does not match the container in table %1.").arg(QLatin1String(table.name)),
                SQLITE_CORRUPT);
        if (a == SQLITE_DONE)
            return StoreResult::Success();
        progress.step();
    }
}

// The container's tables in copying order; `records` becomes the number of their records.
std::vector<const Table*> TablesOf(Connection& db, qint64& records) {
    std::vector<const Table*> tables;
    records = 0;
    for (const Table& table : kTables) {
        if (HasTable(db, table.name)) {
            tables.push_back(&table);
            records += CountOf(db, table.name);
        }
    }
    return tables;
}

// Copies the tables into the new container at `copy` in one transaction, committed to the disk.
StoreResult CopyTables(Connection& from, const QString& copy, const std::vector<const Table*>& tables,
                       RecordProgress& progress) {
    StoreResult error;
    Connection* to = Databases::Get(copy, &error);
    if (!to)
        return error;
    Batch batch(copy);
    for (const Table* table : tables)
        if (StoreResult r = CopyTable(from, *to, *table, progress); !r.ok())
            return r;
    return batch.finish();
}

StoreResult CheckCopy(Connection& from, const QString& copy, const std::vector<const Table*>& tables,
                      RecordProgress& progress) {
    // Read back from the file, not from the pages the copy's connection still holds.
    Databases::Close(copy);
    const std::unique_ptr<Connection> written = Databases::Inspect(copy);
    if (!written)
        return StoreResult::Failure(QStringLiteral("The copy could not be read back."));
    for (const Table* table : tables)
        if (StoreResult r = CheckTable(from, *written, *table, progress); !r.ok())
            return r;
    return StoreResult::Success();
}

// Copies the container at `path` into the new, empty container at `copy`, commits the copy and checks it.
StoreResult CopyInto(const QString& path, const QString& copy, ProgressView* view) {
    const std::unique_ptr<Connection> from = Databases::Inspect(path);
    if (!from)
        return StoreResult::Failure(QStringLiteral("The container could not be read."));
    // Records are copied whole, and the program stores none much longer than a piece (a piece and its key): a longer
    // one, in a container made elsewhere, fails the copy rather than fill the memory.
    sqlite3_limit(from->handle(), SQLITE_LIMIT_LENGTH, int(kMaxRecord));
    // One read transaction, so the copy and the check see the same records.
    if (const int rc = from->exec("BEGIN;"); rc != SQLITE_OK)
        return from->lastError(rc);
    qint64 records = 0;
    const std::vector<const Table*> tables = TablesOf(*from, records);
    RecordProgress progress(records, view);
    const StoreResult copied = CopyTables(*from, copy, tables, progress);
    return copied.ok() ? CheckCopy(*from, copy, tables, progress) : copied;
}

// Builds a new container keyed over `salt` in the working copy with `fill` and puts it in place of the container at
// `path`; on any failure the working copy goes and the container stays.
StoreResult Rebuild(const QString& path, const QByteArray& salt,
                    const std::function<StoreResult(const QString& copy)>& fill) {
    const QString copy = WorkingCopyPath(path);
    // Commits what an earlier command left in a batch, so the copy misses nothing.
    Databases::Close(path);
    // A killed run can leave the copy's journal, which SQLite would play into the new copy.
    QFile::remove(copy + QStringLiteral("-journal"));
    StoreResult r = CreateNewComputer(copy, salt);
    if (r.ok())
        r = fill(copy);
    if (r.ok())
        r = ReplaceContainer(copy, path);
    if (!r.ok())
        DiscardContainer(copy);
    return r;
}

} // namespace

QString WorkingCopyPath(const QString& path) {
    return path + QStringLiteral("~t");
}

// Keeps the keying of the container: its copy has the same salt, so the same key opens it.
StoreResult DefragmentContainer(const QString& path, ProgressView* progress) {
    ShowProgress(progress, 0, 1);
    return Rebuild(path, FileSalt(path), [&](const QString& copy) { return CopyInto(path, copy, progress); });
}

StoreResult RekeyContainer(const QString& path, const QString& password, ProgressView* progress) {
    ShowProgress(progress, 0, 1);
    QString verifier;
    if (StoreResult r = MakeVerifier(password, verifier); !r.ok())
        return r;
    const QByteArray oldSalt = FileSalt(path);
    const QByteArray salt = NewSalt(!password.isEmpty());
    if (!password.isEmpty()) {
        QByteArray key = DerivePasswordKey(salt, password);
        if (key.isEmpty())
            return StoreResult::Failure(QStringLiteral("The key could not be made from the password."));
        Databases::AddKey(salt, key);
        Wipe(key);
    }
    const StoreResult r = Rebuild(path, salt, [&](const QString& copy) {
        const StoreResult copied = CopyInto(path, copy, progress);
        return copied.ok() ? WriteVerifier(verifier, copy) : copied;
    });
    // Only the key of the file that lies at `path` now is needed from here on.
    Databases::ForgetKey(r.ok() ? oldSalt : salt);
    return r;
}

StoreResult FormatContainer(const QString& path) {
    // An unreadable container would read as one without a password, and the new one would lose it.
    StoreResult error;
    if (!Databases::Get(path, &error))
        return error;
    const QString verifier = ReadUserPassword(path);
    return Rebuild(path, FileSalt(path), [&](const QString& copy) { return WriteVerifier(verifier, copy); });
}
