#include "CommandSupport.h"

#include "clipboard/ClipboardContents.h"
#include "clipboard/ClipboardScan.h"
#include "clipboard/PasteFromWindows.h"
#include "fileops/AddFiles.h"
#include "fileops/Folders.h"
#include "open/TempFolder.h"
#include "platform/Clipboard.h"
#include "store/ModDataBase.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace {

// A clipboard whose contents the test sets.
class TestClipboard : public Clipboard {
public:
    std::unique_ptr<QMimeData> data;
    int cleared = 0;
    const QMimeData* mimeData() const override { return data.get(); }
    void clear() override {
        data.reset();
        ++cleared;
    }
    void copyText(const QString& text) {
        data = std::make_unique<QMimeData>();
        data->setText(text);
    }
    void copyPicture(const QString& withText = QString()) {
        data = std::make_unique<QMimeData>();
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        data->setImageData(picture);
        if (!withText.isEmpty())
            data->setText(withText);
    }
};

TEST(CaptureName, HasAtLeastFourDigits) {
    EXPECT_EQ(CaptureName(1, "jpg"), "0001.jpg");
    EXPECT_EQ(CaptureName(42, "txt"), "0042.txt");
    EXPECT_EQ(CaptureName(10000, "txt"), "10000.txt");
}

TEST(ReadClipboard, LeavesOutTextAPasswordManagerMarkedSecret) {
    QMimeData secret;
    secret.setText("hunter2");
    secret.setData("x-kde-passwordManagerHint", "secret");
    EXPECT_TRUE(ReadClipboard(&secret).text.isEmpty());
    secret.setData("x-kde-passwordManagerHint", "not secret");
    EXPECT_EQ(ReadClipboard(&secret).text, "hunter2");
    EXPECT_TRUE(ReadClipboard(nullptr).text.isEmpty()); // offscreen, or after clear()
}

class ScanTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        temp = path("temp/");
        ClearTemp(temp);
    }
    bool tick(const QString& folder = "Kistana") { return scan.tick(ctx(folder), temp); }
    void have(const QString& item) { MakeFile(item, writeFile("x", "already here"), container); }
    QByteArray stored(const QString& key) {
        ExtractFile(key, path("out"), container);
        return ReadAll(path("out"));
    }

    QString temp;
    TestClipboard clipboard;
    ClipboardScan scan{clipboard};
};

TEST_F(ScanTest, CapturesTakeTheNextFreeNumberAcrossPicturesAndTexts) {
    have("Kistana\\0001.jpg");
    have("Kistana\\0003.TXT");
    clipboard.copyPicture();
    EXPECT_TRUE(tick());
    clipboard.copyText("hello\nworld");
    EXPECT_TRUE(tick());

    EXPECT_EQ(Listing("Kistana", container), (QStringList{"0001.jpg", "0003.TXT", "0002.jpg", "0004.txt"}));
    EXPECT_EQ(clipboard.cleared, 1); // the picture, so it is taken once
    const QByteArray jpeg = stored("Kistana\\0002.jpg");
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QImage::fromData(jpeg).size(), QSize(40, 30));
    EXPECT_EQ(stored("Kistana\\0004.txt"), "hello\r\nworld\r\n");
    EXPECT_TRUE(QDir(temp).isEmpty()); // no scratch copy stays
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_TRUE(progress.events.isEmpty()); // silent
}

TEST_F(ScanTest, PictureAndTextOfOneTickGetConsecutiveNumbersPictureFirst) {
    clipboard.copyPicture("the page's text");
    EXPECT_TRUE(tick());
    EXPECT_EQ(Listing("Kistana", container), (QStringList{"0001.jpg", "0002.txt"}));
    EXPECT_FALSE(tick()); // the picture went with the clipboard's emptying
}

