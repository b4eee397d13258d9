#include "CommandSupport.h"

#include "fileops/AddFiles.h"
#include "fileops/Folders.h"
#include "fileops/ItemFailures.h"
#include "fileops/SearchFolder.h"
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

TEST_F(AddFilesTest, SearchFolderWalksFilesFirstByNameSkippingHiddenAndLoops) {
    writeFile("Photos/b.jpg", "b");
    writeFile("Photos/A.jpg", "a");
    writeFile("Photos/.hidden.jpg", "h");
    writeFile("Photos/.cache/x.jpg", "x");
    writeFile("Photos/Photos/c.jpg", "c");
    writeFile("Photos/Trip/d.jpg", "d");
    writeFile("Photos/Trip/Deep/e.jpg", "e");
    writeFile("Elsewhere/f.jpg", "f");
    QDir().mkpath(path("Photos/Empty"));
    QFile::link(path("Elsewhere"), path("Photos/Linked"));
    QFile::link(path("Photos"), path("Photos/Trip/up")); // back up the tree
    QFile::link(path("missing"), path("Photos/dangling"));
    ASSERT_EQ(mkfifo(path("Photos/pipe").toLocal8Bit().constData(), 0600), 0);

    ItemFailures failures;
    const QStringList found = SearchFolder(path("Photos"), failures);
    QStringList relative;
    for (const QString& f : found)
        relative << QDir(path("Photos")).relativeFilePath(f);
    EXPECT_EQ(relative,
              (QStringList{"A.jpg", "b.jpg", "Linked/f.jpg", "Photos/c.jpg", "Trip/d.jpg", "Trip/Deep/e.jpg"}));
    EXPECT_TRUE(failures.isEmpty());

    EXPECT_TRUE(SearchFolder(path("nowhere"), failures).isEmpty());
    EXPECT_EQ(failures.lines().size(), 1);
}

TEST_F(AddFilesTest, ImportKeepsTreeFromFolderNameDownAndSkipsEmptyFolders) {
    writeFile("Pictures/Photos/a.jpg", "first");
    writeFile("Pictures/Photos/Trip/b.jpg", "second");
    writeFile("Pictures/Photos/.thumbs", "hidden");
    QDir().mkpath(path("Pictures/Photos/Empty"));
    MakeFolder("Kistana\\Mine", container);
    prompts.folders = {path("Pictures/Photos")};

    Import(ctx("Kistana\\Mine"));

    EXPECT_EQ(Listing("Kistana\\Mine", container), QStringList{"Photos\\"});
    EXPECT_EQ(Listing("Kistana\\Mine\\Photos", container), (QStringList{"a.jpg", "Trip\\"}));
    EXPECT_EQ(Listing("Kistana\\Mine\\Photos\\Trip", container), QStringList{"b.jpg"});
    EXPECT_EQ(Stored("Kistana\\Mine\\Photos\\Trip\\b.jpg", container, path("out")), "second");
    EXPECT_EQ(progress.events, (QStringList{"open:Importing Files ...", "item:a.jpg", "item:b.jpg", "close"}));
    EXPECT_TRUE(prompts.errors.isEmpty());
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
    StoreFile(writeFile("old/report.txt", "old"), "Kistana\\report.txt", container);
    AddChild("Kistana", "Kistana\\report.txt", kFileType, container);
    MakeFolder("Kistana\\Docs", container);
    const QString report = writeFile("Report.TXT", "new");
    const QString docs = writeFile("docs", "a file named like the folder");
    writeFile("Tree/report.txt/inner.txt", "below a name held by a file");
    const QString after = writeFile("after.txt", "after");

    DropFiles(ctx(), {report, docs, path("Tree/report.txt"), after});

    EXPECT_EQ(Listing("Kistana", container), (QStringList{"report.txt", "Docs\\", "after.txt"}));
    EXPECT_EQ(Stored("Kistana\\report.txt", container, path("out")), "new");
    EXPECT_EQ(GetStoredSize("Kistana\\docs", container), 0);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(docs + ": A folder named Docs is there already."));
    EXPECT_TRUE(prompts.errors[0].contains("inner.txt"));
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
    EXPECT_TRUE(lines[2].startsWith(path("Box/c"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], path("Box/back\\slash.txt") + ": A name holding a backslash cannot be stored in a container.");
}

// A full disk can make SQLite undo the whole open transaction, files stored earlier in the command with it.
TEST_F(AddFilesTest, ContainerFillingUpMidImportNamesEveryFileNotKept) {
    StoreFile(writeFile("first", "makes the tables"), "Kistana\\first", container);
    for (int i = 0; i < 6; ++i)
        writeFile(QString("Box/%1.bin").arg(i), Pattern(300'000, i));
    {
        Connection* db = Databases::Get(container);
        Statement pages = db->prepare("PRAGMA page_count;");
        ASSERT_EQ(pages.step(), 100); // a row
        const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(pages.int64(0) + 60) + ";";
        db->exec(limit.constData());
    }
    prompts.folders = {path("Box")};

    Import(ctx());
    Databases::CloseAll(); // what follows reads what is on disk

    const QStringList kept = Listing("Kistana\\Box", container);
    EXPECT_FALSE(kept.isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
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
