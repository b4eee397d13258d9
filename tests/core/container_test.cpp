/*
 * Tests the container store: locking and unlocking by exchanging header blocks, refusing anything
 * that is not a sound container without writing to it, password verifiers, earlier page sizes,
 * journals left by a killed program, files held by a second process, file modes and settings
 * parsing. ContainerTest builds containers in its temporary folder with makeFilled, alters them
 * with raw SQL in makeAltered, and checks them with holdsItsData. Snapshot records bytes and both
 * file times, so a test can show that no write happened at all. SecondProgram forks a child that
 * holds a container or a transaction open while the parent tries to lock, unlock or replace it.
 */
#include "TestSupport.h"

#include "store/Container.h"
#include "store/ModDataBase.h"
#include "store/Rebuild.h"
#include "store/Settings.h"
#include "store/UserPassword.h"

#include "store/Database.h"
#include "store/FileLock.h"

// Must come before the include, since the header only sees macros defined ahead of it.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixture whose helpers build and check containers through the store's own calls, so each test
// starts from a container the store itself made.
class ContainerTest : public TempDirTest {
protected:
    // Builds the state that holdsItsData later checks: one folder entry Kistana\\Docs under
    // Kistana and one stored file Kistana\\a.txt holding the five bytes "hello".
    QString makeFilled(const QString& name) {
        const QString file = path(name);
        MakeContainer(file);
        AddChild("Kistana", "Kistana\\Docs", "", file);
        StoreFile(writeFile("a.txt", "hello"), "Kistana\\a.txt", file);
        return file;
    }
    // A filled container changed by `sql`, closed, and locked when `locked` (by the bare exchange, since
    // LockContainer leaves anything but a sound container alone).
    QString makeAltered(const QString& name, const char* sql, bool locked) {
        // The SQL runs on the cached connection that Databases::Get hands out; CloseAll then
        // releases it, so the header exchange below acts on a file that no connection holds.
        const QString file = makeFilled(name);
        EXPECT_EQ(Databases::Get(file)->exec(sql), 0) << sql;
        Databases::CloseAll();
        if (locked) {
            EXPECT_TRUE(SwapHeaderBlocks(file).ok());
        }
        return file;
    }
    // Whether `file` still lists its folder and gives back its file.
    bool holdsItsData(const QString& file) {
        // The list must equal exactly the one folder, so an extra or missing child fails; each
        // call extracts to the same path("out"), overwriting what an earlier call left there.
        QStringList paths, types;
        ListChildren("Kistana", paths, types, file);
        return paths == QStringList{"Kistana\\Docs"} && ExtractFile("Kistana\\a.txt", path("out"), file).ok() &&
               ReadAll(path("out")) == "hello";
    }
};

// A file's bytes and the times that any write would change.
struct Snapshot {
    // The whole content, compared byte for byte.
    QByteArray bytes;
    QDateTime modified, changed;
    // metadataChangeTime moves on any write or permission change, even one that writes the same
    // bytes back, so an equal Snapshot shows the file was not written at all.
    explicit Snapshot(const QString& file)
        : bytes(ReadAll(file)), modified(QFileInfo(file).lastModified()),
          changed(QFileInfo(file).metadataChangeTime()) {}
    // Defaulted memberwise: bytes, modification time and change time must all match.
    bool operator==(const Snapshot&) const = default;
};

