/*
 * Finds a folder's child entry ignoring letter case, and rebuilds a typed path in its stored
 * spelling. StoredPath walks the path from the root, calling FindChild once per level with the
 * stored spelling found so far.
 */
#include "ChildEntry.h"

#include "Database.h"
#include "TreeKeys.h"

#include <QStringList>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

std::optional<ChildEntry> FindChild(const QString& folder, const QString& childPath, const QString& path,
                                    StoreResult* error) {
    StoreResult opened;
    Connection* db = Databases::Get(path, &opened);
    if (!db) {
        if (error)
            *error = opened;
        return std::nullopt;
    }
    Statement q = db->prepare("SELECT ValueKey, TypeKey FROM MainKeys WHERE TreeKey = ?1 COLLATE KFOLD AND ValueKey = "
                              "?2 COLLATE KFOLD ORDER BY rowid LIMIT 1;");
    const int rc = q.bind(1, ListKeyOf(folder)).bind(2, childPath).step();
    if (rc == SQLITE_ROW)
        return ChildEntry{q.text(0), q.text(1)};
    // A lookup that failed on a damaged page must not pass for a missing entry.
    const QString list = QStringLiteral("The list of %1").arg(folder);
    // On SQLITE_DONE, PagesChecked decides whether the empty result is a true absence; any other
    // code counts as a read failure.
    const StoreResult failed = rc == SQLITE_DONE ? PagesChecked(db, list) : ReadFailure(db, rc, list);
    if (error && !failed.ok())
        *error = failed;
    return std::nullopt;
}

QString StoredPath(const QString& path, const QString& container) {
    const QStringList names = path.split(QLatin1Char('\\'));
    if (FoldCase(names.first()) != FoldCase(kRootName))
        return path;
    QString stored = kRootName;
    for (qsizetype i = 1; i < names.size(); ++i) {
        // FindChild's error is not asked for here, so a list that cannot be read keeps the typed
        // spelling for that level.
        const auto entry = FindChild(stored, stored + QLatin1Char('\\') + names[i], container);
        stored += QLatin1Char('\\') + (entry ? NameOf(entry->path) : names[i]);
    }
    return stored;
}
