#pragma once

#include "store/Database.h"

#include <QString>

// The per-user folder for decrypted copies: $XDG_RUNTIME_DIR/KSTA/ (in memory), or the system temporary
// folder + /KSTA-<user id>/ where that variable is unset. Ends with "/".
QString TempFolderPath();

// Clear Temp: deletes everything in the folder, but the entry named `spare` when one is given, and leaves the folder
// empty and private (mode 0700), making it when missing. Only a real folder of the user's is emptied (one opened to
// others is closed first): a symbolic link, or a folder of another owner, is left as it is, never followed, and gives
// false. False too when something could not be deleted or the folder could not be made; an empty or relative path is
// refused.
bool ClearTemp(const QString& tempFolder, const QString& spare = QString());

// Whether the folder exists, is no symbolic link, belongs to the user and is closed to everyone else: only then
// may decrypted copies be written into it.
bool IsPrivateFolder(const QString& folder);

// Makes `file` anew (an earlier file of that name is removed), empty and readable by the user alone, for a copy of
// stored content; refused unless its folder is private (IsPrivateFolder). The store's writer keeps the mode of the
// file it replaces, so content written there afterwards stays private.
StoreResult MakePrivateFile(const QString& file);
