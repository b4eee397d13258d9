#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct ConnectionState;

// Outcome of a store call for the few callers that must know (replacing content, the lock, tests).
struct StoreResult {
    int code = 0;    // SQLite result code, or another non-zero value for file errors; 0 = success
    QString message; // library or system message, for the user's eyes when something could not be done
    bool ok() const { return code == 0; }
    // The container holds what no writer of ours makes (a page that fails its check, pieces missing or misnumbered),
    // as opposed to a failure of the moment such as a busy container or a full disk.
    bool damaged() const { return code == kDamaged; }
    static StoreResult Success() { return {}; }
    static StoreResult Failure(QString message, int code = -1) { return {code, std::move(message)}; }
    static StoreResult Damaged(QString message) { return {kDamaged, std::move(message)}; }
    static constexpr int kDamaged = 11; // SQLite's own code for a damaged database
};

class Connection;

// Damage to the stored data named `what` (a key, or a folder's list), with what is wrong.
StoreResult Damage(const QString& what, const QString& wrong);
// Damage when a page read since the transaction began failed its check.
StoreResult PagesChecked(Connection* db, const QString& what);
// A failed read of `what`: damage, unless the container was only busy.
StoreResult ReadFailure(Connection* db, int rc, const QString& what);

// The password every database file of the program is keyed with: the KISTANA_DATABASE_PASSWORD
// environment variable when set, otherwise the built-in value. Never shown or logged.
QString DatabasePassword();

// The salt of a database file as it lies: its first 16 bytes; empty when it cannot be read.
QByteArray FileSalt(const QString& path);

// SQLCipher page sizes the program has made files with, the one of every file it makes now first: the cipher's
// set-up per page weighs less on large pages. The size is not stored in the file, so an open tries each in turn.
constexpr int kCipherPageSizes[] = {65536, 16384};
constexpr int kCipherPageSize = kCipherPageSizes[0];
// No database file of the program is shorter than one page of the smallest size, or other than whole pages of it.
constexpr int kSmallestCipherPageSize = 16384;

// A prepared statement taken from a connection's cache; reset and unbound when it goes out of scope.
class Statement {
public:
    Statement(sqlite3_stmt* stmt, int prepareCode) : m_stmt(stmt), m_prepareCode(prepareCode) {}
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool valid() const { return m_stmt != nullptr; }
    int prepareCode() const { return m_prepareCode; }
    // A bind that fails (a value too big, an index out of range) makes step() fail with its error, so a statement
    // never runs with a value missing.
    Statement& bind(int index, const QString& text);
    Statement& bind(int index, qint64 value);
    Statement& bindNull(int index);
    // The bytes must stay unchanged until the statement has run.
    Statement& bindBlob(int index, const char* data, qint64 length);
    // SQLITE_ROW, SQLITE_DONE or an error code; an invalid statement gives its prepare error, a failed bind its own.
    int step();
    QString text(int column) const;
    qint64 int64(int column) const;
    bool isNull(int column) const;
    // The SQLite statement, for what the calls above do not cover (copying values whatever their type).
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    Statement& bound(int code);

    sqlite3_stmt* m_stmt;
    int m_prepareCode;
    int m_bindCode = 0;
};

// One keyed, verified connection to a database file, with the case-folding collation registered.
class Connection {
public:
    ~Connection();
    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }
    // Prepares (once) and hands out a cached statement.
    Statement prepare(const char* sql);
    // Runs SQL text without results; returns the SQLite result code.
    int exec(const char* sql);
    StoreResult lastError(int code) const;
    bool inTransaction() const;
    // SQLITE_OK, or the error of a page that failed its check since the current transaction began. SQLCipher hands
    // such a page on as zeros, as if it had been read, and leaves its error where only the next page request of the
    // same transaction meets it; the end of the transaction forgets it. So a reader that must trust what it read
    // asks here while its blob or statement still holds the transaction.
    int pageCheck();
    // Asks the system to start writing what the engine has written to the file so far to the disk, without waiting,
    // so that a long transaction's commit has little left to flush. Changes nothing the file holds or when it is
    // durable; does nothing where it cannot be done.
    void startWriteback() const;

private:
    friend class Databases;
    Connection(sqlite3* db, QString path);
    sqlite3* m_db;
    QString m_path;
    friend class Batch;
    std::unique_ptr<ConnectionState> m_state;
};

// The process-wide cache of open connections, one per database file. Record operations keep their stateless
// interface (a file path as last argument) and find their connection here, so a file is keyed once per run.
class Databases {
public:
    // The open connection to an existing database file, opening, keying and verifying it when needed.
    // Null when the file is missing, locked, damaged or keyed otherwise; `error` then says why.
    static Connection* Get(const QString& path, StoreResult* error = nullptr);
    // Opens a database file read-only, keyed and verified, for a look that must not change it: not cached, closed
    // when the result goes; one thread at a time may use it (SQLite does not lock it for each call). Null when the
    // file does not open with the database key.
    static std::unique_ptr<Connection> Inspect(const QString& path);
    // Creates a new, empty database file readable by its owner only; the file must not exist. Keyed over `salt`:
    // a fresh one with the database password when empty; a marked one (ContainerKey.h) with the key given for it.
    static StoreResult Create(const QString& path, const QByteArray& salt = {});
    // The cached connection to `path` if one is open; never opens a file.
    static Connection* Find(const QString& path);
    // Closes the cached connection to `path` (committing an open batch first). Anything that touches a file
    // as raw bytes calls this first.
    static void Close(const QString& path);
    // Closes every connection and forgets every key (ForgetKeys).
    static void CloseAll();
    // Wipes the keys kept for reopening files, as when the open container closes; connections that are open keep
    // working, and the next open of a file derives its key again.
    static void ForgetKeys();
    // Keeps `key` (a copy) as the key of files with `salt`, until ForgetKey or ForgetKeys.
    static void AddKey(const QByteArray& salt, const QByteArray& key);
    // Wipes the key kept for `salt`.
    static void ForgetKey(const QByteArray& salt);
    // Test hook: how many times a key was derived from the password in this run.
    static int KeyDerivations();
};

// Groups the record operations of one command on one file into one transaction, committed when the batch
// ends, so a command of thousands of steps pays for one durable commit.
// Nested batches on the same file join the outer one. Each record operation stays atomic on its own.
class Batch {
public:
    explicit Batch(const QString& path);
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch();
    // Ends the batch now; an outer batch commits and says whether its changes are on disk.
    StoreResult finish();

private:
    QString m_path;
    bool m_outer = false;
    bool m_finished = false;
};

// An atomic step inside or outside a batch: rolled back in the destructor unless released.
class Savepoint {
public:
    explicit Savepoint(Connection* db);
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    ~Savepoint();
    bool active() const { return m_active; }
    StoreResult release();

private:
    Connection* m_db;
    bool m_active = false;
};
