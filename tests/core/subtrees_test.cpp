/*
 * Tests operations on whole folder trees in a container: moving by cut and paste, Rename,
 * CopyFolder, DeleteFile and GetSize. Folders keep ordered child lists, and files keep their
 * contents in records and pieces. makeTree builds a 22-item tree inside one Batch, and treeWholeAt
 * checks that the tree appears at a path entirely or not at all. killDuring runs a command in a
 * forked child and kills it at a chosen step between items, so a test can show that a crash leaves
 * every item reachable. The last test covers the size text.
 */
#include "CommandSupport.h"

#include "fileops/ClipClass.h"
#include "fileops/Editing.h"
#include "fileops/Properties.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SubtreesTest : public CommandTest {
protected:
    // Stores `bytes` as the file `item` and lists it in its folder.
    void addFile(const QString& item, const QByteArray& bytes) {
        // The source file is written under in/ with the item's own name. An ASSERT failure here
        // ends only this helper, not the test.
        ASSERT_TRUE(StoreFile(writeFile("in/" + NameOf(item), bytes), item, container).ok());
        ASSERT_TRUE(AddChild(ParentOf(item).value(), item, kFileType, container).ok());
    }
    // A folder is only a child entry with an empty type; no content is stored for it.
    void addFolder(const QString& item) { ASSERT_TRUE(AddChild(ParentOf(item).value(), item, "", container).ok()); }
    QByteArray stored(const QString& item) {
        const QString out = path("out.bin");
        // The old output is removed first, so a failed or content-free extract cannot hand back an
        // earlier file's bytes.
        QFile::remove(out);
        if (!ExtractFile(item, out, container).ok())
            return "<unreadable>";
        return ReadAll(out);
    }

    // Kistana\Src with ten files and a subfolder of ten more: 22 items.
    void makeTree() {
        // One Batch covers the fixture's 23 AddChild calls and 20 stores, and ends when the helper
        // returns.
        Batch batch(container);
        addFolder("Kistana\\Src");
        addFolder("Kistana\\Src\\Sub");
        addFolder("Kistana\\Dst");
        for (int i = 0; i < 10; ++i) {
            // Sizes and seeds differ per file (3000 to 3009 bytes, 5000 to 5009 under Sub), so a
            // file read under the wrong key would not match.
            addFile(QString("Kistana\\Src\\f%1.txt").arg(i), Pattern(3000 + i, i));
            addFile(QString("Kistana\\Src\\Sub\\g%1.txt").arg(i), Pattern(5000 + i, 20 + i));
        }
    }
    // Whether the tree of makeTree lies whole under `top`; false when none of it is there. Fails the test when only
    // part of it is.
    bool treeWholeAt(const QString& top) {
        int found = 0;
        for (int i = 0; i < 10; ++i) {
            // A file counts only if its content reads back and its entry in its own folder has the
            // file type.
            found += stored(QString("%1\\f%2.txt").arg(top).arg(i)) == Pattern(3000 + i, i) &&
                     GetChildType(top, QString("%1\\f%2.txt").arg(top).arg(i), container) == kFileType;
            found += stored(QString("%1\\Sub\\g%2.txt").arg(top).arg(i)) == Pattern(5000 + i, 20 + i) &&
                     GetChildType(top + "\\Sub", QString("%1\\Sub\\g%2.txt").arg(top).arg(i), container) == kFileType;
        }
        // 0 means the tree is absent and 20 that it is whole; any count between is a torn tree.
        EXPECT_TRUE(found == 0 || found == 20) << top.toStdString() << " holds " << found << " of 20 files";
        return found == 20;
    }

    // Runs `command` in a child process that is killed at its `killAt`-th step between items, as a crash or a
    // power cut would stop it.
    void killDuring(int killAt, const std::function<void()>& command) {
        // Cached connections are closed before forking so that the child opens the container
        // itself and no open handle is shared across the fork.
        Databases::CloseAll();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            int steps = 0;
            // The step counter lives in the child. At step killAt it sends 'x' on the pipe, and
            // pause() holds it there until the parent kills it.
            progress.between = [&] {
                if (++steps == killAt && write(ready[1], "x", 1) == 1)
                    pause();
            };
            command();
            // _exit skips the test framework's cleanup in the child. 'd' tells the parent that the
            // command finished before reaching killAt.
            _exit(write(ready[1], "d", 1) == 1 ? 0 : 1);
        }
        char signal = 0;
        // Blocks until the child is parked at its step or done, so the kill never lands in the
        // middle of a step.
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        EXPECT_EQ(signal, 'x') << "the command ended before it was stopped";
        // SIGKILL cannot be caught, so the child stops with no cleanup; waitpid reaps it before
        // the parent reads the container.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
    }
};

