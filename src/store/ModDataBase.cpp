#include "ModDataBase.h"

#include "PieceHandoff.h"
#include "TreeKeys.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

const QString kFiles = QStringLiteral("Files");
const QString kMainKeys = QStringLiteral("MainKeys");

// Table names cannot be bound as parameters, so only the program's own tables reach the query text.
bool IsKnownTable(const QString& table) {
    static const QStringList known = {QStringLiteral("MainKeys"), QStringLiteral("Sets"), kFiles,
                                      QStringLiteral("FileTypes")};
    return known.contains(table);
}

StoreResult UnknownTable(const QString& table) {
    return StoreResult::Failure(QStringLiteral("Unknown table %1.").arg(table), SQLITE_ERROR);
}

// Query text with the table name quoted in; `sql` names the table as %1.
QByteArray Sql(const char* sql, const QString& table) {
    return QString::fromLatin1(sql).arg(QLatin1Char('"') + table + QLatin1Char('"')).toUtf8();
}

Connection* Open(const QString& table, const QString& path, StoreResult* error = nullptr) {
    if (!IsKnownTable(table)) {
        if (error)
            *error = UnknownTable(table);
        return nullptr;
    }
    return Databases::Get(path, error);
}

StoreResult Done(Connection* db, int rc) {
    return rc == SQLITE_DONE || rc == SQLITE_OK ? StoreResult::Success() : db->lastError(rc);
}

bool HasTable(Connection* db, const QString& table) {
    return db->prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1;").bind(1, table).step() ==
           SQLITE_ROW;
}

// Where a stored value lives: the Files record itself, then its FileSegments records in order.
struct Segment {
    const char* table;
    qint64 rowid;
    qint64 size;
};

