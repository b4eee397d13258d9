/*
 * Tests phone book entries kept inside a container: first the entry text format on its own, then
 * adding, loading and saving entries through the CommandTest fixture. An entry is five fields,
 * each written on a CRLF-ended line, and any line break in the last field becomes a CRLF line end
 * of its own. Reading splits on CRLF or a lone CR, keeps a lone LF inside a line, and joins the
 * lines from the fifth on with LF into the last field. Loading and saving go through the fixture's
 * scratch folder, which the tests expect to be empty again afterwards, and each refused save is
 * expected to leave the stored content unchanged and report one error.
 */
#include "CommandSupport.h"

#include "open/TempFolder.h"
#include "phonebook/PhoneBook.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"

#include <QDir>

namespace {

// The comment's "\n" and "\r\n" each become one CRLF, so five fields holding a three-line comment
// give seven CRLF-ended lines. Five empty fields still give five bare CRLFs.
TEST(EntryFile, WritesEachFieldWithCrLfAndTheCommentsLinesApart) {
    EXPECT_EQ(EntryText({"7", "John", "555 0101", "1 Main St", "first\nsecond\r\nthird"}),
              "7\r\nJohn\r\n555 0101\r\n1 Main St\r\nfirst\r\nsecond\r\nthird\r\n");
    EXPECT_EQ(EntryText({"", "", "", "", ""}), "\r\n\r\n\r\n\r\n\r\n");
}

TEST(EntryFile, RoundTrips) {
    // Each case must come back unchanged from writing and reading: non-Latin text, an empty
    // comment, a comment with an empty line and a trailing break, and a lone LF inside the name,
    // which survives because a lone LF never ends a line.
    const EntryFields cases[] = {
        {"1", "John", "555", "Street", "line one\nline two\nline three"},
        {"2", "Empty comment", "", "", ""},
        {"3", "Ünïcödé Дмитрий", "+98 21", "خیابان", "a comment\n\nwith an empty line and one at the end\n"},
        {"4", "lone\nLF in a box", "", "", "x"},
    };
    // The name field is streamed into the message, so a failure shows which case broke.
    for (const EntryFields& fields : cases)
        EXPECT_EQ(ReadEntryText(EntryText(fields)), fields) << fields[1].toStdString();
}

// Traced for "a\rb\r\nc\nd\r": the lines are "a" (CR), "b" (CRLF) and "c\nd" (CR, with the LF kept
// inside), and the two fields after them come back empty. A final line without an end is still
// read, and an empty file gives five empty fields.
TEST(EntryFile, ReadsLinesEndedByCrLfOrLoneCrKeepingLoneLf) {
    const struct {
        const char* name;
        QByteArray bytes;
        EntryFields fields;
    } cases[] = {
        {"two-line notes", "ID\r\nName\r\n", {"ID", "Name", "", "", ""}},
        {"lone CR and LF", "a\rb\r\nc\nd\r", {"a", "b", "c\nd", "", ""}},
        {"no end on the last line", "1\r\n2\r\n3\r\n4\r\nc1\r\nc2", {"1", "2", "3", "4", "c1\nc2"}},
        {"empty file", "", {"", "", "", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadEntryText(c.bytes), c.fields) << c.name;
}

class PhoneBookTest : public CommandTest {
protected:
    // Each test starts with an empty scratch folder, so tempEmpty can later show what a command
    // left behind.
    void SetUp() override {
        CommandTest::SetUp();
        temp = path("temp/");
        ClearTemp(temp);
    }
    // Queues the one answer the name prompt will give, then runs the add command. The result is
    // the entry name, or empty when no entry was made.
    QString add(const QString& answer) {
        prompts.texts = {answer};
        return AddPhoneBookEntry(ctx(), temp);
    }
    std::optional<EntryFields> load(const QString& name) { return LoadPhoneBookEntry(ctx(), name, temp); }
    bool save(const QString& name, const EntryFields& fields) { return SavePhoneBookEntry(ctx(), name, fields, temp); }
    // Extracts the raw stored bytes under a key to a file and reads them back, so the exact format
    // can be compared.
    QByteArray stored(const QString& key) {
        ExtractFile(key, path("out"), container);
        return ReadAll(path("out"));
    }
    // Hidden entries are counted too, so a hidden leftover also makes the folder not empty.
    bool tempEmpty() const { return QDir(temp).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QString temp;
};

// ".pb" is appended to the answer. A new entry is listed under Kistana with a stored size of zero
// and loads as five empty fields.
TEST_F(PhoneBookTest, NewEntryIsListedWithoutContentAndSavesAndLoadsBack) {
    EXPECT_EQ(add("John"), "John.pb");
    EXPECT_EQ(Listing("Kistana", container), QStringList{"John.pb"});
    EXPECT_EQ(GetStoredSize("Kistana\\John.pb", container), 0);
    EXPECT_EQ(load("John.pb"), EntryFields{});

    const EntryFields fields{"1", "John", "555", "Street", "several\nlines"};
    EXPECT_TRUE(save("John.pb", fields));
    EXPECT_EQ(load("John.pb"), fields);
    EXPECT_EQ(stored("Kistana\\John.pb"), EntryText(fields));
    EXPECT_TRUE(tempEmpty()); // the scratch copies are gone
    EXPECT_TRUE(prompts.errors.isEmpty());
}

// The answer differs from the stored "john.pb" only in case, so the existing entry is opened. The
// listing keeps the first spelling, and a save under "JOHN.pb" overwrites that entry's content
// instead of adding a second child.
TEST_F(PhoneBookTest, AnswerMatchingAnEntryInAnotherCaseOpensThatEntry) {
    save("john.pb", {"1", "john", "", "", ""});
    EXPECT_EQ(add("JOHN"), "JOHN.pb");
    EXPECT_EQ(Listing("Kistana", container), QStringList{"john.pb"});
    EXPECT_EQ((*load("JOHN.pb"))[1], "john");
    EXPECT_TRUE(save("JOHN.pb", {"2", "JOHN", "", "", ""}));
    EXPECT_EQ(Listing("Kistana", container), QStringList{"john.pb"});
    EXPECT_EQ((*load("john.pb"))[1], "JOHN");
}

TEST_F(PhoneBookTest, AnswersThatMakeNoEntry) {
    // ".pb" is appended even to an answer that already ends in it.
    EXPECT_EQ(add("Friends.pb"), "Friends.pb.pb");
    EXPECT_EQ(add(""), ""); // cancelled
    EXPECT_EQ(add("a/b"), "");
    EXPECT_EQ(add("a\\b"), "");
    EXPECT_EQ(Listing("Kistana", container), QStringList{"Friends.pb.pb"});
    // An empty answer cancels without an error. Each answer holding "/" or "\" gives one error,
    // which makes two.
    EXPECT_EQ(prompts.errors.size(), 2);

    // With no container in the context the command returns empty before prompting, so the queued
    // answer is never taken.
    CommandContext none = ctx();
    none.container.clear();
    prompts.texts = {"John"};
    EXPECT_EQ(AddPhoneBookEntry(none, temp), "");
    EXPECT_EQ(prompts.texts.size(), 1u); // not asked
}

TEST_F(PhoneBookTest, TwoLineTextFileOpensInIdAndName) {
    // The content is stored directly, with only two CRLF lines, so it fills just the first two
    // fields.
    StoreFile(writeFile("notes", "first\r\nsecond\r\n"), "Kistana\\notes.pb", container);
    AddChild("Kistana", "Kistana\\notes.pb", kFileType, container);
    EXPECT_EQ(load("notes.pb"), (EntryFields{"first", "second", "", "", ""}));
}

// What cannot be saved leaves the stored entry as it was and says so.
TEST_F(PhoneBookTest, SaveThatCannotBeWrittenKeepsTheStoredEntry) {
    const QString hostile = "x/y.pb"; // a name from a container made elsewhere
    // Both names get the same stored content, so the final checks can show that neither was
    // changed.
    for (const QString& name : {QString("kept.pb"), hostile}) {
        StoreFile(writeFile("entry", "1\r\nkept\r\n"), "Kistana\\" + name, container);
        AddChild("Kistana", "Kistana\\" + name, kFileType, container);
    }

    // The name holding "/" fails on both save and load.
    EXPECT_FALSE(save(hostile, {"2", "changed", "", "", ""}));
    EXPECT_FALSE(load(hostile));
    // With the scratch folder removed, saving and loading an ordinary name fail as well.
    QDir(temp).removeRecursively();
    EXPECT_FALSE(save("kept.pb", {"2", "changed", "", "", ""}));
    EXPECT_FALSE(load("kept.pb"));

    EXPECT_EQ(stored("Kistana\\kept.pb"), "1\r\nkept\r\n");
    EXPECT_EQ(stored("Kistana\\" + hostile), "1\r\nkept\r\n");
    // One error is expected per failed call, so four in all. The first comes from saving the slash
    // name, and the third, from the save with no scratch folder, is expected to mention "missing".
    ASSERT_EQ(prompts.errors.size(), 4);
    EXPECT_TRUE(prompts.errors[0].startsWith("Phone Book|x/y.pb could not be saved; the stored entry is as it was."))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[2].contains("missing")) << prompts.errors[2].toStdString();
}

TEST_F(PhoneBookTest, SaveIntoAFolderOfThatNameIsRefused) {
    // A child with an empty type is a folder. Its name blocks the save, which reports one error
    // and leaves nothing in the scratch folder.
    AddChild("Kistana", "Kistana\\Club.pb", "", container); // a folder
    EXPECT_FALSE(save("Club.pb", {"1", "", "", "", ""}));
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(tempEmpty());
}

} // namespace
