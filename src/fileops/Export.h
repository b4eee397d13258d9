#pragma once

#include <QString>
#include <QStringList>

class ItemFailures;
class ProgressView;
struct CommandContext;

// Writes the container item `iPath` (found ignoring letter case) to the disk path `iDest`: a file's stored bytes
// (nothing for a file that never got content), or a folder with everything beneath it, depth first, children in
// list order. Existing disk files are replaced whole, existing folders used as they are; a symbolic link in the way
// is replaced, never followed. A child whose name could leave its folder is refused, and so is a child filed under
// an unrelated folder's path (a damaged list that could loop); the children of a folder whose list key is the same
// (a( and aüü share one list) are simply not this folder's. The item line names
// each item after it is written. Items that fail go to `failures` and the rest goes on; a folder that cannot be made
// goes there with its whole branch. Files are written unflushed: the caller flushes them with FlushFileSystem.
void ExportFolder(const QString& iPath, const QString& iDest, const QString& DBaseAddress, ProgressView& progress,
                  ItemFailures& failures);

// Flushes the file system that holds the disk folder `folder`, so what was written there is on the disk; false when
// the disk did not confirm it. One flush after many files costs far less than one per file.
bool FlushFileSystem(const QString& folder);

// Writes the items `items` (full item paths) into the disk folder `destination` under their own names, with the
// progress window titled "Exporting Files ...", flushes the folder, then shows one message listing the items that
// could not be written.
void ExportItems(const CommandContext& ctx, const QStringList& items, const QString& destination);

// Export: writes the items named `selected` (list texts of the current folder, in list order) into a disk folder
// chosen with the folder picker, then shows one message listing the items that could not be written. Nothing
// without an open container or when the picker is cancelled.
void Export(const CommandContext& ctx, const QStringList& selected);