// The first Files record of `key` into `row`: 0 when there is none, or no Files table (a container made without it).
StoreResult FirstFileRow(Connection* db, const QString& key, qint64& row) {
    row = 0;
    Statement q = db->prepare("SELECT rowid FROM Files WHERE TreeKey = ?1 COLLATE KFOLD ORDER BY rowid LIMIT 1;");
    if (!q.valid() && !HasTable(db, kFiles))
        return StoreResult::Success();
    const int rc = q.bind(1, key).step();
    if (rc == SQLITE_ROW)
        row = q.int64(0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? StoreResult::Success() : ReadFailure(db, rc, key);
}

// Every piece after the first holds kPieceSize bytes, the last one the filler byte besides; the first, odd-sized
// piece is shorter than a full one when others follow.
StoreResult CheckSizes(const QString& key, const std::vector<Segment>& pieces) {
    const size_t n = pieces.size();
    bool sound = n < 2 || pieces[0].size < kPieceSize;
    for (size_t i = 1; i < n; ++i)
        sound = sound && pieces[i].size == kPieceSize + (i + 1 == n ? 1 : 0);
    return sound ? StoreResult::Success() : Damage(key, QStringLiteral("a piece has the wrong size"));
}

// The pieces of the value that starts in the Files record `fileRow` (none for 0 or a record without value), checked
// against the layout every writer makes: the odd-sized piece in the Files record, then FileSegments numbered 1, 2, ...
StoreResult PiecesOf(Connection* db, const QString& key, qint64 fileRow, std::vector<Segment>& pieces) {
    pieces.clear();
    if (fileRow == 0)
        return StoreResult::Success();
    {
        Statement q = db->prepare("SELECT length(ValueKey) FROM Files WHERE rowid = ?1;");
        if (const int rc = q.bind(1, fileRow).step(); rc != SQLITE_ROW)
            return ReadFailure(db, rc, key);
        if (!q.isNull(0))
            pieces.push_back({"Files", fileRow, q.int64(0)});
    }
    Statement q = db->prepare("SELECT rowid, Seq, length(ValueKey) FROM FileSegments WHERE FileRow = ?1 ORDER BY Seq;");
    int rc = q.bind(1, fileRow).step();
    for (; rc == SQLITE_ROW; rc = q.step()) {
        if (pieces.empty() || q.int64(1) != qint64(pieces.size()))
            return Damage(key, QStringLiteral("a piece is missing or misnumbered"));
        pieces.push_back({"FileSegments", q.int64(0), q.int64(2)});
    }
    if (rc != SQLITE_DONE)
        return ReadFailure(db, rc, key);
    return CheckSizes(key, pieces);
}

// The checked pieces of the first stored value of `key`; none when nothing is stored.
StoreResult StoredPieces(Connection* db, const QString& key, std::vector<Segment>& pieces) {
    qint64 row = 0;
    StoreResult r = FirstFileRow(db, key, row);
    return r.ok() ? PiecesOf(db, key, row, pieces) : r;
}

qint64 TotalOf(const std::vector<Segment>& segments) {
    qint64 total = 0;
    for (const Segment& s : segments)
        total += s.size;
    return total;
}

// The byte that closes every stored value must be the filler byte.
StoreResult FillerChecked(const QString& key, char lastByte) {
    return lastByte == 0 ? StoreResult::Success() : Damage(key, QStringLiteral("its filler byte is missing"));
}

// Reads a stored value from its start to its end across its segments, one blob handle at a time. Every read is
// checked while its blob still holds the transaction, so a page that failed its check never passes as zeros.
class ValueReader {
public:
    ValueReader(Connection* db, const QString& key, std::vector<Segment> segments)
        : m_db(db), m_key(key), m_segments(std::move(segments)) {}
    ValueReader(const ValueReader&) = delete;
    ValueReader& operator=(const ValueReader&) = delete;
    ~ValueReader() { sqlite3_blob_close(m_blob); }

    StoreResult read(char* data, qint64 length) {
        while (length > 0) {
            if (!m_blob || m_offset == m_segments[m_index].size) {
                if (StoreResult r = next(); !r.ok())
                    return r;
                continue;
            }
            const int n = int(qMin(length, m_segments[m_index].size - m_offset));
            if (const int rc = sqlite3_blob_read(m_blob, data, n, int(m_offset)); rc != SQLITE_OK)
                return ReadFailure(m_db, rc, m_key);
            if (StoreResult r = PagesChecked(m_db, m_key); !r.ok())
                return r;
            m_offset += n;
            data += n;
            length -= n;
        }
        return StoreResult::Success();
    }

    // Reads the last stored byte, which must be the filler byte.
    StoreResult readFiller() {
        char filler = 1;
        StoreResult r = read(&filler, 1);
        return r.ok() ? FillerChecked(m_key, filler) : r;
    }

    // Goes to the last stored byte without reading the ones before it; the value must not be empty.
    StoreResult skipToFiller() {
        sqlite3_blob_close(m_blob);
        m_blob = nullptr;
        m_index = m_segments.size() - 1;
        StoreResult r = open();
        m_offset = m_segments[m_index].size - 1;
        return r;
    }

private:
    StoreResult next() {
        if (m_blob) {
            sqlite3_blob_close(m_blob);
            m_blob = nullptr;
            ++m_index;
        }
        if (m_index >= m_segments.size())
            return Damage(m_key, QStringLiteral("it is shorter than its pieces say"));
        m_offset = 0;
        return open();
    }

    StoreResult open() {
        const Segment& s = m_segments[m_index];
        const int rc = sqlite3_blob_open(m_db->handle(), "main", s.table, "ValueKey", s.rowid, 0, &m_blob);
        return rc == SQLITE_OK ? StoreResult::Success() : ReadFailure(m_db, rc, m_key);
    }

    Connection* m_db;
    QString m_key;
    std::vector<Segment> m_segments;
    size_t m_index = 0;
    qint64 m_offset = 0;
    sqlite3_blob* m_blob = nullptr;
};

// Checks the filler byte that closes the value of `pieces` without reading the bytes before it; success for no value.
StoreResult CheckFiller(Connection* db, const QString& key, const std::vector<Segment>& pieces) {
    if (TotalOf(pieces) == 0)
        return StoreResult::Success();
    ValueReader in(db, key, pieces);
    StoreResult r = in.skipToFiller();
    return r.ok() ? in.readFiller() : r;
}

// Appends the pieces of a new value for `key`: the first becomes its Files record, the rest FileSegments.
class ValueWriter {
public:
    ValueWriter(Connection* db, const QString& key) : m_db(db), m_key(key) {}

    // Appends a piece, followed by the filler byte when `addFiller` (the last piece of a file). The record is made with
    // zeros in the piece's place and the bytes are written into it: bound as a value, the piece would first be copied
    // whole into a record of the engine's own.
    StoreResult append(const char* data, qint64 length, bool addFiller) {
        const char* table = m_seq == 0 ? "Files" : "FileSegments";
        Statement insert =
            m_seq == 0
                ? m_db->prepare("INSERT INTO Files (TreeKey, ValueKey) VALUES (?1, zeroblob(?2));")
                : m_db->prepare("INSERT INTO FileSegments (FileRow, Seq, ValueKey) VALUES (?1, ?3, zeroblob(?2));");
        if (m_seq == 0)
            insert.bind(1, m_key);
        else
            insert.bind(1, m_fileRow).bind(3, m_seq);
        const int rc = insert.bind(2, length + (addFiller ? 1 : 0)).step();
        if (rc != SQLITE_DONE)
            return m_db->lastError(rc);
        const qint64 row = sqlite3_last_insert_rowid(m_db->handle());
        if (m_seq++ == 0)
            m_fileRow = row;
        return length > 0 ? writeInto(table, row, data, length) : StoreResult::Success();
    }
    // The Files record of the value; 0 before the first piece.
    qint64 fileRow() const { return m_fileRow; }

private:
    StoreResult writeInto(const char* table, qint64 row, const char* data, qint64 length) {
        sqlite3_blob* blob = nullptr;
        int rc = sqlite3_blob_open(m_db->handle(), "main", table, "ValueKey", row, 1, &blob);
        if (rc == SQLITE_OK)
            rc = sqlite3_blob_write(blob, data, int(length), 0);
        const int closed = sqlite3_blob_close(blob);
        if (rc == SQLITE_OK && closed == SQLITE_OK)
            return StoreResult::Success();
        return m_db->lastError(rc != SQLITE_OK ? rc : closed);
    }

    Connection* m_db;
    QString m_key;
    qint64 m_seq = 0;
    qint64 m_fileRow = 0;
};

// Removes the stored value that starts in the Files record `fileRow`; nothing for 0.
StoreResult DeleteFileRowsOf(Connection* db, qint64 fileRow) {
    int rc = db->prepare("DELETE FROM FileSegments WHERE FileRow = ?1;").bind(1, fileRow).step();
    if (rc == SQLITE_DONE)
        rc = db->prepare("DELETE FROM Files WHERE rowid = ?1;").bind(1, fileRow).step();
    return Done(db, rc);
}

// Removes every stored value of `key` but the one that starts in the Files record `keepRow` (0 keeps none). Most
// keys have no other value (a file stored for the first time): one lookup tells so, where deleting by key would
// search twice.
StoreResult DeleteOtherFileRows(Connection* db, const QString& key, qint64 keepRow) {
    std::vector<qint64> others;
    {
        Statement q = db->prepare("SELECT rowid FROM Files WHERE TreeKey = ?1 COLLATE KFOLD AND rowid <> ?2;");
        int rc = q.bind(1, key).bind(2, keepRow).step();
        for (; rc == SQLITE_ROW; rc = q.step())
            others.push_back(q.int64(0));
        if (rc != SQLITE_DONE)
            return db->lastError(rc);
    }
    for (const qint64 row : others) {
        if (StoreResult r = DeleteFileRowsOf(db, row); !r.ok())
            return r;
    }
    return StoreResult::Success();
}

StoreResult EnsureFilesTable(const QString& path) {
    return CreateTable(kFiles, QStringLiteral("TreeKey Memo,ValueKey OLEObject"), path);
}

// The reading end of a content transfer: the disk file being stored.
StoreResult ReadPiece(QFile& file, QByteArray& buffer, qint64 length) {
    buffer.resize(length);
    qint64 got = 0;
    while (got < length) {
        const qint64 n = file.read(buffer.data() + got, length - got);
        if (n <= 0)
            return StoreResult::Failure(
                QStringLiteral("%1 could not be read: %2")
                    .arg(file.fileName(), n < 0 ? file.errorString() : QStringLiteral("it became shorter.")));
        got += n;
    }
    return StoreResult::Success();
}

// Calls `piece(length)` for the odd-sized piece, then for each full piece, reporting progress after each.
template <typename Piece>
StoreResult ForEachPiece(qint64 length, qint64 progressTotal, ProgressView* progress, Piece piece) {
    const qint64 full = length / kPieceSize;
    const qint64 odd = length % kPieceSize;
    if (StoreResult r = piece(odd); !r.ok())
        return r;
    ShowProgress(progress, odd, progressTotal);
    for (qint64 k = 1; k <= full; ++k) {
        BetweenSteps(progress);
        if (StoreResult r = piece(kPieceSize); !r.ok())
            return r;
        ShowProgress(progress, odd + k * kPieceSize, progressTotal);
    }
    return StoreResult::Success();
}

// The bytes of one piece into `buffer`.
StoreResult LoadValue(Connection* db, const QString& key, const Segment& piece, QByteArray& buffer) {
    Statement q =
        db->prepare(std::strcmp(piece.table, "Files") == 0 ? "SELECT ValueKey FROM Files WHERE rowid = ?1;"
                                                           : "SELECT ValueKey FROM FileSegments WHERE rowid = ?1;");
    const int rc = q.bind(1, piece.rowid).step();
    if (rc != SQLITE_ROW)
        return ReadFailure(db, rc == SQLITE_DONE ? SQLITE_CORRUPT : rc, key); // it was there a moment ago
    const void* data = sqlite3_column_blob(q.handle(), 0);
    buffer.resize(sqlite3_column_bytes(q.handle(), 0));
    if (!buffer.isEmpty())
        std::memcpy(buffer.data(), data, size_t(buffer.size()));
    return StoreResult::Success();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Files and tables

StoreResult CreateDatabaseFile(const QString& path, const QByteArray& salt) {
    Databases::Close(path);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return StoreResult::Failure(QStringLiteral("%1 could not be replaced.").arg(path));
    return Databases::Create(path, salt);
}

QStringList TableStatements(const QString& table, const QString& columns) {
    static const QRegularExpression column(QStringLiteral("^\\s*(\\w+)\\s+(Memo|Text|OLEObject)\\s*$"));
    QStringList defs;
    for (const QString& part : columns.split(QLatin1Char(','))) {
        const auto m = column.match(part);
        if (!m.hasMatch())
            return {};
        defs << m.captured(1) + (m.captured(2) == QLatin1String("OLEObject") ? " BLOB" : " TEXT");
    }
    QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)").arg(table, defs.join(QLatin1Char(',')))};
    // The index keeps lookups fast; MainKeys also indexes the entry path, so the duplicate test of AddEntry
    // stays cheap in a folder of a hundred thousand entries, and the entry type, so listing needs no table seeks.
    const QString indexed =
        table == kMainKeys ? "TreeKey COLLATE KFOLD, ValueKey COLLATE KFOLD, TypeKey" : "TreeKey COLLATE KFOLD";
    statements << QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1_TreeKey\" ON \"%1\" (%2)").arg(table, indexed);
    if (table == kFiles)
        statements << QStringLiteral("CREATE TABLE IF NOT EXISTS FileSegments (FileRow INTEGER, Seq INTEGER, "
                                     "ValueKey BLOB)")
                   << QStringLiteral("CREATE INDEX IF NOT EXISTS FileSegments_FileRow ON FileSegments (FileRow, Seq)");
    return statements;
}

