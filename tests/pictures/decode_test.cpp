// Which items count as pictures, and decoding: genuine pictures of every recognised kind load; damaged, truncated,
// oversized and foreign files do not, and never crash.
#include "pictures/PictureDecoder.h"
#include "pictures/PictureItems.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// Writes the image through QImageWriter into memory. If the write fails, that is reported as a
// test failure naming the format, and whatever bytes were produced, possibly none, are still
// returned.
QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

// A picture with detail everywhere, so that every part of its file holds pixels.
QImage Busy(int width, int height) {
    // Each channel mixes x and y differently, masked to 0–255, so neighbouring pixels differ. For
    // example, (7, 5) gets red 35, green 7 ^ 5 = 2 and blue 7 + 15 = 22.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * y) & 255, (x ^ y) & 255, (x + 3 * y) & 255));
    return image;
}

// PICTURES_DATA is pasted in front of the name as a string literal. A file that will not open
// fails the expectation and yields empty bytes.
QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(PICTURES_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Fields of a crafted header: each value little-endian in `Bytes` bytes.
template <int Bytes> QByteArray Le(std::initializer_list<quint32> values) {
    // Bits above Bytes × 8 are dropped. For example, Le<2>({1, 24}) gives the four bytes 01 00 18
    // 00, and Le<1>({0x2C}) gives the single byte 2C.
    QByteArray bytes;
    for (const quint32 value : values)
        for (int i = 0; i < Bytes; ++i)
            bytes.append(char((value >> (8 * i)) & 255));
    return bytes;
}

// A BMP file and information header claiming a 24-bit picture of `width` × `height`, with no pixels after it.
QByteArray BmpClaiming(quint32 width, quint32 height) {
    // Fields in order are the signature, a file size of 54, reserved 0, a pixel offset of 54, a
    // header size of 40, width and height, then one plane at 24 bits, then the remaining header
    // fields. 2 + 24 + 4 + 24 = 54 bytes, so the claimed pixels would begin exactly where the file
    // ends.
    return "BM" + Le<4>({54, 0, 54, 40, width, height}) + Le<2>({1, 24}) + Le<4>({0, 0, 2835, 2835, 0, 0});
}

// A GIF whose screen and one picture claim `width` × `height`, with a two-colour palette and a pixel's worth of data.
QByteArray GifClaiming(quint16 width, quint16 height) {
    // The logical screen comes first, then the packed byte 0x80 marking a global palette, then
    // background and aspect, then the black and white entries and the image separator 0x2C. After
    // these come the picture's left, top, width and height, one LZW sub-block, its terminator and
    // the trailer 0x3B.
    return "GIF89a" + Le<2>({width, height}) + Le<1>({0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C}) +
           Le<2>({0, 0, width, height}) + Le<1>({0, 2, 2, 0x44, 0x01, 0, 0x3B});
}

// An icon whose one entry holds a bitmap header claiming `width` × `height` (icons store twice the height).
QByteArray IcoClaiming(quint32 width, quint32 height) {
    // The directory holds reserved 0, type 1 and one entry. The entry leaves its width, height and
    // colour bytes at 0 and gives one plane at 32 bits, a size of 40 and an offset of 22, which is
    // the 6-byte directory plus the 16-byte entry. The bitmap header follows at that offset.
    return Le<2>({0, 1, 1}) + Le<1>({0, 0, 0, 0}) + Le<2>({1, 32}) + Le<4>({40, 22, 40, width, height * 2}) +
           Le<2>({1, 32}) + Le<4>({0, 0, 0, 0, 0, 0});
}

// A genuine JPEG with its frame header changed to claim `width` × `height`.
QByteArray JpegClaiming(quint16 width, quint16 height) {
    // The marker FF C0 is searched for, and the big-endian height and width sit 5 and 7 bytes
    // after it. Position 0 holds the start-of-image marker, so a real find is always above 0, and
    // -1 means no frame header was found.
    QByteArray jpeg = Encode(Busy(64, 48), "jpeg");
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(frame, 0);
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 255);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 255);
    return jpeg;
}

} // namespace

