/*
 * Tests how changed copies of opened items are offered back to their container. The fixture opens
 * items into a temp folder through OpenItem and edits them with SaveInPlace. It then passes
 * whatever OpenedCopies::changed reports to OfferChangedCopies and checks the recorded prompts,
 * the progress events and the stored bytes. Answers are scripted in prompts.yesNo or
 * prompts.choices before each offer. One changed copy gets a single yes/no question, and several
 * get one checklist.
 */
#include "CommandSupport.h"

#include "fileops/AddFiles.h"
#include "fileops/Folders.h"
#include "open/ChangedCopies.h"
#include "open/OpenItem.h"
#include "open/OpenedCopies.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

// The question recorded for a single changed copy, with title and text joined by '|'. %1 takes the
// item's full path in the container.
const QString kAsked = "Changed Files|%1 was changed after it was opened. Store the changed file in the container?";

class ChangedCopiesTest : public CommandTest {
protected:
    // copies.begin(temp) must run before any open, because every copy is written under temp. Docs
    // is made here so that store() only has to add files.
    void SetUp() override {
        CommandTest::SetUp();
        temp = path("temp/");
        copies.begin(temp);
        MakeFolder("Kistana\\Docs", container);
    }
    // Writes the bytes to a scratch file named source, then adds it to the container as item.
    // ASSERT_TRUE returns only from this helper, so the test itself goes on after a failure.
    void store(const QString& item, const QByteArray& bytes) {
        ASSERT_TRUE(MakeFile(item, writeFile("source", bytes), container).ok());
    }
    // Opens the item `name` of `folder` as a double-click does; the copy's path.
    QString open(const QString& name, const QString& folder = "Kistana\\Docs") {
        return OpenItem(ctx(folder), name, copies, desktop).path;
    }
    // out is removed first so that a failed extract yields an empty array, not an earlier item's
    // bytes. Extracting a folder also gives empty, as AFolderTookThePlace expects.
    QByteArray stored(const QString& item) {
        const QString out = path("out");
        QFile::remove(out);
        ExtractFile(item, out, container);
        return QFile::exists(out) ? ReadAll(out) : QByteArray();
    }
    // Offers exactly the copies that count as changed for this container at this moment.
    void offer() { OfferChangedCopies(ctx(), copies, copies.changed(container)); }
    // Hidden is included so the .opened folder of kept copies is counted. An empty list means temp
    // was fully emptied.
    QStringList tempEntries() const {
        return QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Ends with a slash, so names are appended directly, as in temp + "a.txt".
    QString temp;
    OpenedCopies copies;
    RecordingDesktop desktop;
};

// The first half answers Yes and the second half answers No, both on the same copy path.
TEST_F(ChangedCopiesTest, YesStoresTheNewBytesNoKeepsTheOld) {
    store("Kistana\\Docs\\a.txt", "letter");
    const QString copy = open("a.txt");
    SaveInPlace(copy, "letter, edited");
    prompts.yesNo = {true};
    offer();
    EXPECT_EQ(prompts.questions, QStringList{kAsked.arg("Kistana\\Docs\\a.txt")});
    EXPECT_EQ(stored("Kistana\\Docs\\a.txt"), "letter, edited");
    // The store runs inside one progress window that names each item as it is stored.
    EXPECT_EQ(progress.events, (QStringList{"open:Storing Changed Files ...", "item:Kistana\\Docs\\a.txt", "close"}));
    EXPECT_TRUE(copies.changed(container).isEmpty());

    // Reopening writes the copy under the same name in temp, so copy still points at it.
    open("a.txt");
    SaveInPlace(copy, "an edit to throw away");
    prompts.yesNo = {false};
    offer();
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(stored("Kistana\\Docs\\a.txt"), "letter, edited");
    EXPECT_TRUE(copies.changed(container).isEmpty()); // asked once: No is not asked again
    // No stores nothing and adds no second item beside a.txt.
    EXPECT_EQ(Listing("Kistana\\Docs", container), QStringList{"a.txt"});
}

// Nothing is asked for a copy left as it was written, nor for one saved again with the same bytes; the same size with
// other bytes is a change.
TEST_F(ChangedCopiesTest, UnchangedCopyAsksNothing) {
    store("Kistana\\Docs\\a.txt", "same");
    const QString copy = open("a.txt");
    offer();
    SaveInPlace(copy, "same");
    offer();
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_TRUE(progress.events.isEmpty());

    // Checked without an offer, so the empty prompts and events above are left untouched.
    SaveInPlace(copy, "SAME");
    EXPECT_EQ(copies.changed(container).size(), 1);
}

TEST_F(ChangedCopiesTest, SeveralChangedCopiesAreAskedInOneList) {
    for (const QString name : {"a.txt", "b.txt", "c.txt"}) {
        store("Kistana\\Docs\\" + name, "old");
        SaveInPlace(open(name), "new " + name.toUtf8());
    }
    // The single choice set {0, 2} checks the first and third rows, so b.txt keeps "old".
    prompts.choices = {{0, 2}};
    offer();
    // With more than one copy the yes/no question is not used at all.
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(
        prompts.lists,
        QStringList{"Changed Files|These files were changed after they were opened. Store the checked ones in the "
                    "container?|Kistana\\Docs\\a.txt|Kistana\\Docs\\b.txt|Kistana\\Docs\\c.txt"});
    EXPECT_EQ(stored("Kistana\\Docs\\a.txt"), "new a.txt");
    EXPECT_EQ(stored("Kistana\\Docs\\b.txt"), "old");
    EXPECT_EQ(stored("Kistana\\Docs\\c.txt"), "new c.txt");
    // The unchecked b.txt stops counting as changed, just as a No does.
    EXPECT_TRUE(copies.changed(container).isEmpty());
}

// Opening an item whose name an earlier, changed copy has: that copy is offered before it is overwritten, whichever
// folder its item is in.
TEST_F(ChangedCopiesTest, AChangedCopyIsOfferedBeforeItsNameIsOpenedAgain) {
    MakeFolder("Kistana\\Other", container);
    store("Kistana\\Docs\\a.txt", "docs");
    store("Kistana\\Other\\a.txt", "other");
    SaveInPlace(open("a.txt"), "docs, edited");
    prompts.yesNo = {true};

    // Both items are named a.txt, so this open would overwrite the Docs copy in temp. The offer,
    // already answered Yes, therefore runs first.
    const QString copy = open("a.txt", "Kistana\\Other");

    EXPECT_EQ(prompts.questions, QStringList{kAsked.arg("Kistana\\Docs\\a.txt")});
    EXPECT_EQ(stored("Kistana\\Docs\\a.txt"), "docs, edited");
    // After the offer the open goes ahead, and the new copy holds Other's bytes.
    EXPECT_EQ(ReadAll(copy), "other");
    SaveInPlace(copy, "other, edited");
    const QList<OpenedCopy> changed = copies.changed(container);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].item, "Kistana\\Other\\a.txt");
}

