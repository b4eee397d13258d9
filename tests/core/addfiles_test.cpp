#include "CommandSupport.h"

#include "fileops/AddFiles.h"
#include "fileops/DiskFolder.h"
#include "fileops/Folders.h"
#include "fileops/ItemFailures.h"
#include "fileops/StorageLimit.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using AddFilesTest = CommandTest;

QByteArray Stored(const QString& key, const QString& container, const QString& scratch) {
    ExtractFile(key, scratch, container);
    return ReadAll(scratch);
}

// Every entry of an imported tree, depth first in list order, folders marked with a trailing "\".
QStringList TreeOf(const QString& folder, const QString& container) {
    QStringList tree;
    for (const QString& name : Listing(folder, container)) {
        tree << name;
        if (name.endsWith('\\')) {
            for (const QString& below : TreeOf(folder + "\\" + name.chopped(1), container))
                tree << name + below;
        }
    }
    return tree;
}

using DiskFolderTest = TempDirTest;

TEST_F(DiskFolderTest, ListsByNameAndTellsEachKind) {
    writeFile("In/b.txt", "b");
    writeFile("In/A.txt", "a");
    writeFile("In/.hidden", "h");
    QDir().mkpath(path("In/Sub"));
    QFile::link(path("In/Sub"), path("In/link to folder"));
    QFile::link(path("In/b.txt"), path("In/link to file"));
    QFile::link(path("missing"), path("In/dangling"));
    ASSERT_EQ(mkfifo(path("In/pipe").toLocal8Bit().constData(), 0600), 0);
    const QByteArray unnamable = QFile::encodeName(path("In/")) + "c\xff.txt";
    ASSERT_EQ(::close(::open(unnamable.constData(), O_CREAT | O_WRONLY, 0600)), 0);

    const DiskListing listing = ListDiskFolder(path("In"));
    ::unlink(unnamable.constData()); // the temporary folder cannot name it

    const char* kinds[] = {"file", "folder", "hidden", "link to folder", "dangling link", "special", "unnamable"};
    QStringList seen;
    for (const DiskEntry& entry : listing.entries)
        seen << QString(kinds[int(entry.kind)]) + ": " + entry.name;
    EXPECT_EQ(seen, (QStringList{"hidden: .hidden", "file: A.txt", "file: b.txt",
                                 "unnamable: " + QFile::decodeName(unnamable.mid(unnamable.lastIndexOf('/') + 1)),
                                 "dangling link: dangling", "file: link to file", "link to folder: link to folder",
                                 "special: pipe", "folder: Sub"}));
    EXPECT_TRUE(listing.error.isEmpty());
    EXPECT_EQ(ListDiskFolder(path("nowhere")).error, "The folder could not be read: No such file or directory.");
}

TEST_F(AddFilesTest, ImportKeepsTreeAndEmptyFoldersAndCountsWhatItLeavesOut) {
    writeFile("Pictures/Photos/a.jpg", "first");
    writeFile("Pictures/Photos/Trip/b.jpg", "second");
    writeFile("Pictures/Photos/.thumbs", "hidden");
    writeFile("Pictures/Photos/.cache/x.jpg", "a hidden folder counts once");
    writeFile("Pictures/Photos/Real/r.jpg", "walked once, where it lies");
    writeFile("Pictures/target.txt", "stored as the file a link leads to");
    QDir().mkpath(path("Pictures/Photos/Empty"));
    QFile::link(path("Pictures/Photos/Real"), path("Pictures/Photos/A link to Real")); // sorts first
    QFile::link(path("Pictures/Photos"), path("Pictures/Photos/Trip/up"));             // a loop, never entered
    QFile::link(path("Pictures/target.txt"), path("Pictures/Photos/file link.txt"));
    QFile::link(path("missing"), path("Pictures/Photos/dangling"));
    ASSERT_EQ(mkfifo(path("Pictures/Photos/pipe").toLocal8Bit().constData(), 0600), 0);
    MakeFolder("Kistana\\Mine", container);
    prompts.folders = {path("Pictures/Photos")};

    Import(ctx("Kistana\\Mine"));

    EXPECT_EQ(TreeOf("Kistana\\Mine", container),
              (QStringList{"Photos\\", "Photos\\a.jpg", "Photos\\file link.txt", "Photos\\Empty\\", "Photos\\Real\\",
                           "Photos\\Real\\r.jpg", "Photos\\Trip\\", "Photos\\Trip\\b.jpg"}));
    EXPECT_EQ(Stored("Kistana\\Mine\\Photos\\file link.txt", container, path("out")),
              "stored as the file a link leads to");
    EXPECT_EQ(progress.events, (QStringList{"open:Importing Files ...", "item:a.jpg", "item:file link.txt",
                                            "item:r.jpg", "item:b.jpg", "close"}));
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_EQ(prompts.infos, QStringList{"Adding Files|2 hidden items, 2 links to folders, 1 dangling link, 1 pipe "
                                         "or device were not added."});
}

