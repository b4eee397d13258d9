#include "TreeDelete.h"

#include "ModDataBase.h"
#include "TreeKeys.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <vector>

namespace {

// A folder's list as stored: its own entries with their rowids, and whether it also files entries of another folder
// whose list key collides with this one's.
struct FolderList {
    std::vector<qint64> rows;
    std::vector<ChildEntry> children;
    bool shared = false;
};

// Deletes a folder's list with one statement and each file's records by rowid, every statement prepared once. Nothing
// here opens a savepoint of its own: inside the caller's transaction, each would copy the pages it touches to the
// statement journal again.
class TreeDeleter {
public:
    TreeDeleter(Connection* db, ProgressView* progress) : m_db(db), m_progress(progress) {
        m_hasFiles =
            db->prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Files';").step() == SQLITE_ROW;
    }

    // Removes what `item` holds: a file's stored content, or a folder's list and everything beneath it.
    StoreResult removeHeld(const ChildEntry& item) {
        return item.type == kFileType ? removeContent(item.path) : removeFolder(item.path);
    }

    void done(const QString& path) {
        if (m_progress)
            m_progress->setItem(NameOf(path));
        BetweenSteps(m_progress);
    }

private:
    StoreResult removeFolder(const QString& folder) {
        const QString key = ListKeyOf(folder);
        FolderList list;
        if (StoreResult r = read(folder, key, list); !r.ok())
            return r;
        for (const ChildEntry& child : list.children) {
            if (StoreResult r = removeHeld(child); !r.ok())
                return r;
            done(child.path);
        }
        if (!list.shared)
            return run(m_db->prepare("DELETE FROM MainKeys WHERE TreeKey = ?1 COLLATE KFOLD;").bind(1, key));
        for (const qint64 row : list.rows) {
            if (StoreResult r = run(m_db->prepare("DELETE FROM MainKeys WHERE rowid = ?1;").bind(1, row)); !r.ok())
                return r;
        }
        return StoreResult::Success();
    }

    // Read whole before anything beneath is deleted, which reuses this statement.
    StoreResult read(const QString& folder, const QString& key, FolderList& list) {
        Statement q = m_db->prepare(
            "SELECT rowid, ValueKey, TypeKey FROM MainKeys WHERE TreeKey = ?1 COLLATE KFOLD ORDER BY rowid;");
        int rc = q.bind(1, key).step();
        for (; rc == SQLITE_ROW; rc = q.step()) {
            const QString path = q.text(1);
            if (!IsChildOf(path, folder)) {
                list.shared = true;
                continue;
            }
            list.rows.push_back(q.int64(0));
            list.children.push_back({path, q.text(2)});
        }
        const QString what = QStringLiteral("The list of %1").arg(folder);
        return rc == SQLITE_DONE ? PagesChecked(m_db, what) : ReadFailure(m_db, rc, what);
    }

    // Every stored value of `key`: its Files records and the FileSegments rows that belong to them.
    StoreResult removeContent(const QString& key) {
        if (!m_hasFiles)
            return StoreResult::Success();
        std::vector<qint64> rows;
        {
            Statement q = m_db->prepare("SELECT rowid FROM Files WHERE TreeKey = ?1 COLLATE KFOLD;");
            int rc = q.bind(1, key).step();
            for (; rc == SQLITE_ROW; rc = q.step())
                rows.push_back(q.int64(0));
            if (rc != SQLITE_DONE)
                return ReadFailure(m_db, rc, key);
        }
        for (const qint64 row : rows) {
            StoreResult r = run(m_db->prepare("DELETE FROM FileSegments WHERE FileRow = ?1;").bind(1, row));
            if (r.ok())
                r = run(m_db->prepare("DELETE FROM Files WHERE rowid = ?1;").bind(1, row));
            if (!r.ok())
                return r;
        }
        return StoreResult::Success();
    }

    StoreResult run(Statement& q) {
        const int rc = q.step();
        return rc == SQLITE_DONE ? StoreResult::Success() : m_db->lastError(rc);
    }

    Connection* m_db;
    ProgressView* m_progress;
    bool m_hasFiles = false;
};

} // namespace

StoreResult DeleteSubtree(const ChildEntry& item, const QString& container, ProgressView* progress) {
    StoreResult error;
    Connection* db = Databases::Get(container, &error);
    if (!db)
        return error;
    TreeDeleter deleter(db, progress);
    StoreResult r = deleter.removeHeld(item);
    if (r.ok())
        r = RemoveChild(ParentOf(item.path).value_or(QString()), item.path, container);
    if (r.ok())
        deleter.done(item.path);
    return r;
}
