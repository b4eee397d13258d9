/*
 * Exercises OpenItem on a name in the context folder. A folder is entered, returning its stored
 * path. A phone book entry is handed back to the window. A file is extracted into the temporary
 * folder managed by OpenedCopies and passed to RecordingDesktop. SetUp points `copies` at
 * path("temp/") through begin before any test opens an item. Results are read from the returned
 * OpenedItem, the files in `temp`, `desktop.opened` and `prompts`.
 */
#include "CommandSupport.h"

#include "fileops/Folders.h"
#include "open/OpenItem.h"
#include "open/OpenedCopies.h"
#include "open/TempFolder.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

class OpenTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // Ends in a slash, so `temp + name` is the path of a copy.
        temp = path("temp/");
        copies.begin(temp);
    }
    // A stored file `name` in `folder` holding `bytes`.
    void store(const QString& folder, const QString& name, const QByteArray& bytes) {
        const QString item = folder + "\\" + name;
        StoreFile(writeFile("source", bytes), item, container);
        AddChild(folder, item, kFileType, container);
    }
    // Opens `name` with `folder` as the current folder, which is the container's root unless one
    // is given.
    OpenedItem open(const QString& name, const QString& folder = "Kistana") {
        return OpenItem(ctx(folder), name, copies, desktop);
    }

    QString temp;
    OpenedCopies copies;
    RecordingDesktop desktop;
};

// The exact title and text of the question; each case expects it either once or not at all.
const QString kQuestion = "Open File ...|The selected file is too large.Are you sure you want to open it?";

// `answers` is queued into prompts.yesNo; `asked` and `opened` are the expected outcomes.
struct LargeCase {
    const char* name;
    qint64 length;
    std::deque<bool> answers;
    bool asked;
    bool opened;
};

class LargeFileTest : public OpenTest, public ::testing::WithParamInterface<LargeCase> {};

// The stored length counts the filler byte, so 52,428,799 content bytes are stored as exactly 50 ×
// 1,048,576 = 52,428,800 and cause no question, while one byte more goes above it.
TEST_P(LargeFileTest, AsksAboveFiftyMegabytesOfStoredLength) {
    const QByteArray bytes(GetParam().length, 'x');
    store("Kistana", "big.bin", bytes);
    prompts.yesNo = GetParam().answers;

    const OpenedItem opened = open("big.bin");

    EXPECT_EQ(prompts.questions, GetParam().asked ? QStringList{kQuestion} : QStringList{});
    EXPECT_EQ(QFile::exists(temp + "big.bin"), GetParam().opened);
    EXPECT_EQ(desktop.opened, GetParam().opened ? QStringList{temp + "big.bin"} : QStringList{});
    EXPECT_EQ(opened.kind, GetParam().opened ? OpenedItem::Kind::File : OpenedItem::Kind::Nothing);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeFileTest,
                         ::testing::Values(LargeCase{"JustUnder", 52'428'799, {}, false, true},
                                           LargeCase{"AtLimitYes", 52'428'800, {true}, true, true},
                                           LargeCase{"AtLimitNo", 52'428'800, {false}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both copies land at the same path in `temp`; the later one replaces the earlier, leaves no
// second file, and is readable only by its owner (0600).
TEST_F(OpenTest, CopyIsPrivateAndTheLatestOfItsName) {
    MakeFolder("Kistana\\One", container);
    MakeFolder("Kistana\\Two", container);
    store("Kistana\\One", "a.txt", "first");
    store("Kistana\\Two", "a.txt", "second");

    open("a.txt", "Kistana\\One");
    const OpenedItem opened = open("a.txt", "Kistana\\Two");

    EXPECT_EQ(opened.kind, OpenedItem::Kind::File);
    EXPECT_EQ(opened.path, temp + "a.txt");
    EXPECT_EQ(ReadAll(temp + "a.txt"), "second");
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(temp + "a.txt").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files), QStringList{"a.txt"});
    EXPECT_EQ(desktop.opened, QStringList(2, temp + "a.txt"));
}

// Once others can read and enter `temp`, nothing is extracted and one error is shown.
TEST_F(OpenTest, NoCopyGoesIntoAFolderOthersCanReach) {
    store("Kistana", "a.txt", "secret");
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_EQ(open("a.txt").kind, OpenedItem::Kind::Nothing);
    EXPECT_FALSE(QFile::exists(temp + "a.txt"));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(prompts.errors.size(), 1);
}

// Names ending in ".pb" in any case, and the bare name "pb", are phone book entries;
// "Phones.pb.txt" is an ordinary file.
TEST_F(OpenTest, PhoneBookEntriesGoToTheWindowOthersToTheDesktop) {
    for (const QString name : {"Phones.pb", "LIST.PB", "pb", "Phones.pb.txt"})
        store("Kistana", name, "entry");
    for (const QString name : {"Phones.pb", "LIST.PB", "pb"})
        EXPECT_EQ(open(name).kind, OpenedItem::Kind::PhoneBookEntry) << name.toStdString();
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(temp + "Phones.pb")); // the dialog reads the entry itself
    EXPECT_EQ(open("Phones.pb.txt").kind, OpenedItem::Kind::File);
    EXPECT_EQ(desktop.opened, QStringList{temp + "Phones.pb.txt"});
}

