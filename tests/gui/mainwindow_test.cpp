// The main window: layout, toolbar, menus and their pictures, the Edit menu over the list, the command guard,
// the About box.
#include "GuiSupport.h"
#include "WindowFixture.h"

#include "BuildInfo.h"
#include "platform/ui/MenuImages.h"
#include "shell/Readme.h"
#include "shell/ui/Form7.h"
#include "shell/ui/Module1.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

class ThemeEnvironment : public ::testing::Environment {
    void SetUp() override { PrepareIconTheme(); }
};
const auto* const kTheme = ::testing::AddGlobalTestEnvironment(new ThemeEnvironment);

class MainWindowTest : public WindowTest {
protected:
    void showActive() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// The table follows fixed rules: Label1 and Text1 are W − 18 wide (744 → 726, 233 → 215) and
// Label1 is H − 98 high (476 → 378); LV1 is W − 234 wide (744 → 510) and H − 102 high (476 → 374);
// Line2 sits at x = W − 212 (744 → 532, 10 → −202) with Line1 one pixel right of it; PF1 sits at x
// = W − 203. When a rule gives a negative size, the control keeps the size from the row before.
TEST_F(MainWindowTest, LayoutFollowsTheInnerSize) {
    // W and H are the inner area's width and height. Each rect is the geometry expected for the
    // control of the same name at that size.
    struct Row {
        int W, H;
        QRect label1, text1, lv1, line2, line1, pf1;
    };
    // In order: each row starts from the sizes the one before left.
    const Row rows[] = {
        {744, 476, {8, 72, 726, 378}, {8, 48, 726, 19}, {10, 74, 510, 374}, {532, 80, 1, 367}, {533, 80, 1, 367},
         {541, 80, 187, 147}},
        // Narrower than 234: the list keeps its last width.
        {233, 300, {8, 72, 215, 202}, {8, 48, 215, 19}, {10, 74, 510, 198}, {21, 80, 1, 191}, {22, 80, 1, 191},
         {30, 80, 187, 147}},
        // Below 18 wide and 98 high: the path box and the panel keep theirs too; the lines shrink to nothing.
        {10, 90, {8, 72, 215, 202}, {8, 48, 215, 19}, {10, 74, 510, 198}, {-202, 80, 1, 0}, {-201, 80, 1, 0},
         {-193, 80, 187, 147}},
        {18, 98, {8, 72, 0, 0}, {8, 48, 0, 19}, {10, 74, 510, 198}, {-194, 80, 1, 0}, {-193, 80, 1, 0},
         {-185, 80, 187, 147}},
        // Restored: every control is back where the rules put it.
        {744, 476, {8, 72, 726, 378}, {8, 48, 726, 19}, {10, 74, 510, 374}, {532, 80, 1, 367}, {533, 80, 1, 367},
         {541, 80, 187, 147}},
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.W << " x " << row.H);
        // The inner area is sized directly: a whole window cannot be made this small.
        window.centralWidget()->resize(row.W, row.H);
        EXPECT_EQ(window.Label1->geometry(), row.label1);
        EXPECT_EQ(window.Text1->geometry(), row.text1);
        EXPECT_EQ(window.LV1->geometry(), row.lv1);
        EXPECT_EQ(window.Line2->geometry(), row.line2);
        EXPECT_EQ(window.Line1->geometry(), row.line1);
        EXPECT_EQ(window.PF1->geometry(), row.pf1);
        // The toolbar always spans the full inner width in a 40-pixel strip at the top, and the
        // status bar takes the bottom 25 pixels, so at H = 476 it starts at y = 451.
        EXPECT_EQ(window.Toolbar1->geometry(), QRect(0, 0, row.W, 40));
        EXPECT_EQ(window.SB1->geometry(), QRect(0, row.H - 25, row.W, 25));
    }
}

