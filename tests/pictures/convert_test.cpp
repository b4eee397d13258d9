// Convert To Jpeg over a real container: names, what is stored, what is left alone, the conversion folder, and
// pictures that cannot be converted. Also a stored picture read for showing.
#include "pictures/ConvertToJpeg.h"
#include "pictures/StoredPicture.h"

#include "CommandSupport.h"
#include "open/TempFolder.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Encodes a solid-colour picture of the given size in the given format, in memory, to use as a
// stored file's bytes.
QByteArray Encoded(const char* format, int width = 8, int height = 6) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray NoiseGif() {
    // A GIF from the test data folder; the tests expect it to load as 160 by 120.
    return ReadAll(QStringLiteral(PICTURES_DATA "/noise.gif"));
}

class ConvertTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // Each test gets a fresh temp folder named KSTA under its own directory, cleared before
        // use.
        temp = path("KSTA") + '/';
        ASSERT_TRUE(ClearTemp(temp));
    }
    // Stores `bytes` as the file `name` of the root folder.
    void store(const QString& name, const QByteArray& bytes) {
        const QString item = "Kistana\\" + name;
        ASSERT_TRUE(StoreFile(writeFile("in/" + name, bytes), item, container).ok());
        ASSERT_TRUE(AddChild("Kistana", item, "File", container).ok());
    }
    QByteArray stored(const QString& name) {
        // Each extract writes to the same out file, so only the last stored item read is there.
        ExtractFile("Kistana\\" + name, path("out"), container);
        return ReadAll(path("out"));
    }
    void convert(const QStringList& selected) { ConvertToJpeg(ctx(), selected, temp); }

    QString temp;
};

TEST(JpegName, KeepsTheDotAndReplacesTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"Photo.BMP", "Photo.jpg"}, {"a.b.gif", "a.b.jpg"}, {"bmp", "jpg"}, {"x.jpg", "x.jpg"}, {"a.", "a.jpg"}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(JpegName(name), expected) << name;
}

TEST_F(ConvertTest, StoresAJpegBesideEachPictureAndLeavesTheRest) {
    store("a.bmp", Encoded("BMP"));
    store("b.gif", NoiseGif());
    store("notes.txt", "text");
    store("old.jpg", "stale content");
    ASSERT_TRUE(AddChild("Kistana", "Kistana\\Docs", "", container).ok());
    store("old.bmp", Encoded("BMP", 30, 20));
    settings.JpegQua = 50;
    // The text file and the Docs folder are selected but left alone; old.bmp's JPEG replaces the
    // stale old.jpg in its listed place, while new JPEGs are appended.
    convert({"a.bmp", "b.gif", "notes.txt", "Docs", "old.bmp"});

    EXPECT_EQ(Listing("Kistana", container),
              (QStringList{"a.bmp", "b.gif", "notes.txt", "old.jpg", "Docs\\", "old.bmp", "a.jpg", "b.jpg"}));
    EXPECT_EQ(QImage::fromData(stored("a.jpg"), "JPEG").size(), QSize(8, 6));
    EXPECT_EQ(QImage::fromData(stored("b.jpg"), "JPEG").size(), QSize(160, 120));
    EXPECT_EQ(QImage::fromData(stored("old.jpg"), "JPEG").size(), QSize(30, 20)); // replaced
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    EXPECT_EQ(progress.events.first(), "open:Converting to Jpeg Format ...");
    EXPECT_EQ(progress.events.last(), "close");
    // The conversion folder made under temp must be removed when the command ends.
    EXPECT_FALSE(QFileInfo::exists(ConversionFolder(temp)));
}

TEST_F(ConvertTest, TheDeleteSettingRemovesEachSourceWhoseJpegWasStored) {
    store("a.bmp", Encoded("BMP"));
    store("b.bmp", Encoded("BMP"));
    store("x.JPG", Encoded("JPEG"));
    store("notes.txt", "text");
    store("c.bmp", Encoded("BMP"));
    // c.jpg exists as a folder, listed with a trailing backslash, so c.bmp's JPEG cannot be stored
    // and, with Delete on, c.bmp is still kept.
    ASSERT_TRUE(AddChild("Kistana", "Kistana\\c.jpg", "", container).ok()); // c's JPEG cannot be stored
    settings.Delete = true;
    convert({"a.bmp", "b.bmp", "x.JPG", "notes.txt", "c.bmp"});
    EXPECT_EQ(Listing("Kistana", container), (QStringList{"x.JPG", "notes.txt", "c.bmp", "c.jpg\\", "a.jpg", "b.jpg"}));
    // x.JPG is kept and still decodes at its original 8 by 6.
    EXPECT_EQ(QImage::fromData(stored("x.JPG"), "JPEG").size(), QSize(8, 6));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("Kistana\\c.jpg")) << prompts.errors[0].toStdString();
}

TEST_F(ConvertTest, ANameWithoutADotIsStoredAsJpg) {
    store("bmp", Encoded("BMP"));
    convert({"bmp"});
    EXPECT_EQ(Listing("Kistana", container), (QStringList{"bmp", "jpg"}));
}

TEST_F(ConvertTest, APictureThatDoesNotLoadIsReportedAndNothingIsStored) {
    QByteArray truncated = Encoded("BMP");
    // Cutting the last 40 bytes keeps the picture from loading.
    truncated.chop(40);
    store("broken.bmp", truncated);
    convert({"broken.bmp"});
    EXPECT_EQ(Listing("Kistana", container), QStringList{"broken.bmp"});
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("Kistana\\broken.bmp")) << prompts.errors[0].toStdString();
}

TEST_F(ConvertTest, ANameThatWouldLeaveTheConversionFolderIsRefused) {
    store("a.bmp", Encoded("BMP"));
    // A child named ".." would point outside the conversion folder; it is refused while a.bmp is
    // still converted.
    ASSERT_TRUE(AddChild("Kistana", "Kistana\\..", "File", container).ok());
    convert({"..", "a.bmp"});
    EXPECT_TRUE(Listing("Kistana", container).contains("a.jpg"));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("Kistana\\..")) << prompts.errors[0].toStdString();
    QStringList left = QDir(path(".")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    // Nothing was written beside the test's own temp folder, container and input folder.
    EXPECT_EQ(left, (QStringList{"KSTA", "c.kst", "in"}));
}

TEST_F(ConvertTest, NothingWithoutAContainer) {
    // With an empty container path the command returns before opening any progress.
    ConvertToJpeg({QString(), "Kistana", prompts, progress, settings}, {"a.bmp"}, temp);
    EXPECT_TRUE(progress.events.isEmpty());
}

TEST_F(ConvertTest, AStoredPictureIsReadWithoutLeavingACopy) {
    store("a.gif", NoiseGif());
    const StoredPicture picture = LoadStoredPicture("Kistana\\a.gif", container, temp);
    EXPECT_FALSE(picture.tooLarge);
    EXPECT_EQ(picture.image.size(), QSize(160, 120));
    // Reading for display leaves no copy in the temp folder, hidden files included.
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

} // namespace