// However many items fail, a summary holds twenty lines and a count of the rest.
TEST(ItemFailuresTest, KeepsTwentyLinesAndCountsTheRest) {
    ItemFailures failures;
    for (int i = 1; i <= 25; ++i)
        failures.add(QString("item %1").arg(i), "broken");
    failures.addUnnamed(5);
    const QStringList text = failures.text("Intro:");
    ASSERT_EQ(text.size(), 2 + 20 + 1);
    EXPECT_EQ(text[2], "item 1: broken");
    EXPECT_EQ(text[21], "item 20: broken");
    EXPECT_EQ(text.last(), "... and 10 more.");
}

TEST(LeftOutTest, ReadsInTheSingularToo) {
    LeftOut one;
    EXPECT_EQ(one.text(), QString());
    one.count(DiskKind::LinkToFolder);
    one.count(DiskKind::File); // stored, not left out
    EXPECT_EQ(one.text(), "1 link to a folder was not added.");
}

// Names that differ only in letter case, imported in one command. Each file holds its own disk path, so a file
// that replaced another would show.
struct CaseRow {
    const char* name;
    QStringList disk;    // files below the imported folder In
    QStringList before;  // files in the container's In before the command
    QStringList tree;    // the container's In afterwards
    QStringList stored;  // "item=disk file" for each stored file
    QStringList renamed; // "disk item=new item path below In"
};

class CaseTest : public CommandTest, public ::testing::WithParamInterface<CaseRow> {};

TEST_P(CaseTest, NoTwoItemsOfOneCommandShareAnEntry) {
    const CaseRow& row = GetParam();
    MakeFolder("Kistana\\In", container);
    for (const QString& name : row.before) {
        StoreFile(writeFile("before", "before"), "Kistana\\In\\" + name, container);
        AddChild("Kistana\\In", "Kistana\\In\\" + name, kFileType, container);
    }
    for (const QString& file : row.disk)
        writeFile("In/" + file, file.toUtf8());
    prompts.folders = {path("In")};

    Import(ctx());

    EXPECT_EQ(TreeOf("Kistana\\In", container), row.tree);
    for (const QString& pair : row.stored) {
        const QStringList parts = pair.split('=');
        EXPECT_EQ(Stored("Kistana\\In\\" + parts[0], container, path("out")), parts[1].toUtf8()) << pair.toStdString();
    }
    const QString summary = prompts.infos.join('\n');
    EXPECT_EQ(summary.count(" as Kistana"), row.renamed.size());
    for (const QString& pair : row.renamed) {
        const QStringList parts = pair.split('=');
        EXPECT_TRUE(summary.contains(path("In/" + parts[0]) + " as Kistana\\In\\" + parts[1])) << pair.toStdString();
    }
    EXPECT_TRUE(prompts.errors.isEmpty());
}

const QString kKelvin = QString(QChar(0x212A));
const QString kCapitalSharpS = QString(QChar(0x1E9E));