// The buttons carry the tags "1" to "17" in order, except the second-to-last separator, whose tag
// is empty. The dispatch test relies on these tags.
TEST_F(MainWindowTest, ToolbarButtons) {
    struct Row {
        const char* tag;
        const char* tooltip; // none: a separator
        // This is an index passed to IL1.picture(), and it is compared against the button's icon.
        int picture;         // of IL1
    };
    const Row rows[] = {
        {"1", "New Computer", 11}, {"2", "Open Computer", 12},
        {"3", "New Folder", 13},   {"4", "Up", 14},
        {"5", nullptr, 0},         {"6", "Add File", 15},
        {"7", "Export", 29},       {"8", nullptr, 0},
        {"9", "Set Password", 17}, {"10", "Set Program Access", 18},
        {"11", nullptr, 0},        {"12", "Cut", 19},
        {"13", "Copy", 20},        {"14", "Paste", 21},
        {"15", "Delete", 22},      {"", nullptr, 0},
        {"17", "Format", 25},
    };
    const QList<QAction*> buttons = window.Toolbar1->actions();
    ASSERT_EQ(buttons.size(), 17);
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i + 1);
        const Row& row = rows[i];
        EXPECT_EQ(buttons[i]->data().toString(), row.tag);
        // A row with no tooltip must be a separator, and every row with a tooltip must be a real
        // button.
        EXPECT_EQ(buttons[i]->isSeparator(), row.tooltip == nullptr);
        if (!row.tooltip)
            continue;
        EXPECT_EQ(buttons[i]->toolTip(), row.tooltip);
        EXPECT_FALSE(buttons[i]->icon().isNull());
        // The icons' theme names are compared rather than their pixels, so the check holds
        // whatever the theme draws.
        EXPECT_EQ(buttons[i]->icon().name(), window.IL1.picture(row.picture).name());
    }
}

// Each named picture constant must resolve to a non-null icon, and the counts pin down the sizes
// of both image lists.
TEST_F(MainWindowTest, ListPicturesComeFromTheTheme) {
    for (int picture : {kHardDisk, kFolder, kPicture, kText, kOtherFile, kArchive, kVideo, kSound, kLibrary,
                        kProgram, kAddressCard})
        EXPECT_FALSE(window.IL1.picture(picture).isNull()) << picture;
    EXPECT_EQ(window.IL1.count(), 29);
    EXPECT_EQ(window.IL2.count(), 68);
}

TEST_F(MainWindowTest, ToolbarDispatchesOnTheTag) {
    openContainer({"Kistana\\Docs"});
    go("Kistana\\Docs");
    // Emitting actionTriggered directly runs the toolbar's dispatch on the data tag without real
    // mouse input. Every action with a matching tag fires.
    auto click = [this](const QString& tag) {
        for (QAction* button : window.Toolbar1->actions())
            if (button->data().toString() == tag)
                emit window.Toolbar1->actionTriggered(button);
    };
    // This is the name that New Folder asks for; listed() then shows it in Kistana\Docs.
    prompts.texts = {"Made"};
    click("3");
    EXPECT_EQ(listed(), QStringList{"Made"});
    // Separators must do nothing: the Up that follows must still start from Kistana\Docs and end
    // at Kistana.
    for (const char* separator : {"5", "8", "11", ""})
        click(separator);
    click("4");
    EXPECT_EQ(window.Text1->text(), "Kistana");
    click("6"); // Add File has no handler yet: nothing is asked
    EXPECT_TRUE(prompts.errors.isEmpty());
}

