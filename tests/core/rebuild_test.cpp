/*
 * Tests rebuilding a container. DefragmentContainer copies every record into a working copy and
 * puts it in place of the container, the Defragment command runs it under a progress window, and
 * Format empties the container after a confirmation. The fixture fills a container with folders
 * and files made out of name order, a content larger than one piece, two deleted large contents
 * and a user password, and expectFilled checks all of these after a run. Each failed or killed run
 * is expected to leave the container byte for byte as it was, still locked, and fully readable.
 */
#include "CommandSupport.h"

#include "fileops/AddFiles.h"
#include "fileops/Folders.h"
#include "fileops/Maintenance.h"
#include "store/Container.h"
#include "store/FileLock.h"
#include "store/ModDataBase.h"
#include "store/Rebuild.h"
#include "store/TreeKeys.h"
#include "store/UserPassword.h"

#include <QFileInfo>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

const QString kPassword = QStringLiteral("correct horse");

class RebuildTest : public CommandTest {
protected:
    // Folders and files in an order that is not the names' order, a content of two pieces, two contents deleted
    // (their space is what Defragment gives back), and a user password.
    void fill() {
        MakeFolder("Kistana\\Zeta", container);
        MakeFile("Kistana\\b.txt", writeFile("b", "bee"), container);
        MakeFile("Kistana\\gone.bin", writeFile("gone", Pattern(1'000'000, 2)), container);
        MakeFile("Kistana\\A.txt", writeFile("a", "ay"), container);
        MakeFile("Kistana\\Zeta\\big.bin", writeFile("big", Pattern(kPieceSize + 1000)), container);
        MakeFile("Kistana\\Zeta\\gone.bin", writeFile("gone", Pattern(1'000'000, 3)), container);
        // Each deleted file loses both its Files record and its parent's child entry, so neither
        // content is reachable any more.
        for (const QString& gone : {QStringLiteral("Kistana\\gone.bin"), QStringLiteral("Kistana\\Zeta\\gone.bin")}) {
            DeleteRecord("Files", gone, container);
            RemoveChild(*ParentOf(gone), gone, container);
        }
        ASSERT_TRUE(WriteUserPassword(kPassword, container).ok());
    }
    QByteArray stored(const QString& key) {
        ExtractFile(key, path("out"), container);
        return ReadAll(path("out"));
    }
    void expectFilled() {
        // The listing is in stored order: the Zeta folder first, marked by its trailing backslash,
        // then b.txt before A.txt, as they were made.
        EXPECT_EQ(Listing("Kistana", container), (QStringList{"Zeta\\", "b.txt", "A.txt"}));
        EXPECT_EQ(Listing("Kistana\\Zeta", container), QStringList{"big.bin"});
        EXPECT_EQ(stored("Kistana\\b.txt"), "bee");
        EXPECT_EQ(stored("Kistana\\A.txt"), "ay");
        EXPECT_TRUE(stored("Kistana\\Zeta\\big.bin") == Pattern(kPieceSize + 1000));
        EXPECT_TRUE(PasswordMatches(ReadUserPassword(container), kPassword));
    }
    // The working copy, or its journal alone.
    bool workingCopyLeft() const {
        const QString copy = WorkingCopyPath(container);
        // A journal left on its own also counts, since it could be played into the next copy.
        return QFileInfo::exists(copy) || QFileInfo::exists(copy + "-journal");
    }
};

TEST_F(RebuildTest, DefragmentKeepsOrderContentsAndPasswordInASmallerFile) {
    fill();
    Databases::CloseAll();
    const qint64 before = QFileInfo(container).size();
    QList<std::pair<qint64, qint64>> reports;
    progress.shown = [&](qint64 done, qint64 total) { reports.append({done, total}); };

    ASSERT_TRUE(DefragmentContainer(container, &progress).ok());

    // Two deleted contents of 1,000,000 bytes each mean the rebuilt file must be more than
    // 1,500,000 bytes smaller.
    EXPECT_LT(QFileInfo(container).size(), before - 1'500'000);
    EXPECT_FALSE(workingCopyLeft());
    EXPECT_TRUE(FileLock(container).busy()); // still held, now on the new file
    ASSERT_GT(reports.size(), 2);
    // The first progress report is (0, 1), and the last must have done equal to total.
    EXPECT_EQ(reports.front(), std::make_pair(qint64(0), qint64(1)));
    EXPECT_EQ(reports.back().first, reports.back().second);
    expectFilled();
    // The new file locks and opens like any container.
    ASSERT_TRUE(LockContainer(container).ok());
    EXPECT_EQ(UnlockContainer(container), ContainerState::Locked);
    expectFilled();
}