// A second program: a forked child that runs `start` and reports its result, then runs `end` and exits with its
// result once the test calls finish(). The child uses no connection of the parent's, so the parent closes them first.
class SecondProgram {
public:
    // Connections are closed before the fork so that the child opens its own. If a pipe fails,
    // m_pid stays -1, so started() and finish() both give -1.
    SecondProgram(const std::function<int()>& start, const std::function<int()>& end) {
        Databases::CloseAll();
        if (pipe(m_toParent) != 0 || pipe(m_toChild) != 0)
            return;
        // In the child, start's result is narrowed to one char and sent up. The child then blocks
        // until finish writes a byte, and exits with end's result; exit code 100 marks a failed
        // pipe transfer.
        m_pid = fork();
        if (m_pid == 0) {
            const char started = char(start());
            char go = 0;
            if (write(m_toParent[1], &started, 1) != 1 || read(m_toChild[0], &go, 1) != 1)
                _exit(100);
            _exit(end());
        }
        // The parent blocks here until the child has run start, so started() is settled once the
        // constructor returns; it stays -1 if the fork or the read failed.
        char started = -1;
        if (m_pid > 0 && read(m_toParent[0], &started, 1) == 1)
            m_started = started;
    }
    // finish comes first so the child is released and reaped before its pipes close; after an
    // earlier finish it returns -1 at once, because m_pid is then 0.
    ~SecondProgram() {
        finish();
        for (int fd : {m_toParent[0], m_toParent[1], m_toChild[0], m_toChild[1]})
            if (fd >= 0)
                close(fd);
    }
    int started() const { return m_started; }
    // Returns the child's exit status, or -1 when there is no child, it was already finished, or
    // it did not exit normally. Example: an end() that returns 1 gives 1; only the low eight bits
    // of the value survive.
    int finish() {
        if (m_pid <= 0)
            return -1;
        int status = -1;
        if (write(m_toChild[1], "x", 1) != 1 || waitpid(m_pid, &status, 0) != m_pid)
            status = -1;
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Pipe ends stay -1 until pipe() succeeds, so the destructor closes only those that were
    // opened.
    int m_toParent[2] = {-1, -1};
    int m_toChild[2] = {-1, -1};
    // -1 before the fork or when it failed, the child's pid while it runs, 0 once finish has
    // reaped it.
    pid_t m_pid = -1;
    // start's result as the child sent it, as a char; -1 if nothing arrived.
    int m_started = -1;
};

// Locking twice must still leave a single lock: the first unlock reports Locked and restores the
// header, and the second finds nothing to undo.
TEST_F(ContainerTest, LockedFileDoesNotOpenAndUnlocksOnce) {
    const QString file = makeFilled("c.kst");
    LockContainer(file);
    EXPECT_FALSE(OpensAsContainer(file));
    LockContainer(file); // already locked: not scrambled further
    EXPECT_EQ(UnlockContainer(file), ContainerState::Locked);
    EXPECT_EQ(UnlockContainer(file), ContainerState::Unlocked); // never unlocked twice
    QStringList paths, types;
    ListChildren("Kistana", paths, types, file);
    EXPECT_EQ(paths, QStringList{"Kistana\\Docs"});
    ExtractFile("Kistana\\a.txt", path("out"), file);
    EXPECT_EQ(ReadAll(path("out")), "hello");
}

// The count is taken after the container was made; two unlocks with a lock between them must not
// raise it.
TEST_F(ContainerTest, ReopeningALockedContainerDerivesItsKeyOncePerRun) {
    const QString file = makeFilled("c.kst");
    LockContainer(file);
    const int before = Databases::KeyDerivations();
    EXPECT_EQ(UnlockContainer(file), ContainerState::Locked);
    LockContainer(file);
    EXPECT_EQ(UnlockContainer(file), ContainerState::Locked);
    EXPECT_EQ(Databases::KeyDerivations(), before); // the key made at creation serves every later open
}

TEST_F(ContainerTest, FilesThatAreNoContainerAreLeftAsTheyWere) {
    const QString full = makeFilled("full.kst");
    Databases::CloseAll();
    const QByteArray container = ReadAll(full);
    // The cases are an empty file, plain text, a 32768-byte pattern, the first 16384 bytes of a
    // real container and everything after them. None opens as a container.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.kst", ""},
        {"text.kst", "just some text\n"},
        {"pages.kst", Pattern(32768)},
        {"truncated.kst", container.left(16384)},
        {"tail.kst", container.mid(16384)},
    };
    for (const auto& c : cases) {
        const QString file = writeFile(c.name, c.bytes);
        const Snapshot before(file);
        // Unlock must refuse each case, and lock must report success while writing nothing, times
        // included.
        EXPECT_EQ(UnlockContainer(file), ContainerState::NotContainer) << c.name;
        EXPECT_TRUE(LockContainer(file).ok()) << c.name;
        EXPECT_TRUE(Snapshot(file) == before) << c.name; // not written at all, not even put back
    }
    // A missing path has its own state, and the attempt to unlock it must not create the file.
    EXPECT_EQ(UnlockContainer(path("none.kst")), ContainerState::Missing);
    EXPECT_FALSE(QFile::exists(path("none.kst")));
}