// The test checks each named entry's caption, shortcut, state and picture key, and then checks
// that the real menu bar holds the same menus and entries in the same order.
TEST_F(MainWindowTest, MenuBar) {
    struct Row {
        const char* menu;
        const char* name; // nullptr: a separator
        const char* caption;
        QKeySequence shortcut;
        const char* key; // picture key
        // A hidden entry is also expected to be disabled.
        char start;      // 'e' enabled, 'd' disabled, 'h' hidden
    };
    // This builds a Ctrl + key shortcut.
    const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };
    const Row rows[] = {
        {"mnuFile", "mnuAddFile", "Add File", {}, "L44", 'e'},
        {"mnuFile", "mnuImport", "Import", {}, "L45", 'e'},
        {"mnuFile", "mnuExport", "Export", ctrl(Qt::Key_E), "L46", 'e'},
        {"mnuFile", nullptr, "", {}, "", 'e'},
        {"mnuFile", "mnuNew", "New Computer", {}, "L47", 'e'},
        {"mnuFile", "mnuOpen", "Open Computer", ctrl(Qt::Key_O), "L48", 'e'},
        {"mnuFile", "mnuClose", "Close Computer", {}, "L49", 'e'},
        {"mnuFile", nullptr, "", {}, "", 'e'},
        {"mnuFile", "mnuExit", "Exit", {}, "L9", 'e'},
        {"mnuEdit", "mnuNewFolder", "New Folder", {}, "L50", 'e'},
        {"mnuEdit", nullptr, "", {}, "", 'e'},
        {"mnuEdit", "mnuCut", "Cut", ctrl(Qt::Key_X), "L51", 'e'},
        {"mnuEdit", "mnuCopy", "Copy", ctrl(Qt::Key_C), "L52", 'e'},
        {"mnuEdit", "mnuPaste", "Paste", ctrl(Qt::Key_V), "L53", 'e'},
        {"mnuEdit", "mnuPasteWin", "Paste from windows", ctrl(Qt::Key_Z), "L54", 'e'},
        {"mnuEdit", nullptr, "", {}, "", 'e'},
        {"mnuEdit", "mnuDelete", "Delete", QKeySequence(Qt::Key_Delete), "L9", 'e'},
        {"mnuEdit", nullptr, "", {}, "", 'e'},
        {"mnuEdit", "mnuSelectAll", "Select All", ctrl(Qt::Key_A), "L55", 'e'},
        {"mnuEdit", "mnuProp", "Properties", {}, "L56", 'e'},
        {"mnuEdit", nullptr, "", {}, "", 'e'},
        {"mnuEdit", "mnuFind", "Find...", ctrl(Qt::Key_F), "", 'e'},
        {"mnuView", "mnuThumbs", "Thumbnails", {}, "", 'e'},
        {"mnuPictures", "mnuZoomin", "Zoom in", ctrl(Qt::Key_I), "L57", 'e'},
        {"mnuPictures", "mnuZoomout", "Zoom out", ctrl(Qt::Key_U), "L58", 'e'},
        {"mnuPictures", "mnuResetPic", "Reset", ctrl(Qt::Key_R), "L59", 'e'},
        {"mnuTools", "mnuSetPass", "Set Password", {}, "L40", 'e'},
        {"mnuTools", "mnuSetAcc", "Set Program Access", {}, "L1", 'd'},
        {"mnuTools", "mnuDispIm", "Display Images", {}, "L28", 'e'},
        {"mnuTools", nullptr, "", {}, "", 'e'},
        {"mnuTools", "mnuConvJpeg", "Convert To Jpeg", {}, "L60", 'd'},
        {"mnuTools", "mnuPlay", "Play Pictures", QKeySequence(Qt::Key_F5), "L61", 'e'},
        {"mnuTools", nullptr, "", {}, "", 'e'},
        {"mnuTools", "mnuDefrag", "Defragment", {}, "L62", 'e'},
        {"mnuTools", "mnuCheck", "Check Container", {}, "L68", 'e'},
        {"mnuTools", "mnuFormat", "Format", {}, "L63", 'e'},
        {"mnuTools", "mnuCTemp", "Clear Temp", {}, "L64", 'e'},
        {"mnuTools", nullptr, "", {}, "", 'e'},
        {"mnuTools", "mnuSets", "Settings", {}, "L42", 'e'},
        {"mnuTools", "mnuIns", "Insert 200 Folder", {}, "", 'h'},
        {"mnuTools", "mnuConvert", "Convert", {}, "", 'h'},
        {"mnuUtility", "mnuRuner", "Run", {}, "L20", 'e'},
        {"mnuUtility", "mnuCLS", "Scan Clipboard", {}, "", 'e'}, // scanning starts off
        {"mnuUtility", "mnuPB", "Add Phone Book Entry", {}, "L66", 'e'},
        {"mnuHelp", "mnuAbout", "About ...", {}, "L67", 'e'},
    };
    QStringList expectedMenus, menus;
    QHash<QString, QStringList> expectedEntries;
    // The first pass collects menu order and entry names, with "-" for each separator, and checks
    // each named action on the way.
    for (const Row& row : rows) {
        if (!expectedMenus.contains(row.menu))
            expectedMenus << row.menu;
        expectedEntries[row.menu] << (row.name ? row.name : "-");
        if (!row.name)
            continue;
        SCOPED_TRACE(row.name);
        const QAction* entry = window.action(row.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), row.caption);
        EXPECT_EQ(entry->shortcut(), row.shortcut);
        EXPECT_EQ(entry->isEnabled(), row.start == 'e'); // a hidden entry cannot be triggered either
        EXPECT_EQ(entry->isVisible(), row.start != 'h');
        // This is the picture key recorded under the entry's object name; an empty key means the
        // entry has no picture.
        EXPECT_EQ(window.menuImages().getIcon(row.name), row.key);
        EXPECT_EQ(entry->icon().isNull(), QString(row.key).isEmpty());
    }
    // The second pass reads the live menu bar. Comparing whole lists checks order and separator
    // positions, and the top-level menus must carry no icon.
    for (const QAction* top : window.menuBar()->actions()) {
        menus << top->objectName();
        QStringList entries;
        for (const QAction* entry : top->menu()->actions())
            entries << (entry->isSeparator() ? "-" : entry->objectName());
        EXPECT_EQ(entries, expectedEntries.value(top->objectName())) << top->objectName().toStdString();
        EXPECT_TRUE(top->icon().isNull());
    }
    EXPECT_EQ(menus, expectedMenus);
    // In a Qt title, the & marks T as the menu's mnemonic.
    EXPECT_EQ(window.menu("mnuTools")->title(), "&Tools");
}

