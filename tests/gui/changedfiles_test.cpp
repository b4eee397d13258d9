/*
 * Checks that a copy of a container file, opened on the desktop and then saved, is noticed before
 * the copy can be removed. Each closing or switching command asks once: Yes stores the saved text
 * back into the container, and No leaves the stored text as it was. ChangedFilesTest builds on the
 * window fixture. openLetter fills a container and opens the file so that the recording desktop
 * captures the copy's path, and stored extracts the stored text once the window has closed. Copies
 * recorded by OpenedCopies for a run that did not close are covered too, as is the checklist
 * dialog that chooseItems shows.
 */
#include "GuiSupport.h"
#include "WindowFixture.h"

#include "open/OpenedCopies.h"
#include "platform/ui/ChecklistDialog.h"
#include "platform/ui/WidgetPrompts.h"
#include "store/Container.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

namespace {

// This is the single question every scenario expects, with the title and the text joined by '|' as
// the scripted prompts record them.
const QString kAsked =
    "Changed Files|Kistana\\Docs\\a.txt was changed after it was opened. Store the changed file in the container?";

class ChangedFilesTest : public WindowTest {
protected:
    // Opens a container holding Kistana\Docs\a.txt and double-clicks the file; the copy handed to the desktop.
    QString openLetter() {
        // The container is created with the Docs folder already in it. The file then needs both
        // its stored contents and a child entry before the list shows it.
        file = openContainer({"Kistana\\Docs"});
        StoreFile(writeFile("a.txt", "letter"), "Kistana\\Docs\\a.txt", file);
        addChild(file, "Kistana\\Docs\\a.txt");
        go("Kistana\\Docs");
        // Selecting row 0 before the double-click makes a.txt the item opened, since the folder
        // holds only that entry.
        window.LV1->setCurrentIndex(window.LV1->model()->index(0, 0));
        emit window.LV1->DblClick();
        // This is empty when the desktop was asked to open nothing, which callers guard with
        // ASSERT_FALSE.
        return desktop.opened.value(0);
    }
    // What the closed container holds for Kistana\Docs\a.txt.
    QByteArray stored() {
        // Callers close the window first, which locks the container. out.txt is removed before
        // extracting so a failed extract cannot leave an earlier result to be read back.
        UnlockContainer(file);
        const QString out = path("out.txt");
        QFile::remove(out);
        ExtractFile("Kistana\\Docs\\a.txt", out, file);
        return ReadAll(out);
    }

    // This is the path of the container, built by openLetter or set directly by a test.
    QString file;
};

// The parameter is the name of the command run after the copy has been edited.
class MomentTest : public ChangedFilesTest, public ::testing::WithParamInterface<const char*> {};

// Each moment after which the copy may be gone asks once, and Yes stores what was saved into it.
TEST_P(MomentTest, AsksOnceAndYesStoresTheChangedFile) {
    const QString copy = openLetter();
    ASSERT_FALSE(copy.isEmpty());
    // The copy now differs from what the container holds, and that difference is what makes the
    // question appear.
    SaveInPlace(copy, "letter, edited");
    prompts.yesNo = {true};
    const QString command = GetParam();
    const QString other = path("other.kst");

    // OpenComputer takes a path directly, so it needs a real container at other.kst. The other
    // commands go through runCommand, where mnuNew takes other.kst from the file prompt.
    if (command == "OpenComputer") {
        MakeContainer(other);
        window.OpenComputer(other);
    } else {
        prompts.files = {other}; // the new container's file, for mnuNew
        window.runCommand(command);
    }
    // Closing the window afterwards must not ask again, because the questions list must still hold
    // exactly one entry.
    window.close();

    EXPECT_EQ(prompts.questions, QStringList{kAsked});
    EXPECT_EQ(stored(), "letter, edited");
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// Each case is named after its command, so a failure reads as the moment it covers.
INSTANTIATE_TEST_SUITE_P(Moments, MomentTest,
                         ::testing::Values("mnuClose", "mnuCTemp", "OpenComputer", "mnuNew", "mnuExit"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ChangedFilesTest, NoLeavesTheContainerAsItWasAndIsNotAskedAgain) {
    SaveInPlace(openLetter(), "letter, edited");
    prompts.yesNo = {false};
    window.runCommand("mnuClose");
    // After No, the copy in the temp folder is gone, so reopening the container has nothing to
    // offer.
    EXPECT_FALSE(QFileInfo::exists(window.tempFolder() + "a.txt"));
    // Reopening and closing again must neither ask a second time nor change the stored text.
    window.OpenComputer(file);
    window.close();
    EXPECT_EQ(prompts.questions, QStringList{kAsked});
    EXPECT_EQ(stored(), "letter");
}

// A run that was killed recorded its copy; the next start keeps it and offers it once the container opens again.
TEST_F(ChangedFilesTest, ACopyLeftByAKilledRunIsOfferedWhenItsContainerOpens) {
    file = path("c.kst");
    MakeContainer(file);
    addChild(file, "Kistana\\Docs");
    StoreFile(writeFile("a.txt", "letter"), "Kistana\\Docs\\a.txt", file);
    addChild(file, "Kistana\\Docs\\a.txt");
    {
        // OpenedCopies records the copy's container and name under the window's temp folder.
        // Nothing in this scope closes a window, as would happen when a run is killed.
        OpenedCopies killed;
        killed.begin(window.tempFolder());
        // The copy is written elsewhere and renamed in, so it sits in the temp folder as a.txt,
        // like a copy the window made.
        QFile::rename(writeFile("copy.txt", "letter"), window.tempFolder() + "a.txt");
        killed.add(file, "Kistana\\Docs\\a.txt", window.tempFolder() + "a.txt");
        SaveInPlace(window.tempFolder() + "a.txt", "saved before the kill");
    }

    // A second window stands for the next start. The checks below read window.tempFolder(), so
    // both windows share one temp folder.
    Form1 next(prompts, desktop);
    next.Form_Load(QString());
    // At start the copy leaves the temp folder yet nothing is asked, because its container is not
    // open. The question comes only when OpenComputer opens that container.
    EXPECT_FALSE(QFileInfo::exists(window.tempFolder() + "a.txt"));
    EXPECT_TRUE(prompts.questions.isEmpty());
    prompts.yesNo = {true};
    next.OpenComputer(file);
    EXPECT_EQ(prompts.questions, QStringList{kAsked});
    next.close();
    EXPECT_EQ(stored(), "saved before the kill");
}

// The list dialog: every item starts checked, Yes gives those left checked, No none.
TEST(ChecklistDialogTest, YesGivesTheCheckedItemsNoGivesNone) {
    WidgetPrompts prompts;
    const QStringList items{"Kistana\\a.txt", "Kistana\\b.txt", "Kistana\\c.txt"};
    // The lambda acts on the dialog while chooseItems below waits for an answer.
    WhenModal<ChecklistDialog>([](ChecklistDialog* dialog) {
        EXPECT_EQ(dialog->checkedRows(), (QList<int>{0, 1, 2}));
        dialog->List1->item(1)->setCheckState(Qt::Unchecked);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Yes)->click();
    });
    // Unchecking row 1 of three leaves rows 0 and 2, which are returned as their indices.
    EXPECT_EQ(prompts.chooseItems("Store them?", "Changed Files", items), (QList<int>{0, 2}));
    WhenModal<ChecklistDialog>(
        [](ChecklistDialog* dialog) { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::No)->click(); });
    EXPECT_TRUE(prompts.chooseItems("Store them?", "Changed Files", items).isEmpty());
}

} // namespace