// One case of what happens to Kistana\Docs\a.txt while its copy is open. name also names the test
// instance.
struct GoneCase {
    const char* name;
    std::function<void(const QString& container)> meanwhile; // what happens to Kistana\Docs\a.txt while it is open
    QString storedAt;                                        // where the changed copy goes
    QStringList listed;                                      // what Kistana\Docs lists afterwards
    QByteArray atOldPlace;                                   // what Kistana\Docs\a.txt holds afterwards
};

class GoneTest : public ChangedCopiesTest, public ::testing::WithParamInterface<GoneCase> {};

// An item deleted, renamed or moved meanwhile gets the copy at its old place as a new item; where another item took
// the place, the copy goes beside it and that item keeps its content.
TEST_P(GoneTest, TheCopyNeverGoesOverAnotherItem) {
    store("Kistana\\Docs\\a.txt", "original");
    SaveInPlace(open("a.txt"), "edited");
    // Runs after the edit and before the offer, so the offer finds the item changed beneath it.
    GetParam().meanwhile(container);
    prompts.yesNo = {true};

    offer();

    EXPECT_EQ(stored(GetParam().storedAt), "edited");
    EXPECT_EQ(Listing("Kistana\\Docs", container), GetParam().listed);
    EXPECT_EQ(stored("Kistana\\Docs\\a.txt"), GetParam().atOldPlace);
    EXPECT_TRUE(prompts.errors.isEmpty());
    // An info message appears only when the copy had to go beside another item under a numbered
    // name.
    EXPECT_EQ(prompts.infos.size(), GetParam().storedAt.endsWith("a (2).txt") ? 1 : 0);
    EXPECT_TRUE(copies.changed(container).isEmpty());
}