// Numeric positions count every menu bar title and every menu entry, separators included, and skip
// hidden entries. File is 1, Add File 2, Settings 44, Utility 45 and Run 46, and About at 50 is
// last.
TEST_F(MainWindowTest, MenuPicturesByPositionSkipHiddenEntries) {
    MenuImages& menus = window.menuImages();
    EXPECT_EQ(menus.getIcon(1), "");    // the File menu
    EXPECT_EQ(menus.getIcon(2), "L44"); // Add File
    EXPECT_EQ(menus.getIcon(44), "L42"); // Settings
    EXPECT_EQ(menus.getIcon(46), "L20"); // Run: Insert 200 Folder and Convert are hidden
    EXPECT_EQ(menus.getIcon(50), "L67"); // About
    EXPECT_EQ(menus.getIcon(51), "");
    // Once Insert 200 Folder is visible, it takes position 45 ahead of Utility, so the numeric
    // setIcon lands on mnuIns.
    window.action("mnuIns")->setVisible(true);
    menus.setIcon(45, "L5");
    EXPECT_EQ(menus.getIcon("mnuIns"), "L5");
    // An unknown name is ignored by setIcon and reads back as "".
    menus.setIcon("nothing such", "L6");
    EXPECT_EQ(menus.getIcon("nothing such"), "");
}

// Setting an empty key drops the entry's icon, and setting the key again restores it. Display
// Images marks its on/off state this way.
TEST_F(MainWindowTest, ACheckPictureSwitchesOffAndOnAgain) {
    MenuImages& menus = window.menuImages();
    QAction* displayImages = window.action("mnuDispIm");
    menus.setIcon("mnuDispIm", "");
    EXPECT_EQ(menus.getIcon("mnuDispIm"), "");
    EXPECT_TRUE(displayImages->icon().isNull());
    menus.setIcon("mnuDispIm", "L28");
    EXPECT_EQ(menus.getIcon("mnuDispIm"), "L28");
    EXPECT_FALSE(displayImages->icon().isNull());
}

// The popup must be the Edit menu itself, opened both by a right-button click on the list viewport
// and by a keyboard context-menu request.
TEST_F(MainWindowTest, EditMenuPopsUpWhenTheRightButtonIsReleasedOverTheList) {
    showActive();
    QWidget* list = window.LV1->viewport();
    const QPoint where(20, 20);
    QTest::mouseClick(list, Qt::LeftButton, {}, where);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::mouseClick(list, Qt::RightButton, {}, where);
    EXPECT_EQ(QApplication::activePopupWidget(), window.menu("mnuEdit"));
    // Hiding the menu ends the popup, so the next check starts without one.
    window.menu("mnuEdit")->hide();
    // The Keyboard reason imitates the menu key rather than the mouse.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, where, list->mapToGlobal(where));
    QApplication::sendEvent(list, &menuKey);
    EXPECT_EQ(QApplication::activePopupWidget(), window.menu("mnuEdit"));
    window.menu("mnuEdit")->hide();
}

// Ctrl+O must reach Open Computer through the window's shortcut.
TEST_F(MainWindowTest, ShortcutsActWhileTheWindowIsActive) {
    showActive();
    prompts.files = {path("missing.kst")};
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    // The queued file was taken by the Open prompt, and opening it reported exactly one error.
    EXPECT_TRUE(prompts.files.empty());
    EXPECT_EQ(prompts.errors.size(), 1);
}

