#pragma once

#include "store/Database.h"

#include <QString>

// Files a folder entry for `iPath` in its parent's child list; nothing when the parent already lists that path
// (ignoring letter case).
StoreResult MakeFolder(const QString& iPath, const QString& container);