StoreResult CreateTable(const QString& table, const QString& columns, const QString& path) {
    StoreResult error;
    Connection* db = Open(table, path, &error);
    if (!db)
        return error;
    // Callers make sure of a table before every write; an existing one costs one lookup, not a schema change.
    if (HasTable(db, table))
        return StoreResult::Success();
    const QStringList statements = TableStatements(table, columns);
    if (statements.isEmpty())
        return StoreResult::Failure(QStringLiteral("Bad columns %1.").arg(columns), SQLITE_ERROR);
    Savepoint step(db);
    const int rc = db->exec(statements.join(QLatin1Char(';')).toUtf8().constData());
    if (rc != SQLITE_OK)
        return db->lastError(rc);
    return step.release();
}

// ---------------------------------------------------------------------------------------------------------------
// Generic records

QString ReadValue(const QString& table, const QString& key, const QString& defaultValue, const QString& path) {
    Connection* db = Open(table, path);
    if (!db)
        return defaultValue;
    Statement q =
        db->prepare(Sql("SELECT ValueKey FROM %1 WHERE TreeKey = ?1 COLLATE KFOLD ORDER BY rowid LIMIT 1;", table));
    if (q.bind(1, key).step() != SQLITE_ROW || q.isNull(0))
        return defaultValue;
    return q.text(0);
}

