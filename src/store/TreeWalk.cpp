/*
 * Lists a folder's entries and walks the tree beneath a folder depth first. ChildrenOf keeps only
 * the entries of the stored list whose parent is that folder, since folders with colliding list
 * keys share one list. Walk recurses into every entry that is not a file, keeping one last-of-list
 * flag per level.
 */
#include "TreeWalk.h"

#include "ModDataBase.h"
#include "TreeKeys.h"

namespace {

void Walk(const QString& folder, const QString& container, std::vector<bool>& levels,
          const std::function<void(const ChildEntry&, const std::vector<bool>&)>& visit,
          const UnreadableList& unreadable) {
    std::vector<ChildEntry> children;
    // A failed list is reported, yet whatever entries it yielded are still visited.
    if (const StoreResult r = ChildrenOf(folder, container, children); !r.ok())
        unreadable(folder, r);
    for (size_t i = 0; i < children.size(); ++i) {
        // For three children the flags pushed are false, false, true; the vector's length is the
        // depth of the entry.
        levels.push_back(i + 1 == children.size());
        visit(children[i], levels);
        if (children[i].type != kFileType)
            Walk(children[i].path, container, levels, visit, unreadable);
        levels.pop_back();
    }
}

} // namespace

StoreResult ChildrenOf(const QString& folder, const QString& container, std::vector<ChildEntry>& children) {
    children.clear();
    QStringList paths, types;
    const StoreResult r = ListChildren(folder, paths, types, container);
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (IsChildOf(paths[i], folder))
            children.push_back({paths[i], types[i]});
    return r;
}

void WalkTree(const QString& folder, const QString& container,
              const std::function<void(const ChildEntry&, const std::vector<bool>&)>& visit,
              const UnreadableList& unreadable) {
    std::vector<bool> levels;
    Walk(folder, container, levels, visit, unreadable);
}
