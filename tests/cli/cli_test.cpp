// kistana-cli through its built binary: commands against small containers, their output and exit status.
#include "TestSupport.h"
#include "fileops/AddFiles.h"
#include "fileops/Folders.h"
#include "store/ChildEntry.h"
#include "store/ContainerSession.h"
#include "store/ModDataBase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace {

// Exit code and both output streams of one run; status stays -1 unless Finish fills it.
struct CliOutcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A run of the binary, started in a session of its own so that it has no terminal to ask on, as under cron.
void Prepare(QProcess& process, const QStringList& arguments, const QString& folder) {
    process.setProgram(QStringLiteral(KISTANA_CLI));
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // The modifier runs in the child after fork and before the binary starts, so only the child
    // leaves the test's session.
    process.setChildProcessModifier([] { ::setsid(); });
}

CliOutcome Finish(QProcess& process) {
    // EXPECT rather than ASSERT, so a hung or crashed run is reported and the outcome is still
    // returned for the checks that follow. A NormalExit means the binary returned an exit code
    // itself, even after a signal it handles.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

struct CommandCase {
    const char* name;
    QStringList arguments; // "C" stands for the container
    int status;
    QByteArray out; // the whole standard output
    QByteArray err; // a part of standard error
};

// The container the tests share:
//   Docs/            a.txt "alpha\n", Notes.TXT, sub/ (empty)
//   top.bin          300 bytes
//   -l/              x.txt (a name a careless parser would take for an option)
class CliTest : public TempDirTest {
protected:
    // The container is built with the library calls, not the binary, and closed at the end, so
    // each test starts from a locked container on disk.
    void SetUp() override {
        container = path("box.kst");
        ContainerSession session;
        ASSERT_TRUE(session.create(container).ok());
        ASSERT_TRUE(MakeFolder("Kistana\\Docs", container).ok());
        store("Kistana\\Docs\\a.txt", "alpha\n");
        store("Kistana\\Docs\\Notes.TXT", "notes");
        ASSERT_TRUE(MakeFolder("Kistana\\Docs\\sub", container).ok());
        store("Kistana\\top.bin", Pattern(300));
        ASSERT_TRUE(MakeFolder("Kistana\\-l", container).ok());
        store("Kistana\\-l\\x.txt", "x");
        ASSERT_TRUE(session.close().ok());
    }

    void store(const QString& item, const QByteArray& bytes) {
        // The same source file is rewritten for each item stored.
        const QString source = writeFile(QStringLiteral("source.tmp"), bytes);
        ASSERT_TRUE(MakeFile(item, source, container).ok()) << item.toStdString();
    }

    CliOutcome run(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess process;
        Prepare(process, arguments, m_dir.path());
        process.start();
        EXPECT_TRUE(process.waitForStarted());
        // Closing the write side after the input gives the binary end of input, so a read of a
        // password from descriptor 0 ends instead of waiting.
        process.write(input);
        process.closeWriteChannel();
        return Finish(process);
    }

    // Runs each case in turn against the container.
    void expectCases(const QList<CommandCase>& cases) {
        for (const CommandCase& c : cases) {
            SCOPED_TRACE(c.name);
            QStringList arguments = c.arguments;
            // Only an argument that is exactly "C" becomes the container path; "Docs" or "-l" stay
            // as they are.
            arguments.replaceInStrings(QRegularExpression(QStringLiteral("^C$")), container);
            const CliOutcome result = run(arguments);
            EXPECT_EQ(result.status, c.status) << result.err.toStdString();
            EXPECT_EQ(result.out, c.out);
            // The error text is matched as a part, so an empty expected text accepts any standard
            // error.
            EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
        }
    }

    // Opens the container as the window would, to damage it with SQL, then locks it again.
    void damage(const char* sql) {
        ContainerSession session;
        ASSERT_TRUE(session.open(container).opened());
        Connection* db = Databases::Get(container);
        ASSERT_NE(db, nullptr);
        // A failing statement stops the test here, naming the SQL.
        ASSERT_EQ(db->exec(sql), 0) << sql;
        ASSERT_TRUE(session.close().ok());
    }

    // Whether the container lies locked on disk, as the program must leave it.
    bool lockedOnDisk() {
        ContainerSession session;
        return session.open(container).state == ContainerState::Locked;
    }

    QString container;
};

TEST_F(CliTest, CommandsGiveTheirOutputAndStatus) {
    // Exit status 0 is success, 1 a command that could not be carried out, 2 a misuse of the
    // command line. The cases show that paths may use slashes or backslashes, may start with the
    // root name, a slash or neither, and ignore letter case; listings keep stored order (Docs,
    // top.bin, -l as they were made); and "?" matches one character, so Notes.TXT is left out of
    // "?.txt".
    const QList<CommandCase> cases = {
        {"ls root", {"ls", "C"}, 0, "Docs\ntop.bin\n-l\n", ""},
        {"ls backslashes and root name", {"ls", "C", "Kistana\\docs"}, 0, "a.txt\nNotes.TXT\nsub\n", ""},
        {"ls -l",
         {"ls", "-l", "C", "/Docs/"},
         0,
         "file              6  a.txt\nfile              5  Notes.TXT\nfolder            -  sub\n",
         ""},
        {"ls a file", {"ls", "C", "docs/A.TXT"}, 0, "a.txt\n", ""},
        {"-- ends the options", {"ls", "--", "C", "-l"}, 0, "x.txt\n", ""},
        {"tree", {"tree", "C", "Docs"}, 0, "Docs\n├── a.txt\n├── Notes.TXT\n└── sub/\n", ""},
        {"find ignores case", {"find", "C", "*.txt"}, 0, "Docs/a.txt\nDocs/Notes.TXT\n-l/x.txt\n", ""},
        {"find single character", {"find", "C", "?.txt"}, 0, "Docs/a.txt\n-l/x.txt\n", ""},
        {"cat", {"cat", "C", "Docs\\a.txt"}, 0, "alpha\n", ""},
        {"missing item", {"ls", "C", "Docs/none"}, 1, "", "Docs/none: no such item in the container."},
        {"a file on the way", {"ls", "C", "top.bin/x"}, 1, "", "is a file, not a folder."},
        {"cat of a folder", {"cat", "C", "Docs"}, 1, "", "a folder, not a file."},
        {"mkdir of an existing folder", {"mkdir", "C", "Docs"}, 1, "", "Docs exists already."},
        {"get without --to", {"get", "C", "Docs"}, 2, "", "--to DISK-FOLDER"},
        {"no such command", {"frobnicate", "C"}, 2, "", "frobnicate: no such command."},
        {"too few arguments", {"cat", "C"}, 2, "", "Usage: kistana-cli cat CONTAINER FILE"},
        {"unknown option", {"ls", "-x", "C"}, 2, "", "Unknown option 'x'."},
        {"no password on the command line", {"ls", "--password", "pw", "C"}, 2, "", "Unknown option"},
        {"both password options", {"ls", "--password-fd", "0", "--password-file", "f", "C"}, 2, "", "not two"},
        {"not a container", {"ls", "nothing.kst"}, 1, "", "nothing.kst is not a Kistana container"},
    };
    expectCases(cases);
    // Every run, failed or not, leaves the container locked.
    EXPECT_TRUE(lockedOnDisk());
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
    for (const QStringList& arguments :
         {QStringList{"--help"}, QStringList{"add", "--help"}, QStringList{"check", "-h"}, QStringList{"--version"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliOutcome result = run(arguments);
        EXPECT_EQ(result.status, 0);
        // The usage texts begin with "Usage: kistana-cli"; --version gives a line beginning
        // "kistana-cli ".
        EXPECT_TRUE(result.out.startsWith("Usage: kistana-cli") || result.out.startsWith("kistana-cli "));
        EXPECT_TRUE(result.err.isEmpty());
    }
    const QByteArray help = run({"--help"}).out;
    for (const char* command :
         {"ls", "tree", "find", "cat", "add", "get", "mkdir", "rm", "cp", "mv", "new", "passwd", "defrag", "check"})
        EXPECT_TRUE(help.contains(QByteArray("\n  ") + command + ' ')) << command;
}

TEST_F(CliTest, MkdirMakesFoldersAndParentsWithP) {
    EXPECT_EQ(run({"mkdir", container, "Docs/new", "Kistana\\Docs\\other"}).status, 0);
    // Without -p a missing parent fails the call, naming the first folder that is missing.
    const CliOutcome missingParent = run({"mkdir", container, "a/b"});
    EXPECT_EQ(missingParent.status, 1);
    EXPECT_TRUE(missingParent.err.contains("no such folder a")) << missingParent.err.toStdString();
    // With -p every missing level of a/b/c is made, and naming an existing folder such as Docs is
    // no error.
    EXPECT_EQ(run({"mkdir", "-p", container, "a/b/c", "Docs"}).status, 0);
    EXPECT_EQ(run({"tree", container, "a"}).out, "a\n└── b/\n    └── c/\n");
    // New folders follow the existing entries, in the order they were made.
    EXPECT_EQ(run({"ls", container, "docs"}).out, "a.txt\nNotes.TXT\nsub\nnew\nother\n");
}

TEST_F(CliTest, RmCpAndMvEditAsTheWindowDoes) {
    // The steps run in order on one container, each on what the ones before left. The held name
    // gets the answer No, as no terminal can ask; a copy into its own folder is named "a -
    // Copy.txt"; rm goes on past "none" and the root, removing the two other items, and still
    // exits 1.
    const QList<CommandCase> steps = {
        {"cp into a folder", {"cp", "--", "C", "top.bin", "Docs/a.txt", "-l"}, 0, "", ""},
        {"cp onto a name held",
         {"cp", "--", "C", "top.bin", "-l"},
         1,
         "",
         "top.bin already exists. Do you want to replace it? No"},
        {"cp into its own folder", {"cp", "C", "Docs/a.txt", "Docs"}, 0, "", ""},
        {"cp of a folder into itself", {"cp", "C", "Docs", "Docs/sub"}, 1, "", "cannot be pasted into itself"},
        {"mv into a folder", {"mv", "--", "C", "Docs/sub", "-l"}, 0, "", ""},
        {"mv to a new name", {"mv", "C", "Docs/Notes.TXT", "Kistana/Docs/notes.md"}, 0, "", ""},
        {"mv to a name in another folder", {"mv", "C", "top.bin", "Docs/t.bin"}, 1, "", "in its own folder only"},
        {"rm", {"rm", "--", "C", "top.bin", "-l/x.txt", "none", "/"}, 1, "", "the root cannot be deleted"},
    };
    expectCases(steps);
    // The tree of the root starts with "/"; the listing shows the result of all the steps above.
    EXPECT_EQ(run({"tree", container}).out, "/\n"
                                            "├── Docs/\n"
                                            "│   ├── a.txt\n"
                                            "│   ├── a - Copy.txt\n"
                                            "│   └── notes.md\n"
                                            "└── -l/\n"
                                            "    ├── top.bin\n"
                                            "    ├── a.txt\n"
                                            "    └── sub/\n");
    // The copy of top.bin holds the same 300 bytes as the original.
    EXPECT_EQ(run({"cat", "--", container, "-l/top.bin"}).out, Pattern(300));
    EXPECT_EQ(run({"check", container}).status, 0);
}

TEST_F(CliTest, GetWritesWhatItCanAndFailsForTheRest) {
    // A missing item fails the run with status 1, yet the other items are written beneath out.
    const CliOutcome result = run({"get", container, "Docs", "none", "top.bin", "--to", "out"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains("none: no such item")) << result.err.toStdString();
    EXPECT_EQ(ReadAll(path("out/Docs/a.txt")), "alpha\n");
    EXPECT_TRUE(QFileInfo(path("out/Docs/sub")).isDir());
    EXPECT_EQ(ReadAll(path("out/top.bin")), Pattern(300));
    // The root stands for all it holds.
    EXPECT_EQ(run({"get", container, "/", "--to", "all"}).status, 0);
    // Getting the root writes its three items directly into all, not into a folder named for the
    // root.
    EXPECT_EQ(QDir(path("all")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"-l", "Docs", "top.bin"}));
}

TEST_F(CliTest, AddStoresTreesWithTheSummaryOfImport) {
    writeFile("in/Photos/one.jpg", "1");
    // The hidden file is left out and counted in the summary on standard error.
    writeFile("in/Photos/.hidden", "h");
    writeFile("in/Photos/deep/two.jpg", "22");
    writeFile("in/loose.txt", "loose");
    // The trailing slash on in/Photos/ still adds the folder Photos itself, as the listing of
    // Docs/sub below shows.
    const CliOutcome result = run({"add", container, "in/Photos/", "in/loose.txt", "--to", "Docs/sub"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("1 hidden item was not added.")) << result.err.toStdString();
    // find "*" lists folders as well as files: the 7 items of the shared container, plus Photos,
    // one.jpg, deep, two.jpg and loose.txt, give 12 lines.
    EXPECT_EQ(run({"find", container, "*"}).out.count('\n'), 12);
    EXPECT_EQ(run({"cat", container, "Docs/sub/Photos/deep/two.jpg"}).out, "22");
    EXPECT_EQ(run({"ls", container, "Docs/sub"}).out, "Photos\nloose.txt\n");
    // A file that cannot be read fails that item only.
    const CliOutcome missing = run({"add", container, "in/loose.txt", "in/gone.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("gone.txt")) << missing.err.toStdString();
    // Without --to the item goes to the root, and loose.txt is added there though gone.txt fails.
    EXPECT_EQ(run({"cat", container, "loose.txt"}).out, "loose");
    // A file as the target of --to fails the add.
    EXPECT_EQ(run({"add", container, "in/loose.txt", "--to", "top.bin"}).status, 1);
}

TEST_F(CliTest, NewAddGetRoundTrip) {
    // The tree holds an empty file, an empty folder and a 3,000,000-byte file, all of which must
    // come back.
    writeFile("tree/a/b/c.txt", "c");
    writeFile("tree/a/empty.txt", "");
    writeFile("tree/big.bin", Pattern(3'000'000));
    QDir().mkpath(path("tree/a/void"));
    const QString fresh = path("fresh.kst");
    // An empty first line on descriptor 0 makes the new container without a password.
    ASSERT_EQ(run({"new", "--password-fd", "0", fresh}, "\n").status, 0);
    ASSERT_EQ(run({"add", fresh, "tree"}).status, 0);
    ASSERT_EQ(run({"get", fresh, "tree", "--to", "back"}).status, 0);
    QProcess diff;
    // diff -r exits 0 only when both trees match in names, folders and contents.
    diff.start(QStringLiteral("diff"), {QStringLiteral("-r"), path("tree"), path("back/tree")});
    ASSERT_TRUE(diff.waitForFinished());
    EXPECT_EQ(diff.exitCode(), 0) << diff.readAllStandardOutput().toStdString();
    EXPECT_EQ(run({"check", fresh}).status, 0);
    // new refuses a path that already exists.
    const CliOutcome again = run({"new", "--password-fd", "0", fresh}, "\n");
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains("exists already"));
}

TEST_F(CliTest, PasswordsComeFromADescriptorOrAFileAndAreNeverShown) {
    const QString locked = path("secret.kst");
    const QByteArray password = "s3cret pass";
    ASSERT_EQ(run({"new", "--password-fd", "0", locked}, password + "\n").status, 0);
    // Only the first line is read as the password; "next line" is not used.
    ASSERT_EQ(run({"mkdir", "--password-fd", "0", locked, "In"}, password + "\nnext line\n").status, 0);
    // The password file's first line ends at "\r\n", and the carriage return is not part of the
    // password.
    writeFile("pw", password + "\r\nignored");
    writeFile("wrong", "guess\n");
    // Status 1 for a wrong password or a file that cannot be read, 2 for a descriptor that is not
    // a number or for no password source when there is no terminal.
    const QList<std::pair<QStringList, int>> runs = {
        {{"ls", "--password-file", path("pw"), locked}, 0},
        {{"ls", "--password-fd", "0", locked}, 0},
        {{"ls", "--password-file", path("wrong"), locked}, 1},
        {{"ls", "--password-file", path("absent"), locked}, 1},
        {{"ls", "--password-fd", "x", locked}, 2},
        {{"ls", locked}, 2}, // no terminal to ask on
    };
    for (const auto& [arguments, status] : runs) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // The password is on standard input for every run, but only --password-fd 0 reads it.
        const CliOutcome result = run(arguments, password + "\n");
        EXPECT_EQ(result.status, status) << result.err.toStdString();
        // A successful ls lists the folder In made above; a failed one writes nothing to standard
        // output.
        EXPECT_EQ(result.out, status == 0 ? "In\n" : "");
        EXPECT_FALSE(result.err.contains(password) || result.out.contains(password));
    }
    EXPECT_TRUE(run({"ls", "--password-file", path("wrong"), locked}).err.contains("Incorrect Password."));
    // passwd: the old password, then the new one.
    EXPECT_EQ(run({"passwd", "--password-fd", "0", locked}, "guess\nother\n").status, 1);
    ASSERT_EQ(run({"passwd", "--password-file", path("pw"), locked}).status, 0); // the next line: "ignored"
    EXPECT_EQ(run({"ls", "--password-fd", "0", locked}, "ignored\n").out, "In\n");
    // After passwd the old password no longer opens the container.
    EXPECT_EQ(run({"ls", "--password-fd", "0", locked}, password + "\n").status, 1);
    // An empty first line is no password, which this container does not take.
    EXPECT_EQ(run({"ls", "--password-fd", "0", locked}, "\nignored").status, 1);
}

// On a terminal (a pseudo-terminal made by script(1)) the password is asked without echo and long work shows a
// progress line; neither reaches a pipe.
TEST_F(CliTest, TerminalGetsThePromptAndTheProgressLine) {
    const QString locked = path("secret.kst");
    const QByteArray password = "typed secret";
    ASSERT_EQ(run({"new", "--password-fd", "0", locked}, password + "\n").status, 0);
    // script runs the command line on a pseudo-terminal (-q quiet, -e returning the command's exit
    // status, -c the command), its typescript going to /dev/null; Prepare's program is replaced by
    // script, while its arguments, folder and new session are kept.
    const auto onTerminal = [&](const QString& command) {
        QProcess process;
        const QString line = QStringLiteral("'%1' %2 '%3'").arg(QStringLiteral(KISTANA_CLI), command, locked);
        Prepare(process, {"-qec", line, "/dev/null"}, m_dir.path());
        process.setProgram(QStringLiteral("script"));
        process.start();
        QByteArray shown;
        // Output is gathered until the prompt appears or ten seconds pass without output, and only
        // then is the password typed.
        while (!shown.contains("Password for secret.kst: ") && process.waitForReadyRead(10000))
            shown += process.readAllStandardOutput();
        process.write(password + "\n");
        CliOutcome result = Finish(process);
        // What came before the password is put back in front, so the checks see the whole terminal
        // output.
        result.out.prepend(shown);
        return result;
    };
    const CliOutcome checked = onTerminal(QStringLiteral("check"));
    EXPECT_EQ(checked.status, 0) << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains("Password for secret.kst: ")) << checked.out.toStdString();
    EXPECT_FALSE(checked.out.contains(password));
    // A progress line starts with a carriage return and the ANSI erase-to-end-of-line sequence, so
    // each update overwrites the last.
    EXPECT_TRUE(checked.out.contains("\r\033[KChecking Container ...")) << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains("0 problems found"));
    const CliOutcome piped = run({"check", "--password-fd", "0", locked}, password + "\n");
    EXPECT_EQ(piped.status, 0);
    // On pipes no prompt or progress line appears, so standard error stays empty.
    EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();
}

TEST_F(CliTest, AContainerOpenElsewhereIsRefusedAndLeftAlone) {
    ContainerSession window;
    // The test keeps the container open in a session for the whole run of the binary.
    ASSERT_TRUE(window.open(container).opened());
    const CliOutcome result = run({"mkdir", container, "Intruder"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains("box.kst is open in another Kistana window.")) << result.err.toStdString();
    // The refused mkdir left no Intruder folder behind.
    EXPECT_FALSE(FindChild("Kistana", "Kistana\\Intruder", container).has_value());
    ASSERT_TRUE(window.close().ok());
}

TEST_F(CliTest, AStopSignalLocksTheContainerAgain) {
    // 3 × 7,500,000 = 22,500,000 bytes, large enough that cat is still writing when the signal
    // comes.
    const QString source = writeFile("big.bin", Pattern(3 * 7'500'000));
    {
        ContainerSession session;
        ASSERT_TRUE(session.open(container).opened());
        ASSERT_TRUE(MakeFile("Kistana\\big.bin", source, container).ok());
        ASSERT_TRUE(session.close().ok());
    }
    QProcess process;
    Prepare(process, {"cat", container, "big.bin"}, m_dir.path());
    process.start();
    // Once the first bytes arrive and are not read, cat waits on the full pipe in the middle of the content.
    ASSERT_TRUE(process.waitForReadyRead(30000));
    QThread::msleep(300);
    ::kill(pid_t(process.processId()), SIGTERM);
    const CliOutcome result = Finish(process);
    // 128 + SIGTERM, 143 where SIGTERM is 15: the binary catches the signal, locks the container
    // and exits with that code, which Finish saw as a normal exit.
    EXPECT_EQ(result.status, 128 + SIGTERM);
    // Less than the whole content reached the pipe.
    EXPECT_LT(result.out.size(), 3 * 7'500'000);
    EXPECT_TRUE(result.err.contains("Stopped; the container is locked again.")) << result.err.toStdString();
    EXPECT_TRUE(lockedOnDisk());
}

// `check` on the shared container, sound and damaged in each way it names; it changes nothing.
TEST_F(CliTest, CheckFindsEachKindOfDamage) {
    {
        ContainerSession session;
        ASSERT_TRUE(session.open(container).opened());
        // 7,500,010 bytes, enough for the content to have a row in FileSegments, which several
        // cases below damage.
        const QString source = writeFile("two-pieces.bin", Pattern(7'500'000 + 10));
        ASSERT_TRUE(MakeFile("Kistana\\Docs\\two.bin", source, container).ok());
        ASSERT_TRUE(session.close().ok());
    }
    const CliOutcome sound = run({"check", container});
    EXPECT_EQ(sound.status, 0) << sound.out.toStdString();
    // 8 entries: Docs, a.txt, Notes.TXT, sub, top.bin, -l, x.txt and two.bin; 5 contents: the five
    // files among them.
    EXPECT_EQ(sound.out, "0 problems found; 8 entries and 5 contents checked.\n");

    struct DamageCase {
        const char* name;
        const char* sql;
        QByteArray line; // the problem as printed
    };
    // Each case damages a fresh copy with one statement and expects its own line in the report of
    // check. The last case deletes the Files row of two.bin, whose one FileSegments row then
    // belongs to nothing.
    const QList<DamageCase> cases = {
        {"a missing last piece", "DELETE FROM FileSegments;",
         "Kistana\\Docs\\two.bin is damaged in the container: its filler byte is missing"},
        {"a piece of the wrong size", "UPDATE FileSegments SET ValueKey = substr(ValueKey, 1, 100);",
         "Kistana\\Docs\\two.bin is damaged in the container: a piece has the wrong size"},
        {"a misnumbered piece", "UPDATE FileSegments SET Seq = 2;",
         "Kistana\\Docs\\two.bin is damaged in the container: a piece is missing or misnumbered"},
        {"a missing filler byte", "UPDATE Files SET ValueKey = X'41' WHERE TreeKey = 'Kistana\\Docs\\a.txt';",
         "Kistana\\Docs\\a.txt is damaged in the container: its filler byte is missing"},
        {"an orphaned content", "DELETE FROM MainKeys WHERE ValueKey = 'Kistana\\top.bin';",
         "Kistana\\top.bin is stored, but no folder lists it as a file."},
        {"an entry missing from its list", "DELETE FROM MainKeys WHERE ValueKey = 'Kistana\\Docs';",
         "Kistana\\Docs holds items, but is missing from the list of its folder"},
        {"a listed file without content", "DELETE FROM Files WHERE TreeKey = 'Kistana\\-l\\x.txt';",
         "Kistana\\-l\\x.txt is listed as a file, but its content is missing."},
        {"pieces of a content that is gone", "DELETE FROM Files WHERE TreeKey = 'Kistana\\Docs\\two.bin';",
         "1 piece is left of a content that is gone"},
    };
    const QString pristine = path("pristine.kst");
    ASSERT_TRUE(QFile::copy(container, pristine));
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::copy does not overwrite an existing file, so the damaged container is removed
        // first.
        QFile::remove(container);
        ASSERT_TRUE(QFile::copy(pristine, container));
        damage(c.sql);
        // The bytes before and after the check must agree: check writes nothing.
        const QByteArray before = ReadAll(container);
        const CliOutcome result = run({"check", container});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.contains(c.line)) << result.out.toStdString();
        // The summary line must not claim a sound container.
        EXPECT_FALSE(result.out.contains("0 problems found")) << result.out.toStdString();
        EXPECT_EQ(ReadAll(container), before);
    }
}

TEST_F(CliTest, CatOfADamagedContentWritesNothingWrong) {
    {
        ContainerSession session;
        ASSERT_TRUE(session.open(container).opened());
        ASSERT_TRUE(MakeFile("Kistana\\two.bin", writeFile("two.bin", Pattern(7'500'000 + 10)), container).ok());
        ASSERT_TRUE(session.close().ok());
    }
    damage("UPDATE FileSegments SET Seq = 2;");
    const CliOutcome result = run({"cat", container, "two.bin"});
    EXPECT_EQ(result.status, 1);
    // No byte of the damaged content reaches standard output.
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.contains("a piece is missing or misnumbered")) << result.err.toStdString();
}

TEST_F(CliTest, CheckReportsWhatSQLiteFinds) {
    // A page that fails its check, as a failing disk leaves it: the last one, far from the schema.
    FlipBit(container, QFileInfo(container).size() - 1000);
    const CliOutcome result = run({"check", container});
    EXPECT_EQ(result.status, 1);
    // SQLite's integrity check names its database and the page it found wrong; check prints that
    // report.
    EXPECT_TRUE(result.out.contains("*** in database main ***\nPage ")) << result.out.toStdString();
}

} // namespace
