/*
 * Drives the main window through creating, opening, closing and password-protecting containers. A
 * scripted prompts object supplies file choices and Yes/No answers and records the questions and
 * errors shown. ComputerTest loads the window in SetUp and closes it in TearDown before the
 * temporary folder goes. Its helpers register the modal dialogs' answers with WhenModal before
 * calling the menu command that shows them. An open container is expected not to open as a
 * container from outside, and closing or switching must lock it again. One test scans the
 * process's own writable memory for a password the test keeps masked.
 */
#include "GuiSupport.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "open/TempFolder.h"
#include "shell/ui/Form1.h"
#include "store/Container.h"
#include "store/ContainerKey.h"
#include "store/Database.h"
#include "store/FileLock.h"
#include "store/ModDataBase.h"
#include "store/Secret.h"
#include "store/Settings.h"
#include "store/ui/Form3.h"
#include "store/ui/Form4.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A password that the test itself never holds in the clear for longer than it must: it is kept XOR-masked, and
// every copy the test makes is wiped, so what a memory scan finds was left by the program.
constexpr char kMask = 0x5A;
// Each byte of the literal is XORed with kMask once at start, so the constant holds only masked
// bytes. Unmasked and matchesAt XOR again to get each character back.
const QByteArray kMaskedPassword = [] {
    QByteArray masked("Kv7#quartz-Lumen%93");
    for (char& c : masked)
        c ^= kMask;
    return masked;
}();

// Builds the clear text into a fresh QString that the caller must wipe. Each Latin-1 byte becomes
// one UTF-16 unit with a zero high byte, which is the form the stride-2 scan matches.
QString Unmasked() {
    QString text(kMaskedPassword.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QLatin1Char(kMaskedPassword[i] ^ kMask);
    return text;
}

// Mappings larger than 4 GiB are skipped.
constexpr quint64 kLargestScanned = quint64(1) << 32;

// Whether the password lies anywhere in this process's writable memory (heap, stacks, freed blocks), as UTF-16
// or as UTF-8.
bool PasswordInMemory() {
    // Returning true when the map cannot be read makes the test fail rather than pass without
    // scanning anything.
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    // A pread on /proc/self/mem at an address of a mapping reads this process's own memory at that
    // address.
    const int mem = ::open("/proc/self/mem", O_RDONLY);
    std::vector<unsigned char> chunk(1 << 20);
    // Stride 1 looks for the bytes in a row. Stride 2 looks for each byte followed by a zero byte,
    // which is UTF-16 in little-endian order.
    auto matchesAt = [](const unsigned char* p, int stride) {
        for (qsizetype i = 0; i < kMaskedPassword.size(); ++i)
            if (p[i * stride] != static_cast<unsigned char>(kMaskedPassword[i] ^ kMask) ||
                (stride == 2 && p[i * 2 + 1] != 0))
                return false;
        return true;
    };
    bool found = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Only mappings whose permissions start with rw are scanned. Once a match is found, the
        // remaining lines are skipped.
        if (found || fields.size() < 2 || !fields[1].startsWith("rw"))
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        const quint64 begin = range[0].toULongLong(nullptr, 16), end = range[1].toULongLong(nullptr, 16);
        // Heaps and stacks are far smaller; a mapping of terabytes is AddressSanitizer's shadow memory.
        if (end - begin > kLargestScanned)
            continue;
        // Consecutive reads overlap by two password lengths, the span of a UTF-16 match, so a
        // match across a chunk boundary is still seen. For example, a 1 MiB chunk advances by 1
        // MiB minus that overlap.
        const size_t overlap = kMaskedPassword.size() * 2;
        for (quint64 at = begin; at < end && !found; at += chunk.size() - overlap) {
            const ssize_t got = ::pread(mem, chunk.data(), qMin<quint64>(chunk.size(), end - at), off_t(at));
            // i stops where fewer than overlap bytes remain, because those bytes start the next
            // read. A failed read (got of 0 or less) checks nothing.
            for (ssize_t i = 0; got > 0 && i + ssize_t(overlap) <= got && !found; ++i)
                found = matchesAt(&chunk[i], 1) || matchesAt(&chunk[i], 2);
        }
    }
    ::close(mem);
    return found;
}

