/*
 * Tests the main window's utility commands: pasting and scanning the clipboard, the phone book
 * dialog, Program Access, Run, Defragment and Format. Each test triggers a command by menu action,
 * toolbar tag or runCommand, and a WhenModal handler registered beforehand drives the dialog that
 * command opens. Results are read back through listed(), content() and the errors and questions
 * collected by the scripted prompts. The clipboard is shared by all tests, so the fixture clears
 * it at teardown.
 */
#include "GuiSupport.h"
#include "WindowFixture.h"

#include "open/ProgramAccess.h"
#include "open/ui/Form11.h"
#include "open/ui/Form6.h"
#include "phonebook/ui/Form12.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MenuImages.h"
#include "store/Rebuild.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

namespace {

// The desktop's clipboard (offscreen, the program's own) set by the test.
void Copy(QMimeData* data) {
    // QClipboard takes ownership of the mime data, so the callers allocate it with new and never
    // free it.
    QGuiApplication::clipboard()->setMimeData(data);
}

// Each path becomes a file URL, so files and folders are offered together, as a file manager
// copies them.
void CopyFiles(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    Copy(data);
}

// A picture and a text in one mime data, so a single scan tick sees both kinds.
void CopyPictureAndText(const QString& text) {
    auto* data = new QMimeData;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    data->setImageData(picture);
    data->setText(text);
    Copy(data);
}

// Toolbar buttons are found by the tag string in their data(); a null result is triggered
// unchecked, so callers must name a tag that exists.
QAction* ToolbarButton(const Form1& window, const QString& tag) {
    for (QAction* button : window.Toolbar1->actions())
        if (button->data().toString() == tag)
            return button;
    return nullptr;
}

class UtilityTest : public WindowTest {
protected:
    void TearDown() override {
        // Cleared before the base teardown so copied data cannot reach the next test.
        QGuiApplication::clipboard()->clear();
        WindowTest::TearDown();
    }
    QString content(const QString& item) const {
        const QString out = path("out/" + NameOf(item));
        QDir().mkpath(path("out"));
        // An earlier extracted copy is removed first, so a failed extract yields empty text
        // instead of stale bytes.
        QFile::remove(out);
        ExtractFile(item, out, window.currentContainer());
        return QString::fromUtf8(ReadAll(out));
    }
};

// ---- Clipboard

TEST_F(UtilityTest, PasteFromWindowsStoresTheCopiedFilesAndKeepsThem) {
    CopyFiles({writeFile("in/a.txt", "a"), writeFile("tree/Photos/p.jpg", "p"), path("tree/Photos")});
    // Without an open container the paste does nothing, which is why the listing below holds only
    // the three pasted items.
    window.action("mnuPasteWin")->trigger(); // no container: nothing
    openContainer();
    EXPECT_EQ(window.action("mnuPasteWin")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    window.action("mnuPasteWin")->trigger();
    EXPECT_EQ(listed(), (QStringList{"a.txt", "p.jpg", "Photos"}));
    // p.jpg is copied both on its own and inside Photos; this check shows the folder was stored
    // with its contents.
    EXPECT_EQ(content("Kistana\\Photos\\p.jpg"), "p");
    // The paste leaves the clipboard's three URLs in place.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls().size(), 3);

    // A clipboard holding only text gives paste nothing to store and raises no error.
    QGuiApplication::clipboard()->setText("just text");
    window.action("mnuPasteWin")->trigger();
    EXPECT_EQ(listed(), (QStringList{"a.txt", "p.jpg", "Photos"}));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

TEST_F(UtilityTest, ScanClipboardSwitchStoresNumberedCapturesAndShowsThem) {
    // With 0001 and 0003 taken, the picture gets the first free number, 0002, and the text the
    // next one after that, 0004, so numbers are shared across extensions.
    openContainer({"Kistana\\0001.jpg", "Kistana\\0003.txt"});
    window.action("mnuCLS")->trigger();
    EXPECT_EQ(window.menuImages().getIcon("mnuCLS"), "L28");
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 100);

    CopyPictureAndText("first");
    QTRY_VERIFY(listed().contains("0004.txt"));
    EXPECT_EQ(listed(), (QStringList{"0001.jpg", "0003.txt", "0002.jpg", "0004.txt"}));
    // Captured text is stored with a CRLF line end appended.
    EXPECT_EQ(content("Kistana\\0004.txt"), "first\r\n");
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull()); // the picture was taken off

    // Triggering the same item again switches scanning off, clearing the icon and stopping the 100
    // ms timer.
    window.action("mnuCLS")->trigger();
    EXPECT_EQ(window.menuImages().getIcon("mnuCLS"), "");
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

TEST_F(UtilityTest, ScanTickWaitsWhileACommandChangesTheContainer) {
    openContainer();
    QGuiApplication::clipboard()->setText("copied");
    // A tick while another command holds the container stores nothing and is not queued; only the
    // later tick below stores the text, as 0001.txt.
    window.runExclusive("Copy", [&] { window.Timer1_Timer(); });
    EXPECT_TRUE(listed().isEmpty());
    window.Timer1_Timer();
    EXPECT_EQ(listed(), QStringList{"0001.txt"});
}

// ---- Phone book

TEST_F(UtilityTest, PhoneBookEntryIsAddedSavedAndOpenedInItsDialog) {
    openContainer();
    // The scripted text answers the name prompt; the entry is stored as that name plus .pb.
    prompts.texts = {"John"};
    WhenModal<Form12>([&](Form12* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "John.pb");
        EXPECT_EQ(listed(), QStringList{"John.pb"}); // listed before the dialog shows
        dialog->Text1[1]->setText("John Smith");
        dialog->Text1Comment->setPlainText("line one\nline two");
        dialog->Command1->click();
    });
    window.runCommand("mnuPB");
    // Each of the four one-line fields is written with a CRLF, then the comment with its newlines
    // turned into CRLF; here fields 0, 2 and 3 are empty.
    EXPECT_EQ(content("Kistana\\John.pb"), "\r\nJohn Smith\r\n\r\n\r\nline one\r\nline two\r\n");

    // Double-click and Enter both open it in the dialog, never on the desktop.
    EntryFields shown;
    // Records what the dialog shows, then leaves it with Command2.
    const auto exitShowing = [&](Form12* dialog) {
        shown = dialog->fields();
        dialog->Command2->click();
    };
    // Double-click and Enter act on the current item, so the first row is made current.
    window.LV1->setCurrentIndex(window.LV1->model()->index(0, 0));
    WhenModal<Form12>(exitShowing);
    emit window.LV1->DblClick();
    EXPECT_EQ(shown[1], "John Smith");
    // The comment comes back with plain newlines, so the stored CRLFs are converted on reading.
    EXPECT_EQ(shown[kCommentField], "line one\nline two");
    shown = {};
    WhenModal<Form12>(exitShowing);
    QTest::keyClick(window.LV1, Qt::Key_Return);
    EXPECT_EQ(shown[1], "John Smith");
    EXPECT_TRUE(desktop.opened.isEmpty());
    // Hidden is included so a leftover dot file would also fail the check.
    EXPECT_TRUE(QDir(window.tempFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)); // no decrypted copy stays behind
}

TEST_F(UtilityTest, PhoneBookSaveThatCannotWriteKeepsTheEntryAndTheDialog) {
    openContainer();
    prompts.texts = {"Ann"};
    bool stayedOpen = false;
    WhenModal<Form12>([&](Form12* dialog) {
        // Removing the temp folder while the dialog is up makes its save fail.
        QDir(window.tempFolder()).removeRecursively();
        dialog->Text1[0]->setText("7");
        dialog->Command1->click();
        stayedOpen = dialog->isVisible();
        dialog->Command2->click();
    });
    window.runCommand("mnuPB");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("Phone Book|Ann.pb could not be saved"))
        << prompts.errors[0].toStdString();
    // The entry made before the dialog stays, with a stored size of zero.
    EXPECT_EQ(GetStoredSize("Kistana\\Ann.pb", window.currentContainer()), 0);
}

