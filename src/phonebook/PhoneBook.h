#pragma once

#include "phonebook/EntryFile.h"

#include <QString>
#include <optional>

struct CommandContext;

// Phone-book entries are ".pb" files of the current folder. Their content passes through a scratch copy named by
// the entry in the temporary folder `tempFolder`, which exists only while an entry loads or saves.

// The entry name for the answer to "Entry Name :": the answer as typed followed by ".pb"; empty for no answer.
QString EntryName(const QString& answer);

// Add Phone Book Entry, without its window: asks for the entry's name (prompt "Entry Name :", title "New Entry",
// default "New Entry"); when the current folder holds no item of that entry name (ignoring letter case), lists a
// new entry without content there. Gives the entry name for the dialog (the window reloads its list and shows it),
// or empty when there is no container, no answer, or a name that neither a container nor a file name can hold
// (a backslash, a slash, NUL), which is refused with a message and adds nothing.
QString AddPhoneBookEntry(const CommandContext& ctx, const QString& tempFolder);

// The fields of the entry `entryName` of the current folder; all empty for an entry without content. Nothing, after
// a message, when it cannot be read (a name no file can hold, a missing temporary folder, an unreadable content):
// the dialog then stays shut, so a Save cannot overwrite the entry with empty fields.
std::optional<EntryFields> LoadPhoneBookEntry(const CommandContext& ctx, const QString& entryName,
                                              const QString& tempFolder);

// Save: stores `fields` as the entry `entryName` of the current folder (replacing its content, listing it when
// missing). False after a message when it cannot (a name no file can hold, a missing temporary folder, a folder of
// that name): the stored entry then stays as it was, and the dialog stays open with the user's text.
bool SavePhoneBookEntry(const CommandContext& ctx, const QString& entryName, const EntryFields& fields,
                        const QString& tempFolder);
