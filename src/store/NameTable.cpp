/*
 * Loads the MainKeys rows of a container into memory and answers name searches over them. read()
 * pulls rows in rowid batches, resuming after m_after; each row becomes an Entry whose path is
 * appended to m_paths, and its index is filed under the list number of its folded list key.
 * Because m_entries and every member list stay in rowid order, reread() and file()/unfile() find
 * their places by binary search. walk() then descends folder by folder through those member lists.
 */
#include "NameTable.h"

#include "Database.h"
#include "TreeKeys.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

// Rows per read: a few milliseconds, so a write through another connection waits no longer than that for the
// container.
constexpr qint64 kRowsPerRead = 8192;

// Every read here reports its page checks and failures to PagesChecked and ReadFailure under this
// one name.
const QString kAllLists = QStringLiteral("The list of the folders");

// The view points into SQLite's buffer, which is valid only until the statement steps again or is
// reset.
QByteArrayView Column(sqlite3_stmt* q, int column) {
    return {reinterpret_cast<const char*>(sqlite3_column_text(q, column)), sqlite3_column_bytes(q, column)};
}

// A NULL type counts as not a file.
bool IsFileType(sqlite3_stmt* q, int column) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(q, column));
    return type && std::strcmp(type, "File") == 0;
}

} // namespace

StoreResult NameTable::read(Connection* db, const std::atomic<bool>* stop) {
    for (;;) {
        const qint64 before = qint64(m_entries.size());
        if (StoreResult r = readSome(db); !r.ok())
            return r;
        // A short batch means the table's end was reached. With exactly 8192 rows left, one more
        // read returns none and only then completes the table.
        if (qint64(m_entries.size()) - before < kRowsPerRead) {
            m_complete = true;
            return StoreResult::Success();
        }
        // Stop is looked at only between whole batches, so m_after always marks a finished batch
        // and the next read resumes there.
        if (stop && stop->load())
            return StoreResult::Success();
    }
}

StoreResult NameTable::readSome(Connection* db) {
    // NOT INDEXED keeps SQLite on the table's own rowid order rather than any index.
    Statement q = db->prepare("SELECT rowid, TreeKey, ValueKey, TypeKey FROM MainKeys NOT INDEXED WHERE rowid > ?1 "
                              "ORDER BY rowid LIMIT ?2;");
    q.bind(1, m_after).bind(2, kRowsPerRead);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        sqlite3_stmt* row = q.handle();
        const QByteArrayView key = Column(row, 1);
        // A folder's entries mostly lie together: its key is folded once for all of them.
        if (m_members.empty() || key != m_lastKey) {
            // The key is copied because the column view dies at the next step.
            m_lastKey = key.toByteArray();
            m_lastList = listFor(key);
        }
        m_after = q.int64(0);
        m_entries.push_back(makeEntry(m_after, Column(row, 2), IsFileType(row, 3), m_lastList));
        // Rows come in rowid order, so each goes to the end of its list.
        m_members[m_lastList].push_back(quint32(m_entries.size() - 1));
    }
    // Asked while the statement still holds the read, which ends when it is reset.
    return rc == SQLITE_DONE ? PagesChecked(db, kAllLists) : ReadFailure(db, rc, kAllLists);
}

NameTable::Reread NameTable::reread(Connection* db, qint64 rowid) {
    // This binary search relies on m_entries staying in rowid order.
    const auto slot = std::lower_bound(m_entries.begin(), m_entries.end(), rowid,
                                       [](const Entry& e, qint64 r) { return e.rowid < r; });
    const quint32 index = quint32(slot - m_entries.begin());
    const bool known = slot != m_entries.end() && slot->rowid == rowid;
    Statement q = db->prepare("SELECT TreeKey, ValueKey, TypeKey FROM MainKeys WHERE rowid = ?1;");
    const int rc = q.bind(1, rowid).step();
    // Failing here returns before anything is changed.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Reread::Failed;
    // m_paths only grows, so the old path's characters count as replaced. A row that still exists
    // is filed again below with its new text.
    if (known && !slot->gone) {
        unfile(index);
        slot->gone = true;
        m_replaced += slot->size;
    }
    if (rc == SQLITE_DONE)
        return Reread::Done;
    // Inserting here would shift the indexes held in m_members.
    if (!known && slot != m_entries.end())
        return Reread::Misplaced; // filed between others, it would move every index after it
    const Entry entry =
        makeEntry(rowid, Column(q.handle(), 1), IsFileType(q.handle(), 2), listFor(Column(q.handle(), 0)));
    if (known)
        *slot = entry;
    else
        m_entries.push_back(entry);
    // For an appended entry, slot was end(), so index equals its new position.
    file(index);
    return Reread::Done;
}

qsizetype NameTable::keep(QByteArrayView utf8) {
    const qsizetype at = m_paths.size();
    m_paths.append(QString::fromUtf8(utf8));
    return at;
}

quint32 NameTable::listFor(QByteArrayView utf8) {
    const QString key = FoldCase(QString::fromUtf8(utf8));
    if (const auto found = m_lists.constFind(key); found != m_lists.cend())
        return *found;
    const auto list = quint32(m_members.size());
    m_lists.insert(key, list);
    m_members.emplace_back();
    return list;
}

NameTable::Entry NameTable::makeEntry(qint64 rowid, QByteArrayView path, bool isFile, quint32 list) {
    const qsizetype at = keep(path);
    const QStringView kept = QStringView(m_paths).sliced(at);
    // The name begins after the last backslash. For "A\B\c.txt" that is 3 + 1 = 4; with no
    // backslash, -1 + 1 = 0.
    const auto name = quint32(kept.lastIndexOf(QLatin1Char('\\')) + 1);
    return {rowid, at, quint32(kept.size()), name, list, isFile, false};
}

void NameTable::file(quint32 index) {
    std::vector<quint32>& list = m_members[m_entries[index].list];
    const qint64 rowid = m_entries[index].rowid;
    // Appending is the common case. Otherwise the index is inserted where rowid order puts it.
    if (list.empty() || m_entries[list.back()].rowid < rowid)
        return list.push_back(index);
    list.insert(std::lower_bound(list.begin(), list.end(), rowid,
                                 [this](quint32 i, qint64 r) { return m_entries[i].rowid < r; }),
                index);
}

void NameTable::unfile(quint32 index) {
    std::vector<quint32>& list = m_members[m_entries[index].list];
    const auto at = std::lower_bound(list.begin(), list.end(), m_entries[index].rowid,
                                     [this](quint32 i, qint64 r) { return m_entries[i].rowid < r; });
    // The entry may already be absent from its list, so the found slot must hold this very index.
    if (at != list.end() && *at == index)
        list.erase(at);
}

void NameTable::walk(QStringView folder, const NameMatch& matches, std::vector<ChildEntry>& found) const {
    // The list is found by folding the folder's list key the same way listFor folds stored keys.
    const auto list = m_lists.constFind(FoldCase(ListKeyOf(folder.toString())));
    if (list == m_lists.cend())
        return;
    for (const quint32 index : m_members[*list]) {
        const Entry& entry = m_entries[index];
        const QStringView path = pathOf(entry);
        // Folders whose list keys collide share one list. Most paths spell their folder as it is spelled here.
        if (path.left(qsizetype(entry.name) - 1) != folder && !IsChildOf(path, folder))
            continue;
        if (matches(path.sliced(entry.name)))
            found.push_back({path.toString(), entry.isFile ? kFileType : QString()});
        // Folders are searched at once, so the results come depth first.
        if (!entry.isFile)
            walk(path, matches, found);
    }
}