TEST_F(UtilityTest, PhoneBookBoxSelectsItsTextOnFocus) {
    const QString file = openContainer();
    // The dialog is built directly, with Text1[2] holding "555" and the comment "note", to test
    // focus behaviour alone.
    Form12 dialog(CommandContext{file, "Kistana", prompts, window.progress(), window.settings()}, "a.pb",
                  window.tempFolder(), EntryFields{"1", "Ann", "555", "Here", "note"});
    EXPECT_EQ(dialog.size(), QSize(361, 233));
    EXPECT_EQ(dialog.Text1[3]->geometry(), QRect(64, 64, 289, 19));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Text1[2]->setFocus();
    QTRY_COMPARE(dialog.Text1[2]->selectedText(), "555");
    dialog.Text1Comment->setFocus();
    QTRY_COMPARE(dialog.Text1Comment->textCursor().selectedText(), "note");
}

// ---- Program Access

TEST_F(UtilityTest, ProgramAccessSetsListsAndDeletesPairs) {
    // No container is open, so the menu item is disabled, while toolbar button "10" below still
    // opens the dialog.
    EXPECT_FALSE(window.action("mnuSetAcc")->isEnabled());
    WhenModal<Form6>([&](Form6* dialog) {
        EXPECT_EQ(dialog->LV1->headerItem()->text(0), "Extention");
        EXPECT_EQ(dialog->LV1->headerItem()->text(1), "Program");
        dialog->Text1->setText("txt");
        dialog->Text2->setText("/usr/bin/editor");
        QTest::keyClick(dialog->Text2, Qt::Key_Return); // Enter sets
        dialog->Text1->setText("1");
        // The scripted file pickers answer in turn: the empty first answer is a cancel, the second
        // picks the viewer.
        prompts.files = {"", "/usr/bin/viewer"};
        dialog->Command2->click(); // cancelled: the box keeps its text
        EXPECT_EQ(dialog->Text2->text(), "/usr/bin/editor");
        dialog->Command2->click();
        dialog->Command1->click();
        ASSERT_EQ(dialog->LV1->topLevelItemCount(), 2);
        EXPECT_EQ(dialog->LV1->topLevelItem(1)->text(1), "/usr/bin/viewer");

        const auto clickFirstRow = [&] {
            const QRect row = dialog->LV1->visualItemRect(dialog->LV1->topLevelItem(0));
            QTest::mouseClick(dialog->LV1->viewport(), Qt::LeftButton, {}, row.center());
        };
        clickFirstRow();
        EXPECT_EQ(dialog->Text1->text(), "txt");
        EXPECT_EQ(dialog->Text2->text(), "/usr/bin/editor");
        dialog->Text2->setText("edited");
        // Clicking the already selected row reloads its stored pair into the boxes, discarding the
        // edit.
        clickFirstRow(); // the selected row again
        EXPECT_EQ(dialog->Text2->text(), "/usr/bin/editor");
        // Command3 deletes the selected row, txt, leaving only "1"; Command4 then closes the
        // dialog.
        dialog->Command3->click();
        ASSERT_EQ(dialog->LV1->topLevelItemCount(), 1);
        EXPECT_EQ(dialog->LV1->topLevelItem(0)->text(0), "1");
        dialog->Command4->click();
    });
    ToolbarButton(window, "10")->trigger();
    EXPECT_FALSE(IsFormLoaded("Form6"));
    // The settings file holds exactly the pairs left in the list.
    EXPECT_EQ(ReadProgramRows(window.settingsFile()), (std::vector<ProgramRow>{{"1", "/usr/bin/viewer"}}));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

TEST_F(UtilityTest, ProgramAccessSaysWhenTheSettingsFileCannotBeMade) {
    QDir().mkpath(path("folder.db")); // a folder where the settings file belongs
    // The constructor reports the settings file failure once, and each later attempt to set a pair
    // reports again without adding a row.
    Form6 dialog(prompts, path("folder.db"));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith("Program Access|")) << prompts.errors[0].toStdString();
    dialog.Text1->setText("txt");
    dialog.Command1->click();
    EXPECT_EQ(prompts.errors.size(), 2);
    EXPECT_EQ(dialog.LV1->topLevelItemCount(), 0);
}