// A name counts only by its last extension, compared without case. A bare "bmp" counts, while a
// trailing dot or a later ".txt" does not. IsBmpName accepts only the BMP names.
TEST(PictureItems, RecognisesTheSixExtensionsInAnyCase) {
    const struct {
        const char* name;
        bool picture;
        bool bmp;
    } cases[] = {
        {"PHOTO.BMP", true, true},   {"photo.gif", true, false},
        {"a.JpEg", true, false},     {"x.jpg", true, false},
        {"i.ico", true, false},      {"c.Cur", true, false},
        {"bmp", true, true},         {"notes.txt", false, false},
        {"a.bmp.txt", false, false}, {"archive.bmp.", false, false},
        {"png.png", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPictureName(QString::fromUtf8(c.name)), c.picture) << c.name;
        EXPECT_EQ(IsBmpName(QString::fromUtf8(c.name)), c.bmp) << c.name;
    }
}

// The limit is inclusive: 52,428,800 is accepted and one byte more is refused. Zero is accepted
// too.
TEST(PictureItems, SizeLimitIncludesItsOwnValue) {
    EXPECT_TRUE(FitsPictureLimit(0));
    EXPECT_TRUE(FitsPictureLimit(52'428'800));
    EXPECT_FALSE(FitsPictureLimit(52'428'801));
}

// The icon and cursor are written from a 32 × 32 copy, so they are expected at that size rather
// than 40 × 30. The GIF's 160 × 120 comes from the stored file.
TEST(DecodePicture, LoadsEveryRecognisedKind) {
    const QImage busy = Busy(40, 30);
    const struct {
        const char* what;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"jpeg", Encode(busy, "jpeg"), {40, 30}},
        {"bmp", Encode(busy, "bmp"), {40, 30}},
        {"ico", Encode(busy.scaled(32, 32), "ico"), {32, 32}},
        {"cur", Encode(busy.scaled(32, 32), "cur"), {32, 32}},
        {"gif", Fixture("noise.gif"), {160, 120}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodePicture(c.bytes).size(), c.size) << c.what;
    // BMP stores pixels without loss, so one pixel must come back exactly.
    const QImage back = DecodePicture(Encode(busy, "bmp"));
    EXPECT_EQ(back.pixel(7, 5), busy.pixel(7, 5));
}

// The second argument bounds the longer side. 2000 × 1500 scaled by 64 / 2000 gives 64 × 48. 30 ×
// 600 scaled by 64 / 600 gives 3.2, kept as 3. 2 × 600 would round to 0 but keeps 1 pixel. 40 × 30
// is not enlarged.
TEST(DecodePicture, ThumbnailsFitTheirSquareAndKeepTheirShape) {
    const QByteArray large = Encode(Busy(2000, 1500), "jpeg");
    const struct {
        const char* what;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"large jpeg", large, {64, 48}},
        {"tall bmp", Encode(Busy(30, 600), "bmp"), {3, 64}},
        {"small stays", Encode(Busy(40, 30), "bmp"), {40, 30}},
        {"a sliver keeps a pixel", Encode(Busy(2, 600), "bmp"), {1, 64}},
        {"truncated jpeg", large.left(large.size() / 2), {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodePicture(c.bytes, 64).size(), c.size) << c.what;
}

// The file is handed to the decoder still open, with its position after the bytes just written.
TEST(DecodePicture, ReadsAScratchFile) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.jpg")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(Encode(Busy(40, 30), "jpeg"));
    EXPECT_EQ(DecodePicture(file).size(), QSize(40, 30));
}

