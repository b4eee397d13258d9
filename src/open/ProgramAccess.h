#pragma once

#include "store/Database.h"

#include <QString>
#include <vector>

// The table of extensions and programs that the Program Access dialog keeps in table FileTypes of the settings file.
// The extensions form a numbered list (slots "0", "1", ...; "Nothing" marks a free slot), in which each extension
// has one slot, compared ignoring letter case. Each extension's program is kept under the extension with the prefix
// "Program:", which no slot number can take, so an extension made only of digits cannot overwrite a slot. Tables
// written before kept the program under the bare extension; those rows are still read.
// Extensions and programs are kept exactly as typed.

// One row of the dialog's list.
struct ProgramRow {
    QString extension;
    QString program;
    bool operator==(const ProgramRow&) const = default;
};

// The dialog's load: makes the settings file (when missing) and its table FileTypes. Fails, saying why, when the
// file cannot be made or read.
StoreResult PrepareFileTypes(const QString& settingsFile);

// LoadExt's rows: the extensions in slot order, free slots skipped, each with its program (empty when none).
std::vector<ProgramRow> ReadProgramRows(const QString& settingsFile);

// "Set": the extension takes the lowest free slot, unless a slot holds it already (ignoring letter case: the first
// spelling stays), and its program becomes `program`. An empty extension takes no slot. Makes the settings file
// and its table when missing; fails, saying why, when they cannot be made or written.
StoreResult SetProgram(const QString& extension, const QString& program, const QString& settingsFile);

// "Delete": frees the extension's slot; its program stays in the table. Nothing for an empty extension.
void DeleteProgram(const QString& extension, const QString& settingsFile);