TEST_F(ContainerTest, KeyedDatabasesWithoutOurTablesAreRefusedUntouched) {
    // A copy of set.db, an empty keyed database and one whose schema does not parse.
    const QString setDb = path("set.db");
    // Builds a settings database, keyed but with none of a container's tables apart from Sets.
    PrepareSettingsFile(setDb);
    CreateTable("Sets", "TreeKey Text,ValueKey Text", setDb);
    WriteValue("Sets", "JpegQua", "90", setDb);
    ASSERT_TRUE(CreateDatabaseFile(path("empty.kst")).ok());
    // writable_schema lets the UPDATE replace the stored SQL of Sets with text that cannot parse,
    // so the schema cannot be read back.
    const QString broken = makeAltered(
        "broken.kst",
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE (' WHERE name = 'Sets';", false);
    Databases::CloseAll();
    ASSERT_TRUE(QFile::copy(setDb, path("settings.kst")));
    for (const QString& file : {path("settings.kst"), path("empty.kst"), broken}) {
        // Each file is tried as it is, then with its header blocks exchanged as a lock leaves
        // them; the exchange carries over, because false runs first.
        for (bool locked : {false, true}) {
            if (locked) {
                ASSERT_TRUE(SwapHeaderBlocks(file).ok());
            }
            const Snapshot before(file);
            EXPECT_EQ(UnlockContainer(file), ContainerState::NotContainer) << file.toStdString() << locked;
            EXPECT_TRUE(LockContainer(file).ok());
            EXPECT_TRUE(Snapshot(file) == before) << file.toStdString() << locked;
        }
    }
}

TEST_F(ContainerTest, ContainersWithObjectsNotOfOursAreRefusedUntouched) {
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"trigger", "CREATE TRIGGER wipe AFTER INSERT ON Files BEGIN DELETE FROM Files; END;"},
        {"view", "CREATE VIEW Everything AS SELECT * FROM MainKeys;"},
        {"table", "CREATE TABLE Notes (x);"},
        {"index", "CREATE INDEX Extra ON MainKeys (TypeKey);"},
        // Same name, other shape: each new piece would silently replace the one before.
        {"reshaped", "DROP TABLE FileSegments; CREATE TABLE FileSegments (FileRow INTEGER UNIQUE ON CONFLICT REPLACE, "
                     "Seq INTEGER, ValueKey BLOB);"},
    };
    for (bool locked : {false, true}) {
        // File names carry the case name and the flag as 0 or 1, so each pass gets a fresh
        // container.
        for (const auto& c : cases) {
            const QString file = makeAltered(QString("%1-%2.kst").arg(c.name).arg(locked), c.sql, locked);
            const Snapshot before(file);
            // Each case differs from the accepted schema only by one extra object or a reshaped
            // FileSegments; unlock must refuse it and leave bytes and times as they were.
            EXPECT_EQ(UnlockContainer(file), ContainerState::NotContainer) << c.name << locked;
            EXPECT_TRUE(Snapshot(file) == before) << c.name << locked;
        }
    }
}

TEST_F(ContainerTest, VerifiersNotOfOursAreRefusedWithoutHashing) {
    const QString file = makeFilled("c.kst");
    ASSERT_TRUE(WriteUserPassword("pw", file).ok());
    const QString sound = ReadUserPassword(file);
    // The current verifier carries the cost parameters m=32768, t=4, p=1; the empty string also
    // counts as a verifier of this store's own.
    ASSERT_TRUE(sound.contains("$m=32768,t=4,p=1$"));
    EXPECT_TRUE(IsOwnVerifier(sound));
    EXPECT_TRUE(IsOwnVerifier(""));
    // Three altered copies, with a huge time cost, a huge memory cost and the argon2i variant,
    // plus the bare password text; none may be accepted or hashed.
    const QString costly = QString(sound).replace("m=32768,t=4", "m=32768,t=4000000");
    const QString hungry = QString(sound).replace("m=32768,t=4", "m=4194304,t=4");
    const QString argon2i = QString(sound).replace("$argon2id$", "$argon2i$");
    for (const QString& bad : {costly, hungry, argon2i, QString("pw")}) {
        EXPECT_FALSE(IsOwnVerifier(bad)) << bad.toStdString();
        EXPECT_FALSE(PasswordMatches(bad, "pw")) << bad.toStdString(); // at once, not after hours
        // Only the MainKeys copy is replaced, which is enough for unlock to refuse the container.
        WriteValue("MainKeys", "Default", bad, file);
        // Tried unlocked, then locked; in both passes refusal leaves the bytes as they were, so a
        // locked file stays locked.
        for (bool locked : {false, true}) {
            if (locked) {
                ASSERT_TRUE(LockContainer(file).ok());
            }
            const QByteArray before = ReadAll(file);
            EXPECT_EQ(UnlockContainer(file), ContainerState::NotContainer) << bad.toStdString();
            EXPECT_TRUE(ReadAll(file) == before) << bad.toStdString(); // locked again if it was
        }
        ASSERT_TRUE(SwapHeaderBlocks(file).ok()); // unlocked by hand for the next case
    }
}

