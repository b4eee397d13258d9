#include "ItemSearch.h"

#include "Database.h"
#include "TreeKeys.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

// Beyond this many rows changed since the last search, reading the lists whole is quicker than row by row.
constexpr size_t kRereadLimit = 20'000;

void OnUpdate(void* index, int, const char*, const char* table, sqlite3_int64 rowid) {
    static_cast<NameIndex*>(index)->changed(table, rowid);
}

QStringView NameView(const QString& path) {
    return QStringView(path).mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

NameIndex::NameIndex(QString container) : m_container(std::move(container)) {}

NameIndex::~NameIndex() {
    m_builder.reset();
    // A connection that is still open stops reporting to this index; one watched by another index is left to it.
    Connection* db = Databases::Find(m_container);
    if (db && db == m_db) {
        void* watcher = sqlite3_update_hook(db->handle(), nullptr, nullptr);
        if (watcher && watcher != this)
            sqlite3_update_hook(db->handle(), OnUpdate, watcher);
    }
}

void NameIndex::buildInBackground() {
    Connection* db = Databases::Get(m_container);
    if (!db || m_builder)
        return;
    m_table = NameTable();
    m_changed.clear();
    m_db = db;
    m_whole = false;
    // Watched before the thread reads anything, so every change it may miss is read again.
    watching(db);
    m_builder = std::make_unique<NameBuilder>();
    if (!m_builder->start(m_container))
        m_builder.reset();
}

bool NameIndex::building() const {
    return m_builder && m_builder->running();
}

void NameIndex::pauseBuilding() {
    if (m_builder)
        m_builder->stop();
}

void NameIndex::resumeBuilding() {
    if (!m_builder)
        return;
    Connection* db = Databases::Find(m_container);
    if (!db || db != m_db || !watching(db) || !m_builder->start(m_container))
        m_builder.reset();
}

void NameIndex::changed(const char* table, qint64 rowid) {
    // Past the limit the lists are read whole anyway: a long import records no more.
    if (m_changed.size() <= kRereadLimit && std::strcmp(table, "MainKeys") == 0)
        m_changed.push_back(rowid);
}

bool NameIndex::watching(Connection* db) {
    return sqlite3_update_hook(db->handle(), OnUpdate, this) == this;
}

StoreResult NameIndex::update() {
    StoreResult error;
    Connection* db = Databases::Get(m_container, &error);
    if (!db) {
        m_builder.reset();
        return error;
    }
    // Checked at every search, as a connection closed and opened anew may even sit at the same address.
    const bool watched = watching(db);
    if (m_builder)
        adopt(db, watched);
    const bool anew = db != m_db || !watched || !m_whole || m_changed.size() > kRereadLimit || m_table.wasteful();
    StoreResult r = anew ? rebuild(db) : reread(db);
    // Read inside a transaction still open (a Find while a command runs), the rows may yet be rolled back, which SQLite
    // does not report: the next search reads the lists anew.
    if (db->inTransaction())
        m_whole = false;
    return r;
}

void NameIndex::adopt(Connection* db, bool watched) {
    m_builder->wait();
    const bool usable = db == m_db && watched && m_builder->result().ok();
    if (usable)
        m_table = m_builder->take();
    m_builder.reset();
    // What the thread did not reach, or stopped before, is read through the watched connection.
    m_whole = usable && m_table.read(db).ok();
}

StoreResult NameIndex::rebuild(Connection* db) {
    m_table = NameTable();
    m_changed.clear();
    m_db = db;
    m_whole = false;
    StoreResult r = m_table.read(db);
    if (!r.ok()) {
        m_table = NameTable();
        return r;
    }
    m_whole = true;
    return r;
}

StoreResult NameIndex::reread(Connection* db) {
    std::sort(m_changed.begin(), m_changed.end());
    m_changed.erase(std::unique(m_changed.begin(), m_changed.end()), m_changed.end());
    const std::vector<qint64> changed = std::exchange(m_changed, {});
    for (const qint64 rowid : changed) {
        switch (m_table.reread(db, rowid)) {
        case NameTable::Reread::Done:
            break;
        case NameTable::Reread::Misplaced:
            return rebuild(db);
        case NameTable::Reread::Failed:
            m_whole = false;
            return StoreResult::Failure(QStringLiteral("The list of the folders could not be read again."));
        }
    }
    return StoreResult::Success();
}

std::vector<ChildEntry> NameIndex::find(const NameMatch& matches, const UnreadableList& unreadable) {
    std::vector<ChildEntry> found;
    if (update().ok()) {
        m_table.walk(kRootName, matches, found);
        return found;
    }
    WalkTree(
        kRootName, m_container,
        [&](const ChildEntry& entry, const std::vector<bool>&) {
            if (matches(NameView(entry.path)))
                found.push_back(entry);
        },
        unreadable);
    return found;
}

std::vector<ChildEntry> FindItems(const QString& container, const NameMatch& matches,
                                  const UnreadableList& unreadable) {
    NameIndex index(container);
    return index.find(matches, unreadable);
}