TEST_F(OpenTest, FoldersAreEnteredAndNothingHappensWithoutContainer) {
    MakeFolder("Kistana\\Docs", container);
    const OpenedItem folder = open("Docs");
    EXPECT_EQ(folder.kind, OpenedItem::Kind::Folder);
    EXPECT_EQ(folder.path, "Kistana\\Docs");
    // An empty name yields the current folder itself.
    const OpenedItem none = open("");
    EXPECT_EQ(none.kind, OpenedItem::Kind::Folder);
    EXPECT_EQ(none.path, "Kistana");
    // With an empty container path, opening does nothing and reaches no desktop.
    const CommandContext closed{QString(), "Kistana", prompts, progress, settings};
    EXPECT_EQ(OpenItem(closed, "Docs", copies, desktop).kind, OpenedItem::Kind::Nothing);
    EXPECT_TRUE(desktop.opened.isEmpty());
}

// A path box typed in another letter case: a file still opens as a file, a folder is entered in its stored spelling.
TEST_F(OpenTest, TypedPathInAnotherCaseFindsTheItem) {
    MakeFolder("Kistana\\Docs", container);
    MakeFolder("Kistana\\Docs\\Sub", container);
    store("Kistana\\Docs", "a.txt", "stored");

    // Both the current folder and the names are typed in another case; the folder comes back in
    // its stored spelling.
    const OpenedItem file = open("A.TXT", "kistana\\docs");
    const OpenedItem folder = open("sub", "kistana\\docs");

    EXPECT_EQ(file.kind, OpenedItem::Kind::File);
    EXPECT_EQ(ReadAll(temp + "a.txt"), "stored");
    EXPECT_EQ(folder.kind, OpenedItem::Kind::Folder);
    EXPECT_EQ(folder.path, "Kistana\\Docs\\Sub");
}

TEST_F(OpenTest, EntryWithoutContentLeavesNoCopy) {
    AddChild("Kistana", "Kistana\\new.txt", kFileType, container);
    // A stale copy of the same name already lies in `temp` and must not survive the open.
    writeFile("temp/new.txt", "an earlier copy");
    EXPECT_EQ(open("new.txt").kind, OpenedItem::Kind::File);
    EXPECT_FALSE(QFile::exists(temp + "new.txt"));
}

TEST_F(OpenTest, EmptyFileOpensAsAnEmptyCopy) {
    store("Kistana", "empty.txt", "");
    // Even empty content is stored with its filler byte, so the stored size is 1 and the copy is 0
    // bytes.
    ASSERT_EQ(GetStoredSize("Kistana\\empty.txt", container), 1);
    EXPECT_EQ(open("empty.txt").kind, OpenedItem::Kind::File);
    EXPECT_EQ(desktop.opened, QStringList{temp + "empty.txt"});
    EXPECT_TRUE(QFile::exists(temp + "empty.txt"));
    EXPECT_EQ(QFileInfo(temp + "empty.txt").size(), 0);
}

TEST_F(OpenTest, DamagedFileIsRefusedWithoutCopy) {
    store("Kistana", "whole.txt", "sound");
    store("Kistana", "torn.txt", "its filler byte is cut off");
    Databases::Get(container)->exec("UPDATE Files SET ValueKey = substr(ValueKey, 1, length(ValueKey) - 1) WHERE "
                                    "TreeKey = 'Kistana\\torn.txt';");
    // The torn file is refused with the error below, while its sound neighbour still opens, and
    // only the sound file's copy is written.
    EXPECT_EQ(open("torn.txt").kind, OpenedItem::Kind::Nothing);
    EXPECT_EQ(open("whole.txt").kind, OpenedItem::Kind::File);
    EXPECT_EQ(prompts.errors,
              QStringList{"Open File ...|torn.txt cannot be opened. Kistana\\torn.txt is damaged in the container: its "
                          "filler byte is missing."});
    EXPECT_EQ(QDir(temp).entryList(QDir::Files), QStringList{"whole.txt"});
    EXPECT_EQ(desktop.opened, QStringList{temp + "whole.txt"});
}

TEST_F(OpenTest, NamesThatWouldLeaveTheTemporaryFolderAreRefused) {
    const QString bytes = writeFile("in.bin", "must stay inside");
    const QStringList unsafe = {"..", ".", "a/b", QString("a") + QChar(0) + "b"};
    // Each name is refused on its own, so the number of errors equals the number of names.
    for (const QString& name : unsafe) {
        StoreFile(bytes, "Kistana\\" + name, container);
        AddChild("Kistana", "Kistana\\" + name, kFileType, container);
        EXPECT_EQ(open(name).kind, OpenedItem::Kind::Nothing);
    }
    EXPECT_EQ(prompts.errors.size(), unsafe.size());
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // Nothing was written beside the container either; its folder still holds only c.kst and
    // in.bin.
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), (QStringList{"c.kst", "in.bin"}));
}

} // namespace
