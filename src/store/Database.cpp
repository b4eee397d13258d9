#include "Database.h"

#include "ContainerKey.h"
#include "FoldCollation.h"
#include "PageCipher.h"
#include "Secret.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <openssl/evp.h>
#include <sodium.h>

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

static_assert(StoreResult::kDamaged == SQLITE_CORRUPT);

// SQLCipher 3's passphrase derivation; doing it ourselves lets us cache the result per salt and key
// each later connection with the raw key, which skips the deliberately slow step.
constexpr int kKdfIterations = 64000;

int g_keyDerivations = 0;

// A key for a salt, kept for reopening the file until ForgetKeys(): derived here with the database password, or
// given by AddKey for a container keyed with its user password.
struct CachedKey {
    QByteArray salt;
    QByteArray password; // UTF-8 database password it was derived with; empty for a given key
    QByteArray key;
    bool given = false;
};

std::vector<CachedKey>& KeyCache() {
    static std::vector<CachedKey> cache;
    return cache;
}

// The key of a file with `salt`; empty for a container keyed with its user password whose key was not given.
QByteArray KeyFor(const QByteArray& salt) {
    const SecretUtf8 password(DatabasePassword());
    for (const CachedKey& cached : KeyCache())
        if (cached.salt == salt && (cached.given || cached.password == password.bytes()))
            return cached.key;
    if (HasPasswordMark(salt))
        return {};
    QByteArray key(kRawKeyLength, Qt::Uninitialized);
    PKCS5_PBKDF2_HMAC_SHA1(password.bytes().constData(), int(password.bytes().size()),
                           reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), kKdfIterations,
                           kRawKeyLength, reinterpret_cast<unsigned char*>(key.data()));
    ++g_keyDerivations;
    // Deep copies, so that wiping the cache reaches every byte of them.
    KeyCache().push_back({salt, QByteArray(password.bytes().constData(), password.bytes().size()), key});
    return key;
}

// SQLCipher's raw key text: x'<key in hex>' and, for a new file, the salt in hex before the closing quote. Built in
// one buffer, so that the caller's wipe reaches every copy.
QByteArray RawKeyLiteral(const QByteArray& key, const QByteArray& salt) {
    QByteArray literal(int(2 + 2 * key.size() + 2 * salt.size() + 2), '\0');
    literal[0] = 'x';
    literal[1] = '\'';
    char* hex = literal.data() + 2;
    sodium_bin2hex(hex, size_t(2 * key.size() + 1), reinterpret_cast<const unsigned char*>(key.constData()),
                   size_t(key.size()));
    hex += 2 * key.size();
    sodium_bin2hex(hex, size_t(2 * salt.size() + 1), reinterpret_cast<const unsigned char*>(salt.constData()),
                   size_t(salt.size()));
    hex += 2 * salt.size();
    *hex = '\'';
    literal.resize(int(hex + 1 - literal.constData()));
    return literal;
}

QString CanonicalPath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

