/*
 * Tests the table in a settings database that maps file extensions to programs. Numbered keys "0",
 * "1" and so on under "FileTypes" hold the extensions in order, "Nothing" marks a free slot, and
 * ReadProgramRows returns extension and program pairs in slot order. The checks cover matching an
 * extension in another case, reuse of the lowest free slot, empty extensions, extensions made only
 * of digits, a table written in the older layout, and a settings file that has to be made or
 * cannot be.
 */
#include "TestSupport.h"

#include "open/ProgramAccess.h"
#include "store/ModDataBase.h"

#include <QDir>

namespace {

class ProgramAccessTest : public TempDirTest {
protected:
    // Every test first has PrepareFileTypes set up the table and asserts that it succeeded.
    void SetUp() override { ASSERT_TRUE(PrepareFileTypes(settings).ok()); }
    // Slots written as a table of an earlier run holds them.
    void writeSlots(const QStringList& values) {
        // Each value goes into the slot named by its index, so {"doc", "Nothing", "jpg"} fills
        // slots 0, 1 and 2.
        for (qsizetype i = 0; i < values.size(); ++i)
            WriteValue("FileTypes", QString::number(i), values[i], settings);
    }
    std::vector<ProgramRow> rows() const { return ReadProgramRows(settings); }

    QString settings = path("set.db");
};

TEST_F(ProgramAccessTest, SetOfTheSameExtensionInAnotherCaseKeepsOneRowInItsFirstSpelling) {
    ASSERT_TRUE(SetProgram("txt", "/usr/bin/gedit", settings).ok());
    ASSERT_TRUE(SetProgram("TXT", "/usr/bin/kate", settings).ok());
    // The second call matches "txt" regardless of case, so it replaces the program but keeps the
    // first spelling and adds no row.
    EXPECT_EQ(rows(), (std::vector<ProgramRow>{{"txt", "/usr/bin/kate"}}));
}

TEST_F(ProgramAccessTest, SetTakesTheLowestFreeSlot) {
    // Slot 1 holds "Nothing", so png goes there rather than after jpg. The doc and jpg rows show
    // empty programs because none was written for them.
    writeSlots({"doc", "Nothing", "jpg"});
    SetProgram("png", "viewer", settings);
    EXPECT_EQ(ReadValue("FileTypes", "1", "", settings), "png");
    EXPECT_EQ(rows(), (std::vector<ProgramRow>{{"doc", ""}, {"png", "viewer"}, {"jpg", ""}}));
}

TEST_F(ProgramAccessTest, DeletedExtensionComesBackInTheLowestFreeSlotWithTheNewProgram) {
    SetProgram("doc", "writer", settings);
    SetProgram("jpg", "viewer", settings);
    // Deleting doc frees slot 0, so the row list shrinks to jpg alone.
    DeleteProgram("doc", settings);
    EXPECT_EQ(rows(), (std::vector<ProgramRow>{{"jpg", "viewer"}}));
    // The new DOC takes freed slot 0 and is listed ahead of jpg in its new spelling.
    SetProgram("DOC", "other writer", settings);
    EXPECT_EQ(rows(), (std::vector<ProgramRow>{{"DOC", "other writer"}, {"jpg", "viewer"}}));
}

TEST_F(ProgramAccessTest, EmptyExtensionTakesNoSlotAndDeletesNothing) {
    SetProgram("doc", "writer", settings);
    // The empty extension neither takes a slot nor removes anything, so the doc row stays
    // untouched.
    SetProgram("", "nobody's", settings);
    DeleteProgram("", settings);
    EXPECT_EQ(rows(), (std::vector<ProgramRow>{{"doc", "writer"}}));
}

// Programs were kept under the bare extension, where an extension of digits overwrote the slot of that number.
TEST_F(ProgramAccessTest, ExtensionOfDigitsLeavesTheSlotOfThatNumberAlone) {
    SetProgram("doc", "writer", settings);
    SetProgram("jpg", "viewer", settings);
    // "1" and "0" must get rows of their own after doc and jpg, while slots 1 and 0 still name jpg
    // and doc.
    SetProgram("1", "one's program", settings);
    SetProgram("0", "zero's program", settings);
    EXPECT_EQ(rows(), (std::vector<ProgramRow>{
                          {"doc", "writer"}, {"jpg", "viewer"}, {"1", "one's program"}, {"0", "zero's program"}}));
}

TEST_F(ProgramAccessTest, TableOfAnEarlierRunStillReads) {
    writeSlots({"txt", "Nothing", "odt"});
    // In the older layout the program sat under the bare extension key, and reading still pairs
    // each slot's extension with it.
    WriteValue("FileTypes", "txt", "/usr/bin/gedit", settings);
    WriteValue("FileTypes", "odt", "/usr/bin/writer", settings);
    EXPECT_EQ(rows(), (std::vector<ProgramRow>{{"txt", "/usr/bin/gedit"}, {"odt", "/usr/bin/writer"}}));
    SetProgram("txt", "/usr/bin/kate", settings);
    EXPECT_EQ(rows(), (std::vector<ProgramRow>{{"txt", "/usr/bin/kate"}, {"odt", "/usr/bin/writer"}}));
    // After SetProgram the bare "txt" key is gone, so the default "gone" is returned.
    EXPECT_EQ(ReadValue("FileTypes", "txt", "gone", settings), "gone"); // one program row per extension
}

TEST_F(ProgramAccessTest, SettingsFileIsMadeWhenMissingAndAFailureIsSaid) {
    const QString fresh = path("fresh/set.db");
    // The folder exists but the settings file does not, so SetProgram has to make the file.
    QDir().mkpath(path("fresh"));
    ASSERT_TRUE(SetProgram("txt", "editor", fresh).ok());
    EXPECT_EQ(ReadProgramRows(fresh), (std::vector<ProgramRow>{{"txt", "editor"}}));

    // When the folder is missing the call fails with a message, and reading that path gives no
    // rows.
    const StoreResult failed = SetProgram("txt", "editor", path("missing folder/set.db"));
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.message.isEmpty());
    EXPECT_TRUE(ReadProgramRows(path("missing folder/set.db")).empty());
}

} // namespace
