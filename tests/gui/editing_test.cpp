/*
 * GUI tests that drive the main window's file list through its commands (copy, cut, paste, delete,
 * in-place rename, select-all and properties) and then read the container back through the store
 * functions to check the result. EditingTest builds one small tree for most tests. Its helpers
 * store file bytes, extract them again for comparison, list a folder's children, select rows by
 * their text and edit a row's label as a user would. The window, the scripted prompt answers
 * (`prompts`) and the record of files handed to the desktop (`desktop`) come from WindowTest. Each
 * test's outcome follows from the order of commands it runs.
 */
#include "WindowFixture.h"

#include "fileops/ui/Form8.h"
#include "store/ChildEntry.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class EditingTest : public WindowTest {
protected:
    // A container with Kistana\Src (a.txt, Sub\b.txt), Kistana\Dst and Kistana\Dst\Deep, open at the root.
    QString openTree() {
        // Only the four folders exist at first. The two files are added below, so Sub must already
        // be there to receive b.txt.
        const QString file = openContainer({"Kistana\\Src", "Kistana\\Src\\Sub", "Kistana\\Dst", "Kistana\\Dst\\Deep"});
        store(file, "Kistana\\Src\\a.txt", "alpha");
        store(file, "Kistana\\Src\\Sub\\b.txt", "beta");
        // The files were added after the window opened the container, so the list is reloaded from
        // the path box; without this it would show the folders only.
        window.LoadLV(window.Text1->text());
        return file;
    }
    void store(const QString& file, const QString& item, const QByteArray& bytes) {
        // Writes the bytes to a disk file named after the item's last part, then stores them under
        // `item`. addChild is still needed so the item appears in its folder's child list with
        // type "File".
        ASSERT_TRUE(StoreFile(writeFile("in/" + NameOf(item), bytes), item, file).ok());
        addChild(file, item, "File");
    }
    QByteArray stored(const QString& item) {
        const QString out = path("out.bin");
        // Removing the previous output keeps an earlier extraction from being mistaken for this
        // one when the item is missing.
        QFile::remove(out);
        ExtractFile(item, out, window.currentContainer());
        return QFile::exists(out) ? ReadAll(out) : QByteArray("<none>");
    }
    // The names `folder` lists in the open container, or in `file`.
    QStringList Listing(const QString& folder, QString file = {}) const {
        QStringList paths, types, names;
        // The child types are fetched only because ListChildren fills both lists; they are ignored
        // here.
        ListChildren(folder, paths, types, file.isEmpty() ? window.currentContainer() : file);
        for (const QString& p : paths)
            names << NameOf(p);
        return names;
    }
    void select(const QStringList& texts) {
        // Clears the selection first, then selects every row whose text is in `texts`. An empty
        // list therefore leaves nothing selected.
        window.LV1->clearSelection();
        for (int row = 0; row < window.LV1->count(); ++row) {
            if (texts.contains(window.LV1->text(row)))
                window.LV1->selectionModel()->select(window.LV1->model()->index(row, 0), QItemSelectionModel::Select);
        }
    }
    // Edits the label of the item `text` in place, as F2 and typing do, and ends the edit with `key`.
    void editLabel(const QString& text, const QString& typed, Qt::Key key = Qt::Key_Return) {
        select({text});
        // The row is found by its text in listed(). It is made current before edit() opens the
        // editor.
        const QModelIndex index = window.LV1->model()->index(listed().indexOf(text), 0);
        window.LV1->setCurrentIndex(index);
        window.LV1->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(window.LV1->indexWidget(index));
        // The editor must be the row's index widget, or the rest of the helper has nothing to type
        // into.
        ASSERT_NE(editor, nullptr);
        editor->setText(typed);
        // Return commits the typed text, while Escape (used by the "cancelled" rename row) drops
        // it.
        QTest::keyClick(editor, key);
        // The editor commits after the key, and the edit is handed on once it has closed.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        // Once the edit has ended, no editor may be left open on the row.
        EXPECT_EQ(window.LV1->indexWidget(index), nullptr);
    }
    // Reads the ghosted flag of the folder model's item at the row whose text is `text`.
    bool ghosted(const QString& text) const { return window.LV1->folder().item(listed().indexOf(text)).ghosted; }
};