class ComputerTest : public TempDirTest {
protected:
    // Every test starts from a window loaded without a container name.
    void SetUp() override { window.Form_Load(QString()); }
    // The window is closed before the temporary folder is removed, so it can lock its container
    // and empty its temp folder first.
    void TearDown() override {
        window.close();
        TempDirTest::TearDown();
    }
    // New Computer at `name`, answering the dialogs from the script.
    QString newComputer(const QString& name) {
        // The name is queued as the answer to the file dialog that mnuNew shows.
        prompts.files.push_back(path(name));
        window.mnuNew();
        return path(name);
    }
    // Fills Form3's old, new and retype fields and presses Command1. It then presses Command2 if
    // the dialog is still shown, so a refused change does not leave mnuSetPass waiting.
    void setPassword(const QString& old, const QString& now, const QString& retype) {
        WhenModal<Form3>([=](Form3* d) {
            d->Text1->setText(old);
            d->Text2->setText(now);
            d->Text3->setText(retype);
            d->Command1_Click();
            if (d->isVisible())
                d->Command2_Click();
        });
        window.mnuSetPass();
    }
    // Opens `file` answering the password prompt with `typed`, then OK (and Esc if it stays open) or Cancel.
    void openWithPassword(const QString& file, const QString& typed, bool ok) {
        WhenModal<Form4>([=](Form4* d) {
            d->Text1->setText(typed);
            if (ok)
                d->Command1_Click();
            if (d->isVisible())
                d->Command2_Click();
        });
        window.OpenComputer(file);
    }

    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    // Declared after prompts and desktop, so both exist before the window is built from them.
    Form1 window{prompts, desktop};
};

TEST_F(ComputerTest, NewCloseAndReopen) {
    const QString file = newComputer("home.kst");
    EXPECT_EQ(window.windowTitle(), "Kistana {home.kst}");
    EXPECT_EQ(window.currentContainer(), file);
    // Adds a Docs folder directly so the reopened window has exactly one item to list.
    AddChild("Kistana", "Kistana\\Docs", "", file);
    window.mnuClose();
    EXPECT_EQ(window.windowTitle(), "Kistana");
    // While the container is closed its file is locked and does not open as a container.
    EXPECT_FALSE(OpensAsContainer(file));
    prompts.files.push_back(file);
    window.mnuOpen();
    EXPECT_EQ(window.windowTitle(), "Kistana {home.kst}");
    ASSERT_EQ(window.LV1->count(), 1);
    EXPECT_EQ(window.LV1->text(0), "Docs");
}

TEST_F(ComputerTest, NewOnExistingNameAsksWithFullPath) {
    const QString file = writeFile("old.kst", "precious");
    // The first file answer is refused at the replace question, and the empty second answer then
    // cancels, leaving no container open.
    prompts.files = {file, ""}; // No, then cancel the second dialog
    prompts.yesNo = {false};
    window.mnuNew();
    EXPECT_EQ(prompts.questions,
              QStringList{"New Computer|" + file + " already exists.\r\nDo you want to replace it?"});
    EXPECT_EQ(ReadAll(file), "precious");
    EXPECT_TRUE(window.currentContainer().isEmpty());
    prompts.files = {file};
    prompts.yesNo = {true};
    window.mnuNew();
    EXPECT_EQ(window.currentContainer(), file);
    EXPECT_TRUE(OpensAsContainer(file));
}

TEST_F(ComputerTest, NewOrOpenLocksTheContainerOpenSoFar) {
    const QString first = newComputer("first.kst");
    const QString second = newComputer("second.kst");
    // Creating the second container locked the first one, and opening the first then locks the
    // second.
    EXPECT_FALSE(OpensAsContainer(first));
    prompts.files.push_back(first);
    window.mnuOpen();
    EXPECT_FALSE(OpensAsContainer(second));
    EXPECT_EQ(window.currentContainer(), first);
}

TEST_F(ComputerTest, NoContainerIsRefusedWithAMessageAndLeftAlone) {
    const QString costly = newComputer("costly.kst");
    // Overwrites the key record of a freshly made container with an argon2id string. The loop
    // below expects this container to be refused like the other files.
    WriteValue("MainKeys", "Default", "$argon2id$v=19$m=4194304,t=100000,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaA", costly);
    const QString open = newComputer("open.kst");
    const QString text = writeFile("notes.kst", QByteArray(32768, 'x'));
    const QString settings = path("settings.kst");
    // The settings file, copied under a .kst name, must also be refused.
    ASSERT_TRUE(QFile::copy(SettingsFilePath(), settings));
    // Each chosen file must give one error naming it with native separators and leave the window
    // with no container and the plain title.
    for (const QString& chosen : {text, path("missing.kst"), settings, costly}) {
        prompts.errors.clear();
        window.OpenComputer(chosen);
        EXPECT_EQ(prompts.errors, QStringList{"Error|" + QDir::toNativeSeparators(chosen) +
                                              " is not a Kistana container, or it is damaged."});
        EXPECT_TRUE(window.currentContainer().isEmpty());
        EXPECT_EQ(window.windowTitle(), "Kistana");
    }
    // Refusing must neither change the text file nor create the missing one.
    EXPECT_TRUE(ReadAll(text) == QByteArray(32768, 'x'));
    EXPECT_FALSE(QFile::exists(path("missing.kst")));
    // The failed opens still close and lock the container that was open before them.
    EXPECT_FALSE(OpensAsContainer(open)); // the one open before is locked
}