INSTANTIATE_TEST_SUITE_P(
    Pairs, CaseTest,
    ::testing::Values(
        CaseRow{"Letters",
                {"A.txt", "a.txt"},
                {},
                {"A.txt", "a (2).txt"},
                {"A.txt=A.txt", "a (2).txt=a.txt"},
                {"a.txt=a (2).txt"}},
        CaseRow{"KelvinSign",
                {"k.txt", kKelvin + ".txt"},
                {},
                {"k.txt", kKelvin + " (2).txt"},
                {"k.txt=k.txt", kKelvin + " (2).txt=" + kKelvin + ".txt"},
                {kKelvin + ".txt=" + kKelvin + " (2).txt"}},
        CaseRow{"SharpS",
                {"straße.txt", "STRA" + kCapitalSharpS + "E.txt"},
                {},
                {"STRA" + kCapitalSharpS + "E.txt", "straße (2).txt"},
                {"straße (2).txt=straße.txt"},
                {"straße.txt=straße (2).txt"}},
        CaseRow{"Folders",
                {"Docs/a.txt", "docs/a.txt", "docs/b.txt"},
                {},
                {"Docs\\", "Docs\\a.txt", "docs (2)\\", "docs (2)\\a.txt", "docs (2)\\b.txt"},
                {"Docs\\a.txt=Docs/a.txt", "docs (2)\\a.txt=docs/a.txt"},
                {"docs=docs (2)"}},
        CaseRow{"NumberedNameOnDiskToo",
                {"A.txt", "a.txt", "a (2).txt"},
                {},
                {"a (2).txt", "A.txt", "a (3).txt"},
                {"a (2).txt=a (2).txt", "A.txt=A.txt", "a (3).txt=a.txt"},
                {"a.txt=a (3).txt"}},
        CaseRow{"NumberedNameInContainer",
                {"A.txt", "a.txt"},
                {"A (2).TXT"},
                {"A (2).TXT", "A.txt", "a (3).txt"},
                {"A (2).TXT=before", "a (3).txt=a.txt"},
                {"a.txt=a (3).txt"}},
        CaseRow{
            "NameInContainerBefore", {"Report.TXT"}, {"report.txt"}, {"report.txt"}, {"report.txt=Report.TXT"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddFilesTest, DroppedNamesOfOneCaseFromTwoFoldersGetTheirOwnEntries) {
    const QString one = writeFile("X/n.txt", "one");
    const QString two = writeFile("Y/N.txt", "two");
    writeFile("X/Docs/a.txt", "a");
    writeFile("Y/docs/a.txt", "b");

    DropFiles(ctx(), {one, two, path("X/Docs"), path("Y/docs")});

    EXPECT_EQ(TreeOf("Kistana", container),
              (QStringList{"n.txt", "N (2).txt", "Docs\\", "Docs\\a.txt", "docs (2)\\", "docs (2)\\a.txt"}));
    EXPECT_EQ(Stored("Kistana\\N (2).txt", container, path("out")), "two");
    EXPECT_EQ(Stored("Kistana\\docs (2)\\a.txt", container, path("out")), "b");
    ASSERT_EQ(prompts.infos.size(), 1);
    EXPECT_TRUE(prompts.infos[0].contains(two + " as Kistana\\N (2).txt"));
    EXPECT_TRUE(prompts.infos[0].contains(path("Y/docs") + " as Kistana\\docs (2)"));
}

// A tree deeper than the system lets a path be named: the folder and the file beyond the limit say so.
TEST_F(AddFilesTest, PathsLongerThanTheSystemAllowsSaySo) {
    const QByteArray folderName(200, 'd');
    const QByteArray fileName(200, 'f');
    const QByteArray deep = QFile::encodeName(path("Deep"));
    QDir().mkpath(path("Deep"));
    // The deepest folder whose path the system still takes; its file and its subfolder are beyond.
    const int listable = int((PATH_MAX - 1 - deep.size()) / (folderName.size() + 1));
    std::vector<int> levels{::open(deep.constData(), O_DIRECTORY)};
    for (int i = 0; i <= listable; ++i) {
        ASSERT_EQ(::mkdirat(levels.back(), folderName.constData(), 0700), 0);
        levels.push_back(::openat(levels.back(), folderName.constData(), O_DIRECTORY));
    }
    ::close(::openat(levels[listable], fileName.constData(), O_CREAT | O_WRONLY, 0600));
    prompts.folders = {path("Deep")};

    Import(ctx());
    // Only descriptors reach that deep: the temporary folder could not remove it.
    ::unlinkat(levels[listable], fileName.constData(), 0);
    for (size_t i = levels.size() - 1; i > 0; --i) {
        ::close(levels[i]);
        ::unlinkat(levels[i - 1], folderName.constData(), AT_REMOVEDIR);
    }
    ::close(levels[0]);

    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(prompts.errors[0].count(kPathTooLong), 2);
    EXPECT_FALSE(prompts.errors[0].contains("could not be read"));
    EXPECT_EQ(TreeOf("Kistana", container).size(), listable + 1); // Deep and the folders whose paths were taken
}

TEST_F(AddFilesTest, DropStoresInDropOrder) {
    const QString z = writeFile("z.txt", "z");
    const QString hidden = writeFile(".hidden", "h");
    writeFile("Dir/b.txt", "b");
    writeFile("Dir/a.txt", "a");
    const QString m = writeFile("m.txt", "m");

    DropFiles(ctx(), {z, hidden, path("Dir"), m});

    EXPECT_EQ(Listing("Kistana", container), (QStringList{"z.txt", ".hidden", "Dir\\", "m.txt"}));
    EXPECT_EQ(Listing("Kistana\\Dir", container), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(progress.events, (QStringList{"open:Adding Files ...", "item:z.txt", "item:.hidden", "item:a.txt",
                                            "item:b.txt", "item:m.txt", "close"}));
    EXPECT_TRUE(prompts.errors.isEmpty());
}

TEST_F(AddFilesTest, CommandsWithoutChoiceOrContainerAddNothing) {
    AddFile(ctx()); // the open-file dialog is cancelled
    Import(ctx());  // so is the folder picker
    const CommandContext closed{QString(), "Kistana", prompts, progress, settings};
    DropFiles(closed, {writeFile("a.txt", "a")});
    EXPECT_TRUE(Listing("Kistana", container).isEmpty());
    EXPECT_TRUE(progress.events.isEmpty());

    DropFiles(ctx(), {});
    EXPECT_EQ(progress.events, (QStringList{"open:Adding Files ...", "close"}));
}

struct LimitCase {
    const char* name;
    qint64 containerSize;
    int maxStorage;
    bool reached;
};

class StorageLimitTest : public TempDirTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(StorageLimitTest, WeighsWholeMegabytes) {
    QFile file(path("c.kst"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(GetParam().containerSize));
    EXPECT_EQ(StorageLimitReached(file.fileName(), GetParam().maxStorage), GetParam().reached);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StorageLimitTest,
                         ::testing::Values(LimitCase{"OnePointNineUnderOne", 1'992'294, 1, false},
                                           LimitCase{"TwoOverOne", 2'097'152, 1, true},
                                           LimitCase{"JustUnderTwo", 2'097'151, 1, false},
                                           LimitCase{"NoLimit", 2'097'152'000, 0, false},
                                           LimitCase{"NegativeIsNoLimit", 2'097'152, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddFilesTest, FullContainerRefusesEveryAddingCommand) {
    StoreFile(writeFile("big.bin", Pattern(2'200'000)), "Kistana\\big.bin", container);
    Databases::CloseAll();
    settings.MaxStorage = 1;
    const QString file = writeFile("a.txt", "a");
    prompts.files = {file};
    prompts.folders = {path("")};

    AddFile(ctx());
    Import(ctx());
    DropFiles(ctx(), {file});
    SaveFileHere(ctx(), file, true);

    EXPECT_EQ(prompts.errors, QStringList(4, "Error|There is no more free space."));
    EXPECT_TRUE(Listing("Kistana", container).isEmpty());
    EXPECT_TRUE(progress.events.isEmpty());
    EXPECT_EQ(prompts.files.size(), 1u); // refused before the dialog
}

TEST_F(AddFilesTest, SameNameReplacesAFileButNeverTurnsAFolderIntoOne) {
    for (const char* name : {"report.txt", "notes"}) {
        StoreFile(writeFile("old", "old"), QString("Kistana\\") + name, container);
        AddChild("Kistana", QString("Kistana\\") + name, kFileType, container);
    }
    MakeFolder("Kistana\\Docs", container);
    const QString report = writeFile("Report.TXT", "new");
    const QString docs = writeFile("docs", "a file named like the folder");
    writeFile("Tree/notes/inner.txt", "below a name held by a file");
    const QString after = writeFile("after.txt", "after");

    DropFiles(ctx(), {report, docs, path("Tree/notes"), after});

    EXPECT_EQ(Listing("Kistana", container), (QStringList{"report.txt", "notes", "Docs\\", "after.txt"}));
    EXPECT_EQ(Stored("Kistana\\report.txt", container, path("out")), "new");
    EXPECT_EQ(GetStoredSize("Kistana\\docs", container), 0);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(docs + ": A folder named Docs is there already."));
    EXPECT_TRUE(prompts.errors[0].contains(path("Tree/notes") +
                                           ": A file named notes is there already, where a folder is needed."));
    EXPECT_TRUE(prompts.infos.isEmpty()); // Report.TXT went over a name held before the command: no new name
}

TEST_F(AddFilesTest, ImportGoesOnPastFilesItCannotStoreAndNamesThemOnce) {
    writeFile("Box/a.txt", "a");
    writeFile("Box/back\\slash.txt", "a backslash separates names in a container");
    writeFile("Box/e.txt", "e");
    // Root reads any file, so the unreadable file is one whose name is not valid text: nothing can name it to Qt.
    const QByteArray undecodable = QFile::encodeName(path("Box/")) + "c\xff.txt";
    const int fd = ::open(undecodable.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    prompts.folders = {path("Box")};

    Import(ctx());
    ::unlink(undecodable.constData()); // the temporary folder cannot name it either

    EXPECT_EQ(Listing("Kistana\\Box", container), (QStringList{"a.txt", "e.txt"}));
    ASSERT_EQ(prompts.errors.size(), 1);
    const QStringList lines = prompts.errors[0].split('\n');
    ASSERT_EQ(lines.size(), 4); // the intro, a blank line and one line per failed file
    EXPECT_EQ(lines[0], "Error|These items could not be added:");
    EXPECT_EQ(lines[2], path("Box/back\\slash.txt") + ": A name holding a backslash cannot be stored in a container.");
    EXPECT_TRUE(lines[3].startsWith(path("Box/c"))) << lines[3].toStdString();
}

TEST_F(AddFilesTest, ImportOfTheFolderHoldingTheContainerLeavesTheContainerOut) {
    writeFile("a.txt", "a");
    StoreFile(path("a.txt"), "Kistana\\first", container); // the container file exists from here on
    QFile::link(container, path("link to it.kst"));
    prompts.folders = {QFileInfo(container).absolutePath()};

    Import(ctx());

    const QString folder = "Kistana\\" + QFileInfo(QFileInfo(container).absolutePath()).fileName();
    EXPECT_EQ(Listing(folder, container), (QStringList{"a.txt"}));
    ASSERT_EQ(prompts.errors.size(), 1);
    for (const QString& name : {container, path("link to it.kst")})
        EXPECT_TRUE(prompts.errors[0].contains(name + " is the container itself and cannot be stored in it."))
            << prompts.errors[0].toStdString();
}

// A full disk can make SQLite undo the whole open transaction, files stored earlier in the command with it.
TEST_F(AddFilesTest, ContainerFillingUpMidImportNamesEveryFileNotKept) {
    StoreFile(writeFile("first", "makes the tables"), "Kistana\\first", container);
    for (int i = 0; i < 6; ++i)
        writeFile(QString("Box/%1.bin").arg(i), Pattern(300'000, i));
    {
        Connection* db = Databases::Get(container);
        Statement pages = db->prepare("PRAGMA page_count;");
        Statement pageSize = db->prepare("PRAGMA page_size;");
        ASSERT_EQ(pages.step(), 100); // a row
        ASSERT_EQ(pageSize.step(), 100);
        // Room for about three of the six files.
        const qint64 room = pages.int64(0) + 960 * 1024 / pageSize.int64(0);
        const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(room) + ";";
        db->exec(limit.constData());
    }
    prompts.folders = {path("Box")};

    Import(ctx());
    Databases::CloseAll(); // what follows reads what is on disk

    const QStringList kept = Listing("Kistana\\Box", container);
    EXPECT_FALSE(kept.isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(": The disk is full.")) << prompts.errors[0].toStdString();
    for (int i = 0; i < 6; ++i) {
        const QString name = QString("%1.bin").arg(i);
        const bool reported = prompts.errors[0].count(path("Box/" + name)) == 1;
        EXPECT_NE(kept.contains(name), reported) << name.toStdString();
        if (kept.contains(name)) {
            EXPECT_TRUE(Stored("Kistana\\Box\\" + name, container, path("out")) == Pattern(300'000, i));
        }
    }
}

} // namespace