// ---- Run

TEST_F(UtilityTest, RunStartsTheCommandLineWithoutAShellAndClosesEitherWay) {
    // The recording processes keep each program and argument list instead of starting anything.
    RecordingProcesses processes;
    window.setProcesses(processes);
    const struct {
        const char* typed;
        bool exit;
        QList<QStringList> started;
    } cases[] = {
        {"/usr/bin/prog \"a b\" c", false, {{"/usr/bin/prog", "a b", "c"}}},
        {"   ", false, {}},
        {"echo hi; rm x", false, {{"echo", "hi;", "rm", "x"}}},
        {"/usr/bin/prog", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        processes.started.clear();
        bool closed = false;
        WhenModal<Form11>([&](Form11* dialog) {
            // The box starts empty on every opening.
            EXPECT_TRUE(dialog->Text1->text().isEmpty());
            dialog->Text1->setText(c.typed);
            if (c.exit)
                dialog->Command2->click();
            else
                QTest::keyClick(dialog->Text1, Qt::Key_Return);
            // Read inside the handler, right after Enter or Command2, to show both close the
            // dialog.
            closed = !dialog->isVisible();
        });
        window.action("mnuRuner")->trigger();
        EXPECT_TRUE(closed);
        EXPECT_EQ(processes.started, c.started);
    }
}

// ---- Defragment and Format

TEST_F(UtilityTest, DefragmentKeepsTheListAndFormatEmptiesAfterTheQuestion) {
    const QString file = openContainer({"Kistana\\Docs", "Kistana\\b.txt"});
    StoreFile(writeFile("a.txt", "stored text"), "Kistana\\Docs\\a.txt", file);
    addChild(file, "Kistana\\Docs\\a.txt");
    // Defragment rebuilds the container through a working copy, which must be gone afterwards
    // while the listing and stored content stay the same.
    window.action("mnuDefrag")->trigger();
    EXPECT_EQ(listed(), (QStringList{"Docs", "b.txt"}));
    EXPECT_EQ(content("Kistana\\Docs\\a.txt"), "stored text");
    EXPECT_FALSE(QFile::exists(WorkingCopyPath(file)));

    go("Kistana\\Docs");
    // The first "Are you sure?" comes from toolbar button "17" and is answered no, leaving a.txt;
    // the second, from mnuFormat, is answered yes.
    prompts.yesNo = {false, true};
    ToolbarButton(window, "17")->trigger();
    EXPECT_EQ(listed(), QStringList{"a.txt"});
    window.action("mnuFormat")->trigger();
    EXPECT_EQ(prompts.questions, (QStringList{"Format|Are you sure?", "Format|Are you sure?"}));
    // Format returns the view to the root folder and empties it.
    EXPECT_EQ(window.Text1->text(), "Kistana");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

TEST_F(UtilityTest, DefragmentAndFormatThatFailSayItAndLeaveTheContainer) {
    const QString file = openContainer({"Kistana\\b.txt"});
    // A folder where the working copy must go: the new container cannot be made.
    QDir().mkpath(WorkingCopyPath(file) + "/x");
    prompts.yesNo = {true};
    // The single yes answers Command5's format question; both commands must report failure.
    for (const char* command : {"mnuDefrag", "Command5"})
        window.runCommand(command);
    ASSERT_EQ(prompts.errors.size(), 2);
    EXPECT_TRUE(prompts.errors[0].startsWith("Defragment|The container was left as it was."));
    EXPECT_TRUE(prompts.errors[1].startsWith("Format|The container was left as it was."));
    // The listing is reloaded to show the container itself was not changed.
    window.LoadLV(window.Text1->text());
    EXPECT_EQ(listed(), QStringList{"b.txt"});
}

TEST_F(UtilityTest, ContainerCommandsWaitForTheRunningOne) {
    openContainer({"Kistana\\b.txt"});
    prompts.yesNo = {true};
    prompts.texts = {"John"};
    window.runExclusive("Copy", [&] {
        for (const char* command : {"Command5", "mnuDefrag", "mnuPB", "mnuPasteWin"})
            window.runCommand(command);
    });
    // While another command holds the container, these four neither ask their question nor consume
    // the name prompt, and the listing is unchanged.
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(prompts.texts.size(), 1u);
    EXPECT_EQ(listed(), QStringList{"b.txt"});
}

} // namespace
