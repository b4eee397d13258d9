#pragma once

#include "store/ChildEntry.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Paths inside a container as a command line gives them: names joined by "/" or "\", relative to the root, which a
// leading "Kistana" may name too ("Docs/a.txt", "\Docs\a.txt" and "Kistana/Docs/a.txt" all name
// Kistana\Docs\a.txt; "", "/" and "Kistana" name the root). Names match ignoring letter case, as the store matches.

// An item the command line names.
struct NamedItem {
    enum class Kind { Root, Folder, File, Missing };
    Kind kind = Kind::Missing;
    QString path;  // the item path as stored ("Kistana\Docs\a.txt"); empty when Missing
    QString error; // why it was not found, for a message: no such item, a file on the way, an unreadable list
    bool isFolder() const { return kind == Kind::Root || kind == Kind::Folder; }
};

// The names of a path given on the command line, the root's name left off.
QStringList NamesOf(const QString& typed);

// Finds the item `typed` names in the container, level by level.
NamedItem FindItem(const QString& typed, const QString& container);

// An item path as commands show it: relative to the root, names joined by "/"; the root is "/".
QString ShownPath(const QString& itemPath);

// The entries of `folder` in stored order: its own, not those of a folder whose list it shares. Fails when the list
// cannot be read whole.
StoreResult ChildrenOf(const QString& folder, const QString& container, std::vector<ChildEntry>& children);

// Visits everything beneath `folder` depth first, children in stored order: `visit` gets each entry with, for each
// level from the top down to its own, whether its entry there is the last of its list. Lists that cannot be read go
// to `unreadable` and the walk goes on.
void WalkTree(const QString& folder, const QString& container,
              const std::function<void(const ChildEntry&, const std::vector<bool>& lastAtLevel)>& visit,
              const std::function<void(const QString& folder, const StoreResult&)>& unreadable);