StoreResult WriteValue(const QString& table, const QString& key, const QString& value, const QString& path) {
    StoreResult error;
    Connection* db = Open(table, path, &error);
    if (!db)
        return error;
    Savepoint step(db);
    int rc = table == kFiles
                 ? (DeleteOtherFileRows(db, key, 0).ok() ? SQLITE_DONE : SQLITE_ERROR)
                 : db->prepare(Sql("DELETE FROM %1 WHERE TreeKey = ?1 COLLATE KFOLD;", table)).bind(1, key).step();
    if (rc == SQLITE_DONE)
        rc = db->prepare(Sql("INSERT INTO %1 (TreeKey, ValueKey) VALUES (?1, ?2);", table))
                 .bind(1, key)
                 .bind(2, value)
                 .step();
    if (rc != SQLITE_DONE)
        return db->lastError(rc);
    return step.release();
}

StoreResult DeleteRecord(const QString& table, const QString& key, const QString& path) {
    StoreResult error;
    Connection* db = Open(table, path, &error);
    if (!db)
        return error;
    Savepoint step(db);
    qint64 fileRow = 0;
    StoreResult r = table == kFiles ? FirstFileRow(db, key, fileRow) : StoreResult::Success();
    if (r.ok())
        r = table == kFiles
                ? DeleteFileRowsOf(db, fileRow)
                : Done(db, db->prepare(Sql("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE TreeKey = ?1 "
                                           "COLLATE KFOLD ORDER BY rowid LIMIT 1);",
                                           table))
                               .bind(1, key)
                               .step());
    return r.ok() ? step.release() : r;
}

