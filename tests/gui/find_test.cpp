// Find and the list's thumbnails.
#include "WindowFixture.h"

#include "shell/ui/FindWindow.h"
#include "store/Container.h"
#include "store/Settings.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QTest>
#include <QTreeView>

namespace {

class FindTest : public WindowTest {
protected:
    // Opens a container of `count` files in "Kistana\\Many" besides `children`: enough for the window to be still
    // reading their names in the background when the test goes on.
    QString openLarge(const QString& name, const QStringList& children, int count) {
        const QString file = path(name);
        MakeContainer(file);
        for (const QString& child : children)
            addChild(file, child);
        addChild(file, "Kistana\\Many");
        {
            Batch batch(file);
            for (int i = 0; i < count; ++i)
                addChild(file, QString("Kistana\\Many\\f%1.txt").arg(i, 5, 10, QChar('0')));
        }
        window.OpenComputer(file);
        return file;
    }
    void find(const QString& part) {
        prompts.texts = {part};
        window.action("mnuFind")->trigger();
    }
    // The results window's rows as "name|folder".
    QStringList results() const {
        const QAbstractItemModel* model = window.findWindow()->List->model();
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString() + "|" + model->index(row, 1).data().toString();
        return rows;
    }
};

TEST_F(FindTest, ListsEveryMatchWithItsFolderAndGoesToTheOneOpened) {
    openContainer({"Kistana\\Zeta", "Kistana\\Zeta\\Été.txt", "Kistana\\a.txt", "Kistana\\Alpha",
                   "Kistana\\Alpha\\b.txt", "Kistana\\Alpha\\summer été.jpg"});
    prompts.texts = {"ÉTÉ"};
    window.action("mnuFind")->trigger();
    ASSERT_NE(window.findWindow(), nullptr);
    EXPECT_TRUE(window.findWindow()->isVisible());
    EXPECT_EQ(results(), (QStringList{"Été.txt|Kistana\\Zeta", "summer été.jpg|Kistana\\Alpha"}));
    EXPECT_EQ(window.findWindow()->Summary->text(), "2 items found for \"ÉTÉ\".");

    QTreeView* list = window.findWindow()->List;
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(window.Text1->text(), "Kistana\\Alpha");
    EXPECT_EQ(listed(), (QStringList{"b.txt", "summer été.jpg"}));
    EXPECT_EQ(window.LV1->selectedTexts(), QStringList{"summer été.jpg"});

    // A cancelled question searches nothing; the last results stay.
    window.action("mnuFind")->trigger();
    EXPECT_EQ(results().size(), 2);
}

// The names are read in the background from the opening on: a command meanwhile pauses the reading and its changes
// are found; Defragment, which makes the container anew, throws the reading away, and so does closing it.
TEST_F(FindTest, CommandsWhileTheNamesAreReadAreFound) {
    const QString file = openLarge("c.kst", {"Kistana\\Zeta", "Kistana\\Zeta\\Été.txt", "Kistana\\a.txt"}, 17000);
    window.runExclusive("Rename", [&] {
        RenameChild("Kistana\\Zeta", "Kistana\\Zeta\\Été.txt", "Kistana\\Zeta\\summer.txt", file);
        RemoveChild("Kistana\\Many", "Kistana\\Many\\f16999.txt", file);
        addChild(file, "Kistana\\été new.txt");
    });
    find("été");
    EXPECT_EQ(results(), QStringList{"été new.txt|Kistana"});
    find("f1699");
    EXPECT_EQ(results().size(), 9);

    window.mnuClose();
    openLarge("d.kst", {"Kistana\\Zeta", "Kistana\\Zeta\\Été.txt"}, 17000);
    window.action("mnuDefrag")->trigger();
    find("été");
    EXPECT_EQ(results(), QStringList{"Été.txt|Kistana\\Zeta"});
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// Closing the container while its names are read lets go of it at once: it is locked, and the next container's
// Find knows nothing of it.
TEST_F(FindTest, ClosingWhileTheNamesAreReadLocksTheContainer) {
    const QString file = openLarge("big.kst", {"Kistana\\old.txt"}, 17000);
    window.mnuClose();
    EXPECT_FALSE(OpensAsContainer(file));
    openContainer({"Kistana\\new.txt"});
    find(".txt");
    EXPECT_EQ(results(), QStringList{"new.txt|Kistana"});
}

class ThumbnailsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        file = openContainer();
        QApplication::processEvents(); // the settings are read once the window is up
    }
    void store(const QString& name, const QByteArray& bytes) {
        const QString item = "Kistana\\" + name;
        ASSERT_TRUE(StoreFile(writeFile("in/" + name, bytes), item, file).ok());
        addChild(file, item, "File");
    }
    int row(const QString& name) const { return int(listed().indexOf(name)); }
    bool thumbnailed(const QString& name) const { return window.LV1->folder().hasThumbnail(row(name)); }
    // Lets the events run until `name` has its thumbnail, or for five seconds.
    bool waitForThumbnail(const QString& name) {
        const QDeadlineTimer deadline(5000);
        while (!thumbnailed(name) && !deadline.hasExpired())
            QTest::qWait(10);
        return thumbnailed(name);
    }

