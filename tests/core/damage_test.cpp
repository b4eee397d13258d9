#include "TestSupport.h"

#include "ScriptedPrompts.h"
#include "fileops/Export.h"
#include "fileops/ItemFailures.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"

#include <QFile>
#include <functional>

namespace {

// A small odd piece in Files, then two full pieces in FileSegments 1 and 2.
constexpr qint64 kTwoPieces = 2 * kPieceSize + 10;
// A content in one piece that spans several pages of the container.
constexpr qint64 kSomePages = 200'000;

const QString kKey = QStringLiteral("Kistana\\f.bin");
const QString kCopy = QStringLiteral("Kistana\\copy.bin");

class DamageTest : public TempDirTest {
public:
    void SetUp() override {
        db = path("c.kst");
        MakeContainer(db);
    }
    // Stores a file of `size` bytes under kKey, noting where the container file ended before.
    void store(qint64 size) {
        pagesBefore = PagesOf(db);
        ASSERT_TRUE(StoreFile(writeFile("in.bin", Pattern(size)), kKey, db).ok());
    }
    // The pages a content of `size` bytes takes when it alone is stored in a new container. The Files record is
    // written first, so its pages follow the new container's pages in this order.
    qint64 pagesTaken(qint64 size) {
        const QString scratch = path("scratch.kst");
        MakeContainer(scratch);
        const qint64 before = PagesOf(scratch);
        StoreFile(writeFile("scratch.bin", Pattern(size)), kKey, scratch);
        return PagesOf(scratch) - before;
    }
    void sql(const char* text) { ASSERT_EQ(Databases::Get(db)->exec(text), 0) << text; }
    // Flips a bit inside page `page` (counted from 1) of the container.
    void flip(qint64 page) { FlipBit(db, (page - 1) * kCipherPageSize + kCipherPageSize / 3); }
    qint64 rootPage(const QString& table) {
        Statement q = Databases::Get(db)->prepare("SELECT rootpage FROM sqlite_master WHERE name = ?1;");
        q.bind(1, table).step();
        return q.int64(0);
    }
    qint64 filesRecords(const QString& key) {
        Statement q = Databases::Get(db)->prepare("SELECT count(*) FROM Files WHERE TreeKey = ?1 COLLATE KFOLD;");
        q.bind(1, key).step();
        return q.int64(0);
    }
    static qint64 PagesOf(const QString& file) { return QFile(file).size() / kCipherPageSize; }

    QString db;
    qint64 pagesBefore = 0;
};

// Which readers see a damage: those that look at the pieces' numbers and sizes see it before reading a byte; those
// that read the bytes see a page that fails its check; only extracting and copying look at the filler byte's value.
enum class SeenBy { Layout, Reading, Filler };

struct DamageCase {
    const char* name;
    qint64 size;
    std::function<void(DamageTest&)> damage;
    SeenBy seenBy;
};

class StoredDamageTest : public DamageTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoredDamageTest, ReadersReportDamageAndWriteNothing) {
    store(GetParam().size);
    GetParam().damage(*this);

    const StoreResult extracted = ExtractFile(kKey, path("out.bin"), db);
    EXPECT_TRUE(extracted.damaged()) << extracted.code << " " << extracted.message.toStdString();
    EXPECT_TRUE(extracted.message.startsWith(kKey + " is damaged in the container")) << extracted.message.toStdString();
    EXPECT_FALSE(QFile::exists(path("out.bin")));

    // Copying checks the layout, reads every byte and looks at the filler: it refuses every damage.
    const StoreResult copied = CopyRecord("Files", kKey, kCopy, db);
    EXPECT_TRUE(copied.damaged()) << copied.code << " " << copied.message.toStdString();
    EXPECT_EQ(filesRecords(kCopy), 0);

    const bool sizeRefused = GetParam().seenBy == SeenBy::Layout;
    StoreResult sized;
    const qint64 size = GetStoredSize(kKey, db, &sized);
    EXPECT_EQ(sized.damaged(), sizeRefused);
    EXPECT_EQ(size == 0, sizeRefused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredDamageTest,
    ::testing::Values(
        DamageCase{"PieceDeleted", kTwoPieces, [](DamageTest& t) { t.sql("DELETE FROM FileSegments WHERE Seq = 1;"); },
                   SeenBy::Layout},
        DamageCase{"LastPieceDeleted", kTwoPieces,
                   [](DamageTest& t) { t.sql("DELETE FROM FileSegments WHERE Seq = 2;"); }, SeenBy::Layout},
        DamageCase{"PieceRenumbered", kTwoPieces,
                   [](DamageTest& t) { t.sql("UPDATE FileSegments SET Seq = 3 WHERE Seq = 2;"); }, SeenBy::Layout},
        DamageCase{
            "PieceOfWrongSize", kTwoPieces,
            [](DamageTest& t) { t.sql("UPDATE FileSegments SET ValueKey = substr(ValueKey, 2) WHERE Seq = 1;"); },
            SeenBy::Layout},
        DamageCase{
            "FillerMissing", kTwoPieces,
            [](DamageTest& t) {
                t.sql("UPDATE FileSegments SET ValueKey = substr(ValueKey, 1, length(ValueKey) - 1) WHERE Seq = 2;");
            },
            SeenBy::Layout},
        DamageCase{
            "FillerMissingInOnePiece", kSomePages,
            [](DamageTest& t) { t.sql("UPDATE Files SET ValueKey = substr(ValueKey, 1, length(ValueKey) - 1);"); },
            SeenBy::Filler},
        DamageCase{"BitFlippedInContentPage", kSomePages, [](DamageTest& t) { t.flip(t.pagesBefore + 3); },
                   SeenBy::Reading},
        // The failed page is the last one its blob reads: SQLCipher hands it on as zeros and reports success.
        DamageCase{"BitFlippedInLastPageOfFirstPiece", kPieceSize + kSomePages,
                   [](DamageTest& t) { t.flip(t.pagesBefore + t.pagesTaken(kSomePages - 1)); }, SeenBy::Reading},
        DamageCase{"BitFlippedInPageOfRecord", kSomePages, [](DamageTest& t) { t.flip(t.rootPage("Files")); },
                   SeenBy::Layout}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder list on a damaged page reads as damage, never as an empty folder or a missing entry: Export then names
// the item and writes nothing for it.
TEST_F(DamageTest, DamagedListIsNeverAnEmptyOne) {
    AddChild("Kistana", "Kistana\\Box", QString(), db);
    AddChild("Kistana\\Box", "Kistana\\Box\\a.txt", kFileType, db);
    const qint64 index = rootPage("MainKeys_TreeKey");
    Databases::Close(db);
    flip(index);

    QStringList paths, types;
    EXPECT_TRUE(ListChildren("Kistana\\Box", paths, types, db).damaged());
    EXPECT_TRUE(paths.isEmpty());
    StoreResult error;
    EXPECT_FALSE(FindChild("Kistana", "Kistana\\Box", db, &error));
    EXPECT_TRUE(error.damaged());

    RecordingProgress progress;
    ItemFailures failures;
    ExportFolder("Kistana\\Box", path("out/Box"), db, progress, failures);
    EXPECT_FALSE(QFileInfo::exists(path("out/Box")));
    const QStringList text = failures.text("Not exported:");
    ASSERT_EQ(text.size(), 3);
    EXPECT_TRUE(text[2].contains("damaged")) << text[2].toStdString();
}

} // namespace