StoreResult ErrorOf(sqlite3* db, int code) {
    // The engine's words for this one ("database or disk is full") leave the user guessing which.
    if (code == SQLITE_FULL)
        return StoreResult::Failure(QStringLiteral("The disk is full."), code);
    // The connection's own message when it is about this error; a failed bind may leave none.
    const char* text = db && sqlite3_errcode(db) == code ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return StoreResult::Failure(QString::fromUtf8(text), code);
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

// Opens `path` with the given flags and keys it with the raw key for `salt` (and that salt, for a new file).
// SQLITE_NOTADB, without opening, when no key for the salt is known.
int OpenKeyed(const QString& path, int flags, const QByteArray& salt, bool newFile, int pageSize, DbHandle& out) {
    const QByteArray key = KeyFor(salt);
    if (key.isEmpty())
        return SQLITE_NOTADB;
    InstallPageCipher();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK)
        return rc;
    QByteArray keySpec = RawKeyLiteral(key, newFile ? salt : QByteArray());
    rc = sqlite3_key(raw, keySpec.constData(), int(keySpec.size()));
    Wipe(keySpec);
    if (rc != SQLITE_OK)
        return rc;
    // A cache of a few MB keeps a folder's pages decrypted between operations.
    const QByteArray pragma =
        "PRAGMA cipher_page_size = " + QByteArray::number(pageSize) + "; PRAGMA cache_size = -8000;";
    rc = sqlite3_exec(raw, pragma.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_create_collation_v2(raw, "KFOLD", SQLITE_UTF8, nullptr, FoldCompare, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_extended_result_codes(raw, 0);
    return SQLITE_OK;
}

// SQLCipher accepts any key at open; only a read proves it.
int VerifyKey(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master;", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_finalize(stmt);
    return rc;
}

// Opens an existing database file keyed with the key for its own salt, and proves the key with a read, at each page
// size in turn: only the right one passes the pages' checks.
int OpenVerified(const QString& path, int flags, DbHandle& out) {
    const QByteArray salt = FileSalt(path);
    int rc = SQLITE_NOTADB;
    for (int pageSize : kCipherPageSizes) {
        rc = OpenKeyed(path, flags, salt, false, pageSize, out);
        if (rc == SQLITE_OK)
            rc = VerifyKey(out.get());
        if (rc == SQLITE_OK)
            break;
    }
    return rc;
}

} // namespace

QByteArray FileSalt(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kSaltLength);
}

QString DatabasePassword() {
    const QByteArray fromEnv = qgetenv("KISTANA_DATABASE_PASSWORD");
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    return QStringLiteral("Kst-7c41e9-Orvelle-Store");
}

// ---------------------------------------------------------------------------------------------------------------
// Statement

Statement::Statement(Statement&& other) noexcept : m_stmt(other.m_stmt), m_prepareCode(other.m_prepareCode) {
    other.m_stmt = nullptr;
}

Statement::~Statement() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

Statement& Statement::bound(int code) {
    if (m_bindCode == SQLITE_OK)
        m_bindCode = code;
    return *this;
}