TEST_F(ContainerTest, VerifiersOfEarlierVersionsStillOpen) {
    // Earlier versions hashed at libsodium's interactive cost.
    char earlier[crypto_pwhash_STRBYTES];
    // libsodium's interactive limits give parameters that differ from the current ones; the result
    // must still be accepted and match only the exact password, with case counting.
    ASSERT_EQ(crypto_pwhash_str(earlier, "pw", 2, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    EXPECT_TRUE(IsOwnVerifier(earlier));
    EXPECT_TRUE(PasswordMatches(earlier, "pw"));
    EXPECT_FALSE(PasswordMatches(earlier, "pW"));
}

TEST_F(ContainerTest, ContainersOfAnEarlierPageSizeStillOpenAndChange) {
    const QString made = makeFilled("c.kst");
    const QString old = path("old.kst");
    // The default page size is the engine's, for every connection: set back below.
    const QByteArray attach = "PRAGMA cipher_default_page_size = 16384; ATTACH DATABASE '" + QFile::encodeName(old) +
                              "' AS old KEY '" + DatabasePassword().toUtf8() + "';";
    writeFile("old.kst", ""); // the connection may open files, not make them
    Connection* db = Databases::Get(made);
    // sqlcipher_export copies the filled container into old at 16384-byte pages; re-attaching then
    // reads the copy at that size, which shows it really was written that way.
    ASSERT_EQ(db->exec(attach + " SELECT sqlcipher_export('old'); DETACH DATABASE old;"), 0);
    ASSERT_EQ(db->exec(attach), 0); // the copy reads at the earlier size
    // NOT INDEXED forces a scan of the table itself, so its pages are really read at the earlier
    // size.
    EXPECT_EQ(db->prepare("SELECT count(*) FROM old.MainKeys NOT INDEXED;").step(), SQLITE_ROW);
    ASSERT_EQ(db->exec("DETACH DATABASE old; PRAGMA cipher_default_page_size = 1024;"), 0);
    Databases::CloseAll();

    // The old-size copy then goes through lock, unlock, reading, a new store, a reopen and
    // defragmenting, and must keep its data throughout.
    LockContainer(old);
    ASSERT_EQ(UnlockContainer(old), ContainerState::Locked);
    EXPECT_TRUE(holdsItsData(old));
    ASSERT_TRUE(StoreFile(writeFile("b.txt", "more"), "Kistana\\b.txt", old).ok());
    Databases::CloseAll();
    ASSERT_TRUE(ExtractFile("Kistana\\b.txt", path("b.out"), old).ok());
    EXPECT_EQ(ReadAll(path("b.out")), "more");
    ASSERT_TRUE(DefragmentContainer(old).ok()); // rebuilt at today's page size
    EXPECT_TRUE(holdsItsData(old));
}

TEST_F(ContainerTest, AJournalLeftBesideAContainerIsRolledBackOnOpen) {
    const QString file = makeFilled("c.kst");
    const qint64 committed = QFileInfo(file).size();
    // A transaction larger than the cache writes pages into the file before it commits; a copy taken then is what
    // a program killed in the middle of a large import leaves.
    Connection* db = Databases::Get(file);
    // With a two-page cache, pages spill into the file while BEGIN keeps the store uncommitted;
    // the file and its rollback journal are copied during that time.
    ASSERT_EQ(db->exec("PRAGMA cache_size = 2; BEGIN;"), 0);
    ASSERT_TRUE(StoreFile(writeFile("big.bin", Pattern(1 << 20)), "Kistana\\big.bin", file).ok());
    const QString copy = path("copy.kst");
    ASSERT_TRUE(QFile::copy(file, copy) && QFile::copy(file + "-journal", copy + "-journal"));
    db->exec("ROLLBACK;");
    // A larger copy proves that uncommitted pages reached the file.
    ASSERT_GT(QFileInfo(copy).size(), committed);

    // Opening the copy finds the journal and rolls back: big.bin is gone (stored size 0), the
    // journal is removed and the file shrinks back to its committed size.
    EXPECT_EQ(UnlockContainer(copy), ContainerState::Unlocked);
    EXPECT_TRUE(holdsItsData(copy));
    EXPECT_EQ(GetStoredSize("Kistana\\big.bin", copy), 0);
    EXPECT_FALSE(QFile::exists(copy + "-journal"));
    EXPECT_EQ(QFileInfo(copy).size(), committed);
}

TEST_F(ContainerTest, AContainerLockedUnderneathIsNotExchangedAgain) {
    const QString file = makeFilled("c.kst");
    ASSERT_TRUE(holdsItsData(file));
    // Another program exchanges the header under the open connection.
    QFile raw(file);
    // Swaps the first ten bytes with the next ten while the fixture's connection still holds the
    // file; LockContainer must see the file as already locked and not swap it again.
    ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
    const QByteArray head = raw.read(20);
    raw.seek(0);
    raw.write(head.mid(10) + head.left(10));
    raw.close();
    EXPECT_TRUE(LockContainer(file).ok());
    EXPECT_EQ(UnlockContainer(file), ContainerState::Locked);
    EXPECT_TRUE(holdsItsData(file));
}

TEST_F(ContainerTest, AContainerOpenInAnotherProgramIsLeftAlone) {
    const QString file = makeFilled("c.kst");
    ASSERT_TRUE(LockContainer(file).ok());
    // The child unlocks the container and holds it until finish; only then does it lock it again,
    // exiting 0 if that worked.
    SecondProgram other([&] { return int(UnlockContainer(file)); }, [&] { return LockContainer(file).ok() ? 0 : 1; });
    ASSERT_EQ(other.started(), int(ContainerState::Locked));
    const Snapshot opened(file);
    StoreResult error;
    // While the child holds the file, unlock, lock and CreateNewComputer must all fail, and leave
    // bytes and times unchanged.
    EXPECT_EQ(UnlockContainer(file, &error), ContainerState::InUse);
    EXPECT_FALSE(LockContainer(file).ok());
    EXPECT_FALSE(CreateNewComputer(file).ok());
    EXPECT_TRUE(Snapshot(file) == opened);
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(UnlockContainer(file), ContainerState::Locked);
    EXPECT_TRUE(holdsItsData(file));
}

TEST_F(ContainerTest, AContainerAnotherProgramIsWritingIsBusyNotDamaged) {
    const QString file = makeFilled("c.kst");
    // The child holds an exclusive transaction until finish, then rolls it back. Meanwhile unlock
    // reports Busy; afterwards it reports Unlocked, because this container was never locked.
    SecondProgram writer([&] { return Databases::Get(file)->exec("BEGIN EXCLUSIVE;"); },
                         [&] { return Databases::Get(file)->exec("ROLLBACK;"); });
    ASSERT_EQ(writer.started(), 0);
    EXPECT_EQ(UnlockContainer(file), ContainerState::Busy);
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(UnlockContainer(file), ContainerState::Unlocked);
}

TEST_F(ContainerTest, ALockThatCannotBeWrittenIsReported) {
    const QString file = makeFilled("c.kst");
    const QByteArray open = ReadAll(file);
    SecondProgram owner(
        [&] {
            // Write access is lost meanwhile; root loses it by becoming another user.
            QFile::setPermissions(file, QFileDevice::ReadOwner);
            // Child results: 2 means write access could not be taken away, so the test skips; 1
            // means the lock claimed success or gave no message; 0 is the expected failure with a
            // message.
            if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0)
                return 2;
            if (QFile(file).open(QIODevice::ReadWrite))
                return 2;
            const StoreResult r = LockContainer(file);
            return r.ok() || r.message.isEmpty() ? 1 : 0;
        },
        [] { return 0; });
    const int started = owner.started();
    owner.finish();
    // Write permission comes back whatever the child reported, before any check or skip.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (started == 2)
        GTEST_SKIP() << "write access cannot be taken away here";
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(ReadAll(file) == open);
    EXPECT_TRUE(OpensAsContainer(file)); // still unlocked, nothing half done
}

TEST_F(ContainerTest, NewDatabaseFilesAreTheOwnersOnly) {
    const mode_t umaskBefore = umask(0); // whatever the umask, nobody else may ever read them
    MakeContainer(path("c.kst"));
    PrepareSettingsFile(path("config/set.db"));
    // The Batch is still alive while the modes are checked, and the test expects c.kst-journal to
    // exist then.
    Batch batch(path("c.kst"));
    AddChild("Kistana", "Kistana\\Docs", "", path("c.kst"));
    // Restored before any ASSERT can return early, so a failure cannot leave umask 0 for later
    // tests.
    umask(umaskBefore);
    for (const QString& file : {path("c.kst"), path("config/set.db"), path("c.kst-journal")}) {
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
        // Only the permission bits are compared; 0600 is read and write for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file.toStdString();
    }
}

TEST_F(ContainerTest, ReadOnlyLockedContainerIsNotTouched) {
    const QString file = makeFilled("c.kst");
    LockContainer(file);
    const QByteArray locked = ReadAll(file);
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    // A user who may still write the file makes ReadOnly impossible to provoke.
    if (QFileInfo(file).isWritable())
        GTEST_SKIP() << "running as a user who may write read-only files";
    // The file is refused as read-only and stays locked, byte for byte.
    EXPECT_EQ(UnlockContainer(file), ContainerState::ReadOnly);
    EXPECT_TRUE(ReadAll(file) == locked);
}

TEST_F(ContainerTest, CreateNewComputerReplacesAnyFile) {
    const QString file = writeFile("c.kst", "not a container");
    // Plain text in the way is replaced by a new container that has no user password.
    ASSERT_TRUE(CreateNewComputer(file).ok());
    EXPECT_TRUE(OpensAsContainer(file));
    EXPECT_TRUE(ReadUserPassword(file).isEmpty());
}

TEST_F(ContainerTest, PasswordCopiesHoldVerifiersOnly) {
    const QString file = makeFilled("c.kst");
    // The verifier is stored twice, under MainKeys Default and Sets OpenGL, as an argon2id string
    // that never contains the password; matching tells é from É.
    ASSERT_TRUE(WriteUserPassword("Sésame-1", file).ok());
    const QString main = ReadValue("MainKeys", "Default", "", file);
    EXPECT_TRUE(main.startsWith("$argon2id$"));
    EXPECT_FALSE(main.contains("Sésame"));
    EXPECT_EQ(ReadValue("Sets", "OpenGL", "", file), main);
    EXPECT_TRUE(PasswordMatches(ReadUserPassword(file), "Sésame-1"));
    EXPECT_FALSE(PasswordMatches(ReadUserPassword(file), "sésame-1"));

    // An empty MainKeys copy falls back to the Sets copy.
    WriteValue("MainKeys", "Default", "", file);
    EXPECT_EQ(ReadUserPassword(file), main);

    // Writing the empty password stores an empty verifier, and the empty password then matches it.
    ASSERT_TRUE(WriteUserPassword("", file).ok());
    EXPECT_TRUE(ReadUserPassword(file).isEmpty());
    EXPECT_TRUE(PasswordMatches(ReadUserPassword(file), ""));
}

TEST(Settings, WholeNumbers) {
    // Expected values: leading digits are read and the rest ignored ("2500ms" is 2500); text or
    // nothing gives 0; a leading space is skipped; 2.5 gives 2 and 3.5 gives 4, halves going to
    // the even number; "1e3" gives 1000; too large a value is clamped to the int maximum.
    const std::pair<const char*, int> cases[] = {
        {"2500ms", 2500}, {"abc", 0}, {"", 0}, {"80", 80}, {" 12", 12}, {"-7", -7},
        {"2.5", 2},       {"3.5", 4}, {"1e3", 1000}, {"99999999999", 2147483647},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(ReadWholeNumber(text), expected) << text;
}

TEST_F(ContainerTest, SettingsDefaultsAndStoredValues) {
    const QString setDb = path("set.db");
    PrepareSettingsFile(setDb);
    Settings s = ReadSettings(setDb);
    // Defaults, read before any Sets table exists: JpegQua 80, Delete off, MaxStorage 0,
    // PlayInterval 5000.
    EXPECT_EQ(s.JpegQua, 80);
    EXPECT_FALSE(s.Delete);
    EXPECT_EQ(s.MaxStorage, 0);
    EXPECT_EQ(s.PlayInterval, 5000);
    CreateTable("Sets", "TreeKey Text,ValueKey Text", setDb);
    WriteValue("Sets", "PlayInterval", "abc", setDb);
    WriteValue("Sets", "Delete", "yes", setDb);
    WriteValue("Sets", "JpegQua", "0095", setDb);
    s = ReadSettings(setDb);
    // Stored text that does not parse gives 0, not the default; "yes" does not turn Delete on;
    // "0095" is read as 95.
    EXPECT_EQ(s.PlayInterval, 0);
    EXPECT_FALSE(s.Delete);
    EXPECT_EQ(s.JpegQua, 95);
}

} // namespace
