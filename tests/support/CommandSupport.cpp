/*
 * Gives each command test a new container file in its scratch folder, and lists a container
 * folder's children as names, with folders ending in a backslash.
 */
#include "CommandSupport.h"

#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

void CommandTest::SetUp() {
    container = path("c.kst");
    MakeContainer(container);
}

QStringList Listing(const QString& folder, const QString& container) {
    QStringList paths, types, names;
    ListChildren(folder, paths, types, container);
    for (qsizetype i = 0; i < paths.size(); ++i)
        names << NameOf(paths[i]) + (types[i] == kFileType ? "" : "\\");
    return names;
}
