// How contents lie in the container: new ones wholly in FileSegments, those of older containers with their odd-sized
// piece in the Files value. Both read, check, copy, rename and defragment alike.
#include "CommandSupport.h"

#include "fileops/Editing.h"
#include "store/ChildEntry.h"
#include "store/ContainerCheck.h"
#include "store/ModDataBase.h"
#include "store/Rebuild.h"
#include "store/TreeKeys.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>

namespace {

// The empty file, a small one, one just short of a piece, exactly one piece, and several pieces.
const qint64 kSizes[] = {0, 10, kPieceSize - 1, kPieceSize, 2 * kPieceSize + 10};

QString ItemOf(const QString& folder, qint64 size) {
    return QStringLiteral("%1\\f%2.bin").arg(folder).arg(size);
}

class LayoutTest : public CommandTest {
protected:
    // Lists the folder `item` in its parent.
    void addFolder(const QString& item) { ASSERT_TRUE(AddChild(*ParentOf(item), item, QString(), container).ok()); }

    // Stores `bytes` as the file `item` the way older containers kept it, record by record: the odd-sized piece in
    // the Files value (the filler byte too when no full piece follows), each full piece in FileSegments.
    void storeOldLayout(const QString& item, const QByteArray& bytes) {
        Connection* db = Databases::Get(container);
        const qint64 odd = bytes.size() % kPieceSize;
        const qint64 full = bytes.size() / kPieceSize;
        const QByteArray first = bytes.left(odd) + (full == 0 ? QByteArray(1, '\0') : QByteArray());
        ASSERT_EQ(db->prepare("INSERT INTO Files (TreeKey, ValueKey) VALUES (?1, ?2);")
                      .bind(1, item)
                      .bindBlob(2, first.constData(), first.size())
                      .step(),
                  SQLITE_DONE);
        const qint64 fileRow = rowOf(item);
        for (qint64 k = 1; k <= full; ++k) {
            const QByteArray piece =
                bytes.mid(odd + (k - 1) * kPieceSize, kPieceSize) + (k == full ? QByteArray(1, '\0') : QByteArray());
            ASSERT_EQ(db->prepare("INSERT INTO FileSegments (FileRow, Seq, ValueKey) VALUES (?1, ?2, ?3);")
                          .bind(1, fileRow)
                          .bind(2, k)
                          .bindBlob(3, piece.constData(), piece.size())
                          .step(),
                      SQLITE_DONE);
        }
        ASSERT_TRUE(AddChild(*ParentOf(item), item, kFileType, container).ok());
    }
    void storeFile(const QString& item, const QByteArray& bytes) {
        ASSERT_TRUE(StoreFile(writeFile("in.bin", bytes), item, container).ok());
        ASSERT_TRUE(AddChild(*ParentOf(item), item, kFileType, container).ok());
    }

    qint64 rowOf(const QString& item) {
        Statement q = Databases::Get(container)->prepare("SELECT rowid FROM Files WHERE TreeKey = ?1;");
        return q.bind(1, item).step() == SQLITE_ROW ? q.int64(0) : 0;
    }
    // The length of the Files value of `item`, then the length of each of its FileSegments in order.
    QList<qint64> recordSizes(const QString& item) {
        Connection* db = Databases::Get(container);
        Statement files = db->prepare("SELECT length(ValueKey) FROM Files WHERE TreeKey = ?1;");
        if (files.bind(1, item).step() != SQLITE_ROW)
            return {};
        QList<qint64> sizes{files.int64(0)};
        Statement pieces = db->prepare("SELECT length(ValueKey) FROM FileSegments WHERE FileRow = ?1 ORDER BY Seq;");
        pieces.bind(1, rowOf(item));
        while (pieces.step() == SQLITE_ROW)
            sizes << pieces.int64(0);
        return sizes;
    }
    // The FileSegments records as they lie: row number, Files record, number, and length.
    QStringList pieceRecords() {
        Statement q = Databases::Get(container)->prepare(
            "SELECT rowid, FileRow, Seq, length(ValueKey) FROM FileSegments ORDER BY rowid;");
        QStringList rows;
        while (q.step() == SQLITE_ROW)
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.int64(0)).arg(q.int64(1)).arg(q.int64(2)).arg(q.int64(3));
        return rows;
    }
    QByteArray stored(const QString& item) {
        const QString out = path("out.bin");
        QFile::remove(out);
        StoreResult r = ExtractFile(item, out, container);
        EXPECT_TRUE(r.ok()) << item.toStdString() << ": " << r.message.toStdString();
        return r.ok() ? ReadAll(out) : QByteArray("<unreadable>");
    }
    // Every file of kSizes under `folder` reads back whole, with its stored size.
    void expectReadable(const QString& folder) {
        for (const qint64 size : kSizes) {
            SCOPED_TRACE(size);
            EXPECT_TRUE(stored(ItemOf(folder, size)) == Pattern(size, int(size % 97)));
            EXPECT_EQ(GetStoredSize(ItemOf(folder, size), container), size + 1);
        }
    }
    QStringList problems() {
        QStringList found;
        const CheckOutcome outcome = CheckContainer(container, [&](const ContainerProblem& p) { found << p.text(); });
        EXPECT_TRUE(outcome.result.ok()) << outcome.result.message.toStdString();
        return found;
    }
};

TEST_F(LayoutTest, OlderLayoutReadsChecksCopiesRenamesAndDefragments) {
    addFolder("Kistana\\Old");
    for (const qint64 size : kSizes)
        storeOldLayout(ItemOf("Kistana\\Old", size), Pattern(size, int(size % 97)));
    expectReadable("Kistana\\Old");
    EXPECT_EQ(problems(), QStringList());

    // A copy is written in the new layout.
    ASSERT_TRUE(CopyFolder("Kistana\\Old", "Kistana\\Copy", container).ok());
    ASSERT_TRUE(AddChild("Kistana", "Kistana\\Copy", QString(), container).ok());
    expectReadable("Kistana\\Copy");
    for (const qint64 size : kSizes)
        EXPECT_EQ(recordSizes(ItemOf("Kistana\\Copy", size)).first(), 0) << size;

    ASSERT_TRUE(Rename("Kistana\\Old", "Kistana\\Renamed", container).ok());
    expectReadable("Kistana\\Renamed");
    ASSERT_TRUE(DefragmentContainer(container).ok());
    expectReadable("Kistana\\Renamed");
    expectReadable("Kistana\\Copy");
    EXPECT_EQ(problems(), QStringList());
}

TEST_F(LayoutTest, NewContentsLieWhollyInPiecesThatARenameLeavesAlone) {
    const qint64 P = kPieceSize;
    // Files value first, then each piece; the filler byte closes the last.
    const QList<QList<qint64>> expected = {{0, 1}, {0, 11}, {0, P}, {0, P + 1}, {0, 10, P, P + 1}};
    addFolder("Kistana\\New");
    for (const qint64 size : kSizes)
        storeFile(ItemOf("Kistana\\New", size), Pattern(size, int(size % 97)));
    for (size_t i = 0; i < std::size(kSizes); ++i)
        EXPECT_EQ(recordSizes(ItemOf("Kistana\\New", kSizes[i])), expected[qsizetype(i)]) << kSizes[i];
    expectReadable("Kistana\\New");
    EXPECT_EQ(problems(), QStringList());

    const QStringList pieces = pieceRecords();
    ASSERT_TRUE(Rename("Kistana\\New", "Kistana\\Renamed", container).ok());
    EXPECT_EQ(pieceRecords(), pieces);
    expectReadable("Kistana\\Renamed");
    EXPECT_EQ(problems(), QStringList());
}

} // namespace