// Command7 puts the full path of the selection on the clipboard. Command8 then copies the whole
// tree beneath it into the folder now open.
TEST_F(EditingTest, CopyAndPasteAFolderWithItsWholeTree) {
    openTree();
    select({"Src"});
    window.runCommand("Command7");
    EXPECT_EQ(window.clip().ListOfTexts, QStringList{"Kistana\\Src"});
    go("Kistana\\Dst");
    window.runCommand("Command8");
    // The pasted folder is listed after the existing Deep.
    EXPECT_EQ(listed(), (QStringList{"Deep", "Src"}));
    EXPECT_EQ(Listing("Kistana\\Dst\\Src"), (QStringList{"Sub", "a.txt"}));
    EXPECT_EQ(stored("Kistana\\Dst\\Src\\a.txt"), "alpha");
    EXPECT_EQ(stored("Kistana\\Dst\\Src\\Sub\\b.txt"), "beta");
    // The deepest pasted item keeps its file type and is not turned into a folder.
    EXPECT_EQ(GetChildType("Kistana\\Dst\\Src\\Sub", "Kistana\\Dst\\Src\\Sub\\b.txt", window.currentContainer()),
              kFileType);
    EXPECT_EQ(stored("Kistana\\Src\\a.txt"), "alpha"); // the source is unchanged
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// Command9 marks the selection as ghosted. A later paste moves the items and resets the clipboard
// mode to 0.
TEST_F(EditingTest, CutGhostsThenPasteMovesAndASecondPasteAddsNothing) {
    openTree();
    select({"Src"});
    window.runCommand("Command9");
    EXPECT_TRUE(ghosted("Src"));
    EXPECT_FALSE(ghosted("Dst"));
    window.runCommand("Command7"); // Copy clears every item's ghosted look
    EXPECT_FALSE(ghosted("Src"));
    window.runCommand("Command9");
    go("Kistana\\Dst");
    window.runCommand("Command8");
    EXPECT_EQ(listed(), (QStringList{"Deep", "Src"}));
    EXPECT_EQ(stored("Kistana\\Dst\\Src\\Sub\\b.txt"), "beta");
    // After the move, Src is gone from the root and its bytes can no longer be extracted.
    EXPECT_EQ(Listing("Kistana"), QStringList{"Dst"});
    EXPECT_EQ(stored("Kistana\\Src\\a.txt"), "<none>");
    EXPECT_EQ(window.clip().ClipMode, 0);

    // The clipboard still names Kistana\Src after the move, so a second paste tries it again and
    // reports exactly one error instead of creating anything.
    go("Kistana\\Dst\\Deep");
    window.runCommand("Command8"); // the source is gone: no empty folder appears
    EXPECT_TRUE(listed().isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("Kistana\\Src: It is no longer in the container."))
        << prompts.errors[0].toStdString();
}

// Pasting into the source folder picks free names. The first round adds "Sub - Copy" and "a -
// Copy.txt", and the second adds the " (2)" forms. A file's suffix goes before its extension.
TEST_F(EditingTest, PasteIntoTheSameFolderMakesCopiesUnderFreeNames) {
    openTree();
    go("Kistana\\Src");
    select({"a.txt", "Sub"});
    window.runCommand("Command7");
    window.runCommand("Command8");
    window.runCommand("Command8");
    EXPECT_EQ(listed(),
              (QStringList{"Sub", "a.txt", "Sub - Copy", "a - Copy.txt", "Sub - Copy (2)", "a - Copy (2).txt"}));
    EXPECT_EQ(stored("Kistana\\Src\\a - Copy (2).txt"), "alpha");
    EXPECT_EQ(stored("Kistana\\Src\\Sub - Copy\\b.txt"), "beta");

    // A cut pasted into the folder it came from leaves all six items and their bytes as they were.
    window.runCommand("Command9"); // a move onto its own place changes nothing
    window.runCommand("Command8");
    EXPECT_EQ(listed().size(), 6);
    EXPECT_EQ(stored("Kistana\\Src\\a.txt"), "alpha");
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
}

// A.TXT clashes with a.txt only when case is ignored. The question names the existing item, and
// answering No keeps "older".
TEST_F(EditingTest, PasteOverATakenNameAsksBeforeReplacing) {
    const QString file = openTree();
    store(file, "Kistana\\Dst\\A.TXT", "older");
    go("Kistana\\Src");
    select({"a.txt"});
    window.runCommand("Command7");
    go("Kistana\\Dst");
    prompts.yesNo = {false};
    window.runCommand("Command8");
    EXPECT_EQ(prompts.questions, QStringList{"Paste|A.TXT already exists.\r\nDo you want to replace it?"});
    EXPECT_EQ(stored("Kistana\\Dst\\A.TXT"), "older");
    prompts.yesNo = {true};
    window.runCommand("Command8");
    // After Yes, the item carries the pasted name's case (a.txt), not the replaced one's.
    EXPECT_EQ(listed(), (QStringList{"Deep", "a.txt"}));
    EXPECT_EQ(stored("Kistana\\Dst\\a.txt"), "alpha");

    // A folder replaced by an item from inside it would take the item with it.
    store(file, "Kistana\\Dst\\Deep\\Dst", "inner");
    go("Kistana\\Dst\\Deep");
    select({"Dst"});
    window.runCommand("Command7");
    go("Kistana");
    window.runCommand("Command8");
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("It lies inside Kistana\\Dst, which it would replace."));
    EXPECT_EQ(stored("Kistana\\Dst\\Deep\\Dst"), "inner");
}

