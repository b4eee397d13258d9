/*
 * Keeps the Program Access table in the settings file: a numbered list of extensions, with each
 * extension's program under a key with a "Program:" prefix. ReadProgramRows walks the slots from
 * "0" and looks up each program through ProgramOf, which falls back to the bare-extension key.
 * SetProgram prepares the file and table, lists the extension, writes the prefixed key and then
 * drops any bare-extension record. DeleteProgram only frees the slot.
 */
#include "ProgramAccess.h"

#include "store/ModDataBase.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kTable = QStringLiteral("FileTypes");
const QString kFreeSlot = QStringLiteral("Nothing");

QString ProgramKey(const QString& extension) {
    return QStringLiteral("Program:") + extension;
}

// Whether an extension reads like a slot number: its program cannot have been kept under the bare extension.
bool IsSlotNumber(const QString& extension) {
    return !extension.isEmpty() &&
           std::all_of(extension.begin(), extension.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString ProgramOf(const QString& extension, const QString& settingsFile) {
    const QString program = ReadValue(kTable, ProgramKey(extension), QString(), settingsFile);
    if (!program.isEmpty() || IsSlotNumber(extension))
        return program;
    // Reached only when the prefixed key holds nothing and the extension is not all digits.
    return ReadValue(kTable, extension, QString(), settingsFile);
}

} // namespace

StoreResult PrepareFileTypes(const QString& settingsFile) {
    if (!QFileInfo::exists(settingsFile)) {
        if (StoreResult r = CreateDatabaseFile(settingsFile); !r.ok())
            return r;
    }
    return CreateTable(kTable, QStringLiteral("TreeKey Text,ValueKey Text"), settingsFile);
}

std::vector<ProgramRow> ReadProgramRows(const QString& settingsFile) {
    std::vector<ProgramRow> rows;
    // The first slot that reads empty ends the walk; a slot reading "Nothing" was freed and is
    // stepped over.
    for (int slot = 0;; ++slot) {
        const QString extension = ReadValue(kTable, QString::number(slot), QString(), settingsFile);
        if (extension.isEmpty())
            return rows;
        if (extension != kFreeSlot)
            rows.push_back({extension, ProgramOf(extension, settingsFile)});
    }
}

StoreResult SetProgram(const QString& extension, const QString& program, const QString& settingsFile) {
    if (StoreResult r = PrepareFileTypes(settingsFile); !r.ok())
        return r;
    AddToNumberedList(kTable, extension, settingsFile);
    // Only this write and the preparation are checked; a failure returns before the bare record is
    // dropped.
    if (StoreResult r = WriteValue(kTable, ProgramKey(extension), program, settingsFile); !r.ok())
        return r;
    // A program an earlier table kept under the bare extension would otherwise stand beside the new one.
    if (!IsSlotNumber(extension))
        DeleteRecord(kTable, extension, settingsFile);
    return StoreResult::Success();
}

void DeleteProgram(const QString& extension, const QString& settingsFile) {
    if (!extension.isEmpty())
        RemoveFromNumberedList(kTable, extension, settingsFile);
}
