#pragma once

#include "store/ChildEntry.h"

#include <QString>
#include <functional>
#include <vector>

// The entries of `folder` in stored order: its own, not those of a folder whose list it shares. Fails when the list
// cannot be read whole.
StoreResult ChildrenOf(const QString& folder, const QString& container, std::vector<ChildEntry>& children);

// Receives a list that could not be read: the folder it belongs to, and why.
using UnreadableList = std::function<void(const QString& folder, const StoreResult&)>;

// Visits everything beneath `folder` depth first, children in stored order: `visit` gets each entry with, for each
// level from the top down to its own, whether its entry there is the last of its list. Lists that cannot be read go
// to `unreadable` and the walk goes on.
void WalkTree(const QString& folder, const QString& container,
              const std::function<void(const ChildEntry&, const std::vector<bool>& lastAtLevel)>& visit,
              const UnreadableList& unreadable);