// Inside runExclusive, commands that would change the container are refused with a status message,
// a nested runExclusive returns false without running its body, and plain navigation still runs.
TEST_F(MainWindowTest, AChangeOfTheContainerWaitsForTheRunningOne) {
    const QString file = openContainer({"Kistana\\Docs"});
    prompts.texts = {"Made"};
    const bool ran = window.runExclusive("Import", [&] {
        window.runCommand("Command1"); // refused: would ask for a name
        EXPECT_EQ(window.SB1->currentMessage(), "Wait until Import has finished.");
        window.runCommand("mnuClose"); // refused
        EXPECT_FALSE(window.runExclusive("Rename", [] { ADD_FAILURE() << "ran inside another command"; }));
        go("Kistana\\Docs"); // only moves the view: runs
        EXPECT_EQ(window.Text1->text(), "Kistana\\Docs");
    });
    EXPECT_TRUE(ran);
    // The refusal message is cleared once the exclusive command ends.
    EXPECT_EQ(window.SB1->currentMessage(), ""); // no longer true once Import has ended
    // The refused Close left the same container open.
    EXPECT_EQ(window.currentContainer(), file);
    // The refused New Folder never asked for its name, so "Made" is still queued for the retry.
    EXPECT_EQ(prompts.texts.size(), 1u);
    window.runCommand("Command1"); // free again
    EXPECT_EQ(listed(), QStringList{"Made"});
}

// The status message names the running command by its caption, whether the refused command comes
// from a menu entry or a toolbar button.
TEST_F(MainWindowTest, ARefusalNamesTheRunningCommandByItsCaption) {
    openContainer();
    QStringList said;
    // Set Password holds the container while its dialog is up; the toolbar and the menus are still there.
    WhenModal<QDialog>([&](QDialog* dialog) {
        window.action("mnuDelete")->trigger();
        said << window.SB1->currentMessage();
        for (QAction* button : window.Toolbar1->actions())
            if (button->toolTip() == "Format")
                button->trigger();
        said << window.SB1->currentMessage();
        dialog->reject();
    });
    window.runCommand("mnuSetPass");
    EXPECT_EQ(said, QStringList(2, "Wait until Set Password has finished."));
    EXPECT_EQ(window.SB1->currentMessage(), "");
}

// A close requested during an exclusive command is held back: the window stays visible with its
// container open, and the close happens once the command returns.
TEST_F(MainWindowTest, ClosingDuringACommandWaitsForItsEnd) {
    const QString file = openContainer();
    window.show();
    window.runExclusive("Export", [&] {
        window.close();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.currentContainer(), file);
    });
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.currentContainer().isEmpty());
}

// The About box shows the program name and version, fades its names on a 250 ms timer, and opens
// the README through the desktop.
TEST_F(MainWindowTest, AboutBox) {
    bool checked = false;
    WhenModal<Form7>([&](Form7* about) {
        EXPECT_EQ(about->Label1->text(), "Kistana");
        EXPECT_EQ(about->Label3->text(), QStringLiteral("Version %1").arg(kProgramVersion));
        EXPECT_EQ(about->Timer1->interval(), 250);
        EXPECT_TRUE(about->Timer1->isActive());
        FadingNames* names = about->PIC1;
        const QString first = names->currentName();
        QList<double> fade;
        // Opacity is read before each tick. It rises by 0.25 per tick to 1, holds, then falls to
        // 0, and after twelve ticks the next name shows. The expected list therefore needs
        // kTicksPerName to be 12.
        for (int tick = 0; tick < FadingNames::kTicksPerName; ++tick) {
            fade << names->opacity();
            names->Timer1_Timer();
        }
        EXPECT_EQ(fade, (QList<double>{0.25, 0.5, 0.75, 1, 1, 1, 1, 1, 0.75, 0.5, 0.25, 0}));
        EXPECT_NE(names->currentName(), first);
        // The README beside the build's programs, which stands where an installed program finds its own.
        about->Label2_Click();
        // Exactly one open request must reach the desktop, and it must name an existing file.
        ASSERT_EQ(desktop.opened.size(), 1);
        EXPECT_TRUE(desktop.opened[0].endsWith("/share/doc/kistana/README.md")) << desktop.opened[0].toStdString();
        EXPECT_TRUE(QFileInfo(desktop.opened[0]).isFile());
        checked = true;
        // Closing the box lets trigger() return.
        about->Command1->click();
    });
    window.action("mnuAbout")->trigger();
    // This fails if the About box never opened, because the body would then never have run.
    EXPECT_TRUE(checked);
}

// With no README under the given folder, ReadmePath returns "", the label says so, and a click
// opens nothing.
TEST_F(MainWindowTest, AboutBoxWithoutAnInstalledReadmeOpensNothing) {
    EXPECT_EQ(ReadmePath(path("bin")), "");
    Form7 about(desktop, ReadmePath(path("bin")));
    EXPECT_EQ(about.Label2->text(), "The README is not installed.");
    about.Label2_Click();
    EXPECT_TRUE(desktop.opened.isEmpty());
}

} // namespace