TEST_F(SubtreesTest, AMoveStoppedHalfWayLeavesEveryItemReachable) {
    // Each step copies or deletes one of the 22 items: stopped while copying, then while deleting the source.
    for (const int killAt : {11, 33}) {
        SCOPED_TRACE(killAt);
        // Each kill point gets its own container, since a killed move changes the one it ran on.
        container = path(QString("c%1.kst").arg(killAt));
        MakeContainer(container);
        makeTree();
        ClipClass clip;
        clip.ClipMode = ClipClass::kCut;
        clip.ListOfTexts = {"Kistana\\Src"};
        killDuring(killAt, [&] { Paste(ctx("Kistana\\Dst"), clip); });
        const bool atSource = treeWholeAt("Kistana\\Src");
        const bool atTarget = treeWholeAt("Kistana\\Dst\\Src");
        EXPECT_TRUE(atSource);
        EXPECT_EQ(atTarget, killAt > 22);
        // Dst lists Src only when the copy under it is whole.
        EXPECT_EQ(Listing("Kistana\\Dst", container), atTarget ? QStringList{"Src\\"} : QStringList{});
        Databases::CloseAll();
    }
}

TEST_F(SubtreesTest, ARenameStoppedHalfWayLeavesEveryItemReachable) {
    makeTree();
    // Killed at step 10 of the rename, the tree is still whole under its old name, none of it is
    // under the new one, and the parent list keeps its order.
    killDuring(10, [&] { Rename("Kistana\\Src", "Kistana\\Renamed", container, &progress); });
    EXPECT_TRUE(treeWholeAt("Kistana\\Src"));
    EXPECT_FALSE(treeWholeAt("Kistana\\Renamed"));
    EXPECT_EQ(Listing("Kistana", container), (QStringList{"Src\\", "Dst\\"}));
}

TEST_F(SubtreesTest, RenameRekeysContentsAndCopyTakesThemWhole) {
    makeTree();
    const auto rowsOf = [&](const QString& key) {
        QStringList values, types;
        ListEntries("Files", key, values, types, container);
        return values.size();
    };
    // The source is named in lower case and still found; no records or list entries stay under the
    // old keys.
    ASSERT_TRUE(Rename("kistana\\src", "Kistana\\Renamed", container).ok());
    EXPECT_TRUE(treeWholeAt("Kistana\\Renamed"));
    EXPECT_EQ(rowsOf("Kistana\\Src\\f0.txt"), 0);
    // The renamed folder now comes after Dst in the parent's list.
    EXPECT_EQ(Listing("Kistana", container), (QStringList{"Dst\\", "Renamed\\"}));
    EXPECT_TRUE(Listing("Kistana\\Src", container).isEmpty());
    EXPECT_TRUE(Listing("Kistana\\Src\\Sub", container).isEmpty());
    // A large content keeps its pieces where they are: the same records answer to the new key.
    addFile("Kistana\\big.bin", Pattern(2 * kPieceSize + 1000, 7));
    ASSERT_TRUE(Rename("Kistana\\big.bin", "Kistana\\large.bin", container).ok());
    EXPECT_TRUE(stored("Kistana\\large.bin") == Pattern(2 * kPieceSize + 1000, 7));
    EXPECT_EQ(GetStoredSize("Kistana\\big.bin", container), 0);
    // And a copy takes every piece, telling how far it is after each.
    QList<qint64> shown;
    progress.shown = [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 2 * kPieceSize + 1001); // with the filler byte
        shown << done;
    };
    ASSERT_TRUE(CopyFolder("Kistana\\large.bin", "Kistana\\copy.bin", container, &progress).ok());
    EXPECT_TRUE(stored("Kistana\\copy.bin") == Pattern(2 * kPieceSize + 1000, 7));
    // Progress follows the pieces, odd one first: 1000 bytes, then one full piece more, then the
    // last piece plus the filler byte, 2 * kPieceSize + 1001.
    EXPECT_EQ(shown, (QList<qint64>{1000, kPieceSize + 1000, 2 * kPieceSize + 1001}));
}

