// Containers keyed with their user password: which password opens which container, Set Password's re-key (also when
// killed or out of disk space), Defragment and Format keeping the keying, containers made by earlier versions, and
// the key tool.
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "store/Container.h"
#include "store/ContainerKey.h"
#include "store/ContainerSession.h"
#include "store/Database.h"
#include "store/ModDataBase.h"
#include "store/Rebuild.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

const QString kContent = QStringLiteral("Kistana\\Docs\\a.txt");

// What a `sqlcipher` shell printed for `file` keyed with `keyText` (as written after "PRAGMA key = "), asked for the
// number of folder entries at each page size the program has made files with.
QString Shell(const QString& file, const QByteArray& keyText) {
    QString printed;
    for (int pageSize : kCipherPageSizes) {
        QProcess shell;
        shell.start(QStringLiteral("sqlcipher"), {file});
        shell.write("PRAGMA key = " + keyText + ";\nPRAGMA cipher_page_size = " + QByteArray::number(pageSize) +
                    ";\nSELECT 'rows', count(*) FROM MainKeys NOT INDEXED;\n");
        shell.closeWriteChannel();
        shell.waitForFinished();
        printed += QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError());
    }
    return printed;
}

bool ShellReadsWithDatabasePassword(const QString& file) {
    return Shell(file, "'" + DatabasePassword().toUtf8() + "'").contains("rows|");
}