// Deletes the item both from its folder's child list and from the Files records, so neither half
// is left behind.
void Remove(const QString& folder, const QString& item, const QString& container) {
    RemoveChild(folder, item, container);
    DeleteRecord("Files", item, container);
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, GoneTest,
    ::testing::Values(GoneCase{"Deleted",
                               [](const QString& c) { Remove("Kistana\\Docs", "Kistana\\Docs\\a.txt", c); },
                               "Kistana\\Docs\\a.txt",
                               {"a.txt"},
                               "edited"},
                      GoneCase{"Renamed",
                               [](const QString& c) {
                                   // A rename moves both the child entry and the record key,
                                   // leaving b.txt with the old content.
                                   RenameChild("Kistana\\Docs", "Kistana\\Docs\\a.txt", "Kistana\\Docs\\b.txt", c);
                                   RenameRecordKey("Files", "Kistana\\Docs\\a.txt", "Kistana\\Docs\\b.txt", c);
                               },
                               "Kistana\\Docs\\a.txt",
                               {"b.txt", "a.txt"},
                               "edited"},
                      GoneCase{"FolderDeleted",
                               [](const QString& c) {
                                   Remove("Kistana\\Docs", "Kistana\\Docs\\a.txt", c);
                                   RemoveChild("Kistana", "Kistana\\Docs", c);
                               },
                               "Kistana\\Docs\\a.txt",
                               {"a.txt"},
                               "edited"},
                      GoneCase{"AnotherFileTookThePlace",
                               [](const QString& c) {
                                   Remove("Kistana\\Docs", "Kistana\\Docs\\a.txt", c);
                                   // The other item's bytes come from a file written next to the
                                   // container.
                                   QFile other(QFileInfo(c).dir().filePath("other"));
                                   other.open(QIODevice::WriteOnly);
                                   other.write("someone else's");
                                   other.close();
                                   // A.TXT differs only in case yet takes a.txt's place, so the
                                   // copy goes to "a (2).txt" and A.TXT keeps "someone else's".
                                   MakeFile("Kistana\\Docs\\A.TXT", other.fileName(), c);
                               },
                               "Kistana\\Docs\\a (2).txt",
                               {"A.TXT", "a (2).txt"},
                               "someone else's"},
                      GoneCase{"AFolderTookThePlace",
                               [](const QString& c) {
                                   Remove("Kistana\\Docs", "Kistana\\Docs\\a.txt", c);
                                   // A folder now holds the name. It is listed as "a.txt\" and
                                   // extracts as empty.
                                   MakeFolder("Kistana\\Docs\\a.txt", c);
                               },
                               "Kistana\\Docs\\a (2).txt",
                               {"a.txt\\", "a (2).txt"},
                               ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy that cannot be stored is reported, kept out of the way of later copies and offered again.
TEST_F(ChangedCopiesTest, ACopyThatCannotBeStoredIsKeptAndOfferedAgain) {
    store("Kistana\\Docs\\a.txt", "original");
    const QString copy = open("a.txt");
    SaveInPlace(copy, "edited");
    // A file now holds the folder's name, so the folder cannot be made again.
    Remove("Kistana\\Docs", "Kistana\\Docs\\a.txt", container);
    RemoveChild("Kistana", "Kistana\\Docs", container);
    // This makes a file with the folder's name, so the offer cannot make Kistana\Docs again.
    store("Kistana\\Docs", "a file");
    prompts.yesNo = {true};

    offer();

    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("Kistana\\Docs\\a.txt")) << prompts.errors[0].toStdString();
    // The failed copy is moved out of its temp spot, so a later open of a.txt cannot overwrite it.
    EXPECT_FALSE(QFile::exists(copy));
    // clear succeeds even while a kept copy remains, and changed still reports that copy
    // afterwards.
    ASSERT_TRUE(copies.clear());
    QList<OpenedCopy> kept = copies.changed(container);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadAll(kept[0].copy), "edited");

    // Removing the blocking file lets the second offer make the folder and store the copy.
    Remove("Kistana", "Kistana\\Docs", container);
    prompts.yesNo = {true};
    offer();
    EXPECT_EQ(stored("Kistana\\Docs\\a.txt"), "edited");
    EXPECT_FALSE(QFile::exists(kept[0].copy));
    EXPECT_TRUE(tempEntries().isEmpty());
}

// A run killed after its copies were written: the next start keeps the changed copy, privately, while it empties
// the temporary folder, and offers it for its container.
TEST_F(ChangedCopiesTest, ACopyLeftByAKilledRunIsOfferedAtTheNextStart) {
    store("Kistana\\Docs\\a.txt", "original");
    store("Kistana\\Docs\\b.txt", "untouched");
    // The lambda runs in a child process that is killed at stop(), after both copies have been
    // written.
    const char killed = KilledChild([&](const std::function<void()>& stop) {
        OpenedCopies run;
        run.begin(temp);
        SaveInPlace(OpenItem(ctx("Kistana\\Docs"), "a.txt", run, desktop).path, "edited before the crash");
        // b.txt is opened but never edited, so nothing of it is kept.
        OpenItem(ctx("Kistana\\Docs"), "b.txt", run, desktop);
        stop();
    });
    ASSERT_EQ(killed, 's');
    ASSERT_TRUE(QFile::exists(temp + "a.txt"));

    OpenedCopies next;
    next.begin(temp);

    // begin empties temp except for .opened.
    EXPECT_EQ(tempEntries(), QStringList{".opened"});
    // 0x0077 covers the group and other permission bits, so the folder is readable only by its
    // owner.
    EXPECT_EQ(QFileInfo(temp + ".opened").permissions() & 0x0077, 0);
    const QStringList kept = QDir(temp + ".opened").entryList(QDir::Files);
    // A single kept file: only the edited a.txt is kept, together with copies.json.
    EXPECT_EQ(kept, (QStringList{"copies.json", "kept-1"}));
    for (const QString& file : kept)
        EXPECT_EQ(QFileInfo(temp + ".opened/" + file).permissions() & 0x0077, 0) << file.toStdString();
    // Kept copies are tied to their container, so a different container is offered nothing.
    EXPECT_TRUE(next.changed(path("elsewhere.kst")).isEmpty());
    const QList<OpenedCopy> changed = next.changed(container);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].item, "Kistana\\Docs\\a.txt");

    prompts.yesNo = {true};
    OfferChangedCopies(ctx(), next, changed);
    EXPECT_EQ(stored("Kistana\\Docs\\a.txt"), "edited before the crash");
    EXPECT_TRUE(tempEntries().isEmpty());
}