// PNG and XPM are refused by their content, although QImageReader can read both, and so are SVG,
// empty input and plain text.
TEST(DecodePicture, OtherFormatsDoNotLoadWhateverTheName) {
    const QImage busy = Busy(16, 16);
    EXPECT_TRUE(DecodePicture(Encode(busy, "png")).isNull());
    EXPECT_TRUE(DecodePicture(Encode(busy, "xpm")).isNull());
    EXPECT_TRUE(DecodePicture(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>")).isNull());
    EXPECT_TRUE(DecodePicture(QByteArray()).isNull());
    EXPECT_TRUE(DecodePicture(QByteArray("just some text, not a picture")).isNull());
}

TEST(DecodePicture, TruncatedFilesDoNotLoad) {
    const QImage busy = Busy(320, 240);
    const struct {
        const char* what;
        QByteArray whole;
    } cases[] = {
        {"jpeg", Encode(busy, "jpeg")},
        {"bmp", Encode(busy, "bmp")},
        {"gif", Fixture("noise.gif")},
        {"ico", Encode(busy.scaled(64, 64), "ico")},
    };
    for (const auto& c : cases) {
        // Each whole file must load first, so any later failure comes from the cut alone.
        ASSERT_FALSE(DecodePicture(c.whole).isNull()) << c.what;
        // Each file is cut to 90 %, to half, and to 40 bytes. A file of 10,000 bytes, for example,
        // is tried at 9,000, 5,000 and 40.
        for (const qsizetype kept : {c.whole.size() * 9 / 10, c.whole.size() / 2, qsizetype(40)})
            EXPECT_TRUE(DecodePicture(c.whole.left(kept)).isNull()) << c.what << " cut to " << kept;
    }
}

TEST(DecodePicture, HeadersClaimingHugePicturesDoNotLoad) {
    const struct {
        const char* what;
        QByteArray bytes;
        QByteArray format;
    } cases[] = {
        {"bmp 100,000 x 100,000", BmpClaiming(100'000, 100'000), "bmp"},
        {"bmp 10,000 x 10,001", BmpClaiming(10'000, 10'001), "bmp"},
        {"bmp 4 G x 2 G", BmpClaiming(0xFFFFFFFF, 0x7FFFFFFF), "bmp"},
        {"gif 65,535 x 65,535", GifClaiming(65'535, 65'535), "gif"},
        {"jpeg 65,535 x 65,535", JpegClaiming(65'535, 65'535), "jpeg"},
        {"jpeg 20,000 x 20,000", JpegClaiming(20'000, 20'000), "jpeg"},
        {"ico 100,000 x 100,000", IcoClaiming(100'000, 100'000), "ico"},
        {"ico 65,536 x 65,536", IcoClaiming(65'536, 65'536), "ico"},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.bytes);
        // QImageReader must still identify the format, so the refusal below comes from the claimed
        // size and not from an unrecognised header. 10,000 × 10,001 is one row more than the
        // picture the next test loads.
        EXPECT_EQ(QImageReader(&buffer).format(), c.format) << c.what << ": the crafted header is not taken as one";
        EXPECT_TRUE(DecodePicture(c.bytes).isNull()) << c.what;
    }
}

TEST(DecodePicture, LoadsAColourPictureOfOneHundredMegapixels) {
    QImage photo(10'000, 10'000, QImage::Format_RGB888);
    photo.fill(QColor(200, 40, 90));
    QImage row(10'000, 1, QImage::Format_RGB888);
    row.fill(QColor(20, 180, 60));
    // Copying the green row over the bottom half gives the JPEG two areas to check. 30,000 bytes
    // is 10,000 pixels at 3 bytes each in RGB888.
    for (int y = 5'000; y < 10'000; ++y)
        std::memcpy(photo.scanLine(y), row.constScanLine(0), 30'000);
    const QByteArray jpeg = Encode(photo, "jpeg");
    // Dropping the source here means only the JPEG and the decoded picture are held in memory
    // during decoding.
    photo = QImage();
    const QImage back = DecodePicture(jpeg);
    ASSERT_EQ(back.size(), QSize(10'000, 10'000));
    // The bottom-right pixel lies in the green half, and its green is allowed to drift by up to 8
    // through JPEG compression.
    EXPECT_NEAR(qGreen(back.pixel(9'999, 9'999)), 180, 8);
}
