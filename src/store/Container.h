#pragma once

#include "Database.h"

#include <QString>

// What a file on disk is to the program.
enum class ContainerState {
    Unlocked,     // opens as a container
    Locked,       // opens as a container once its header blocks are exchanged back
    NotContainer, // neither: another kind of file, or a damaged one; never altered
    Missing,      // no file at the path
    ReadOnly,     // a container the program may not write, so it could not be locked again
};

// Exchanges bytes 0-9 with bytes 10-19 of the file in place; closes every connection to it first.
StoreResult SwapHeaderBlocks(const QString& path);

// Whether the file opens as a container as it lies on disk (a keyed database holding the table MainKeys).
bool OpensAsContainer(const QString& path);

// Locks the file when it opens as a container; anything else is left as it is. Nothing for an empty path.
void LockContainer(const QString& path);

// Unlocks the file when it is a locked container and says what the file is. A file that opens neither way
// is left byte for byte as it was (and with its modification time).
ContainerState UnlockContainer(const QString& path);

// Replaces any file at the path by a new, empty, unlocked container without a user password.
StoreResult CreateNewComputer(const QString& path);
