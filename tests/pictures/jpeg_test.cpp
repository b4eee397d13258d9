// The 24-bit bitmap and the JPEG writer: layout of the bitmap, a JPEG written and read back, replacing a JPEG,
// and the failures the caller is given.
#include "pictures/JpegWriter.h"
#include "pictures/cDIBSection.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Masking with 07777 keeps the permission and special bits. If stat fails, the zero-initialised
// struct gives 0.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Left half red, right half blue, bottom quarter green.
QImage Quarters(int width, int height) {
    // Rows from height × 3 / 4 onward are green. With a height of 60 that is rows 45 to 59, and
    // with a width of 101 columns 0 to 49 are red.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           y >= height * 3 / 4 ? qRgb(0, 200, 0)
                           : x < width / 2     ? qRgb(220, 0, 0)
                                               : qRgb(0, 0, 230));
    return image;
}

// Each channel may differ by up to 24, which absorbs JPEG loss.
void ExpectNear(QRgb actual, QRgb expected, const char* where) {
    EXPECT_NEAR(qRed(actual), qRed(expected), 24) << where;
    EXPECT_NEAR(qGreen(actual), qGreen(expected), 24) << where;
    EXPECT_NEAR(qBlue(actual), qBlue(expected), 24) << where;
}

} // namespace

// Each row takes 3 bytes per pixel, rounded up to a multiple of 4. Width 5 gives 15 bytes, padded
// to 16, while width 640 gives exactly 1,920.
TEST(cDIBSection, RowsArePaddedToFourBytes) {
    const struct {
        int width;
        int bytes;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {640, 1920}};
    for (const auto& c : cases) {
        cDIBSection dib;
        ASSERT_TRUE(dib.Create(c.width, 2));
        EXPECT_EQ(dib.BytesPerScanLine(), c.bytes) << c.width;
        EXPECT_EQ(dib.BytesPerScanLine() - c.width * 3, (4 - c.width * 3 % 4) % 4) << "padding of " << c.width;
    }
}

TEST(cDIBSection, HoldsThePictureBottomUpInBlueGreenRed) {
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    picture.setPixel(1, 0, qRgb(4, 5, 6));
    picture.setPixel(0, 1, qRgb(7, 8, 9));
    picture.setPixel(1, 1, qRgb(10, 11, 12));
    cDIBSection dib;
    dib.CreateFromPicture(picture);
    ASSERT_EQ(dib.Width(), 2);
    ASSERT_EQ(dib.Height(), 2);
    // With a width of 2, each row is 6 bytes of pixels plus 2 of padding, so the two rows take 16
    // bytes.
    const QByteArray bits(reinterpret_cast<const char*>(dib.DIBSectionBitsPtr()), dib.BytesPerScanLine() * 2);
    // The bottom row first, each padded with two zero bytes.
    EXPECT_EQ(bits, QByteArray("\x09\x08\x07\x0C\x0B\x0A\0\0\x03\x02\x01\x06\x05\x04\0\0", 16));
}

TEST(cDIBSection, EmptyForNoPixelsAndAfterClearUp) {
    cDIBSection dib;
    // Create is refused for a zero width, a negative height, and a width whose row would need
    // 3,000,000,000 bytes.
    EXPECT_FALSE(dib.Create(0, 5));
    EXPECT_FALSE(dib.Create(5, -1));
    EXPECT_FALSE(dib.Create(1'000'000'000, 1));
    dib.CreateFromPicture(QImage());
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    ASSERT_TRUE(dib.Create(3, 3));
    // ClearUp releases the pixels and sets both dimensions back to 0.
    dib.ClearUp();
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    EXPECT_EQ(dib.Width(), 0);
    EXPECT_EQ(dib.Height(), 0);
}

class JpegFileTest : public TempDirTest {};

TEST_F(JpegFileTest, WritesAJpegThatReadsBackAsThePicture) {
    const QString file = path(QStringLiteral("a.jpg"));
    const JpegResult result = SavePictureAsJpeg(Quarters(101, 60), file, 80);
    ASSERT_TRUE(result.ok()) << result.description.toStdString();
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), QSize(101, 60));
    ExpectNear(back.pixel(10, 10), qRgb(220, 0, 0), "top left");
    ExpectNear(back.pixel(90, 10), qRgb(0, 0, 230), "top right");
    ExpectNear(back.pixel(50, 55), qRgb(0, 200, 0), "bottom");
    // A JPEG written as a new file ends up with mode 0600.
    EXPECT_EQ(ModeOf(file), 0600u);
}