TEST_F(SubtreesTest, RenameRefusesNamesTakenInAnyCase) {
    makeTree();
    // Dst exists as DST in another case, and src is the folder itself in another case; both are
    // refused, though RenameChild allows a case-only rename. A missing source is refused too.
    EXPECT_FALSE(Rename("Kistana\\Src", "Kistana\\DST", container).ok());
    EXPECT_FALSE(Rename("Kistana\\Src", "Kistana\\src", container).ok());
    EXPECT_FALSE(Rename("Kistana\\Gone", "Kistana\\New", container).ok());
    EXPECT_TRUE(treeWholeAt("Kistana\\Src"));
}

TEST_F(SubtreesTest, FoldersSharingAListKeepTheirOwnChildren) {
    // "a(" and "aüü" encode to list keys that collide, so both file their children in one list.
    addFolder("Kistana\\a(");
    addFolder("Kistana\\aüü");
    addFile("Kistana\\a(\\one.txt", "one");
    addFile("Kistana\\aüü\\two.txt", "two");
    // The copy takes only the children whose paths lie under a(, though the shared list also holds
    // the child of aüü.
    ASSERT_TRUE(CopyFolder("Kistana\\a(", "Kistana\\b", container).ok());
    EXPECT_EQ(Listing("Kistana\\b", container), QStringList{"one.txt"});
    ASSERT_TRUE(DeleteFile("Kistana\\a(", container).ok());
    EXPECT_EQ(GetStoredSize("Kistana\\a(\\one.txt", container), 0);
    EXPECT_TRUE(GetChildType("Kistana\\a(", "Kistana\\a(\\one.txt", container).isEmpty());
    EXPECT_EQ(stored("Kistana\\aüü\\two.txt"), "two");
    EXPECT_EQ(GetChildType("Kistana\\aüü", "Kistana\\aüü\\two.txt", container), kFileType);
    SizeTotals totals;
    GetSize("Kistana\\aüü", container, totals, [](const SizeTotals&) {});
    EXPECT_EQ(totals.files, 1);
    // The one three-byte file counts as 4 bytes, the same one-byte excess that GetStoredSize
    // shows.
    EXPECT_EQ(totals.bytes, 4);
}

TEST_F(SubtreesTest, DeleteRemovesEntriesAndContentsBeneath) {
    makeTree();
    ASSERT_TRUE(DeleteFile("kistana\\SRC", container, &progress).ok());
    EXPECT_EQ(Listing("Kistana", container), QStringList{"Dst\\"});
    EXPECT_TRUE(Listing("Kistana\\Src\\Sub", container).isEmpty());
    EXPECT_EQ(GetStoredSize("Kistana\\Src\\Sub\\g3.txt", container), 0);
    // One progress event per deleted item: Src, Sub and the 20 files.
    EXPECT_EQ(progress.events.size(), 22);
    EXPECT_TRUE(DeleteFile("Kistana\\Src", container).ok()); // gone already: nothing to do
}

