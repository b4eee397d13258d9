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

const QString kAllLists = QStringLiteral("The list of the folders");

void OnUpdate(void* index, int, const char*, const char* table, sqlite3_int64 rowid) {
    static_cast<NameIndex*>(index)->changed(table, rowid);
}

QStringView NameView(const QString& path) {
    return QStringView(path).mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

bool IsFileType(sqlite3_stmt* q, int column) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(q, column));
    return type && std::strcmp(type, "File") == 0;
}

} // namespace

NameIndex::NameIndex(QString container) : m_container(std::move(container)) {}

NameIndex::~NameIndex() {
    // A connection that is still open stops reporting to this index; one watched by another index is left to it.
    Connection* db = Databases::Find(m_container);
    if (db && db == m_db) {
        void* watcher = sqlite3_update_hook(db->handle(), nullptr, nullptr);
        if (watcher && watcher != this)
            sqlite3_update_hook(db->handle(), OnUpdate, watcher);
    }
}

NameIndex::Entry NameIndex::MakeEntry(qint64 rowid, QString path, bool isFile, QString listOf) {
    const qsizetype name = path.lastIndexOf(QLatin1Char('\\')) + 1;
    return {rowid, std::move(path), name, isFile, false, std::move(listOf)};
}

void NameIndex::changed(const char* table, qint64 rowid) {
    if (std::strcmp(table, "MainKeys") == 0)
        m_changed.push_back(rowid);
}

bool NameIndex::watching(Connection* db) {
    return sqlite3_update_hook(db->handle(), OnUpdate, this) == this;
}

StoreResult NameIndex::update() {
    StoreResult error;
    Connection* db = Databases::Get(m_container, &error);
    if (!db)
        return error;
    // Checked at every search, as a connection closed and opened anew may even sit at the same address.
    const bool watched = watching(db);
    if (db != m_db || !watched || !m_whole || m_changed.size() > kRereadLimit)
        return rebuild(db);
    return reread(db);
}

StoreResult NameIndex::rebuild(Connection* db) {
    m_entries.clear();
    m_lists.clear();
    m_changed.clear();
    m_db = db;
    m_whole = false;
    Statement q = db->prepare("SELECT rowid, TreeKey, ValueKey, TypeKey FROM MainKeys NOT INDEXED ORDER BY rowid;");
    // A folder's entries mostly lie together: its key is folded once for all of them.
    QByteArray key;
    QString folded;
    std::vector<quint32>* list = nullptr;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        const QByteArrayView raw(sqlite3_column_text(q.handle(), 1), sqlite3_column_bytes(q.handle(), 1));
        if (!list || raw != key) {
            key = raw.toByteArray();
            folded = FoldCase(QString::fromUtf8(key));
            list = &m_lists[folded];
        }
        const quint32 index = quint32(m_entries.size());
        m_entries.push_back(MakeEntry(q.int64(0), q.text(2), IsFileType(q.handle(), 3), folded));
        // Rows come in rowid order, so each goes to the end of its list.
        list->push_back(index);
    }
    StoreResult r = rc == SQLITE_DONE ? PagesChecked(db, kAllLists) : ReadFailure(db, rc, kAllLists);
    if (!r.ok()) {
        m_entries.clear();
        m_lists.clear();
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
        const auto slot = std::lower_bound(m_entries.begin(), m_entries.end(), rowid,
                                           [](const Entry& e, qint64 r) { return e.rowid < r; });
        const quint32 index = quint32(slot - m_entries.begin());
        const bool known = slot != m_entries.end() && slot->rowid == rowid;
        if (known && !slot->gone) {
            unfile(index);
            slot->gone = true;
        }
        Statement q = db->prepare("SELECT TreeKey, ValueKey, TypeKey FROM MainKeys WHERE rowid = ?1;");
        const int rc = q.bind(1, rowid).step();
        if (rc == SQLITE_DONE)
            continue;
        if (rc != SQLITE_ROW) {
            m_whole = false;
            return ReadFailure(db, rc, kAllLists);
        }
        Entry entry = MakeEntry(rowid, q.text(1), IsFileType(q.handle(), 2), FoldCase(q.text(0)));
        if (known)
            *slot = std::move(entry);
        else if (slot == m_entries.end())
            m_entries.push_back(std::move(entry));
        else // a row filed between others would move every index after it
            return rebuild(db);
        file(index);
    }
    return StoreResult::Success();
}

void NameIndex::file(quint32 index) {
    std::vector<quint32>& list = m_lists[m_entries[index].listOf];
    const qint64 rowid = m_entries[index].rowid;
    if (list.empty() || m_entries[list.back()].rowid < rowid)
        return list.push_back(index);
    list.insert(std::lower_bound(list.begin(), list.end(), rowid,
                                 [this](quint32 i, qint64 r) { return m_entries[i].rowid < r; }),
                index);
}

void NameIndex::unfile(quint32 index) {
    std::vector<quint32>& list = m_lists[m_entries[index].listOf];
    const auto at = std::lower_bound(list.begin(), list.end(), m_entries[index].rowid,
                                     [this](quint32 i, qint64 r) { return m_entries[i].rowid < r; });
    if (at != list.end() && *at == index)
        list.erase(at);
}

void NameIndex::walk(const QString& folder, const NameMatch& matches, std::vector<ChildEntry>& found) const {
    const auto list = m_lists.constFind(FoldCase(ListKeyOf(folder)));
    if (list == m_lists.cend())
        return;
    for (const quint32 index : *list) {
        const Entry& entry = m_entries[index];
        // Folders whose list keys collide share one list. Most paths spell their folder as it is spelled here.
        const QStringView parent = QStringView(entry.path).left(entry.name - 1);
        if (parent != folder && !IsChildOf(entry.path, folder))
            continue;
        if (matches(QStringView(entry.path).mid(entry.name)))
            found.push_back({entry.path, entry.isFile ? kFileType : QString()});
        if (!entry.isFile)
            walk(entry.path, matches, found);
    }
}

std::vector<ChildEntry> NameIndex::find(const NameMatch& matches, const UnreadableList& unreadable) {
    std::vector<ChildEntry> found;
    if (update().ok()) {
        walk(kRootName, matches, found);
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
