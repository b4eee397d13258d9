#pragma once

#include "store/Database.h"

#include <QString>
#include <QStringList>

class ClipClass;
class ProgressView;
struct CommandContext;

// ---- Operations on whole subtrees, also used by other commands. Each is one transaction (or joins the one open
// on the container): it happens whole or not at all, so a crash or a full disk half-way leaves every item where it
// was. Children are those filed under the folder's own path; a sibling whose list key collides shares the list but
// not its children. `progress` (none when null) names each item after it is handled and lets events run.

// Copies the container item `OldName` (found ignoring letter case) with everything beneath it to the item path
// `NewName`: entries parent before child, then each file's content, record by record. The entry of `NewName`
// itself is the caller's to make. Fails at the first item that cannot be copied (a damaged content among them),
// and then nothing is copied.
StoreResult CopyFolder(const QString& OldName, const QString& NewName, const QString& DBaseAddress,
                       ProgressView* progress = nullptr);

// Deletes the container item `iPath` (found ignoring letter case) with everything beneath it: entries and contents.
// Success, doing nothing, when its folder does not list it. On failure nothing is deleted.
StoreResult DeleteFile(const QString& iPath, const QString& container, ProgressView* progress = nullptr);

// Renames the container item `OldName` (found ignoring letter case) to `NewName` in the same folder, moving the entry
// of every item beneath it to the new path. Contents are not rewritten: their records only get new keys. Refused
// when the folder lists `NewName` (ignoring letter case) or the new name differs only in letter case.
StoreResult Rename(const QString& OldName, const QString& NewName, const QString& DBaseAddress,
                   ProgressView* progress = nullptr);

// ---- Commands. Each does nothing without an open container; the caller reloads its list afterwards.

// Paste: copies (or, after a Cut, moves: a copy, then a delete of the source) every path of the clipboard into the
// current folder, then sets the clipboard back to copying; its paths stay. A copy into the folder it came from gets
// a free name ("a - Copy.txt", "a - Copy (2).txt"); where another item holds the name the user is asked whether to
// replace it, or it is skipped. A folder pasted into itself or beneath itself refuses the whole paste. A source no
// longer in the container adds nothing. One message at the end lists the items that could not be pasted.
void Paste(const CommandContext& ctx, ClipClass& clip);

// Delete: after the user confirms, deletes the items named `selected` (list texts of the current folder) with
// everything beneath them; one message lists the items that could not be deleted. False when the user said No
// (nothing changed, so the list need not be reloaded).
bool DeleteItems(const CommandContext& ctx, const QStringList& selected);

// Renames the item `oldText` of the current folder to `NewString`, as typed into its label. An empty name, the same
// name and a change of letter case alone change nothing; a blank name, one holding a backslash and one held by
// another item of the folder (in any letter case) are refused with a message.
void RenameInFolder(const CommandContext& ctx, const QString& oldText, const QString& NewString);
