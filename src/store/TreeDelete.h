#pragma once

#include "ChildEntry.h"
#include "platform/ProgressView.h"

// Removes `item`'s entry from its folder's list and, for a folder, every entry and stored file beneath it, inside
// the transaction the caller holds: a failure part-way leaves the caller to roll back. A list that cannot be read
// whole fails the delete, as it could hide entries whose contents would stay behind. `progress` (none when null) is
// told each item's name as it goes, with its betweenSteps() after each.
StoreResult DeleteSubtree(const ChildEntry& item, const QString& container, ProgressView* progress = nullptr);