namespace {
// ListEntries, naming the list `what` in a failure.
StoreResult ListRecords(const QString& table, const QString& key, const QString& what, QStringList& values,
                        QStringList& types, const QString& path) {
    values.clear();
    types.clear();
    StoreResult error;
    Connection* db = Open(table, path, &error);
    if (!db)
        return error;
    const char* sql = table == kMainKeys
                          ? "SELECT ValueKey, TypeKey FROM %1 WHERE TreeKey = ?1 COLLATE KFOLD ORDER BY rowid;"
                          : "SELECT ValueKey, NULL FROM %1 WHERE TreeKey = ?1 COLLATE KFOLD ORDER BY rowid;";
    Statement q = db->prepare(Sql(sql, table));
    if (!q.valid()) // a table not made yet holds no list
        return db->lastError(q.prepareCode());
    q.bind(1, key);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        values << q.text(0);
        types << q.text(1);
    }
    // A list cut short by a damaged page must not pass for a whole one.
    if (rc != SQLITE_DONE) {
        values.clear();
        types.clear();
        return ReadFailure(db, rc, what);
    }
    return PagesChecked(db, what);
}
} // namespace

StoreResult ListEntries(const QString& table, const QString& key, QStringList& values, QStringList& types,
                        const QString& path) {
    return ListRecords(table, key, QStringLiteral("The records of %1").arg(key), values, types, path);
}

QString FindEntryType(const QString& table, const QString& key, const QString& value, const QString& path) {
    if (table != kMainKeys)
        return {};
    Connection* db = Open(table, path);
    if (!db)
        return {};
    // The folded comparison lets the index narrow the search; the plain one makes the match exact.
    Statement q = db->prepare("SELECT TypeKey FROM MainKeys WHERE TreeKey = ?1 COLLATE KFOLD AND ValueKey = ?2 "
                              "COLLATE KFOLD AND ValueKey = ?2 ORDER BY rowid LIMIT 1;");
    if (q.bind(1, key).bind(2, value).step() != SQLITE_ROW)
        return {};
    return q.text(0);
}

StoreResult AddEntry(const QString& table, const QString& key, const QString& value, const QString& type,
                     const QString& path) {
    if (table != kMainKeys)
        return UnknownTable(table);
    StoreResult error;
    Connection* db = Open(table, path, &error);
    if (!db)
        return error;
    // One statement, so the test and the insert cannot be parted.
    return Done(
        db, db->prepare("INSERT INTO MainKeys (TreeKey, ValueKey, TypeKey) SELECT ?1, ?2, ?3 WHERE NOT EXISTS "
                        "(SELECT 1 FROM MainKeys WHERE TreeKey = ?1 COLLATE KFOLD AND ValueKey = ?2 COLLATE KFOLD);")
                .bind(1, key)
                .bind(2, value)
                .bind(3, type)
                .step());
}

StoreResult RemoveEntry(const QString& table, const QString& key, const QString& value, const QString& path) {
    if (table != kMainKeys)
        return UnknownTable(table);
    StoreResult error;
    Connection* db = Open(table, path, &error);
    if (!db)
        return error;
    return Done(db, db->prepare("DELETE FROM MainKeys WHERE TreeKey = ?1 COLLATE KFOLD AND ValueKey = ?2 COLLATE "
                                "KFOLD AND ValueKey = ?2;")
                        .bind(1, key)
                        .bind(2, value)
                        .step());
}

StoreResult RenameRecordKey(const QString& table, const QString& oldKey, const QString& newKey, const QString& path) {
    StoreResult error;
    Connection* db = Open(table, path, &error);
    if (!db)
        return error;
    return Done(db, db->prepare(Sql("UPDATE %1 SET TreeKey = ?2 WHERE rowid = (SELECT rowid FROM %1 WHERE TreeKey = "
                                    "?1 COLLATE KFOLD ORDER BY rowid LIMIT 1);",
                                    table))
                        .bind(1, oldKey)
                        .bind(2, newKey)
                        .step());
}

