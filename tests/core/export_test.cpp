/*
 * Exercises Export, which writes chosen items of the container into a folder picked on disk. Each
 * test first builds content, either through Import or through StoreFile, MakeFolder and AddChild,
 * and queues the picker's answer in prompts.folders. It then calls Export(ctx(), names) and checks
 * what landed on disk, which progress events were shown, and the single collected error message.
 * Tree flattens the output folder so that whole results can be compared in one expectation.
 */
#include "CommandSupport.h"

#include "fileops/AddFiles.h"
#include "fileops/Export.h"
#include "fileops/Folders.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QDir>
#include <QFileInfo>

namespace {

using ExportTest = CommandTest;

// Lists every entry below `folder` recursively as a relative path, with folders ending in "/" and
// each folder's contents right after it. QDir::Name sorts upper-case letters before lower-case
// ones, so a folder holding "Empty" and "blocked.bin" gives {"Empty/", "blocked.bin"}, which is
// the order the expected lists rely on.
QStringList Tree(const QString& folder) {
    QStringList entries;
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        entries << info.fileName() + (info.isDir() ? "/" : "");
        for (const QString& below : Tree(info.filePath()))
            entries << info.fileName() + "/" + below;
    }
    return entries;
}

// Files around the piece size go in through Import and come out through Export unchanged.
TEST_F(ExportTest, ExportWritesTheTreeByteForByte) {
    // Empty, one byte, and the piece size 7,500,000 bytes minus one, exactly, and plus one, so
    // that content ends inside, on and just past a piece boundary.
    const QList<qint64> sizes = {0, 1, 7'499'999, 7'500'000, 7'500'001};
    for (qint64 size : sizes)
        writeFile(QString("Sizes/%1.bin").arg(size), Pattern(size, int(size)));
    // The file is imported normally, but a folder of the same name is made in the output below, so
    // its export must fail.
    writeFile("Sizes/blocked.bin", "its disk name is taken by a folder");
    QList<std::pair<qint64, qint64>> reports; // done, total
    progress.shown = [&](qint64 done, qint64 total) { reports.append({done, total}); };
    prompts.folders = {path("Sizes")};
    Import(ctx());
    EXPECT_TRUE(reports.contains({7'500'001, 7'500'001})); // the largest file stored whole
    // An empty folder and an entry listed with no stored content; the empty folder appears in the
    // output, while the contentless entry leaves neither a file nor an error.
    MakeFolder("Kistana\\Sizes\\Empty", container);
    AddChild("Kistana\\Sizes", "Kistana\\Sizes\\no content.pb", kFileType, container);
    // An existing file of the same name is overwritten; the byte-for-byte check below proves its
    // old text is gone.
    writeFile("out/Sizes/1.bin", "an older file of that name");
    QDir().mkpath(path("out/Sizes/blocked.bin"));
    // Only the progress events of the export itself are compared; `reports` keeps collecting
    // across both commands.
    progress.events.clear();
    prompts.folders = {path("out")};

    Export(ctx(), {"Sizes"});

    // The total counts the stored size, which is the content plus one filler byte, so 7,500,001
    // content bytes are reported against 7,500,002.
    EXPECT_TRUE(reports.contains({7'500'001, 7'500'002})); // all but its filler byte written out
    for (qint64 size : sizes)
        EXPECT_TRUE(ReadAll(path(QString("out/Sizes/%1.bin").arg(size))) == Pattern(size, int(size))) << size;
    EXPECT_EQ(Tree(path("out")),
              (QStringList{"Sizes/", "Sizes/0.bin", "Sizes/1.bin", "Sizes/7499999.bin", "Sizes/7500000.bin",
                           "Sizes/7500001.bin", "Sizes/Empty/", "Sizes/blocked.bin/"}));
    // Items follow the order in which they were listed in Sizes (the imported files, then Empty,
    // then "no content.pb"), and the folder Sizes is reported after its children.
    EXPECT_EQ(progress.events, (QStringList{"open:Exporting Files ...", "item:0.bin", "item:1.bin", "item:7499999.bin",
                                            "item:7500000.bin", "item:7500001.bin", "item:blocked.bin", "item:Empty",
                                            "item:no content.pb", "item:Sizes", "close"}));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("Error|These items could not be exported:\n\n"));
    EXPECT_TRUE(prompts.errors[0].contains(path("out/Sizes/blocked.bin")));
    // The intro ends in two newlines, so a count of 2 means exactly one item line follows, for
    // blocked.bin.
    EXPECT_EQ(prompts.errors[0].count('\n'), 2);
}

