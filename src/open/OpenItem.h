#pragma once

#include <QString>

class Desktop;
class OpenedCopies;
struct CommandContext;

// Whether a stored file's name marks a phone-book entry: its extension, upper-cased, is "PB" (a name without a dot
// is its own extension, so plain "pb" is one too).
bool IsPhoneBookEntry(const QString& name);

// What opening a list item came to, for the window to finish.
struct OpenedItem {
    enum class Kind {
        Nothing,        // no container, the user said No, or the copy could not be written (the user was told)
        Folder,         // a folder: the window shows `path`, the folder's item path, and clears the preview
        File,           // a file: its copy at `path` was handed to the desktop
        PhoneBookEntry, // a phone-book entry: the window opens it in its dialog; `path` ends in its name
    };
    Kind kind = Kind::Nothing;
    QString path;
};

// Opens the item `itemName` of the current folder, found ignoring letter case: a folder is entered (shown in its
// stored spelling); a file is written to the temporary folder of `copies` under its own name (replacing an earlier
// copy of that name, readable by the user alone), recorded there and handed to the desktop. An earlier copy of that
// name that was changed meanwhile is offered back into the container first (OfferChangedCopies). A file whose stored
// length exceeds kPictureSizeLimit asks first. A name that could leave the temporary folder is refused with a message,
// and so is a copy that cannot be written: the desktop is never handed a stale or foreign file. An empty `itemName`
// (nothing selected) stays in the current folder.
OpenedItem OpenItem(const CommandContext& ctx, const QString& itemName, OpenedCopies& copies, Desktop& desktop);