TEST_F(ScanTest, TextIsStoredOnceUntilAnotherTextIsStored) {
    for (const char* text : {"A", "A", "B", "A"}) {
        clipboard.copyText(text);
        tick();
    }
    EXPECT_EQ(Listing("Kistana", container), (QStringList{"0001.txt", "0002.txt", "0003.txt"}));
    EXPECT_EQ(stored("Kistana\\0003.txt"), "A\r\n");
}

TEST_F(ScanTest, NumberingStartsAgainInAnotherFolderAndAfterARestartSkippingWhatIsThere) {
    MakeFolder("Kistana\\Other", container);
    have("Kistana\\Other\\0001.txt");
    clipboard.copyText("one");
    tick();
    clipboard.copyText("two");
    tick("Kistana\\Other");
    scan.restart();
    clipboard.copyText("three");
    tick("Kistana\\Other");

    EXPECT_EQ(Listing("Kistana", container), (QStringList{"Other\\", "0001.txt"}));
    EXPECT_EQ(Listing("Kistana\\Other", container), (QStringList{"0001.txt", "0002.txt", "0003.txt"}));
}

TEST_F(ScanTest, SecretTextIsNeverCaptured) {
    clipboard.copyText("hunter2");
    clipboard.data->setData("x-kde-passwordManagerHint", "secret");
    EXPECT_FALSE(tick());
    EXPECT_TRUE(Listing("Kistana", container).isEmpty());
}

// Storing lets events run, silent as it is, and so can the timer: a tick then must not take the same text again.
TEST_F(ScanTest, TickWhileACaptureIsStoredDoesNothing) {
    clipboard.copyText("once");
    int steps = 0, nested = 0;
    progress.between = [&] {
        ++steps;
        if (tick())
            ++nested;
    };
    EXPECT_TRUE(tick());
    EXPECT_GT(steps, 0);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(Listing("Kistana", container), QStringList{"0001.txt"});
}

TEST_F(ScanTest, NothingWithoutAContainerAndAFailedCaptureIsSaidOnce) {
    clipboard.copyText("no container");
    CommandContext none = ctx();
    none.container.clear();
    EXPECT_FALSE(scan.tick(none, temp));

    QDir(temp).removeRecursively();
    clipboard.copyPicture();
    tick();
    tick();
    EXPECT_EQ(clipboard.cleared, 1);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("Scan Clipboard|The capture 0001.jpg could not be stored."))
        << prompts.errors[0].toStdString();
}

using PasteTest = CommandTest;

TEST_F(PasteTest, PastesTheClipboardsFilesInTheirOrderAsADrop) {
    const QString b = writeFile("b.txt", "bee");
    writeFile("Dir/inner.txt", "inner");
    const QString a = writeFile("a.txt", "ay");
    TestClipboard clipboard;
    clipboard.data = std::make_unique<QMimeData>();
    clipboard.data->setUrls({QUrl::fromLocalFile(b), QUrl("https://example.com/c.txt"),
                             QUrl::fromLocalFile(path("Dir")), QUrl::fromLocalFile(a)});

    EXPECT_TRUE(PasteFromWindows(ctx(), clipboard));

    EXPECT_EQ(Listing("Kistana", container), (QStringList{"b.txt", "Dir\\", "a.txt"}));
    EXPECT_EQ(Listing("Kistana\\Dir", container), QStringList{"inner.txt"});
    EXPECT_EQ(progress.events.value(0), "open:Adding Files ...");
    EXPECT_NE(clipboard.data, nullptr); // kept for another paste
}

TEST_F(PasteTest, TextOnTheClipboardPastesNothing) {
    TestClipboard clipboard;
    clipboard.copyText(writeFile("a.txt", "a"));
    EXPECT_FALSE(PasteFromWindows(ctx(), clipboard));
    clipboard.data.reset();
    EXPECT_FALSE(PasteFromWindows(ctx(), clipboard));
    EXPECT_TRUE(Listing("Kistana", container).isEmpty());
    EXPECT_TRUE(progress.events.isEmpty());
}

} // namespace