TEST_F(ExportTest, NamesThatWouldLeaveTheFolderAreRefused) {
    MakeFolder("Kistana\\Box", container);
    const QString bytes = writeFile("in.bin", "must stay inside");
    // Keys whose last part is "..", ".", contains a slash, is empty or contains a NUL, plus one
    // whose parent is not Box, even though Box lists it.
    const QStringList unsafe = {"Kistana\\Box\\..",
                                "Kistana\\Box\\.",
                                "Kistana\\Box\\a/b",
                                "Kistana\\Box\\",
                                QString("Kistana\\Box\\a") + QChar(0) + "b",
                                "Kistana\\Elsewhere\\x"};
    for (const QString& key : unsafe + QStringList{"Kistana\\Box\\ok.txt"}) {
        StoreFile(bytes, key, container);
        AddChild("Kistana\\Box", key, kFileType, container);
    }
    AddChild("Kistana\\Box", "Kistana\\Box", "", container); // a folder listing itself
    AddChild("Kistana", "Kistana\\..", kFileType, container);
    // The picker chooses out/target, so any ".." that got through would write into out, and
    // Tree(out) would show it.
    QDir().mkpath(path("out/target"));
    prompts.folders = {path("out/target")};

    Export(ctx(), {"Box", ".."});

    EXPECT_EQ(Tree(path("out")), (QStringList{"target/", "target/Box/", "target/Box/ok.txt"}));
    ASSERT_EQ(prompts.errors.size(), 1);
    // With six unsafe keys, eight item lines joined by newlines give 7 separators, plus the 2
    // after the intro, for 9 in all.
    EXPECT_EQ(prompts.errors[0].count('\n'), 2 + unsafe.size() + 1); // intro, blank line, self-listing, then ".."
}

