#pragma once

#include "Database.h"

#include <QString>
#include <optional>

// The entry type of a file in a child list; a folder's entry type is empty.
inline const QString kFileType = QStringLiteral("File");

// One entry of a folder's child list.
struct ChildEntry {
    QString path; // the child's item path, spelled as it was first added
    QString type; // kFileType for a file, empty for a folder
};

// The entry of `folder` whose path matches `childPath` ignoring letter case, as AddChild matches it; nothing when
// the folder lists none, or the list cannot be read, and then `error` (when given) says why. Unlike GetChildType it
// tells a folder from a missing entry.
std::optional<ChildEntry> FindChild(const QString& folder, const QString& childPath, const QString& path,
                                    StoreResult* error = nullptr);

// `path` (typed in any letter case) with each level spelled as its folder lists it: "kistana\docs" gives
// "Kistana\Docs". A level no folder lists keeps the spelling given, and so does a path outside the root.
QString StoredPath(const QString& path, const QString& container);
