#include "Folders.h"

#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

StoreResult MakeFolder(const QString& iPath, const QString& container) {
    const QString parent = iPath.left(iPath.size() - NameOf(iPath).size() - 1);
    return AddChild(parent, iPath, QString(), container);
}