TEST_F(RebuildTest, DefragmentCommandReplacesWhatAKilledRunLeft) {
    fill();
    // Stale files are placed where a killed run leaves its working copy, and the command has to
    // replace them rather than reuse them.
    writeFile("c.kst~t", "left by a killed run");
    writeFile("c.kst~t-journal", Pattern(20'000)); // a hot journal that would be played into the new copy
    std::pair<qint64, qint64> last;
    progress.shown = [&](qint64 done, qint64 total) { last = {done, total}; };

    Defragment(ctx());

    // The command opens exactly one progress window with this title and closes it again.
    EXPECT_EQ(progress.events, (QStringList{"open:Defragmenting Files...", "close"}));
    EXPECT_TRUE(last.first > 0 && last.first == last.second);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    EXPECT_FALSE(workingCopyLeft());
    EXPECT_FALSE(QFileInfo::exists(path("c.kst~t-journal")));
    expectFilled();
}

TEST_F(RebuildTest, EmptyContainerDefragments) {
    ASSERT_TRUE(DefragmentContainer(container).ok());
    EXPECT_TRUE(Listing("Kistana", container).isEmpty());
    EXPECT_FALSE(workingCopyLeft());
}

// Each way the copy can fail leaves the container byte for byte as it was, openable, held, and no working copy.
TEST_F(RebuildTest, FailedCopyLeavesTheContainerWhole) {
    // The current file size limit is saved so that each case can restore it after its run.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* says; // part of the reason given
    } cases[] = {
        {"copy altered before the check",
         [&] {
             // In the first case the progress callback zeroes every ValueKey in the working copy's
             // FileSegments table, so the check after copying finds a mismatch.
             progress.shown = [&](qint64 done, qint64 total) {
                 if (done * 2 == total) // the last record copied, before the commit
                     Databases::Find(WorkingCopyPath(container))
                         ->exec("UPDATE FileSegments SET ValueKey = zeroblob(length(ValueKey));");
             };
         },
         "does not match the container in table FileSegments"},
        {"disk full",
         [&] {
             // A file size limit makes every write past 3 MB fail, as a full disk does.
             std::signal(SIGXFSZ, SIG_IGN);
             // Exceeding the limit normally sends SIGXFSZ, which would end the process. With the
             // signal ignored, the write fails instead.
             rlimit small = unlimited;
             small.rlim_cur = 3'000'000;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         "disk"},
        {"record longer than two pieces",
         [&] {
             // The oversized row is inserted with raw SQL, since the usual file calls would not
             // produce it.
             const QByteArray sql = "INSERT INTO Files (TreeKey, ValueKey) VALUES ('Kistana\\huge', zeroblob(" +
                                    QByteArray::number(2 * kPieceSize) + "));";
             ASSERT_EQ(Databases::Get(container)->exec(sql.constData()), 0);
         },
         "too big"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case makes and fills its own container, named after the case.
        container = path(QString("%1.kst").arg(c.name));
        MakeContainer(container);
        fill();
        c.arrange();
        Databases::CloseAll();
        const QByteArray before = ReadAll(container);

        const StoreResult result = DefragmentContainer(container, &progress);
        // The limit is restored and the callback cleared before the checks. This keeps
        // expectFilled from running under the limit and stops later cases from triggering the
        // hook.
        setrlimit(RLIMIT_FSIZE, &unlimited);
        progress.shown = nullptr;

        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message.contains(c.says)) << result.message.toStdString();
        EXPECT_TRUE(ReadAll(container) == before);
        EXPECT_FALSE(workingCopyLeft());
        EXPECT_TRUE(FileLock(container).busy());
        expectFilled();
    }
}

TEST_F(RebuildTest, KilledMidCopyLeavesTheContainerWhole) {
    fill();
    Databases::CloseAll();
    const QByteArray before = ReadAll(container);
    // The child process stops itself from the progress callback, leaving an uncommitted working
    // copy behind. The test asserts that KilledChild reports 's'.
    const char said = KilledChild([&](const std::function<void()>& stop) {
        progress.shown = [&](qint64 done, qint64 total) {
            if (done * 2 == total) // every record copied, the copy not yet committed
                stop();
        };
        DefragmentContainer(container, &progress);
    });
    ASSERT_EQ(said, 's');

    EXPECT_TRUE(workingCopyLeft());
    EXPECT_TRUE(ReadAll(container) == before);
    expectFilled();
    // A later run must succeed over what the killed run left and clear away the working copy.
    ASSERT_TRUE(DefragmentContainer(container).ok());
    EXPECT_FALSE(workingCopyLeft());
    expectFilled();
}

TEST_F(RebuildTest, FormatEmptiesTheContainerKeepingItsPassword) {
    fill();
    // The first "Are you sure?" is answered no, so that Format changes nothing; the second is
    // answered yes.
    prompts.yesNo = {false, true};

    EXPECT_FALSE(Format(ctx()));
    expectFilled();
    EXPECT_TRUE(Format(ctx()));

    EXPECT_EQ(prompts.questions, (QStringList{"Format|Are you sure?", "Format|Are you sure?"}));
    EXPECT_TRUE(Listing("Kistana", container).isEmpty());
    EXPECT_EQ(GetStoredSize("Kistana\\b.txt", container), 0);
    // The password survives the format, and an empty password must still fail to match it.
    EXPECT_TRUE(PasswordMatches(ReadUserPassword(container), kPassword));
    EXPECT_FALSE(PasswordMatches(ReadUserPassword(container), QString()));
    EXPECT_TRUE(FileLock(container).busy());
    EXPECT_FALSE(workingCopyLeft());

    // With no container in the context Format returns false without asking, so the question count
    // stays at two.
    CommandContext none = ctx();
    none.container.clear();
    EXPECT_FALSE(Format(none));
    EXPECT_EQ(prompts.questions.size(), 2);
}

} // namespace