// Lists go by key and contents by rowid: names that begin alike or differ only in letter case elsewhere keep
// theirs, and a content in several pieces goes with all of them.
TEST_F(SubtreesTest, DeleteTakesEveryRecordOfItsTreeAndNoOther) {
    makeTree();
    // A content of more than one piece, so deleting it must also remove FileSegments rows.
    addFile("Kistana\\Src\\Sub\\big.bin", Pattern(kPieceSize + 1000));
    addFolder("Kistana\\Src2");
    addFile("Kistana\\Src2\\f0.txt", "beside");
    addFolder("Kistana\\Dst\\SRC");
    addFolder("Kistana\\Dst\\SRC\\SUB");
    addFile("Kistana\\Dst\\SRC\\SUB\\G0.TXT", "below");
    // NOT INDEXED in the queries below makes each count scan the whole table rather than go by an
    // index.
    const auto count = [&](const char* sql) {
        Statement q = Databases::Get(container)->prepare(sql);
        EXPECT_EQ(q.step(), 100); // SQLITE_ROW
        return q.int64(0);
    };
    ASSERT_TRUE(DeleteFile("Kistana\\src", container).ok());
    // Only the two small files outside the tree remain.
    EXPECT_EQ(count("SELECT count(*) FROM Files NOT INDEXED;"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM FileSegments NOT INDEXED;"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM MainKeys NOT INDEXED WHERE ValueKey LIKE 'Kistana\\Src\\%';"), 0);
    EXPECT_EQ(Listing("Kistana", container), (QStringList{"Dst\\", "Src2\\"}));
    EXPECT_EQ(stored("Kistana\\Src2\\f0.txt"), "beside");
    EXPECT_EQ(stored("Kistana\\Dst\\SRC\\SUB\\G0.TXT"), "below");
    EXPECT_EQ(Listing("Kistana\\Dst\\SRC", container), QStringList{"SUB\\"});
}

TEST_F(SubtreesTest, APasteStopsEachItemAtItsFirstDamagedContent) {
    addFolder("Kistana\\Src");
    addFolder("Kistana\\Dst");
    addFile("Kistana\\Src\\a.txt", "sound");
    addFile("Kistana\\Src\\big.bin", Pattern(kPieceSize + 1000));
    addFile("Kistana\\b.txt", "also sound");
    // Removing every FileSegments row damages only big.bin; the small files still read back.
    ASSERT_EQ(Databases::Get(container)->exec("DELETE FROM FileSegments;"), 0);
    ClipClass clip;
    clip.ClipMode = ClipClass::kCut;
    clip.ListOfTexts = {"Kistana\\Src", "Kistana\\b.txt"};
    Paste(ctx("Kistana\\Dst"), clip);
    // b.txt moves. Src stops at big.bin, so it is neither listed in Dst nor removed from its old
    // place.
    EXPECT_EQ(Listing("Kistana\\Dst", container), QStringList{"b.txt"});
    EXPECT_EQ(stored("Kistana\\Dst\\b.txt"), "also sound");
    EXPECT_EQ(stored("Kistana\\Src\\a.txt"), "sound"); // not moved: nothing of it was copied
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("Kistana\\Src\\big.bin is damaged in the container"))
        << prompts.errors[0].toStdString();
}

TEST(SizeText, KilobytesThenMegabytesCutToOneDecimal) {
    // Below 1,048,576 bytes sizes show in KB, above in MB, divided by 1024 per step and cut, not
    // rounded, to one decimal without a leading zero. For example, 1001 / 1024 = 0.977 shows as
    // ".9". 5 GiB plus 104,857 bytes is 5120.0999 MB and shows as "5120", while one byte more
    // reaches 5120.1.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 KB"},
        {500, ".4 KB"},
        {1001, ".9 KB"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1048575, "1023.9 KB"},
        {1048576, "1 MB"},
        {2621440, "2.5 MB"},
        {2147483648LL, "2048 MB"},
        {5LL * 1024 * 1024 * 1024 + 104857, "5120 MB"},
        {5LL * 1024 * 1024 * 1024 + 104858, "5120.1 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(SizeText(bytes), QString(text)) << bytes;
}

} // namespace