// The path box is set directly, without Go, so the paste target is taken from its text. The second
// target is typed in lower case and is still recognised as lying inside Dst.
TEST_F(EditingTest, AFolderPastedIntoItselfIsRefused) {
    openTree();
    select({"Dst"});
    window.runCommand("Command9");
    for (const char* into : {"Kistana\\Dst", "Kistana\\dst\\deep"}) {
        prompts.errors.clear();
        window.Text1->setText(into);
        window.runCommand("Command8");
        EXPECT_EQ(prompts.errors, QStringList{"Paste|Dst cannot be pasted into itself or into a folder inside it."});
    }
    // Both refused pastes leave Dst's tree untouched.
    EXPECT_EQ(Listing("Kistana\\Dst"), QStringList{"Deep"});
    EXPECT_TRUE(Listing("Kistana\\Dst\\Deep").isEmpty());
    EXPECT_EQ(window.clip().ClipMode, 1); // still cut: it can go elsewhere
}

// The list is loaded from Kistana\Src while the path box holds the same folder in another case.
// The copy must still resolve the selected items and keep a.txt typed as a file.
TEST_F(EditingTest, ACopyFromAPathTypedInAnotherCaseCopiesFilesAsFiles) {
    openTree();
    window.Text1->setText("kistana\\SRC"); // typed, not gone to: the list still shows Src's items
    window.LoadLV("Kistana\\Src");
    select({"a.txt", "Sub"});
    window.runCommand("Command7");
    go("Kistana\\Dst");
    window.runCommand("Command8");
    EXPECT_EQ(GetChildType("Kistana\\Dst", "Kistana\\Dst\\a.txt", window.currentContainer()), kFileType);
    EXPECT_EQ(stored("Kistana\\Dst\\a.txt"), "alpha");
    EXPECT_EQ(stored("Kistana\\Dst\\Sub\\b.txt"), "beta");
}

// Command4 asks first. Answering No leaves the list and its selection unchanged, while Yes removes
// Src.
TEST_F(EditingTest, DeleteAsksThenRemovesTheWholeTree) {
    openTree();
    select({"Src"});
    prompts.yesNo = {false};
    window.runCommand("Command4");
    EXPECT_EQ(prompts.questions, QStringList{"Confirm File Delete|Are you sure you want to delete selected items?"});
    EXPECT_EQ(listed(), (QStringList{"Src", "Dst"}));
    EXPECT_EQ(window.LV1->selectedTexts(), QStringList{"Src"}); // No leaves the list as it was
    prompts.yesNo = {true};
    window.runCommand("Command4");
    EXPECT_EQ(listed(), QStringList{"Dst"});
    // The descendants go with Src: Sub has no children left, and b.txt has no stored bytes.
    EXPECT_TRUE(Listing("Kistana\\Src\\Sub").isEmpty());
    EXPECT_EQ(GetStoredSize("Kistana\\Src\\Sub\\b.txt", window.currentContainer()), 0);
    EXPECT_TRUE(prompts.errors.isEmpty());
}

// Renaming in place moves the whole subtree under the new name. The renamed folder is then listed
// after Dst.
TEST_F(EditingTest, RenamingAFolderInPlaceMovesEveryDescendant) {
    openTree();
    editLabel("Src", "Renamed");
    EXPECT_EQ(listed(), (QStringList{"Dst", "Renamed"}));
    EXPECT_EQ(Listing("Kistana\\Renamed\\Sub"), QStringList{"b.txt"});
    EXPECT_EQ(stored("Kistana\\Renamed\\Sub\\b.txt"), "beta");
    EXPECT_EQ(stored("Kistana\\Renamed\\a.txt"), "alpha");
    EXPECT_TRUE(Listing("Kistana\\Src").isEmpty());
    EXPECT_EQ(stored("Kistana\\Src\\a.txt"), "<none>");
}