class UserKeyTest : public TempDirTest {
protected:
    // A closed (locked) container at `name` holding a folder and the file kContent with `content`, its password set to
    // each of `passwords` in turn.
    QString make(const QString& name, const QStringList& passwords, int moreFiles = 0) {
        const QString file = path(name);
        ContainerSession session;
        EXPECT_TRUE(session.create(file).ok());
        AddChild("Kistana", "Kistana\\Docs", "", file);
        EXPECT_TRUE(StoreFile(writeFile("a.txt", "hello"), kContent, file).ok());
        for (int i = 0; i < moreFiles; ++i)
            EXPECT_TRUE(StoreFile(writeFile("b", Pattern(20'000, i)), QString("Kistana\\%1").arg(i), file).ok());
        for (const QString& password : passwords)
            EXPECT_TRUE(session.setPassword(password).ok()) << password.toStdString();
        EXPECT_TRUE(session.close().ok());
        return file;
    }
    // How opening `file` goes for a user who types `typed` when asked (nothing: the user is asked and cancels).
    // "opens" only when the stored file reads back too.
    std::string open(const QString& file, const std::optional<QString>& typed, const QByteArray& content = "hello") {
        ContainerSession session;
        if (!session.open(file).opened())
            return "refused";
        if (!session.passwordProven()) {
            if (!typed)
                return "asks";
            if (!session.prove(*typed))
                return "wrong";
        }
        QFile::remove(path("out"));
        ExtractFile(kContent, path("out"), file);
        return ReadAll(path("out")) == content ? "opens" : "unreadable";
    }
    QString copyOf(const QString& fixture) {
        const QString file = path(fixture);
        EXPECT_TRUE(QFile::copy(QStringLiteral(CORE_DATA "/") + fixture, file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return file;
    }
};

TEST_F(UserKeyTest, WhichPasswordOpensWhichContainer) {
    const struct {
        const char* name;
        QStringList passwords; // set in turn
        QString right;
        bool keyed; // keyed with its user password
    } cases[] = {
        {"no password", {}, "", false},
        {"set", {"pw one"}, "pw one", true},
        {"changed", {"pw one", "pw two"}, "pw two", true},
        {"removed", {"pw one", ""}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = make(QString("%1.kst").arg(c.name), c.passwords);

        EXPECT_EQ(open(file, c.right), "opens");
        EXPECT_EQ(open(file, std::nullopt), c.keyed ? "asks" : "opens");
        if (c.keyed) {
            EXPECT_EQ(open(file, QString("wrong")), "wrong");
            EXPECT_EQ(open(file, QString()), "wrong");
            for (const QString& earlier : c.passwords) {
                if (earlier != c.right) {
                    EXPECT_EQ(open(file, earlier), "wrong");
                }
            }
        }
        EXPECT_FALSE(OpensAsContainer(file)); // locked again after each open

        // Unlocked, as while it is open: the shell with the database password reads it only without a user password.
        ContainerSession session;
        ASSERT_TRUE(session.open(file).opened());
        ASSERT_TRUE(session.passwordProven() || session.prove(c.right));
        EXPECT_EQ(HasPasswordMark(FileSalt(file)), c.keyed);
        EXPECT_EQ(ShellReadsWithDatabasePassword(file), !c.keyed);
    }
}

// Wrong passwords for a locked container keyed with its user password, and any password for a foreign file that
// happens to bear the mark, leave both files byte for byte and time for time as they were.
TEST_F(UserKeyTest, WrongPasswordsAndForeignFilesAreNeverWritten) {
    const QString keyed = make("keyed.kst", {"pw"});
    QByteArray bytes = Pattern(2 * kCipherPageSize, 7);
    bytes.replace(10, 4, "kPW1"); // the mark where a locked container has it
    const QString foreign = writeFile("foreign.kst", bytes);
    for (const QString& file : {keyed, foreign}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = ReadAll(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        {
            ContainerSession session;
            const ContainerOpening opening = session.open(file);
            EXPECT_EQ(opening.state, ContainerState::PasswordKeyed);
            EXPECT_FALSE(session.passwordProven());
            EXPECT_FALSE(session.prove(file == keyed ? "wrong" : "pw"));
        }
        EXPECT_TRUE(ReadAll(file) == before);
        EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    }
    EXPECT_EQ(open(keyed, QString("pw")), "opens");
}

// Set Password killed at several points, from before the new key is made to after the new container took the old
// one's place: the container opens afterwards with the old password or the new one, with its contents.
TEST_F(UserKeyTest, KilledRekeyLeavesOldOrNewPassword) {
    const QString model = make("model.kst", {"old"}, 12);
    // When the child stops, in quarters of its progress; 5: after Set Password returned.
    for (int stopAt : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(stopAt);
        const QString file = path(QString("c%1.kst").arg(stopAt));
        ASSERT_TRUE(QFile::copy(model, file));
        const char said = KilledChild([&](const std::function<void()>& stop) {
            ContainerSession session;
            if (!session.open(file).opened() || !session.prove("old"))
                return;
            RecordingProgress progress;
            progress.shown = [&](qint64 done, qint64 total) {
                if ((total > 1 || stopAt == 0) && done == total * stopAt / 4)
                    stop();
            };
            session.setPassword("new", &progress); // its outcome shows in what opens the file afterwards
        });
        EXPECT_EQ(said, stopAt == 5 ? 'r' : 's');

        const std::string withOld = open(file, QString("old"));
        const std::string withNew = open(file, QString("new"));
        EXPECT_EQ(withOld, stopAt == 5 ? "wrong" : "opens");
        EXPECT_EQ(withNew, stopAt == 5 ? "opens" : "wrong");

        // What a killed run left in the way does not stop the next one.
        ContainerSession session;
        ASSERT_TRUE(session.open(file).opened());
        ASSERT_TRUE(session.prove(stopAt == 5 ? "new" : "old"));
        EXPECT_TRUE(session.setPassword("third").ok());
        EXPECT_FALSE(QFileInfo::exists(WorkingCopyPath(file)));
    }
}

TEST_F(UserKeyTest, RekeyOutOfDiskSpaceKeepsTheOldPassword) {
    const QString file = make("c.kst", {"old"}, 150); // about 3 MB
    {
        ContainerSession session;
        ASSERT_TRUE(session.open(file).opened() && session.prove("old"));
        Databases::Close(file);
        const QByteArray before = ReadAll(file);
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        // Every write past 1 MB fails, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = unlimited;
        small.rlim_cur = 1'000'000;
        setrlimit(RLIMIT_FSIZE, &small);
        const StoreResult set = session.setPassword("new");
        setrlimit(RLIMIT_FSIZE, &unlimited);

        EXPECT_FALSE(set.ok());
        EXPECT_TRUE(ReadAll(file) == before);
        EXPECT_FALSE(QFileInfo::exists(WorkingCopyPath(file)));
        EXPECT_TRUE(session.passwordProven()); // still open, with the old password
    }
    EXPECT_EQ(open(file, QString("old")), "opens");
    EXPECT_EQ(open(file, QString("new")), "wrong");
}

TEST_F(UserKeyTest, DefragmentAndFormatKeepTheKeying) {
    const QString file = make("c.kst", {"pw"});
    {
        ContainerSession session;
        ASSERT_TRUE(session.open(file).opened() && session.prove("pw"));
        const QByteArray salt = FileSalt(file);
        ASSERT_TRUE(DefragmentContainer(file).ok());
        EXPECT_EQ(FileSalt(file), salt);
        EXPECT_FALSE(ShellReadsWithDatabasePassword(file));
    }
    EXPECT_EQ(open(file, std::nullopt), "asks");
    EXPECT_EQ(open(file, QString("pw")), "opens");
    {
        ContainerSession session;
        ASSERT_TRUE(session.open(file).opened() && session.prove("pw"));
        ASSERT_TRUE(FormatContainer(file).ok());
        EXPECT_FALSE(ShellReadsWithDatabasePassword(file));
    }
    EXPECT_EQ(open(file, std::nullopt), "asks");
    EXPECT_EQ(open(file, QString("wrong")), "wrong");
    EXPECT_EQ(open(file, QString("pw"), "<missing>"), "opens"); // emptied
}

// Containers made by the version before this keying: one without a password, one with the password "old pw". Both
// open as before; the second is keyed with its password once the password is set again.
TEST_F(UserKeyTest, ContainersMadeBeforeOpenUnchanged) {
    const QByteArray content = "made before the user password keyed containers";
    const QString plain = copyOf("before-plain.kst");
    const QString withPassword = copyOf("before-password.kst");
    EXPECT_EQ(open(plain, std::nullopt, content), "opens");
    EXPECT_EQ(open(withPassword, std::nullopt), "asks");
    EXPECT_EQ(open(withPassword, QString("wrong")), "wrong");
    EXPECT_EQ(open(withPassword, QString("old pw"), content), "opens");

    ContainerSession session;
    ASSERT_TRUE(session.open(withPassword).opened() && session.prove("old pw"));
    EXPECT_TRUE(ShellReadsWithDatabasePassword(withPassword));
    ASSERT_TRUE(session.setPassword("old pw").ok());
    EXPECT_FALSE(ShellReadsWithDatabasePassword(withPassword));
    ASSERT_TRUE(session.close().ok());
    EXPECT_EQ(open(withPassword, QString("old pw"), content), "opens");
}

TEST_F(UserKeyTest, KeyToolGivesTheShellItsKey) {
    const QString file = make("c.kst", {"pw"});
    auto keyFor = [&](const QByteArray& typed, QByteArray& key) {
        QProcess tool;
        tool.start(QStringLiteral(KISTANA_KEY_TOOL), {file});
        tool.write(typed + "\n");
        tool.closeWriteChannel();
        tool.waitForFinished();
        key = tool.readAllStandardOutput().trimmed();
        return tool.exitCode();
    };
    QByteArray key;
    EXPECT_EQ(keyFor("wrong", key), 1);
    EXPECT_TRUE(key.isEmpty());
    ASSERT_EQ(keyFor("pw", key), 0); // the file is locked: the key is given all the same
    EXPECT_TRUE(key.startsWith("x'")) << key.constData();

    ASSERT_TRUE(SwapHeaderBlocks(file).ok()); // unlocked by hand
    EXPECT_TRUE(Shell(file, "\"" + key + "\"").contains("rows|2"));
}

} // namespace
