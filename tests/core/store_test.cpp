/*
 * Exercises the container store against a fresh container that SetUp makes in each test's
 * temporary folder: keyed values per table, ordered child lists of folders, numbered lists, and
 * file contents stored in pieces and extracted again. The free functions take the container path
 * last and reach it through the Databases cache, so a limit set on that cached handle holds for
 * the calls that follow. Several tests check that a failed write, bind or extract leaves the
 * earlier content and no stray records or files. The last test covers the name and path helpers.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "store/Container.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

// Defined before the SQLCipher header is included so that the header declares its codec-enabled
// API.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

class StoreTest : public TempDirTest {
protected:
    void SetUp() override {
        // Each test starts from a new, empty container file in its own temporary folder.
        db = path("c.kst");
        MakeContainer(db);
    }
    QString db;
    // Progress sink handed to StoreFile and ExtractFile; tests set its shown callback to record or
    // act on each report.
    RecordingProgress progress;
};

TEST_F(StoreTest, KeysMatchIgnoringCaseForAllOfUnicode) {
    WriteValue("Sets", "Kistana\\Docs\\A.TXT", "latin", db);
    WriteValue("Sets", "É-Д", "cyrillic", db);
    // Keys are written in one case and read in another. "é-д" finds "É-Д", while "e-д" without the
    // accent misses, so matching folds case but does not drop accents.
    EXPECT_EQ(ReadValue("Sets", "kistana\\docs\\a.txt", "none", db), "latin");
    EXPECT_EQ(ReadValue("Sets", "é-д", "none", db), "cyrillic");
    EXPECT_EQ(ReadValue("Sets", "e-д", "none", db), "none");
}

TEST_F(StoreTest, KeysAreBoundNotPasted) {
    // Quotes, SQL text, backslashes, Persian text and a 300-character key all round-trip, which
    // holds only if keys reach the statement as bound parameters.
    for (const QString& key : {QString("it's.txt"), QString("'; DROP TABLE Sets; --"), QString("a\\b\"c"),
                               QString("Kistana\\پوشه گچ\\نامه.txt"), QString(300, QChar(u'ژ'))}) {
        WriteValue("Sets", key, "v:" + key, db);
        EXPECT_EQ(ReadValue("Sets", key, "none", db), "v:" + key);
    }
    // Read again after the loop to show that the later keys, including the one ending in a SQL
    // comment, left the first record alone.
    EXPECT_EQ(ReadValue("Sets", "it's.txt", "none", db), "v:it's.txt");
}

TEST_F(StoreTest, ReadsGiveDefaultsOnMissingTablesAndFiles) {
    // Each read falls back to the default: a key without a record, a container file that does not
    // exist, and an unknown table.
    EXPECT_EQ(ReadValue("FileTypes", "x", "dflt", db), "dflt");
    EXPECT_EQ(ReadValue("Sets", "x", "dflt", path("nothing.kst")), "dflt");
    EXPECT_EQ(ReadValue("NoSuchTable", "x", "dflt", db), "dflt");
    // Reading from a missing container must not create it.
    EXPECT_FALSE(QFile::exists(path("nothing.kst")));
}

TEST_F(StoreTest, WriteValueLeavesExactlyOneRecord) {
    // Copying from a key with no record still adds a record at k, so three copies leave three
    // entries.
    CopyRecord("Sets", "none", "k", db);
    CopyRecord("Sets", "none", "k", db);
    CopyRecord("Sets", "none", "k", db);
    QStringList values, types;
    ListEntries("Sets", "k", values, types, db);
    EXPECT_EQ(values.size(), 3);
    // WriteValue replaces every record under the key, not only the first.
    WriteValue("Sets", "k", "one", db);
    ListEntries("Sets", "k", values, types, db);
    EXPECT_EQ(values, QStringList{"one"});
}

TEST_F(StoreTest, ChildListsKeepOrderAndRefuseCaseDuplicates) {
    AddChild("Kistana", "Kistana\\Docs", "", db);
    AddChild("Kistana", "Kistana\\b.txt", "File", db);
    // This differs from the first AddChild only in case and is dropped; the list keeps insertion
    // order, not sorted order.
    AddChild("Kistana", "kistana\\docs", "", db);
    AddChild("Kistana", "Kistana\\a.txt", "File", db);
    QStringList paths, types;
    // The parent is matched in any case.
    ListChildren("KISTANA", paths, types, db);
    EXPECT_EQ(paths, (QStringList{"Kistana\\Docs", "Kistana\\b.txt", "Kistana\\a.txt"}));
    EXPECT_EQ(types, (QStringList{"", "File", "File"}));
    EXPECT_EQ(GetChildType("Kistana", "Kistana\\b.txt", db), "File");
    // The child path is looked up in its stored case, so a case variant gets the empty type.
    EXPECT_EQ(GetChildType("Kistana", "kistana\\B.txt", db), "");
    RemoveChild("Kistana", "Kistana\\b.txt", db);
    ListChildren("Kistana", paths, types, db);
    EXPECT_EQ(paths, (QStringList{"Kistana\\Docs", "Kistana\\a.txt"}));
}

TEST_F(StoreTest, RenameChildMovesToEndAndMayChangeCaseOnly) {
    AddChild("Kistana", "Kistana\\a", "File", db);
    AddChild("Kistana", "Kistana\\b", "", db);
    // A rename that only changes case is allowed; renaming onto a sibling that differs only in
    // case, or renaming a missing child, is refused.
    EXPECT_TRUE(RenameChild("Kistana", "Kistana\\a", "Kistana\\A", db).ok());
    EXPECT_FALSE(RenameChild("Kistana", "Kistana\\A", "Kistana\\B", db).ok());
    EXPECT_FALSE(RenameChild("Kistana", "Kistana\\missing", "Kistana\\c", db).ok());
    QStringList paths, types;
    ListChildren("Kistana", paths, types, db);
    // The renamed child moved to the end of the list and kept its type.
    EXPECT_EQ(paths, (QStringList{"Kistana\\b", "Kistana\\A"}));
    EXPECT_EQ(types, (QStringList{"", "File"}));
}

// A value the statement cannot take (here longer than the connection allows) fails the write; it is never stored as a
// missing value in place of what was there.
TEST_F(StoreTest, FailedBindFailsTheWriteAndKeepsWhatWasThere) {
    WriteValue("Sets", "k", "old", db);
    AddChild("Kistana", "Kistana\\a", "File", db);
    // The limit is set on the cached connection that the following store calls reuse, so any bound
    // text over 100 bytes fails with SQLITE_TOOBIG.
    sqlite3_limit(Databases::Get(db)->handle(), SQLITE_LIMIT_LENGTH, 100);
    const QString tooLong(200, 'x');

    const StoreResult written = WriteValue("Sets", "k", tooLong, db);
    EXPECT_EQ(written.code, SQLITE_TOOBIG);
    EXPECT_EQ(written.message, "string or blob too big");
    // AddChild and StoreFile fail the same way, because the child path and the 200-byte piece are
    // both over the limit.
    EXPECT_FALSE(AddChild("Kistana", "Kistana\\" + tooLong, "File", db).ok());
    EXPECT_FALSE(StoreFile(writeFile("in.bin", QByteArray(200, 'y')), "Kistana\\a", db).ok());

    // Nothing was partly written: the old value and the single child remain.
    EXPECT_EQ(ReadValue("Sets", "k", "none", db), "old");
    QStringList paths, types;
    ListChildren("Kistana", paths, types, db);
    EXPECT_EQ(paths, QStringList{"Kistana\\a"});
}

TEST_F(StoreTest, NumberedList) {
    // Slots 0 to 2 hold "a", the placeholder "Nothing" and "b".
    WriteValue("Sets", "0", "a", db);
    WriteValue("Sets", "1", "Nothing", db);
    WriteValue("Sets", "2", "b", db);
    // The new value takes the first slot holding "Nothing", here 1. "B" matches "b" in another
    // case, so it gets -1 and is not added.
    EXPECT_EQ(AddToNumberedList("Sets", "c", db), 1);
    EXPECT_EQ(AddToNumberedList("Sets", "B", db), -1);
    // Removing "a" puts "Nothing" in slot 0, so "d" reuses it; "e" then finds slots 0 to 2 full
    // and goes to 3.
    RemoveFromNumberedList("Sets", "a", db);
    EXPECT_EQ(ReadValue("Sets", "0", "", db), "Nothing");
    EXPECT_EQ(AddToNumberedList("Sets", "d", db), 0);
    EXPECT_EQ(AddToNumberedList("Sets", "e", db), 3);
}

class StoreRoundTripTest : public StoreTest, public ::testing::WithParamInterface<qint64> {};

TEST_P(StoreRoundTripTest, StoresAndExtractsByteForByte) {
    // GetParam is the file size in bytes. The middle sizes straddle 7,500,000, the full piece size
    // given for the refused-write cases below.
    const QByteArray bytes = Pattern(GetParam());
    const QString source = writeFile("in.bin", bytes);
    const StoreResult stored = StoreFile(source, "Kistana\\it's.bin", db);
    ASSERT_TRUE(stored.ok()) << stored.code << stored.message.toStdString();
    // The stored size is one more than the file's, and the key matches in upper case.
    EXPECT_EQ(GetStoredSize("KISTANA\\IT'S.BIN", db), GetParam() + 1);
    ASSERT_TRUE(ExtractFile("Kistana\\it's.bin", path("out.bin"), db).ok());
    EXPECT_TRUE(ReadAll(path("out.bin")) == bytes);

    // The copy, once renamed, still extracts after the original record is deleted.
    ASSERT_TRUE(CopyRecord("Files", "Kistana\\it's.bin", "Kistana\\copy", db).ok());
    ASSERT_TRUE(RenameRecordKey("Files", "Kistana\\copy", "Kistana\\moved", db).ok());
    ASSERT_TRUE(DeleteRecord("Files", "Kistana\\it's.bin", db).ok());
    EXPECT_EQ(GetStoredSize("Kistana\\it's.bin", db), 0);
    ASSERT_TRUE(ExtractFile("Kistana\\moved", path("moved.bin"), db).ok());
    EXPECT_TRUE(ReadAll(path("moved.bin")) == bytes);
}

INSTANTIATE_TEST_SUITE_P(Pieces, StoreRoundTripTest,
                         ::testing::Values(0, 1, 7'499'999, 7'500'000, 7'500'001, 15'000'000, 20'000'000));

TEST_F(StoreTest, ProgressComesAfterEachPieceOddOneFirst) {
    std::vector<std::pair<qint64, qint64>> reports;
    // 20,000,000 bytes in pieces of 7,500,000 leave a remainder of 5,000,000, which is stored
    // first. After the {0, 1} report, done steps to 5,000,000, then 12,500,000, then 20,000,000.
    progress.shown = [&](qint64 done, qint64 total) { reports.emplace_back(done, total); };
    StoreFile(writeFile("in.bin", Pattern(20'000'000)), "Kistana\\f", db, &progress);
    const std::vector<std::pair<qint64, qint64>> expected = {
        {0, 1}, {5'000'000, 20'000'000}, {12'500'000, 20'000'000}, {20'000'000, 20'000'000}};
    EXPECT_EQ(reports, expected);
    reports.clear();
    // Extraction reports against the stored size, 20,000,001, and its last report stops at
    // 20,000,000.
    ExtractFile("Kistana\\f", path("out"), db, Flush::Now, &progress);
    const std::vector<std::pair<qint64, qint64>> extracted = {
        {0, 20'000'001}, {5'000'000, 20'000'001}, {12'500'000, 20'000'001}, {20'000'000, 20'000'001}};
    EXPECT_EQ(reports, extracted);
}

TEST_F(StoreTest, FailedReplacementKeepsEarlierContent) {
    StoreFile(writeFile("in.bin", "first"), "Kistana\\f", db);
    EXPECT_FALSE(StoreFile(path("missing.bin"), "Kistana\\f", db).ok());
    EXPECT_FALSE(StoreFile(path(""), "Kistana\\f", db).ok()); // a folder
    ExtractFile("Kistana\\f", path("out"), db);
    EXPECT_EQ(ReadAll(path("out")), "first");
}

class FailingReplacementTest : public StoreTest, public ::testing::WithParamInterface<bool> {};

// In a batch the replacement works without a savepoint; either way a failure halfway keeps the earlier content and
// leaves none of the new records behind.
TEST_P(FailingReplacementTest, SourceShrinkingHalfwayKeepsEarlierContent) {
    StoreFile(writeFile("in.bin", "first"), "Kistana\\f", db);
    const QString source = writeFile("big.bin", Pattern(20'000'000));
    // Once the first 5,000,000-byte piece is reported, the source is cut to 6,000,000 bytes. The
    // 7,500,000-byte piece that follows cannot be read whole, so the store fails halfway.
    progress.shown = [&](qint64 done, qint64) {
        if (done == 5'000'000)
            QFile::resize(source, 6'000'000);
    };
    std::optional<Batch> batch;
    // When the parameter is true, a Batch is open around the call; it is ended before anything is
    // read back.
    if (GetParam())
        batch.emplace(db);

    EXPECT_FALSE(StoreFile(source, "Kistana\\f", db, &progress).ok());
    batch.reset();

    ExtractFile("Kistana\\f", path("out"), db);
    EXPECT_EQ(ReadAll(path("out")), "first");
    Statement rows = Databases::Get(db)->prepare("SELECT (SELECT count(*) FROM Files) + (SELECT count(*) FROM "
                                                 "FileSegments);");
    ASSERT_EQ(rows.step(), 100); // a row
    // One row in all: the record holding "first", with no FileSegments row left by the failed
    // store.
    EXPECT_EQ(rows.int64(0), 1);
}

INSTANTIATE_TEST_SUITE_P(InBatchOrNot, FailingReplacementTest, ::testing::Bool());

TEST_F(StoreTest, ExtractWithoutContentLeavesDestinationAlone) {
    // Copying from a key with no record makes a record without content at the destination key.
    CopyRecord("Files", "Kistana\\nothing", "Kistana\\empty-record", db);
    writeFile("keep", "keep");
    EXPECT_TRUE(ExtractFile("Kistana\\empty-record", path("keep"), db).ok());
    // Both extracts succeed without writing: the existing file keeps its bytes and no file appears
    // for the absent key.
    EXPECT_TRUE(ExtractFile("Kistana\\absent", path("absent"), db).ok());
    EXPECT_EQ(ReadAll(path("keep")), "keep");
    EXPECT_FALSE(QFile::exists(path("absent")));
    EXPECT_EQ(GetStoredSize("Kistana\\empty-record", db), 0);
}

// Lowers the process's file size limit for its lifetime, so that the disk refuses a write past `bytes` (EFBIG), as a
// full disk would. The container is not written while it holds.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The current limits are kept for the destructor to restore; only the soft limit is
        // lowered.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

// The parameter is the file size limit in bytes. 1,000,000 falls in the first piece (0 to
// 5,000,000), 10,000,000 in the second (up to 12,500,000), and 15,000,000 in the third.
class RefusedWriteTest : public StoreTest, public ::testing::WithParamInterface<rlim_t> {};

// The pieces are written on a worker thread while the next one is read: a refusal in the first, a middle or the last
// piece fails the extract, naming the file, and leaves neither it nor a partial copy in the folder.
TEST_P(RefusedWriteTest, ExtractFailsAndLeavesNothing) {
    ASSERT_TRUE(StoreFile(writeFile("in.bin", Pattern(20'000'000)), "Kistana\f", db).ok());
    ASSERT_TRUE(QDir().mkpath(path("out")));
    StoreResult r;
    {
        // The limit holds only during the extract, so the store before it and the checks after it
        // write freely.
        FileSizeLimit limit(GetParam());
        r = ExtractFile("Kistana\f", path("out/f.bin"), db);
    }
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message.startsWith(path("out/f.bin") + " could not be written")) << r.message.toStdString();
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Pieces of 5,000,000, 7,500,000 and 7,500,000 bytes.
INSTANTIATE_TEST_SUITE_P(InEachPiece, RefusedWriteTest, ::testing::Values(1'000'000, 10'000'000, 15'000'000));

TEST_F(StoreTest, CopyRecordOntoKeyWithRecordLeavesTwo) {
    // As stored sizes, "aaa" gives 4 and "bb" gives 3.
    StoreFile(writeFile("a", "aaa"), "Kistana\\a", db);
    StoreFile(writeFile("b", "bb"), "Kistana\\b", db);
    // The copy adds a second record under Kistana\b rather than replacing the first.
    CopyRecord("Files", "Kistana\\a", "Kistana\\b", db);
    EXPECT_EQ(GetStoredSize("Kistana\\b", db), 3); // the first record still answers
    // DeleteRecord takes only the first record, so the copy of "aaa" then answers with 4.
    DeleteRecord("Files", "Kistana\\b", db);
    EXPECT_EQ(GetStoredSize("Kistana\\b", db), 4);
}

TEST(TreeKeys, Helpers) {
    EXPECT_EQ(EncodeName("Kistana\\My Docs"), "KistanaèèMyêêDocs");
    EXPECT_EQ(EncodeName("a(b).txt"), "aüübôôëëtxt");
    EXPECT_EQ(EncodeName("it's"), "itêâs");
    EXPECT_EQ(EncodeName("#~`$*,;'=+%-{}[]:?\"<>|،/گچپژ&^@!"),
              "êëêèêïêîêçêàêéêâêûêùêüêôëêëèëïëîëçëàëéëâëûëùëüëôïïîîççààééââûûùù");
    EXPECT_EQ(EncodeName("a_1 سلام"), "a_1êêسلام");
    EXPECT_EQ(ListKeyOf("Kistana"), "KistanaôüI");
    // NameOf gives the text after the last backslash, the whole string when there is none, and
    // empty after a trailing backslash. ExtensionOf likewise falls back to the whole name when
    // there is no dot, and ParentOf has no value at the top.
    EXPECT_EQ(NameOf("Kistana"), "Kistana");
    EXPECT_EQ(NameOf("Kistana\\Docs\\a.txt"), "a.txt");
    EXPECT_EQ(NameOf("Kistana\\Docs\\"), "");
    EXPECT_EQ(ExtensionOf("archive.tar.gz"), "gz");
    EXPECT_EQ(ExtensionOf("readme"), "readme");
    EXPECT_EQ(ParentOf("Kistana\\Docs\\a.txt"), QString("Kistana\\Docs"));
    EXPECT_FALSE(ParentOf("Kistana").has_value());
}

} // namespace