    QString file;
};

QByteArray Jpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

TEST_F(ThumbnailsTest, OffByDefaultAndKeptInTheSettingsFile) {
    EXPECT_FALSE(window.settings().Thumbnails);
    EXPECT_FALSE(window.action("mnuThumbs")->isChecked());
    window.action("mnuThumbs")->trigger();
    EXPECT_TRUE(window.action("mnuThumbs")->isChecked());
    EXPECT_TRUE(ReadSettings(window.settingsFile()).Thumbnails);
    window.action("mnuThumbs")->trigger();
    EXPECT_FALSE(ReadSettings(window.settingsFile()).Thumbnails);
}

// The damaged picture comes first, so it has been tried once the sound one's thumbnail is there.
TEST_F(ThumbnailsTest, PicturesGetThumbnailsADamagedOneKeepsItsPicture) {
    const QByteArray photo = Jpeg(QSize(320, 200));
    store("broken.jpg", photo.left(photo.size() / 2));
    store("notes.txt", "not a picture");
    store("photo.jpg", photo);
    window.LoadLV("Kistana");
    window.action("mnuThumbs")->trigger();

    ASSERT_TRUE(waitForThumbnail("photo.jpg"));
    EXPECT_FALSE(thumbnailed("broken.jpg"));
    EXPECT_FALSE(thumbnailed("notes.txt"));
    const QIcon shown = window.LV1->model()->index(row("photo.jpg"), 0).data(Qt::DecorationRole).value<QIcon>();
    // 64 × 40 in the middle of a clear square.
    const QImage square = shown.pixmap(64).toImage();
    EXPECT_EQ(square.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(square.pixel(32, 12)), 255);
    EXPECT_EQ(qAlpha(square.pixel(32, 11)), 0);
    // Made in memory: not even the private temporary folder saw the bytes.
    EXPECT_TRUE(QDir(window.tempFolder()).isEmpty());

    window.action("mnuThumbs")->trigger();
    EXPECT_FALSE(thumbnailed("photo.jpg"));
}

// Only the pictures on screen and a screen around them are made and kept, so a large folder costs a few screens.
TEST_F(ThumbnailsTest, FollowTheScreen) {
    const QByteArray tiny = Jpeg(QSize(8, 8));
    {
        Batch batch(file);
        for (int i = 0; i < 300; ++i)
            store(QString("p%1.jpg").arg(i, 3, 10, QChar('0')), tiny);
    }
    window.resize(800, 600);
    window.show();
    window.LoadLV("Kistana");
    window.action("mnuThumbs")->trigger();
    ASSERT_TRUE(waitForThumbnail("p000.jpg"));
    EXPECT_FALSE(thumbnailed("p299.jpg"));

    window.LV1->scrollToBottom();
    ASSERT_TRUE(waitForThumbnail("p299.jpg"));
    EXPECT_FALSE(thumbnailed("p000.jpg"));
}

} // namespace
