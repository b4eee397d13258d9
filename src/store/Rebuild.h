#pragma once

#include "Database.h"
#include "platform/ProgressView.h"

#include <QString>

// Defragment and Format build a new container beside the open one, in the working copy, and put it in the
// container's place with one rename. Until that rename the container is only read; a failure at any point, or a
// killed process, leaves it whole and openable, and this program's hold on it goes over to the new file. Defragment
// and Format keep the keying of the container: the new file has its salt, and so the same key.

// The working copy of the container at `path`: the same path followed by "~t".
QString WorkingCopyPath(const QString& path);

// Copies every record of the container at `path` (MainKeys, Sets, Files and the pieces of large contents in
// FileSegments), in the order stored and each under its own row number, into a new container in the working copy,
// one record at a time, so at most one piece of a content is in memory. Then reads the copy back and compares it
// with the container, record by record and byte by byte, and only when they agree puts it in the container's place.
// Reports to `progress` (none when null) after each record and calls its betweenSteps() between records. On failure
// (a full disk, a record that cannot be read, a copy that does not match) the working copy is removed and the result
// says why.
StoreResult DefragmentContainer(const QString& path, ProgressView* progress = nullptr);

// Set Password: re-keys the container at `path` for the user password `password` (the empty text removes it) by
// copying it, as Defragment does, into a new container keyed for the new password and holding its verifier, and
// putting that in place with one rename. Until that rename the container is only read: a failure (a full disk, a
// record that cannot be read) or a killed process leaves it as it was, opened by the old password; after it, the
// new password opens it. The key of the new file is kept (Databases::AddKey); the old one is wiped.
StoreResult RekeyContainer(const QString& path, const QString& password, ProgressView* progress = nullptr);

// Makes the container at `path` anew, empty, with the stored password verifier of the old one, so the same user
// password opens it. On failure the container stays as it was.
StoreResult FormatContainer(const QString& path);
