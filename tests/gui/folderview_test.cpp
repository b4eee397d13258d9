// The folder view: pictures by kind, filling the list, Go and Up, New Folder and Insert 200 Folder.
#include "GuiSupport.h"
#include "WindowFixture.h"

#include "store/UserPassword.h"
#include "store/ui/Form4.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// GetIcon picks a picture from the text after the last dot, ignoring case. A name without a dot is
// matched whole, a trailing dot leaves an empty extension that counts as an other file, and an
// empty name gets no picture.
TEST(GetIconTest, PictureByExtension) {
    const std::pair<const char*, int> rows[] = {
        {"Photo.JPG", kPicture},   {"a.bmp", kPicture},      {"a.gif", kPicture},        {"a.jpeg", kPicture},
        {"notes.txt", kText},      {"a.zip", kArchive},      {"a.rar", kArchive},        {"a.cab", kArchive},
        {"a.avi", kVideo},         {"a.mpeg", kVideo},       {"a.dat", kVideo},          {"a.wmv", kVideo},
        {"a.mpg", kVideo},         {"a.wav", kSound},        {"a.mp3", kSound},          {"a.rm", kSound},
        {"a.mp4", kSound},         {"a.wma", kSound},        {"a.MIDI", kSound},         {"a.mid", kSound},
        {"a.mp2", kSound},         {"a.dll", kLibrary},      {"a.ocx", kLibrary},        {"a.Db", kLibrary},
        {"a.exe", kProgram},       {"a.bat", kProgram},      {"Jane.pb", kAddressCard},  {"report.pdf", kOtherFile},
        {"archive.tar.gz", kOtherFile},
        {"readme", kOtherFile}, // a name without a dot is its own extension
        {"pb", kAddressCard},   {"TXT", kText},
        {"trailing.", kOtherFile}, // an empty extension is just another kind
        {"", kNoPicture},
    };
    for (const auto& [name, picture] : rows)
        EXPECT_EQ(GetIcon(QString::fromUtf8(name)), picture) << name;
}

using FolderViewTest = WindowTest;

// The list keeps the stored child-list order instead of sorting. Folders directly under the root
// show the hard-disk picture, while deeper folders show the folder picture.
TEST_F(FolderViewTest, ListsEntriesInChildListOrderWithTheirPictures) {
    const QString file = openContainer({"Kistana\\Zeta", "Kistana\\b.txt", "Kistana\\Alpha", "Kistana\\Photo.JPG",
                                        "Kistana\\Zeta\\Inner", "Kistana\\Zeta\\x.exe"});
    addChild(file, "Kistana\\Zeta\\pb", "File");
    go("Kistana");
    EXPECT_EQ(listed(), (QStringList{"Zeta", "b.txt", "Alpha", "Photo.JPG"}));
    EXPECT_EQ(pictures(), (QList<int>{kHardDisk, kText, kHardDisk, kPicture}));
    go("Kistana\\Zeta");
    EXPECT_EQ(listed(), (QStringList{"Inner", "x.exe", "pb"}));
    EXPECT_EQ(pictures(), (QList<int>{kFolder, kProgram, kAddressCard}));
}

TEST_F(FolderViewTest, StopsAtTheFirstEmptyPath) {
    const QString file = openContainer({"Kistana\\a.txt"});
    // A child with an empty path ends the listing, so b.txt, added after it, is never shown.
    AddChild("Kistana", "", "File", file);
    addChild(file, "Kistana\\b.txt");
    go("Kistana");
    EXPECT_EQ(listed(), QStringList{"a.txt"});
}

// a( and aüü share one child list: each folder shows its own children only.
TEST_F(FolderViewTest, FoldersSharingOneListShowTheirOwnChildren) {
    // Each folder's view must hold only the children whose paths lie under that folder.
    openContainer({"Kistana\\a(", "Kistana\\aüü", "Kistana\\a(\\one.txt", "Kistana\\aüü\\two.txt"});
    go("Kistana\\a(");
    EXPECT_EQ(listed(), QStringList{"one.txt"});
    go("Kistana\\aüü");
    EXPECT_EQ(listed(), QStringList{"two.txt"});
}