StoreResult CopyRecord(const QString& table, const QString& key, const QString& newKey, const QString& path,
                       ProgressView* progress) {
    StoreResult error;
    Connection* db = Open(table, path, &error);
    if (!db)
        return error;
    if (table != kFiles) {
        Savepoint step(db);
        const int rc = db->prepare(Sql("INSERT INTO %1 (TreeKey, ValueKey) SELECT ?2, (SELECT ValueKey FROM %1 WHERE "
                                       "TreeKey = ?1 COLLATE KFOLD ORDER BY rowid LIMIT 1);",
                                       table))
                           .bind(1, key)
                           .bind(2, newKey)
                           .step();
        return rc == SQLITE_DONE ? step.release() : db->lastError(rc);
    }
    // Outside a transaction the savepoint is the copy's own. Inside one it would copy every page the copy touches to
    // the statement journal, which costs more than copying a small file; there a failure removes the new rows.
    std::optional<Savepoint> step;
    if (!db->inTransaction())
        step.emplace(db);
    // Copied record by record, so a large content is never held whole in memory.
    qint64 source = 0;
    std::vector<Segment> pieces;
    StoreResult r = FirstFileRow(db, key, source);
    if (r.ok())
        r = PiecesOf(db, key, source, pieces);
    // A copy of a value that lost its last piece would pass every later size check. A value of one piece is checked
    // in the buffer it is loaded into; a longer one before its first piece is copied.
    if (r.ok() && pieces.size() > 1)
        r = CheckFiller(db, key, pieces);
    if (!r.ok())
        return r;
    // Each piece goes through one buffer: a statement that reads the table it writes would first gather what it
    // reads in a temporary table, writing every piece twice more.
    ValueWriter out(db, newKey);
    QByteArray buffer;
    const qint64 total = TotalOf(pieces);
    qint64 done = 0;
    for (size_t i = 0; i < pieces.size() && r.ok(); ++i) {
        if (i > 0)
            BetweenSteps(progress);
        r = LoadValue(db, key, pieces[i], buffer);
        if (r.ok() && pieces.size() == 1 && !buffer.isEmpty())
            r = FillerChecked(key, buffer.back());
        if (r.ok())
            r = out.append(buffer.constData(), buffer.size(), false); // a copied last piece holds its filler
        done += pieces[i].size;
        ShowProgress(progress, done, total);
    }
    // A page that failed its check on the way would leave zeros in the copy; it also makes later statements fail.
    if (StoreResult pages = PagesChecked(db, key); !pages.ok())
        r = pages;
    if (!r.ok()) {
        if (!step)
            DeleteFileRowsOf(db, out.fileRow());
        return r;
    }
    return step ? step->release() : StoreResult::Success();
}

// ---------------------------------------------------------------------------------------------------------------
// File contents

