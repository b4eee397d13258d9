#pragma once

#include "store/Database.h"

#include <QString>

// Files a folder entry for `iPath` in its parent's child list; nothing when the parent already lists that path
// (ignoring letter case).
StoreResult MakeFolder(const QString& iPath, const QString& container);

// Makes the folder `path` unless its parent lists it already (ignoring letter case); either way `path` becomes the
// spelling stored. Refused when a file holds the name, whose contents would otherwise lie out of reach.
StoreResult EnsureFolder(QString& path, const QString& container);

// Why a typed folder name cannot be used; empty when it can. A backslash would file the folder under another parent,
// out of sight, and a blank name would show as nothing.
QString FolderNameRefusal(const QString& name);