Statement& Statement::bind(int index, const QString& text) {
    if (!m_stmt)
        return *this;
    const QByteArray utf8 = text.toUtf8();
    return bound(sqlite3_bind_text64(m_stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Statement& Statement::bind(int index, qint64 value) {
    return m_stmt ? bound(sqlite3_bind_int64(m_stmt, index, value)) : *this;
}

Statement& Statement::bindNull(int index) {
    return m_stmt ? bound(sqlite3_bind_null(m_stmt, index)) : *this;
}

Statement& Statement::bindBlob(int index, const char* data, qint64 length) {
    if (!m_stmt)
        return *this;
    // An empty piece is a zero-length value, not a missing one.
    if (length == 0)
        return bound(sqlite3_bind_zeroblob(m_stmt, index, 0));
    return bound(sqlite3_bind_blob64(m_stmt, index, data, sqlite3_uint64(length), SQLITE_STATIC));
}

int Statement::step() {
    if (!m_stmt)
        return m_prepareCode;
    return m_bindCode != SQLITE_OK ? m_bindCode : sqlite3_step(m_stmt);
}

QString Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::int64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

// ---------------------------------------------------------------------------------------------------------------
// Connection

struct ConnectionState {
    std::map<QByteArray, sqlite3_stmt*> statements;
    int batchDepth = 0;
    ~ConnectionState() {
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
    }
};

Connection::Connection(sqlite3* db, QString path)
    : m_db(db), m_path(std::move(path)), m_state(std::make_unique<ConnectionState>()) {}

Connection::~Connection() {
    m_state.reset();
    sqlite3_close_v2(m_db);
}

Statement Connection::prepare(const char* sql) {
    auto& statements = m_state->statements;
    const QByteArray key(sql);
    if (auto it = statements.find(key); it != statements.end())
        return Statement(it->second, SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return Statement(nullptr, rc);
    statements.emplace(key, stmt);
    return Statement(stmt, SQLITE_OK);
}

int Connection::exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

StoreResult Connection::lastError(int code) const {
    return ErrorOf(m_db, code);
}

bool Connection::inTransaction() const {
    return !sqlite3_get_autocommit(m_db);
}

// The pager refuses every page request, even of a page it holds, while a failed check is pending; the schema's root
// page is the cheapest one to ask for.
int Connection::pageCheck() {
    Statement probe = prepare("SELECT count(*) FROM sqlite_master;");
    const int rc = probe.step();
    return rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// The engine does not hand out its descriptor, so the writeback goes through any descriptor of this process open on
// the same file; opening one of our own is no way out, as closing it would drop the engine's locks on the file.
void Connection::startWriteback() const {
    struct stat file {};
    if (::stat(QFile::encodeName(m_path).constData(), &file) != 0)
        return;
    DIR* open = ::opendir("/proc/self/fd");
    if (!open)
        return;
    while (const dirent* entry = ::readdir(open)) {
        const int fd = std::atoi(entry->d_name);
        struct stat info {};
        if (fd > 2 && ::fstat(fd, &info) == 0 && info.st_dev == file.st_dev && info.st_ino == file.st_ino) {
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            break;
        }
    }
    ::closedir(open);
}

StoreResult Damage(const QString& what, const QString& wrong) {
    return StoreResult::Damaged(QStringLiteral("%1 is damaged in the container: %2.").arg(what, wrong));
}

StoreResult PagesChecked(Connection* db, const QString& what) {
    return db->pageCheck() == SQLITE_OK ? StoreResult::Success()
                                        : Damage(what, QStringLiteral("a page failed its check"));
}

StoreResult ReadFailure(Connection* db, int rc, const QString& what) {
    const StoreResult error = db->lastError(rc); // taken before the page check runs a statement of its own
    if (StoreResult pages = PagesChecked(db, what); !pages.ok())
        return pages;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? error : Damage(what, error.message);
}

// ---------------------------------------------------------------------------------------------------------------
// Databases

namespace {
std::map<QString, std::unique_ptr<Connection>>& Open() {
    static std::map<QString, std::unique_ptr<Connection>> open;
    return open;
}

// The connection last looked up, with the path as the caller gave it. A command passes the same path to thousands
// of record operations, and resolving it to its canonical form costs system calls for each folder in it.
struct LastLookup {
    QString path;
    Connection* connection = nullptr;
};
LastLookup& Last() {
    static LastLookup last;
    return last;
}

// The open connection to `path`, or null.
Connection* Lookup(const QString& path) {
    LastLookup& last = Last();
    if (last.connection && last.path == path)
        return last.connection;
    auto it = Open().find(CanonicalPath(path));
    if (it == Open().end())
        return nullptr;
    last = {path, it->second.get()};
    return last.connection;
}
} // namespace

Connection* Databases::Get(const QString& path, StoreResult* error) {
    auto fail = [error](StoreResult result) -> Connection* {
        if (error)
            *error = std::move(result);
        return nullptr;
    };
    if (path.isEmpty())
        return fail(StoreResult::Failure(QStringLiteral("No database file was named.")));
    if (Connection* open = Lookup(path))
        return open;
    const QString key = CanonicalPath(path);

    const QFileInfo info(key);
    if (!info.isFile())
        return fail(StoreResult::Failure(QStringLiteral("The file does not exist."), SQLITE_CANTOPEN));
    // An empty or truncated file would open as a new, empty database: it is not one of ours.
    if (info.size() < kSmallestCipherPageSize)
        return fail(StoreResult::Failure(QStringLiteral("The file is not a database."), SQLITE_NOTADB));
    DbHandle db;
    if (const int rc = OpenVerified(key, SQLITE_OPEN_READWRITE, db); rc != SQLITE_OK)
        return fail(ErrorOf(db.get(), rc));
    std::unique_ptr<Connection> connection(new Connection(db.release(), key));
    Connection* result = connection.get();
    Open().emplace(key, std::move(connection));
    return result;
}

std::unique_ptr<Connection> Databases::Inspect(const QString& path) {
    DbHandle db;
    // Private to its owner, which hands it to one thread at a time: locking every call would only cost time per row.
    if (OpenVerified(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, db) != SQLITE_OK)
        return nullptr;
    return std::unique_ptr<Connection>(new Connection(db.release(), path));
}

StoreResult Databases::Create(const QString& path, const QByteArray& givenSalt) {
    const QString key = CanonicalPath(path);
    Close(key);
    // Made here, for its owner only: SQLite would make it readable by everyone. SQLite takes the empty file for a new
    // database.
    QFile file(key);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return StoreResult::Failure(file.exists() ? QStringLiteral("The file exists already.") : file.errorString(),
                                    SQLITE_CANTOPEN);
    file.close();
    const QByteArray salt = givenSalt.isEmpty() ? NewSalt(false) : givenSalt;
    DbHandle db;
    int rc = OpenKeyed(key, SQLITE_OPEN_READWRITE, salt, true, kCipherPageSize, db);
    // Writing the header puts the salt into the file, so the file is a keyed database from now on.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db.get(), "PRAGMA application_id = 1263752241;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return StoreResult::Success();
    StoreResult result = ErrorOf(db.get(), rc);
    db.reset();
    QFile::remove(key);
    return result;
}

Connection* Databases::Find(const QString& path) {
    return Lookup(path);
}

void Databases::Close(const QString& path) {
    Last() = {};
    auto& open = Open();
    auto it = open.find(CanonicalPath(path));
    if (it == open.end())
        return;
    if (it->second->inTransaction() && it->second->exec("COMMIT;") != SQLITE_OK)
        it->second->exec("ROLLBACK;");
    open.erase(it);
}

void Databases::CloseAll() {
    while (!Open().empty())
        Close(Open().begin()->first);
    ForgetKeys();
}

void Databases::ForgetKeys() {
    for (CachedKey& cached : KeyCache()) {
        Wipe(cached.password);
        Wipe(cached.key);
    }
    KeyCache().clear();
}

void Databases::AddKey(const QByteArray& salt, const QByteArray& key) {
    ForgetKey(salt);
    KeyCache().push_back({salt, {}, QByteArray(key.constData(), key.size()), true});
}

void Databases::ForgetKey(const QByteArray& salt) {
    auto& cache = KeyCache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->salt != salt) {
            ++it;
            continue;
        }
        Wipe(it->password);
        Wipe(it->key);
        it = cache.erase(it);
    }
}

int Databases::KeyDerivations() {
    return g_keyDerivations;
}

// ---------------------------------------------------------------------------------------------------------------
// Batch and Savepoint

Batch::Batch(const QString& path) : m_path(path) {
    Connection* db = Databases::Get(path);
    if (!db)
        return;
    if (db->m_state->batchDepth++ == 0 && !db->inTransaction())
        m_outer = db->exec("BEGIN;") == SQLITE_OK;
}

Batch::~Batch() {
    finish();
}

StoreResult Batch::finish() {
    if (m_finished)
        return StoreResult::Success();
    m_finished = true;
    Connection* db = Databases::Find(m_path);
    if (!db)
        return StoreResult::Success();
    if (db->m_state->batchDepth > 0)
        --db->m_state->batchDepth;
    if (!m_outer || !db->inTransaction())
        return StoreResult::Success();
    const int rc = db->exec("COMMIT;");
    if (rc == SQLITE_OK)
        return StoreResult::Success();
    StoreResult result = db->lastError(rc);
    db->exec("ROLLBACK;");
    return result;
}

Savepoint::Savepoint(Connection* db) : m_db(db) {
    m_active = db && db->exec("SAVEPOINT step;") == SQLITE_OK;
}

Savepoint::~Savepoint() {
    if (m_active) {
        m_db->exec("ROLLBACK TO step;");
        m_db->exec("RELEASE step;");
    }
}

StoreResult Savepoint::release() {
    if (!m_active)
        return StoreResult::Failure(QStringLiteral("The change could not be started."));
    const int rc = m_db->exec("RELEASE step;");
    if (rc != SQLITE_OK)
        return m_db->lastError(rc);
    m_active = false;
    return StoreResult::Success();
}
