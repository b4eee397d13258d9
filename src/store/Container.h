#pragma once

#include "Database.h"

#include <QString>

// What a file on disk is to the program.
enum class ContainerState {
    Unlocked,      // opens as a container
    Locked,        // opens as a container once its header blocks are exchanged back
    PasswordKeyed, // bears the mark of a container keyed with its user password (locked or not), whose key is not
                   // known yet: only the password shows whether it is one; held, not written to
    NotContainer,  // neither: another kind of file, or a damaged or hostile one; never altered
    Missing,       // no file at the path
    ReadOnly,      // a container the program may not write, so it could not be locked again
    InUse,         // a container another Kistana window has open; left alone
    Busy,          // a container another program is writing just now
    Failed,        // it could not be learnt what the file is, or it could not be unlocked; the error says why
};

// Exchanges bytes 0-9 with bytes 10-19 of the file in place; closes every connection to it first.
StoreResult SwapHeaderBlocks(const QString& path);

// Whether the file is a container as it lies on disk: a keyed database holding the table MainKeys and nothing but
// a container's own tables and indexes (for one keyed with its user password: only while its key is known). Learnt
// from a private copy of its first page; the file is only read.
bool OpensAsContainer(const QString& path);

// Locks the file when it is a container as it lies (closing its connection first), and lets other programs have it
// again. Anything else is left as it is, and so is a file another program holds. Fails, saying why, when the file
// could not be read or a container could not be locked (a full disk, a file made read-only or removed meanwhile).
// Nothing for an empty path.
StoreResult LockContainer(const QString& path);

// Says what the file is and, for a container, unlocks it when needed and holds it for this program until
// LockContainer, so that no other program opens it meanwhile. A container passes only with its own tables and
// indexes and a password verifier of ours (not empty when it is keyed with its user password). A container keyed
// with its user password whose key is not known is only held (PasswordKeyed): see UnlockWithPassword. A file that is no
// container is never written to: its bytes and modification time stay as they were. `error` says why for Failed.
ContainerState UnlockContainer(const QString& path, StoreResult* error = nullptr);

// UnlockContainer for a file that bears the mark of a container keyed with its user password: derives its key from
// `password` first (slow by design) and keeps it until the keys are forgotten. A wrong password leaves the file as it
// was and gives PasswordKeyed, its key forgotten. A file without the mark is unlocked as UnlockContainer does.
ContainerState UnlockWithPassword(const QString& path, const QString& password, StoreResult* error = nullptr);

// The raw key of the container at `path` keyed with its user password, made from `password` and proven on a private
// copy of its first page; `locked` tells whether the file lies locked. Empty when the file bears no mark of such a
// container or the password does not open it. The file is only read; the caller wipes the key.
QByteArray ProvenPasswordKey(const QString& path, const QString& password, bool& locked);

// Replaces any file at the path by a new, empty, unlocked container without a user password, held for this program
// like an unlocked one. A file another Kistana window has open is not replaced. Keyed over `salt` as
// Databases::Create says.
StoreResult CreateNewComputer(const QString& path, const QByteArray& salt = {});

// Puts the container made at `copy` by CreateNewComputer in place of the one at `path` with one rename, so a whole
// container lies at `path` at every moment. This program's hold on the copy, taken before the rename, is then its
// hold on `path`: no other program can take the new file first. Connections to both are closed first. On failure
// both files stay as they were.
StoreResult ReplaceContainer(const QString& copy, const QString& path);

// Closes and removes a container made at `path` by CreateNewComputer, and lets go of this program's hold on it.
void DiscardContainer(const QString& path);
