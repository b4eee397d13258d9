#pragma once

#include "open/OpenedCopies.h"
#include "platform/ProgressView.h"
#include "store/Database.h"

#include <QList>
#include <QString>

class Prompts;
struct CommandContext;

// Stores the changed `copy` into `container`: over its item while that item still holds what the copy was written
// from; as a new item at the item's old place when nothing is there (a deleted, renamed or moved item), the folders
// on the way made again; beside it under a new name ("a (2).txt") when another item took the place, so that nothing
// is written over it. `storedAs` tells where it went. On failure the container keeps what it had.
StoreResult StoreChangedCopy(const OpenedCopy& copy, const QString& container, ProgressView* progress,
                             QString& storedAs);

// Offers the changed copies `changed` of the open container back into it: one copy with a yes/no question, several
// in one list to tick. The chosen ones are stored (StoreChangedCopy) under the progress window; one that cannot be
// stored is kept, to be offered again when the container is next opened, and the failures end in one message, as do
// the copies stored under new names. Every other copy asked about is forgotten, whatever the answer.
void OfferChangedCopies(const CommandContext& ctx, OpenedCopies& copies, const QList<OpenedCopy>& changed);

// Clear Temp: changed copies kept for containers other than `openContainer` (empty when none is open) wait for their
// container to be opened again. Asks whether to delete them now; Yes deletes them, No keeps them waiting.
void AskToDropKeptCopies(Prompts& prompts, OpenedCopies& copies, const QString& openContainer);
