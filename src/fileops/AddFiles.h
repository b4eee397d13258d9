#pragma once

#include "platform/ProgressView.h"
#include "store/Database.h"

#include <QString>
#include <QStringList>

struct CommandContext;

// ---- Operations, also used by other commands

// Stores the disk file `iSource` as the container file `iPath` (a full item path) and lists it in its folder.
// A file the folder already lists (ignoring letter case) gets the new content and keeps its entry and spelling.
// Refused when the folder holds that name as a folder. A file that fails keeps its earlier content; a new one is left
// with neither entry nor content. No storage check or message; `progress` (none when null) hears how far the content
// is stored, and its betweenSteps() runs before the file and between its pieces.
StoreResult MakeFile(const QString& iPath, const QString& iSource, const QString& container,
                     ProgressView* progress = nullptr);

// Stores the disk file `FullPath` at the relative path `ExtentionPath` (folder names, then the file's name, joined by
// backslashes) below the container folder `ParentPath`, making each folder on the way that is missing. Refused when
// a name on the way is held by a file, whose contents would otherwise lie out of reach. `progress` as for MakeFile.
StoreResult MakePath(const QString& ParentPath, const QString& ExtentionPath, const QString& FullPath,
                     const QString& container, ProgressView* progress = nullptr);

// ---- Commands. Each does nothing without an open container, refuses everything when the storage limit is reached,
// and ends with one message listing the items that could not be added, those given new names and what was left out
// (TreeAdder). The progress window's item line names each file as it is stored. The caller reloads its list
// afterwards.

// Add File: one disk file chosen in the open-file dialog, stored in the current folder under its own name.
void AddFile(const CommandContext& ctx);

// Stores the disk file `FileAddress` in the current folder under its own name; `iSilent` keeps the progress window
// shut (a failure is still reported).
void SaveFileHere(const CommandContext& ctx, const QString& FileAddress, bool iSilent);

// Import: a disk folder chosen with the folder picker, with everything beneath it (TreeAdder).
void Import(const CommandContext& ctx);

// The drop of disk files and folders onto the list, in the order of `paths`: a file is stored in the current folder
// (hidden ones too), a folder arrives with its whole tree as with Import.
void DropFiles(const CommandContext& ctx, const QStringList& paths);