// The damaged file is stored first in the new container, so the page where its content ends is the file's last page
// at that moment; a bit flipped there reads back as zeros without an error from SQLCipher.
TEST_F(ExportTest, DamagedFileIsNamedAndTheRestExported) {
    MakeFolder("Kistana\\Box", container);
    StoreFile(writeFile("damaged.bin", Pattern(200'000)), "Kistana\\Box\\damaged.bin", container);
    // Taken before the second file is stored, so the page index points into the damaged file's
    // content and not into sound.bin's.
    const qint64 lastPage = QFileInfo(container).size() / kCipherPageSize;
    StoreFile(writeFile("sound.bin", "sound"), "Kistana\\Box\\sound.bin", container);
    AddChild("Kistana\\Box", "Kistana\\Box\\damaged.bin", kFileType, container);
    AddChild("Kistana\\Box", "Kistana\\Box\\sound.bin", kFileType, container);
    // Flips one bit 1000 bytes into that last page.
    FlipBit(container, (lastPage - 1) * kCipherPageSize + 1000);
    writeFile("out/Box/damaged.bin", "an older file of that name");
    prompts.folders = {path("out")};

    Export(ctx(), {"Box"});

    EXPECT_EQ(ReadAll(path("out/Box/sound.bin")), "sound");
    EXPECT_EQ(ReadAll(path("out/Box/damaged.bin")), "an older file of that name");
    EXPECT_EQ(Tree(path("out")), (QStringList{"Box/", "Box/damaged.bin", "Box/sound.bin"}));
    EXPECT_EQ(prompts.errors, QStringList{"Error|These items could not be exported:\n\nKistana\\Box\\damaged.bin is "
                                          "damaged in the container and was not exported."});
}

// Folders whose list keys collide share one child list: each still exports just its own children, without a
// word about damage.
TEST_F(ExportTest, FoldersSharingOneListExportTheirOwnChildren) {
    const QStringList folders = {"Kistana\\a(", "Kistana\\aüü", "Kistana\\x.y", "Kistana\\xëëy"};
    for (const QString& folder : folders) {
        MakeFolder(folder, container);
        // Each file is named after its folder and holds that name as content, so a child that
        // turned up under the wrong folder would show in the tree.
        const QString file = folder + "\\in " + NameOf(folder) + ".txt";
        StoreFile(writeFile("in", NameOf(folder).toUtf8()), file, container);
        AddChild(folder, file, kFileType, container);
    }
    prompts.folders = {path("out")};
    QDir().mkpath(path("out"));

    Export(ctx(), {"a(", "aüü", "x.y", "xëëy"});

    EXPECT_EQ(Tree(path("out")), (QStringList{"a(/", "a(/in a(.txt", "aüü/", "aüü/in aüü.txt", "x.y/", "x.y/in x.y.txt",
                                              "xëëy/", "xëëy/in xëëy.txt"}));
    EXPECT_EQ(ReadAll(path("out/aüü/in aüü.txt")), "aüü");
    // Sharing a child list must not be reported as damage.
    EXPECT_TRUE(prompts.errors.isEmpty());
}

// A path box typed in another letter case finds every item: files come out as files.
TEST_F(ExportTest, TypedPathInAnotherCaseExportsFilesAsFiles) {
    MakeFolder("Kistana\\Docs", container);
    MakeFolder("Kistana\\Docs\\Sub", container);
    for (const QString file : {"Kistana\\Docs\\a.txt", "Kistana\\Docs\\Sub\\b.txt"}) {
        StoreFile(writeFile("in", NameOf(file).toUtf8()), file, container);
        AddChild(ParentOf(file).value(), file, kFileType, container);
    }
    prompts.folders = {path("out")};
    QDir().mkpath(path("out"));

    // The current folder is typed in another case; a.txt must still come out as a file and not as
    // a folder.
    Export(ctx("kistana\\DOCS"), {"a.txt", "Sub"});

    EXPECT_EQ(Tree(path("out")), (QStringList{"Sub/", "Sub/b.txt", "a.txt"}));
    EXPECT_EQ(ReadAll(path("out/a.txt")), "a.txt");
    EXPECT_TRUE(prompts.errors.isEmpty());
}

// Links already inside the chosen folder are replaced by what is exported; what they lead to stays untouched.
TEST_F(ExportTest, LinksInTheWayAreReplacedNeverFollowed) {
    MakeFolder("Kistana\\Docs", container);
    for (const QString file : {"Kistana\\bash", "Kistana\\Docs\\a.txt"}) {
        StoreFile(writeFile("in", "exported"), file, container);
        AddChild(ParentOf(file).value(), file, kFileType, container);
    }
    const QString elsewhere = writeFile("elsewhere/bash", "not to be touched");
    QDir().mkpath(path("out"));
    // out/bash links to a file elsewhere, and out/Docs links to the elsewhere folder; writing
    // through either would change elsewhere.
    QFile::link(elsewhere, path("out/bash"));
    QFile::link(path("elsewhere"), path("out/Docs"));
    prompts.folders = {path("out")};

    Export(ctx(), {"bash", "Docs"});

    EXPECT_EQ(Tree(path("elsewhere")), QStringList{"bash"});
    EXPECT_EQ(ReadAll(elsewhere), "not to be touched");
    EXPECT_FALSE(QFileInfo(path("out/bash")).isSymLink());
    EXPECT_FALSE(QFileInfo(path("out/Docs")).isSymLink());
    EXPECT_EQ(Tree(path("out")), (QStringList{"Docs/", "Docs/a.txt", "bash"}));
    EXPECT_EQ(ReadAll(path("out/bash")), "exported");
    EXPECT_TRUE(prompts.errors.isEmpty());
}

// A stored file of the container's own name, or its journal's, exported beside it would take the container's place.
TEST_F(ExportTest, ContainerAndItsJournalAreNeverWrittenOver) {
    MakeFolder("Kistana\\Folder", container);
    for (const QString name : {"c.kst", "c.kst-journal", "a.txt"}) {
        StoreFile(writeFile("in", "exported " + name.toUtf8()), "Kistana\\" + name, container);
        AddChild("Kistana", "Kistana\\" + name, kFileType, container);
        // A folder of the journal's name beside the container would keep the engine from ever writing it again.
        MakeFolder("Kistana\\Folder\\" + name, container);
    }
    // The picker returns a path through a link, so the container can only be recognised by where
    // that link leads.
    QFile::link(QFileInfo(container).absolutePath(), path("link to its folder"));
    prompts.folders = {path("link to its folder")};

    Export(ctx(), {"c.kst", "c.kst-journal", "a.txt"});
    prompts.folders = {path("link to its folder")};
    // The second export writes folders of the same two names from Kistana\Folder into the same
    // place, and it must be refused too.
    Export(ctx("Kistana\\Folder"), {"c.kst", "c.kst-journal"});

    // One message per export, each naming both refused items by the path as picked.
    ASSERT_EQ(prompts.errors.size(), 2);
    for (const QString& errors : prompts.errors) {
        EXPECT_TRUE(errors.contains(path("link to its folder/c.kst is the container itself and cannot be written over.")))
            << errors.toStdString();
        EXPECT_TRUE(
            errors.contains(path("link to its folder/c.kst-journal is the container's journal and cannot be written over.")))
            << errors.toStdString();
    }
    // The file that does not collide is still written beside the container.
    EXPECT_EQ(ReadAll(path("a.txt")), "exported a.txt");
    EXPECT_FALSE(QFileInfo::exists(path("c.kst-journal")));
    Databases::CloseAll();
    // The container still opens and lists its four items, so it was not replaced.
    EXPECT_EQ(Listing("Kistana", container), (QStringList{"Folder\\", "c.kst", "c.kst-journal", "a.txt"}));
}

TEST_F(ExportTest, NothingSelectedOrPickerCancelledWritesNothing) {
    // prompts.folders is empty, so the picker is cancelled and not even the progress dialog opens.
    Export(ctx(), {"a"}); // cancelled
    EXPECT_TRUE(progress.events.isEmpty());
    prompts.folders = {path("out")};
    QDir().mkpath(path("out"));
    // An empty selection still opens and closes the progress dialog but writes nothing.
    Export(ctx(), {});
    EXPECT_EQ(progress.events, (QStringList{"open:Exporting Files ...", "close"}));
    EXPECT_TRUE(Tree(path("out")).isEmpty());
    EXPECT_TRUE(prompts.errors.isEmpty());
}

} // namespace