TEST_F(JpegFileTest, QualityChangesTheSize) {
    // Smooth scaling adds gradients at the colour borders, giving the quality setting something to
    // change.
    const QImage picture = Quarters(200, 200).scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_TRUE(SavePictureAsJpeg(picture, path(QStringLiteral("low.jpg")), 10).ok());
    ASSERT_TRUE(SavePictureAsJpeg(picture, path(QStringLiteral("high.jpg")), 100).ok());
    EXPECT_LT(QFileInfo(path(QStringLiteral("low.jpg"))).size(), QFileInfo(path(QStringLiteral("high.jpg"))).size());
}

TEST_F(JpegFileTest, ReplacingAJpegKeepsItsTimesAndMode) {
    const QString file = writeFile(QStringLiteral("old.jpg"), QByteArray("not yet a picture"));
    // Owner read and write, plus read for group and others, makes mode 0644, which the replacement
    // must keep.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    const QDateTime accessed = QDateTime::fromString(QStringLiteral("2001-02-03T04:05:06.007Z"), Qt::ISODateWithMs);
    const QDateTime modified = QDateTime::fromString(QStringLiteral("2002-03-04T05:06:07.008Z"), Qt::ISODateWithMs);
    {
        // The scope closes the file before it is replaced, so closing it later cannot move the
        // times that were set.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(accessed, QFileDevice::FileAccessTime));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(SavePictureAsJpeg(Quarters(8, 8), file, 80).ok());
    // Before anything reads the file, which would move its access time.
    const QFileInfo after(file);
    EXPECT_EQ(after.fileTime(QFileDevice::FileModificationTime), modified);
    EXPECT_EQ(after.fileTime(QFileDevice::FileAccessTime), accessed);
    EXPECT_EQ(ModeOf(file), 0644u);
    EXPECT_EQ(QImageReader(file).format(), "jpeg");
}

// Every case writes to kept.jpg or to a missing folder. Afterwards the old content must be intact
// and no folder may have been created.
TEST_F(JpegFileTest, FailuresCarryTheErrorNumberAndLeaveTheOldFile) {
    const QString file = writeFile(QStringLiteral("kept.jpg"), QByteArray("earlier content"));
    const struct {
        const char* what;
        QImage picture;
        QString path;
        int quality;
    } cases[] = {
        {"no pixels", QImage(), file, 80},
        {"quality -1", Quarters(8, 8), file, -1},
        {"quality 101", Quarters(8, 8), file, 101},
        {"missing folder", Quarters(8, 8), path(QStringLiteral("missing/a.jpg")), 80},
    };
    // The expected source is the test executable's base name followed by ".mIntelJPEGLibrary".
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    for (const auto& c : cases) {
        const JpegResult result = SavePictureAsJpeg(c.picture, c.path, c.quality);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.number, 26001) << c.what;
        EXPECT_EQ(result.source, program + QStringLiteral(".mIntelJPEGLibrary")) << c.what;
        EXPECT_TRUE(result.description.startsWith(QStringLiteral("Failed to save to JPG "))) << c.what;
        // "Failed to save to JPG " is 22 characters long, so a longer description carries a reason
        // after the prefix.
        EXPECT_GT(result.description.size(), 22) << c.what << ": the reason is missing";
    }
    EXPECT_EQ(ReadAll(file), QByteArray("earlier content"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}