// Each row is a rename that must leave both names and the list unchanged: a change of case only, a
// name taken in another case, an empty text, an Escape, a blank name and a backslash. Only the
// last three kinds of input produce an error.
TEST_F(EditingTest, RenamesThatChangeNothing) {
    struct Row {
        const char* name;
        const char* item;
        const char* typed;
        Qt::Key key;
        QStringList errors;
    };
    const Row rows[] = {
        {"a change of letter case alone", "letter.txt", "Letter.TXT", Qt::Key_Return, {}},
        {"a name taken in another case",
         "letter.txt",
         "DOCS",
         Qt::Key_Return,
         {"Rename|There is already an item named Docs in this folder."}},
        {"empty", "letter.txt", "", Qt::Key_Return, {}},
        {"cancelled", "letter.txt", "other.txt", Qt::Key_Escape, {}},
        {"blank", "Docs", "  ", Qt::Key_Return, {"Rename|A name cannot be blank."}},
        {"a backslash", "Docs", "a\\b", Qt::Key_Return, {"Rename|A name cannot contain a backslash (\\)."}},
    };
    // Docs has a child so the final check can show that refused renames of Docs leave its contents
    // in place.
    const QString file = openContainer({"Kistana\\Docs", "Kistana\\Docs\\cv.txt"});
    store(file, "Kistana\\letter.txt", "letter");
    window.LoadLV("Kistana");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prompts.errors.clear();
        editLabel(row.item, row.typed, row.key);
        EXPECT_EQ(listed(), (QStringList{"Docs", "letter.txt"}));
        EXPECT_EQ(prompts.errors, row.errors);
        // The path box still shows Kistana, and nothing was handed to the desktop.
        EXPECT_EQ(window.Text1->text(), "Kistana"); // Enter ends the edit, it does not open the item
        EXPECT_TRUE(desktop.opened.isEmpty());
    }
    EXPECT_EQ(stored("Kistana\\letter.txt"), "letter");
    EXPECT_EQ(Listing("Kistana\\Docs"), QStringList{"cv.txt"});
}

// Opening another container empties the clipboard. The following paste therefore adds nothing to
// the new container and reports no error.
TEST_F(EditingTest, OpeningAnotherContainerEmptiesTheClipboard) {
    openTree();
    select({"Src"});
    window.runCommand("Command7");
    const QString other = path("other.kst");
    MakeContainer(other);
    window.OpenComputer(other);
    EXPECT_TRUE(window.clip().ListOfTexts.isEmpty());
    window.runCommand("Command8");
    EXPECT_TRUE(Listing("Kistana", other).isEmpty());
    EXPECT_TRUE(prompts.errors.isEmpty());
}

// The menu's select-all and Ctrl+A in the list both select all three rows. Ctrl+A in the path box
// selects only its text.
TEST_F(EditingTest, SelectAllFromTheMenuAndTheListKeysWhileThePathBoxKeepsItsOwn) {
    openContainer({"Kistana\\a.txt", "Kistana\\b.txt", "Kistana\\c"});
    window.show();
    window.activateWindow();
    // Key shortcuts reach the widgets only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.action("mnuSelectAll")->trigger();
    EXPECT_EQ(window.LV1->selectedTexts().size(), 3);
    window.LV1->clearSelection();
    window.LV1->setFocus();
    QTest::keyClick(window.LV1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.LV1->selectedTexts().size(), 3);

    window.LV1->clearSelection();
    window.Text1->setFocus();
    window.Text1->setText("Kistana\\x");
    QTest::keyClick(window.Text1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.Text1->selectedText(), "Kistana\\x");
    EXPECT_TRUE(window.LV1->selectedTexts().isEmpty());
    window.Text1->setCursorPosition(0);
    // Delete in the path box removes one character instead of asking about deleting list items.
    QTest::keyClick(window.Text1, Qt::Key_Delete); // edits the text; asks nothing
    EXPECT_EQ(window.Text1->text(), "istana\\x");
    EXPECT_TRUE(prompts.questions.isEmpty());
}

// The properties form shows the selection's name (empty when zero or several items are selected),
// its folder, the number of files beneath it and their total size.
TEST_F(EditingTest, PropertiesCountFilesBeneathTheSelection) {
    const QString file = openContainer({"Kistana\\Docs", "Kistana\\Docs\\Empty"});
    store(file, "Kistana\\one.bin", QByteArray(1000, 'x'));
    store(file, "Kistana\\Docs\\a.bin", QByteArray(1023, 'a'));
    store(file, "Kistana\\Docs\\b.bin", QByteArray(1048575, 'b'));
    window.LoadLV("Kistana");
    struct Row {
        QStringList selected;
        const char* name;
        const char* count;
        const char* size;
    };
    const Row rows[] = {
        {{"one.bin"}, "one.bin", "1", ".9 KB"},
        {{"Docs"}, "Docs", "2", "1 MB"}, // 1,024 + 1,048,576 stored bytes
        {{"Docs", "one.bin"}, "", "3", "1 MB"},
        {{}, "", "0", "0 KB"},
    };
    for (const Row& row : rows) {
        select(row.selected);
        window.runCommand("mnuProp");
        Form8* form = window.properties();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->LabP1->text(), row.name);
        EXPECT_EQ(form->LabP2->text(), "Kistana");
        EXPECT_EQ(form->LabP3->text(), row.count);
        EXPECT_EQ(form->LabP4->text(), row.size);
    }
    // Command1 hides the form.
    window.properties()->Command1->click();
    EXPECT_FALSE(window.properties()->isVisible());
}

} // namespace
