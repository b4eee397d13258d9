// The pictures of the main window: the preview pane with its menu, Display Images, Convert To Jpeg, the full-screen
// viewer and the Settings dialog.
#include "GuiSupport.h"
#include "WindowFixture.h"

#include "pictures/ui/Form10.h"
#include "pictures/ui/Form9.h"
#include "pictures/ui/PictureBox.h"
#include "platform/ui/MenuImages.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

// The function encodes a solid-coloured RGB32 image of the given size in the given format into
// memory, so tests can store real picture bytes without touching disk.
QByteArray Encoded(const char* format, QSize size, QRgb colour = qRgb(200, 30, 30)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A GIF of one black pixel (Qt writes no GIF).
QByteArray OnePixelGif() {
    return QByteArray::fromHex("47494638396101000100800000000000ffffff2c00000000010001000002024401003b");
}

// A BMP header claiming 100,000 × 100,000 pixels of 24 bits, with no pixels after it.
QByteArray HugeBmpHeader() {
    // The first 54 bytes are the 14-byte BMP file header plus the 40-byte info header. Offsets 18
    // and 22 hold the width and height, which are overwritten here with the bytes of side in host
    // order.
    QByteArray bytes = Encoded("BMP", QSize(1, 1)).left(54);
    const qint32 side = 100'000;
    bytes.replace(18, 4, reinterpret_cast<const char*>(&side), 4);
    bytes.replace(22, 4, reinterpret_cast<const char*>(&side), 4);
    return bytes;
}

// Every test starts with a freshly opened container, whose path is kept in file.
class PicturesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        file = openContainer();
    }
    // Stores `bytes` as the file `name` of the root folder and lists the folder again.
    void store(const QString& name, const QByteArray& bytes) {
        const QString item = "Kistana\\" + name;
        // The bytes are first written under in/, then stored into the container at item. addChild
        // adds the item to the listing as a File, and LoadLV redraws the root folder.
        ASSERT_TRUE(StoreFile(writeFile("in/" + name, bytes), item, file).ok());
        addChild(file, item, "File");
        window.LoadLV("Kistana");
    }
    // The existing selection is replaced. Every item whose text is in texts is selected, and names
    // not listed are ignored.
    void select(const QStringList& texts) {
        window.LV1->clearSelection();
        for (int row = 0; row < window.LV1->count(); ++row)
            if (texts.contains(window.LV1->text(row)))
                window.LV1->selectionModel()->select(window.LV1->model()->index(row, 0), QItemSelectionModel::Select);
    }
    // Clicks the item `name` with the mouse, as the user does.
    void click(const QString& name) {
        // indexOf gives −1 for a name that is not listed, so the ASSERT stops the helper before
        // the click.
        const int row = int(listed().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        QApplication::processEvents(); // lays the list out
        const QModelIndex index = window.LV1->model()->index(row, 0);
        QTest::mouseClick(window.LV1->viewport(), Qt::LeftButton, {}, window.LV1->visualRect(index).center());
    }
    bool convEnabled() const { return window.action("mnuConvJpeg")->isEnabled(); }
    // This is the preview's drawn rectangle inside the pane, which later checks compare against
    // fitted sizes.
    QRect drawn() const { return window.I1->geometry(); }

    QString file;
};

// The pane is 186 pixels wide, and a picture is scaled to that width. A 40 × 20 BMP is drawn at
// 186 × 93, and the pane frame becomes 94 high, one pixel more.
TEST_F(PicturesTest, AClickPreviewsAPictureFittedToThePane) {
    store("PHOTO.BMP", Encoded("BMP", QSize(40, 20)));
    store("photo.gif", OnePixelGif());
    store("notes.txt", "text");
    store("bmp", Encoded("BMP", QSize(2, 2)));
    addChild(file, "Kistana\\Docs", "");
    window.LoadLV("Kistana");
    EXPECT_FALSE(convEnabled());

    click("PHOTO.BMP");
    EXPECT_EQ(window.heldPicture().size(), QSize(40, 20));
    EXPECT_EQ(window.I1->picture().size(), QSize(40, 20));
    EXPECT_EQ(drawn(), QRect(0, 0, 186, 93));
    EXPECT_EQ(window.PF1->height(), 94);
    EXPECT_TRUE(convEnabled());

    click("Docs"); // a folder changes nothing
    EXPECT_EQ(drawn(), QRect(0, 0, 186, 93));
    EXPECT_TRUE(convEnabled());

    click("photo.gif");
    // A 1 × 1 GIF is enlarged to 186 × 186, and GIF turns conversion off.
    EXPECT_EQ(drawn(), QRect(0, 0, 186, 186));
    EXPECT_FALSE(convEnabled());

    click("notes.txt"); // empties the pane, keeps the held picture
    EXPECT_TRUE(window.I1->picture().isNull());
    EXPECT_EQ(window.heldPicture().size(), QSize(1, 1));
    // Reset redraws the held picture even though the pane was emptied.
    window.runCommand("mnuResetPic");
    EXPECT_EQ(window.I1->picture().size(), QSize(1, 1));

    // The item named "bmp" has no dot, yet it enables conversion just like PHOTO.BMP.
    click("bmp");
    EXPECT_TRUE(convEnabled());
    EXPECT_EQ(window.heldPicture().size(), QSize(2, 2));
}

