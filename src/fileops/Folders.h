#pragma once

#include "store/Database.h"

#include <QString>

// Files a folder entry for `iPath` in its parent's child list. Nothing, and success, when the parent already lists
// that path, as a file or a folder, ignoring letter case: the test and the insert are one statement, so this is the
// duplicate-name check of New Folder and Insert 200 Folder.
StoreResult MakeFolder(const QString& iPath, const QString& container);

// Makes the folder `path` unless its parent lists it already (ignoring letter case); either way `path` becomes the
// spelling stored. Refused when a file holds the name, whose contents would otherwise lie out of reach.
StoreResult EnsureFolder(QString& path, const QString& container);

// Why a typed folder name cannot be used; empty when it can. A backslash would file the folder under another parent,
// out of sight, and a blank name would show as nothing.
QString FolderNameRefusal(const QString& name);