TEST_F(ComputerTest, AContainerOpenInAnotherWindowIsLeftAlone) {
    const QString file = newComputer("c.kst");
    window.mnuClose();
    const QByteArray locked = ReadAll(file);
    {
        // A FileLock held here stands for another window that has the file open. Both opening and
        // replacing the file must be refused.
        FileLock otherWindow(file);
        ASSERT_TRUE(otherWindow.held());
        window.OpenComputer(file);
        prompts.files = {file};
        prompts.yesNo = {true};
        window.mnuNew();
        const QString inUse = "is open in another Kistana window.";
        // The open error uses native separators, while the create error uses the path as it was
        // chosen.
        EXPECT_EQ(prompts.errors, (QStringList{"Error|" + QDir::toNativeSeparators(file) + " " + inUse,
                                               "Error|" + file + " could not be created: it " + inUse}));
        EXPECT_TRUE(window.currentContainer().isEmpty());
        EXPECT_TRUE(ReadAll(file) == locked);
    }
    // With the lock released, the same file opens.
    window.OpenComputer(file);
    EXPECT_EQ(window.currentContainer(), file);
}

TEST_F(ComputerTest, PasswordIsAskedAtTheNextOpen) {
    const QString file = newComputer("c.kst");
    setPassword("", "s3cret", "s3cret");
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_TRUE(HasPasswordMark(FileSalt(file))); // re-keyed for the password
    window.mnuClose();

    openWithPassword(file, "wrong", true); // OK shows the message; Esc then refuses without another
    EXPECT_EQ(prompts.errors, QStringList{"Error|Incorrect Password."});
    EXPECT_TRUE(window.currentContainer().isEmpty());
    EXPECT_FALSE(OpensAsContainer(file));

    openWithPassword(file, "s3cret", false); // Cancel with the right password typed still opens
    EXPECT_EQ(window.currentContainer(), file);
    EXPECT_EQ(window.windowTitle(), "Kistana {c.kst}");
}

TEST_F(ComputerTest, RefusedPasswordLeavesNoContainerOpen) {
    const QString locked = newComputer("locked.kst");
    setPassword("", "pw", "pw");
    const QString other = newComputer("other.kst");
    // Cancelling with a wrong password leaves nothing open, and other.kst, which was open when the
    // prompt came, stays locked as well.
    openWithPassword(locked, "nope", false);
    EXPECT_TRUE(window.currentContainer().isEmpty());
    EXPECT_FALSE(OpensAsContainer(locked));
    EXPECT_FALSE(OpensAsContainer(other));
}

TEST_F(ComputerTest, PasswordsDoNotStayInMemory) {
    const QString file = newComputer("c.kst");
    // The typed text is wiped as soon as it is in the fields, so any copy the scan finds later was
    // made by the dialog or the window.
    WhenModal<Form3>([](Form3* d) {
        QString typed = Unmasked();
        d->Text2->setText(typed);
        d->Text3->setText(typed);
        Wipe(typed);
        d->Command1_Click();
    });
    window.mnuSetPass();
    window.mnuClose();
    WhenModal<Form4>([](Form4* d) {
        QString typed = Unmasked();
        d->Text1->setText(typed);
        Wipe(typed);
        d->Command1_Click();
    });
    window.OpenComputer(file);
    ASSERT_EQ(window.currentContainer(), file);
    EXPECT_TRUE(prompts.errors.isEmpty());
    // The scan runs only after the container has opened, so every step the password passed through
    // is covered.
    EXPECT_FALSE(PasswordInMemory());
}

TEST_F(ComputerTest, SetPasswordRefusals) {
    const QString file = newComputer("c.kst");
    setPassword("", "one", "one");
    // Neither refusal changes the password, so "one" is still the old password used for removal
    // below.
    setPassword("bad", "two", "two");
    setPassword("one", "two", "three");
    EXPECT_EQ(prompts.errors, (QStringList{"Error|Invalid Old Password.", "Error|Invalid Retype Password."}));
    setPassword("one", "", ""); // removes it
    window.mnuClose();
    window.OpenComputer(file); // no prompt: a prompt here would block the test
    EXPECT_EQ(window.currentContainer(), file);
}

TEST_F(ComputerTest, ClosingTheWindowLocksAndEmptiesTemp) {
    const QString file = newComputer("c.kst");
    // A stray file in the temp folder checks that closing empties the folder of everything, not
    // just copies made by opening files.
    QFile copy(window.tempFolder() + "copy.txt");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    window.close();
    EXPECT_FALSE(OpensAsContainer(file));
    EXPECT_TRUE(QDir(window.tempFolder()).isEmpty());
    EXPECT_EQ(UnlockContainer(file), ContainerState::Locked);
}

} // namespace