namespace {
// The container's file and its journal, which no command may store or write over.
QStringList ContainersOwn(const QString& path) {
    return {path, path + QStringLiteral("-journal")};
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the open `file` is one of the container's own. Storing it would store a torn copy of a file that changes,
// and grows, while it is read: a folder holding the container is an easy thing to add.
bool IsContainersOwn(const QFile& file, const QString& path) {
    struct stat opened {};
    if (::fstat(file.handle(), &opened) != 0)
        return false;
    for (const QString& own : ContainersOwn(path)) {
        struct stat named {};
        if (::stat(QFile::encodeName(own).constData(), &named) == 0 && SameFile(named, opened))
            return true;
    }
    return false;
}

} // namespace

// By the folder and the name: a link to the container, or a second name of it, is replaced as a name alone, which
// leaves the container whole.
StoreResult RefuseContainersOwn(const QString& dest, const QString& path) {
    const QFileInfo target(dest);
    struct stat folder {};
    if (::stat(QFile::encodeName(target.absolutePath()).constData(), &folder) != 0)
        return StoreResult::Success();
    const QStringList own = ContainersOwn(path);
    for (qsizetype i = 0; i < own.size(); ++i) {
        const QFileInfo file(own[i]);
        struct stat ownFolder {};
        if (file.fileName() == target.fileName() &&
            ::stat(QFile::encodeName(file.absolutePath()).constData(), &ownFolder) == 0 && SameFile(folder, ownFolder))
            return StoreResult::Failure(
                (i == 0 ? QStringLiteral("%1 is the container itself and cannot be written over.")
                        : QStringLiteral("%1 is the container's journal and cannot be written over."))
                    .arg(dest));
    }
    return StoreResult::Success();
}

StoreResult StoreFile(const QString& source, const QString& key, const QString& path, ProgressView* progress) {
    if (StoreResult r = EnsureFilesTable(path); !r.ok())
        return r;
    QFile file(source);
    if (!QFileInfo(source).isFile())
        return StoreResult::Failure(QStringLiteral("%1 is not a readable file.").arg(source));
    if (!file.open(QIODevice::ReadOnly))
        return StoreResult::Failure(QStringLiteral("%1 could not be opened: %2").arg(source, file.errorString()));
    if (IsContainersOwn(file, path))
        return StoreResult::Failure(QStringLiteral("%1 is the container itself and cannot be stored in it.").arg(source));
    Connection* db = Databases::Get(path);
    // Outside a batch the savepoint is the operation's own transaction. Inside one it would copy every page it
    // touches to the statement journal, encrypted, which costs more than storing a small file; there the new rows
    // go in before the old ones go, and a failure removes the new rows.
    std::optional<Savepoint> step;
    if (db && !db->inTransaction())
        step.emplace(db);
    if (!db || (step && !step->active()))
        return StoreResult::Failure(QStringLiteral("The container could not be changed."));
    ShowProgress(progress, 0, 1);
    const qint64 length = file.size();
    const qint64 full = length / kPieceSize;
    ValueWriter out(db, key);
    // The worker reads the next piece of the file while this thread stores the one before.
    PieceHandoff pieces(full + 1);
    const auto readPiece = [&](qint64 k, qint64 n) {
        pieces.start([&file, &buffer = pieces.buffer(k), n] { return ReadPiece(file, buffer, n); });
    };
    readPiece(0, length % kPieceSize);
    qint64 k = 0;
    StoreResult r = ForEachPiece(length, length, progress, [&](qint64) {
        if (StoreResult read = pieces.wait(); !read.ok())
            return read;
        const QByteArray& piece = pieces.buffer(k);
        if (k++ < full)
            readPiece(k, kPieceSize);
        StoreResult stored = out.append(piece.constData(), piece.size(), k > full);
        if (stored.ok() && full > 0)
            db->startWriteback();
        return stored;
    });
    // Writing a piece in place may read back a page the engine had put out of its cache; one that failed its check
    // would have come back as zeros.
    if (r.ok())
        r = PagesChecked(db, key);
    if (r.ok())
        r = DeleteOtherFileRows(db, key, out.fileRow());
    if (!r.ok()) {
        DeleteFileRowsOf(db, out.fileRow());
        return r;
    }
    return step ? step->release() : StoreResult::Success();
}

namespace {
// Where the pieces of a stored file go: to the sink on the calling thread, or on the worker, which then writes one
// piece while this thread reads and decrypts the next.
enum class SinkThread { Caller, Worker };

// Hands the checked `pieces` of the value of `key` to `sink`, all but the filler byte, which is checked last.
StoreResult ReadPieces(Connection* db, const QString& key, std::vector<Segment> pieces, const ContentSink& sink,
                       ProgressView* progress, SinkThread where) {
    const qint64 stored = TotalOf(pieces);
    ShowProgress(progress, 0, stored);
    if (stored == 0)
        return StoreResult::Success();
    PieceHandoff handoff(where == SinkThread::Worker ? qint64(pieces.size()) : 1);
    ValueReader in(db, key, std::move(pieces));
    qint64 k = 0;
    StoreResult r = ForEachPiece(stored - 1, stored, progress, [&](qint64 n) {
        QByteArray& buffer = handoff.buffer(k++);
        buffer.resize(n);
        if (StoreResult read = in.read(buffer.data(), n); !read.ok())
            return read;
        // Waiting here also frees the buffer the next piece is read into.
        if (StoreResult handed = handoff.wait(); !handed.ok())
            return handed;
        handoff.start([&sink, &buffer, n] { return sink(buffer.constData(), n); });
        return StoreResult::Success();
    });
    const StoreResult last = handoff.wait();
    if (r.ok())
        r = last;
    return r.ok() ? in.readFiller() : r;
}

// ReadPieces on the first stored value of `key` in the container at `path`.
StoreResult ReadStoredPieces(const QString& key, const QString& path, const ContentSink& sink, ProgressView* progress,
                             SinkThread where) {
    StoreResult error;
    Connection* db = Open(kFiles, path, &error);
    if (!db)
        return error;
    std::vector<Segment> pieces;
    if (StoreResult r = StoredPieces(db, key, pieces); !r.ok())
        return r;
    return ReadPieces(db, key, std::move(pieces), sink, progress, where);
}
} // namespace

StoreResult ReadStoredFile(const QString& key, const QString& path, const ContentSink& sink, ProgressView* progress) {
    return ReadStoredPieces(key, path, sink, progress, SinkThread::Caller);
}

StoreResult ReadStoredBytes(Connection* db, const QString& key, qint64 limit, QByteArray& bytes) {
    bytes.clear();
    std::vector<Segment> pieces;
    if (StoreResult r = StoredPieces(db, key, pieces); !r.ok())
        return r;
    if (TotalOf(pieces) > limit)
        return StoreResult::Failure(QStringLiteral("%1 is too large.").arg(NameOf(key)));
    bytes.reserve(TotalOf(pieces));
    StoreResult r = ReadPieces(
        db, key, std::move(pieces),
        [&](const char* data, qint64 length) {
            bytes.append(data, length);
            return StoreResult::Success();
        },
        nullptr, SinkThread::Caller);
    if (!r.ok())
        bytes.clear();
    return r;
}

StoreResult ExtractFile(const QString& key, const QString& dest, const QString& path, Flush flush,
                        ProgressView* progress) {
    if (StoreResult refused = RefuseContainersOwn(dest, path); !refused.ok())
        return refused;
    // Made at the first piece, so that nothing stored leaves `dest` untouched. Opened and written on the worker.
    std::optional<DiskFile> file;
    const auto unwritten = [&] {
        return StoreResult::Failure(QStringLiteral("%1 could not be written: %2").arg(dest, file->errorString()));
    };
    StoreResult r = ReadStoredPieces(
        key, path,
        [&](const char* data, qint64 length) {
            if (!file && !file.emplace(dest, flush).open())
                return unwritten();
            return file->write(data, length) ? StoreResult::Success() : unwritten();
        },
        progress, SinkThread::Worker);
    if (!r.ok() || !file)
        return r;
    return file->commit() ? StoreResult::Success() : unwritten();
}

StoreResult CheckStoredFile(const QString& key, const QString& path) {
    StoreResult error;
    Connection* db = Open(kFiles, path, &error);
    if (!db)
        return error;
    std::vector<Segment> pieces;
    StoreResult r = StoredPieces(db, key, pieces);
    return r.ok() ? CheckFiller(db, key, pieces) : r;
}

qint64 GetStoredSize(const QString& key, const QString& path, StoreResult* error) {
    StoreResult r;
    std::vector<Segment> pieces;
    if (Connection* db = Open(kFiles, path, &r))
        r = StoredPieces(db, key, pieces);
    if (error)
        *error = r;
    return r.ok() ? TotalOf(pieces) : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Child lists

StoreResult ListChildren(const QString& folder, QStringList& paths, QStringList& types, const QString& path) {
    return ListRecords(kMainKeys, ListKeyOf(folder), QStringLiteral("The list of %1").arg(folder), paths, types, path);
}

QString GetChildType(const QString& folder, const QString& childPath, const QString& path) {
    return FindEntryType(kMainKeys, ListKeyOf(folder), childPath, path);
}

StoreResult AddChild(const QString& folder, const QString& childPath, const QString& type, const QString& path) {
    return AddEntry(kMainKeys, ListKeyOf(folder), childPath, type, path);
}

StoreResult RemoveChild(const QString& folder, const QString& childPath, const QString& path) {
    return RemoveEntry(kMainKeys, ListKeyOf(folder), childPath, path);
}

StoreResult RenameChild(const QString& folder, const QString& oldChildPath, const QString& newChildPath,
                        const QString& path) {
    QStringList paths, types;
    ListChildren(folder, paths, types, path);
    qsizetype found = -1;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const bool isOld = paths[i].compare(oldChildPath, Qt::CaseInsensitive) == 0;
        if (isOld && found < 0)
            found = i;
        // Renaming onto another entry's name would drop the renamed entry: refuse it.
        else if (!isOld && paths[i].compare(newChildPath, Qt::CaseInsensitive) == 0)
            return StoreResult::Failure(QStringLiteral("%1 exists already.").arg(NameOf(newChildPath)));
    }
    if (found < 0)
        return StoreResult::Failure(QStringLiteral("%1 is not in its folder.").arg(NameOf(oldChildPath)));
    // Removing first lets a change of letter case alone go through.
    Savepoint step(Databases::Get(path));
    if (StoreResult r = RemoveChild(folder, paths[found], path); !r.ok())
        return r;
    if (StoreResult r = AddChild(folder, newChildPath, types[found], path); !r.ok())
        return r;
    return step.release();
}

// ---------------------------------------------------------------------------------------------------------------
// Numbered lists

int AddToNumberedList(const QString& table, const QString& value, const QString& path) {
    int free = -1;
    QString v;
    int i = 0;
    do {
        v = ReadValue(table, QString::number(i), QString(), path);
        if (v.compare(value, Qt::CaseInsensitive) == 0)
            return -1;
        if ((v == QLatin1String("Nothing") || v.isEmpty()) && (free == -1 || i < free))
            free = i;
        ++i;
    } while (!v.isEmpty());
    WriteValue(table, QString::number(free), value, path);
    return free;
}

void RemoveFromNumberedList(const QString& table, const QString& value, const QString& path) {
    for (int i = 0;; ++i) {
        const QString v = ReadValue(table, QString::number(i), QString(), path);
        if (v.isEmpty())
            return;
        if (v.compare(value, Qt::CaseInsensitive) == 0) {
            WriteValue(table, QString::number(i), QStringLiteral("Nothing"), path);
            return;
        }
    }
}
