/*
 * GUI tests for bringing files into the container and taking them out: adding through a file
 * dialog, dropping from the desktop, importing a folder, exporting a selection and opening an
 * entry by double-click. They also check that each of these does nothing while no container is
 * open. Dialog answers come from the scripted `prompts`, and FilesTest adds a drop simulation and
 * a row-selection helper.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace {

class FilesTest : public WindowTest {
protected:
    // Drops `paths` onto the file list as the desktop's file manager does: the drag enters, then drops.
    void drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        // Both events go to the viewport, where the list view receives its drag and drop events.
        // The enter event comes first so that the drop is taken.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.LV1->viewport(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.LV1->viewport(), &event);
    }
    void select(const QStringList& texts) {
        window.LV1->clearSelection();
        for (int row = 0; row < window.LV1->count(); ++row) {
            if (texts.contains(window.LV1->text(row)))
                window.LV1->selectionModel()->select(window.LV1->model()->index(row, 0), QItemSelectionModel::Select);
        }
    }
};

TEST_F(FilesTest, AddDropImportThenExportRoundTrip) {
    openContainer();
    prompts.files = {writeFile("in/report.txt", "report")};
    window.runCommand("Command3");
    // One drop carries two files and a folder, and each becomes its own entry in the order
    // dropped.
    drop({writeFile("in/b.bin", Pattern(1000)), writeFile("tree/Photos/a.jpg", "jpg"), path("tree/Photos")});
    writeFile("tree2/Music/Live/song.mp3", "mp3");
    prompts.folders = {path("tree2/Music")};
    window.runCommand("mnuImport");
    EXPECT_EQ(listed(), (QStringList{"report.txt", "b.bin", "a.jpg", "Photos", "Music"}));

    select({"report.txt", "Music", "b.bin"});
    prompts.folders = {path("out")};
    QDir().mkpath(path("out"));
    // Command10 exports only the selected items. Music is written with its whole subtree, and the
    // unselected a.jpg is not written at all.
    window.runCommand("Command10");
    EXPECT_EQ(ReadAll(path("out/report.txt")), "report");
    EXPECT_TRUE(ReadAll(path("out/b.bin")) == Pattern(1000));
    EXPECT_EQ(ReadAll(path("out/Music/Live/song.mp3")), "mp3");
    EXPECT_FALSE(QFile::exists(path("out/a.jpg")));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// A double-click on a folder enters it. On a file, the stored bytes are extracted into the
// window's temporary folder and that path is handed to the desktop.
TEST_F(FilesTest, DoubleClickEntersFoldersAndHandsFilesToTheDesktop) {
    const QString file = openContainer({"Kistana\\Docs"});
    StoreFile(writeFile("a.txt", "stored text"), "Kistana\\Docs\\a.txt", file);
    addChild(file, "Kistana\\Docs\\a.txt");
    select({"Docs"});
    window.LV1->setCurrentIndex(window.LV1->model()->index(0, 0));
    emit window.LV1->DblClick();
    EXPECT_EQ(window.Text1->text(), "Kistana\\Docs");
    EXPECT_EQ(listed(), QStringList{"a.txt"});

    select({"a.txt"});
    emit window.LV1->DblClick();
    ASSERT_EQ(desktop.opened, QStringList{window.tempFolder() + "a.txt"});
    EXPECT_EQ(ReadAll(desktop.opened[0]), "stored text");
    // Under Qt's permission flags, this mask covers the group and other bits, so the extracted
    // copy must grant neither any access.
    EXPECT_EQ(QFile::permissions(desktop.opened[0]) & 0x0077, 0);
}

// Without a container, none of these commands consumes a scripted answer: the one prepared file is
// still waiting.
TEST_F(FilesTest, FileCommandsDoNothingWithoutAContainer) {
    prompts.files = {writeFile("a.txt", "a")};
    prompts.folders = {path(".")};
    for (const char* command : {"Command3", "mnuImport", "Command10"})
        window.runCommand(command);
    drop({path("a.txt")});
    emit window.LV1->DblClick();
    EXPECT_EQ(prompts.files.size(), 1u); // no dialog was shown
    EXPECT_TRUE(desktop.opened.isEmpty());
}

} // namespace