// Each row sets the path box and runs Up (Command2) or Go (Command6). Go drops a trailing
// backslash and corrects each stored level to its stored case, and it keeps an unknown tail as
// typed. Up removes the last level.
TEST_F(FolderViewTest, GoAndUp) {
    struct Row {
        const char* name;
        const char* start;  // path box before the action
        bool up;            // Up, else Go (Enter in the path box)
        const char* after;  // path box after
        QStringList listed; // the list after
        QList<int> shown;   // its pictures
    };
    const Row rows[] = {
        {"go into a folder", "Kistana\\Docs", false, "Kistana\\Docs", {"Letters", "cv.txt"}, {kFolder, kText}},
        {"go with a trailing backslash", "Kistana\\Docs\\", false, "Kistana\\Docs", {"Letters", "cv.txt"}, {}},
        {"go nowhere", "Kistana\\Nowhere", false, "Kistana\\Nowhere", {}, {}},
        {"go to the root in lower case", "kistana", false, "Kistana", {"Docs", "top.txt"}, {kHardDisk, kText}},
        {"go in another case", "KISTANA\\docs\\letters", false, "Kistana\\Docs\\Letters", {"l.txt"}, {kText}},
        {"go past the stored levels", "kistana\\docs\\nowhere", false, "Kistana\\Docs\\nowhere", {}, {}},
        {"up to the root", "Kistana\\Docs", true, "Kistana", {"Docs", "top.txt"}, {kHardDisk, kText}},
        {"up two levels", "Kistana\\Docs\\Letters", true, "Kistana\\Docs", {"Letters", "cv.txt"}, {}},
        {"up without a backslash", "Docs", true, "Docs", {"odd.txt"}, {}},
    };
    const QString file = openContainer({"Kistana\\Docs", "Kistana\\top.txt", "Kistana\\Docs\\Letters",
                                        "Kistana\\Docs\\cv.txt", "Kistana\\Docs\\Letters\\l.txt"});
    // A root-level folder named Docs gives the row "up without a backslash" something to list: the
    // path stays "Docs" and its child is shown.
    AddChild("Docs", "Docs\\odd.txt", "File", file);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list is cleared first, so each row sees only its own reload.
        window.LV1->clear();
        window.Text1->setText(QString::fromUtf8(row.start));
        window.runCommand(row.up ? "Command2" : "Command6");
        EXPECT_EQ(window.Text1->text(), QString::fromUtf8(row.after));
        EXPECT_EQ(listed(), row.listed);
        if (!row.shown.isEmpty()) {
            EXPECT_EQ(pictures(), row.shown);
        }
    }
}

// At the root, Up only clears the preview picture. b.txt, added after opening, is not listed,
// which shows that no reload happened.
TEST_F(FolderViewTest, UpAtTheRootOnlyClearsThePreview) {
    const QString file = openContainer({"Kistana\\a.txt"});
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    window.I1->setPixmap(picture);
    addChild(file, "Kistana\\b.txt");
    window.runCommand("Command2");
    EXPECT_TRUE(window.I1->pixmap().isNull());
    EXPECT_EQ(listed(), QStringList{"a.txt"}); // not reloaded
}

TEST_F(FolderViewTest, WithNoContainerGoAndUpDoNothing) {
    for (const char* command : {"Command6", "Command2"}) {
        window.Text1->setText("Kistana\\Docs");
        window.runCommand(command);
        EXPECT_EQ(window.Text1->text(), "Kistana\\Docs") << command;
        EXPECT_EQ(window.LV1->count(), 0) << command;
    }
}

// The password is changed after opening, so the next Go must ask for it. WhenModal is set up
// before Go so the password form is answered once it opens.
TEST_F(FolderViewTest, AWrongEnteredPasswordAsksBeforeListing) {
    const QString file = openContainer({"Kistana\\a.txt"});
    ASSERT_TRUE(WriteUserPassword("pw", file).ok()); // changed behind the window's back
    addChild(file, "Kistana\\b.txt");
    auto goAnswering = [this](const QString& typed) {
        WhenModal<Form4>([typed](Form4* prompt) {
            prompt->Text1->setText(typed);
            prompt->Command2_Click();
        });
        go("Kistana");
    };
    goAnswering("nope");
    EXPECT_EQ(listed(), QStringList{"a.txt"}); // refused: the list stays as it was
    goAnswering("pw");
    EXPECT_EQ(listed(), (QStringList{"a.txt", "b.txt"}));
}