TEST_F(PicturesTest, PicturesOverTheSizeLimitAreNotRead) {
    // Stored lengths count the filler byte: 52,428,800 and 52,428,801.
    const QByteArray picture = Encoded("BMP", QSize(4, 2));
    // 52,428,800 is 50 × 1,048,576. The file at exactly that stored length is read, and the one a
    // byte over is not.
    store("limit.bmp", picture + QByteArray(52'428'799 - picture.size(), '\0'));
    const QByteArray jpeg = Encoded("JPEG", QSize(8, 8));
    store("over.jpg", jpeg + QByteArray(52'428'800 - jpeg.size(), '\0'));
    click("limit.bmp");
    EXPECT_EQ(window.heldPicture().size(), QSize(4, 2));
    click("over.jpg");
    // The refused JPEG leaves the held picture, the pane and its 4 × 2 → 186 × 93 fit from
    // limit.bmp in place.
    EXPECT_EQ(window.heldPicture().size(), QSize(4, 2));
    EXPECT_EQ(window.I1->picture().size(), QSize(4, 2));
    EXPECT_EQ(drawn(), QRect(0, 0, 186, 93));
}

// A JPEG cut in half and a BMP header with no pixel data must both be refused. The previous
// picture stays, with 30 × 10 fitted to 186 × 62.
TEST_F(PicturesTest, DamagedAndHostilePicturesAreNotShown) {
    store("good.jpg", Encoded("JPEG", QSize(30, 10)));
    QByteArray truncated = Encoded("JPEG", QSize(64, 64));
    truncated.chop(truncated.size() / 2);
    store("truncated.jpg", truncated);
    store("huge.bmp", HugeBmpHeader());
    click("good.jpg");
    for (const char* name : {"truncated.jpg", "huge.bmp"}) {
        click(name);
        EXPECT_EQ(window.heldPicture().size(), QSize(30, 10)) << name;
        EXPECT_EQ(drawn(), QRect(0, 0, 186, 62)) << name;
    }
    // The scratch copies are gone.
    EXPECT_TRUE(QDir(window.tempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// Display Images toggles its icon key between "" and L28. Turning it off clears the pane and the
// held picture and disables conversion.
TEST_F(PicturesTest, DisplayImagesTurnsPreviewingOffAndOn) {
    store("a.bmp", Encoded("BMP", QSize(4, 4)));
    click("a.bmp");
    window.action("mnuDispIm")->trigger();
    EXPECT_EQ(window.menuImages().getIcon("mnuDispIm"), "");
    EXPECT_TRUE(window.I1->picture().isNull());
    EXPECT_TRUE(window.heldPicture().isNull());
    EXPECT_FALSE(convEnabled());
    click("a.bmp"); // previewing is off
    EXPECT_TRUE(window.heldPicture().isNull());
    EXPECT_FALSE(convEnabled());

    window.action("mnuDispIm")->trigger();
    EXPECT_EQ(window.menuImages().getIcon("mnuDispIm"), "L28");
    EXPECT_TRUE(window.I1->picture().isNull()); // nothing until the next click
    click("a.bmp");
    EXPECT_EQ(window.I1->picture().size(), QSize(4, 4));
    EXPECT_TRUE(convEnabled());
}

// Each Zoom out halves the zoom: seven steps reach 1/128, and the eighth leaves it there. After
// Reset, two Zoom ins make 4 × 186 × 93 = 744 × 372, with the pane frame one pixel higher.
TEST_F(PicturesTest, ZoomResetPanAndThePicturesMenu) {
    store("a.bmp", Encoded("BMP", QSize(100, 50)));
    click("a.bmp");
    for (int i = 0; i < 8; ++i) // the eighth does nothing
        window.action("mnuZoomout")->trigger();
    EXPECT_FLOAT_EQ(window.preview().zoom(), 1.0f / 128);
    window.action("mnuResetPic")->trigger();
    window.action("mnuZoomin")->trigger();
    window.action("mnuZoomin")->trigger();
    EXPECT_EQ(drawn(), QRect(0, 0, 744, 372));
    EXPECT_EQ(window.PF1->height(), 373);

    // A left-button drag of six steps of 3 pixels moves the picture by the last step × 5 × zoom.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(window.I1, &press);
    for (int i = 1; i <= 6; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(50 + 3 * i, 50), QPointF(), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(window.I1, &move);
    }
    // The last step is 3 pixels, so the move is 3 × 5 × 4 = 60 pixels to the right.
    EXPECT_EQ(drawn().topLeft(), QPoint(60, 0));

    window.action("mnuResetPic")->trigger();
    EXPECT_EQ(drawn(), QRect(0, 0, 186, 93));
    EXPECT_FLOAT_EQ(window.preview().zoom(), 1);

    // The window is shown so that releasing the right button over the preview can open the
    // Pictures menu as a popup.
    window.show();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), window.I1->mapToGlobal(QPointF(5, 5)),
                        Qt::RightButton, Qt::NoButton, {});
    QApplication::sendEvent(window.I1, &release);
    EXPECT_EQ(QApplication::activePopupWidget(), window.menu("mnuPictures"));
    window.menu("mnuPictures")->hide();
}

TEST_F(PicturesTest, ConvertToJpegStoresJpegsAndEmptiesThePane) {
    store("a.bmp", Encoded("BMP", QSize(8, 8)));
    store("b.bmp", Encoded("BMP", QSize(6, 4)));
    click("a.bmp");
    ASSERT_TRUE(convEnabled());
    select({"a.bmp", "b.bmp"});
    window.action("mnuConvJpeg")->trigger();
    // The converted JPEGs are listed after the existing items, and the BMPs stay.
    EXPECT_EQ(listed(), (QStringList{"a.bmp", "b.bmp", "a.jpg", "b.jpg"}));
    EXPECT_TRUE(window.I1->picture().isNull());
    // This only bites when the window is shown: the preview must then still be visible.
    EXPECT_TRUE(window.I1->isVisible() || !window.isVisible());
    EXPECT_FALSE(QFileInfo::exists(window.tempFolder() + "zJpeg"));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// The listing order is wide.bmp, small.jpg, notes.txt, and the viewer opens on the selected
// small.jpg. While stopped, a non-picture shows its name line with the F5 hint; while playing, the
// hint is absent. Stepping wraps both ways.
TEST_F(PicturesTest, PlayPicturesShowsTheSelectedItemFullScreenAndSteps) {
    store("wide.bmp", Encoded("BMP", QSize(1600, 400)));
    store("small.jpg", Encoded("JPEG", QSize(64, 32)));
    store("notes.txt", "text");
    select({"small.jpg"});
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QStringList seen;
    WhenModal<Form10>([&](Form10* viewer) {
        EXPECT_EQ(viewer->geometry().size(), screen);
        EXPECT_FALSE(viewer->Timer1->isActive());
        EXPECT_EQ(viewer->Timer1->interval(), 5000);
        seen << QString::number(viewer->picture().width());
        QTest::keyClick(viewer, Qt::Key_PageDown); // notes.txt: its name line over the previous picture
        seen << viewer->nameLine();
        QTest::keyClick(viewer, Qt::Key_PageDown); // wraps to the first
        seen << QString::number(viewer->picture().width());
        QTest::keyClick(viewer, Qt::Key_F5);
        EXPECT_TRUE(viewer->Timer1->isActive());
        QTest::keyClick(viewer, Qt::Key_PageUp); // wraps to the last; no hint while playing
        EXPECT_EQ(viewer->nameLine(), "   notes.txt");
        viewer->Timer1_Timer(); // a tick: the next item, the first
        seen << QString::number(viewer->picture().width());
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    window.runCommand("mnuPlay");
    EXPECT_EQ(seen, (QStringList{"64", "   notes.txt                  Press F5 To Slide Show", "1600", "1600"}));

    // The first session ended on wide.bmp, so PageDown in the second session shows small.jpg, 64
    // wide.
    window.LV1->clearSelection(); // the slide index stays; the window opens stopped and black
    WhenModal<Form10>([&](Form10* viewer) {
        EXPECT_FALSE(viewer->Timer1->isActive());
        EXPECT_TRUE(viewer->picture().isNull());
        QTest::keyClick(viewer, Qt::Key_PageDown);
        EXPECT_EQ(viewer->picture().width(), 64);
        viewer->reject();
    });
    window.runCommand("mnuPlay");
}

// A picture wider than the screen is shrunk to the screen width and centred, while a smaller one
// keeps its size and is centred.
TEST_F(PicturesTest, FullScreenFitZoomAndArrows) {
    store("wide.bmp", Encoded("BMP", QSize(1600, 400)));
    store("a.bmp", Encoded("BMP", QSize(100, 50)));
    select({"wide.bmp"});
    WhenModal<Form10>([&](Form10* viewer) {
        const qreal SW = viewer->width();
        const qreal SH = viewer->height();
        const qreal height = SW * 400 / 1600; // shrunk to the screen's width, centred
        EXPECT_EQ(viewer->drawnRect(), QRectF(0, (SH - height) / 2, SW, height));
        QTest::keyClick(viewer, Qt::Key_PageDown);
        const QRectF centred((SW - 100) / 2, (SH - 50) / 2, 100, 50); // never enlarged
        EXPECT_EQ(viewer->drawnRect(), centred);
        // The keypad plus scales by 1.5 about the screen centre, giving 150 × 75, and the keypad
        // minus undoes it.
        QTest::keyClick(viewer, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(viewer->drawnRect(), QRectF(SW / 2 - 75, SH / 2 - 37.5, 150, 75)); // about the screen centre
        QTest::keyClick(viewer, Qt::Key_Plus);                                       // not on the keypad: nothing
        QTest::keyClick(viewer, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(viewer->drawnRect(), centred);
        QTest::keyClick(viewer, Qt::Key_Left);
        QTest::keyClick(viewer, Qt::Key_Up);
        // Left and Up together shift the drawn rect by +1 horizontally and +0.5 vertically.
        EXPECT_EQ(viewer->drawnRect(), centred.translated(1, 0.5));
        EXPECT_FALSE(viewer->grab().isNull()); // paints
        viewer->accept();
    });
    window.runCommand("mnuPlay");
}

// The Settings dialog opens on the held values. Escape does not close it, OK stores the values and
// writes them to the settings file, and Cancel stores nothing.
TEST_F(PicturesTest, SettingsOpenOnTheHeldValuesAndOkReplacesBadBoxes) {
    WhenModal<Form9>([&](Form9* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Settings");
        EXPECT_EQ(dialog->LabPer->text(), "80");
        EXPECT_FALSE(dialog->Check2->isChecked());
        EXPECT_FALSE(dialog->Text1->isEnabled());
        EXPECT_EQ(dialog->Text1->text(), "700");
        EXPECT_EQ(dialog->Text2->text(), "5000");
        dialog->Slider1->setValue(90);
        EXPECT_EQ(dialog->LabPer->text(), "90%");
        QTest::keyClick(dialog, Qt::Key_Escape); // does not close
        EXPECT_TRUE(dialog->isVisible());
        dialog->Check2->setChecked(true);
        EXPECT_TRUE(dialog->Text1->isEnabled());
        dialog->Text1->setText("200");
        dialog->Text2->setText("abc");
        dialog->Check1->setChecked(true);
        dialog->Command1->click();
    });
    window.runCommand("mnuSets");
    // An entry of "abc" for the interval is held and written as 1.
    EXPECT_EQ(window.settings().JpegQua, 90);
    EXPECT_TRUE(window.settings().Delete);
    EXPECT_EQ(window.settings().MaxStorage, 200);
    EXPECT_EQ(window.settings().PlayInterval, 1);
    const QString sets = window.settingsFile();
    EXPECT_EQ(ReadValue("Sets", "MaxStorage", "", sets), "200");
    EXPECT_EQ(ReadValue("Sets", "PlayInterval", "", sets), "1");
    EXPECT_EQ(ReadValue("Sets", "Delete", "", sets), "1");
    EXPECT_EQ(ReadValue("Sets", "JpegQua", "", sets), "90");

    WhenModal<Form9>([&](Form9* dialog) {
        EXPECT_EQ(dialog->LabPer->text(), "90");
        EXPECT_TRUE(dialog->Text1->isEnabled());
        dialog->Check2->setChecked(false);
        dialog->Text2->setText("-5");
        dialog->Command2->click();
    });
    window.runCommand("mnuSets");
    // The Cancel with Check2 cleared and "-5" typed left both the held and the written values
    // unchanged.
    EXPECT_EQ(window.settings().MaxStorage, 200);
    EXPECT_EQ(ReadValue("Sets", "PlayInterval", "", sets), "1");

    WhenModal<Form9>([&](Form9* dialog) {
        dialog->Check2->setChecked(false);
        dialog->Text2->setText("2500 ms");
        dialog->Command1->click();
    });
    window.runCommand("mnuSets");
    // Clearing Check2 stores 0 for MaxStorage.
    EXPECT_EQ(window.settings().MaxStorage, 0);
    EXPECT_EQ(window.settings().PlayInterval, 2500);
    EXPECT_EQ(ReadValue("Sets", "MaxStorage", "", sets), "0");
    // The held interval is 2500, while the file keeps the text exactly as typed.
    EXPECT_EQ(ReadValue("Sets", "PlayInterval", "", sets), "2500 ms");

    int interval = 0; // the viewer takes the interval as it opens
    WhenModal<Form10>([&](Form10* viewer) {
        interval = viewer->Timer1->interval();
        viewer->reject();
    });
    window.runCommand("mnuPlay");
    EXPECT_EQ(interval, 2500);
}

} // namespace