// Clear Temp asks about kept copies of containers that are not open: No keeps them waiting, Yes deletes them.
TEST_F(ChangedCopiesTest, KeptCopiesOfOtherContainersWaitUntilClearTempLetsThemGo) {
    store("Kistana\\Docs\\a.txt", "original");
    SaveInPlace(open("a.txt"), "edited");
    // keep moves the changed copy into the kept store, as a failed store does.
    ASSERT_TRUE(copies.keep(copies.changed(container).constFirst()));

    // The kept copy belongs to the open container, so Clear Temp asks nothing about it.
    AskToDropKeptCopies(prompts, copies, container);
    EXPECT_TRUE(prompts.questions.isEmpty());
    prompts.yesNo = {false, true};
    // With no container open it is asked about, and the first answer, No, leaves it waiting.
    AskToDropKeptCopies(prompts, copies, QString());
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].contains("Kistana\\Docs\\a.txt in ")) << prompts.questions[0].toStdString();
    EXPECT_EQ(copies.keptElsewhere(QString()).size(), 1);
    // other.kst is not its container, so it is asked again, and the second answer, Yes, drops it.
    AskToDropKeptCopies(prompts, copies, path("other.kst"));
    EXPECT_TRUE(copies.keptElsewhere(QString()).isEmpty());
    EXPECT_TRUE(copies.clear());
    EXPECT_TRUE(tempEntries().isEmpty());
    // The dropped edit never reached the container.
    EXPECT_EQ(stored("Kistana\\Docs\\a.txt"), "original");
}

} // namespace