// Return in the path box goes to the folder. In the list, Return, keypad Enter and a real
// double-click each emit DblClick once. Backspace goes up one level.
TEST_F(FolderViewTest, KeysOfThePathBoxAndTheList) {
    openContainer({"Kistana\\Docs", "Kistana\\Docs\\cv.txt"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Text1->setText("Kistana\\Docs");
    QTest::keyClick(window.Text1, Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList{"cv.txt"});

    QSignalSpy opened(window.LV1, &FileList::DblClick);
    window.LV1->setCurrentIndex(window.LV1->model()->index(0, 0));
    QTest::keyClick(window.LV1, Qt::Key_Return);
    QTest::keyClick(window.LV1, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents(); // lays the list out
    const QPoint item = window.LV1->visualRect(window.LV1->model()->index(0, 0)).center();
    // Through the window, so the double-click comes as from the desktop (press, release, press, double-click).
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, window.LV1->viewport()->mapTo(&window, item));
    EXPECT_EQ(opened.count(), 3); // Enter opens exactly as a double-click does

    QTest::keyClick(window.LV1, Qt::Key_Backspace);
    EXPECT_EQ(window.Text1->text(), "Kistana");
    EXPECT_EQ(listed(), QStringList{"Docs"});
}

// Each row opens a fresh container, runs New Folder once per answer, then closes and deletes it so
// that rows do not share state. A taken name, even in another case, is skipped without an error.
// Leading spaces are kept as part of the name.
TEST_F(FolderViewTest, NewFolder) {
    struct Row {
        const char* name;
        std::deque<QString> answers; // one New Folder per answer
        QStringList listed;          // the folder's items afterwards
        QStringList errors;
    };
    const Row rows[] = {
        {"cancelled or empty", {""}, {"report.txt"}, {}},
        {"the default twice", {"New Folder", "New Folder"}, {"report.txt", "New Folder"}, {}},
        {"a taken name in another case", {"REPORT.TXT"}, {"report.txt"}, {}},
        {"leading spaces make another name", {"  Trip", "Trip"}, {"report.txt", "  Trip", "Trip"}, {}},
        {"a backslash", {"a\\b"}, {"report.txt"}, {"New Folder|A folder name cannot contain a backslash (\\)."}},
        {"blank", {"   "}, {"report.txt"}, {"New Folder|A folder name cannot be blank."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = openContainer({"Kistana\\Docs", "Kistana\\Docs\\report.txt"});
        go("Kistana\\Docs");
        prompts.texts = row.answers;
        prompts.errors.clear();
        for (size_t i = 0; i < row.answers.size(); ++i)
            window.runCommand("Command1");
        EXPECT_EQ(listed(), row.listed);
        EXPECT_EQ(prompts.errors, row.errors);
        QStringList paths, types;
        ListChildren("Kistana", paths, types, file);
        // The container root still holds only Docs, so no folder was filed anywhere else.
        EXPECT_EQ(paths, QStringList{"Kistana\\Docs"}); // nothing filed out of sight
        window.mnuClose();
        QFile::remove(file);
    }
}

// Whether a name is taken is the store's to say: the list may still show an item that is gone, or not show one yet.
TEST_F(FolderViewTest, NewFolderAsksTheStoreWhetherANameIsTaken) {
    // The store no longer has Old but has New, while the list still shows Old and not New. "old"
    // is therefore created and "new" is refused, and the reload then shows the store's view.
    const QString file = openContainer({"Kistana\\Old"});
    RemoveChild("Kistana", "Kistana\\Old", file);
    addChild(file, "Kistana\\New");
    prompts.texts = {"old", "new"};
    window.runCommand("Command1");
    window.runCommand("Command1");
    EXPECT_EQ(listed(), (QStringList{"New", "old"}));
}

// Without an answer the command is cancelled, so b.txt stays unlisted.
TEST_F(FolderViewTest, CancelledNewFolderDoesNotReload) {
    const QString file = openContainer({"Kistana\\a.txt"});
    addChild(file, "Kistana\\b.txt");
    window.runCommand("Command1"); // no scripted answer: cancelled
    EXPECT_EQ(listed(), QStringList{"a.txt"});
}

// Insert 200 Folder adds folders 1 through 200 after the existing 7 and skips the taken name. That
// gives 1 + 199 = 200 rows, and a second run finds every name taken and adds nothing.
TEST_F(FolderViewTest, InsertTwoHundredFolders) {
    openContainer({"Kistana\\7"});
    window.runCommand("mnuIns");
    ASSERT_EQ(window.LV1->count(), 200);
    EXPECT_EQ(window.LV1->text(0), "7");
    EXPECT_EQ(window.LV1->text(1), "1");
    EXPECT_EQ(window.LV1->text(199), "200");
    window.runCommand("mnuIns");
    EXPECT_EQ(window.LV1->count(), 200);
}

} // namespace
