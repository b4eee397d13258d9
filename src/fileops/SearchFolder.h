#pragma once

#include <QStringList>

class ItemFailures;

// The full disk paths of the files beneath the disk folder `start`, in a pre-order walk: a folder's files first,
// then each of its subfolders in turn, both sorted by name ignoring letter case as a file list shows them.
// - Hidden files and hidden folders (name starting with ".") are skipped, as a file manager hides them; a hidden
//   start folder is walked, since the user chose it.
// - Symbolic links count as what they point to. Each real folder is walked once, so a link back up the tree
//   cannot loop. Pipes, sockets, devices and dangling links are skipped.
// - A folder that cannot be read (the start folder too) goes to `failures` with its branch left out, and so does
//   a file or folder whose name is not valid text.
QStringList SearchFolder(const QString& start, ItemFailures& failures);
