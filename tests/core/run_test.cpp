/*
 * Tests RunCommandLine, which splits a command line into a program and its arguments without
 * handing it to a shell. RecordingProcesses captures what would be started, while SystemProcesses
 * starts a real program. Documents and missing paths are refused.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "open/RunProgram.h"
#include "platform/SystemProcesses.h"

#include <QFileInfo>
#include <QThread>

namespace {

// Double quotes group words and are removed, and runs of spaces separate words. Shell signs such
// as $, ; and | pass through as plain arguments, and a blank line starts nothing and returns
// false.
TEST(RunCommandLine, SplitsIntoProgramAndArgumentsWithoutAShell) {
    const struct {
        const char* line;
        QStringList started; // the program, then its arguments; empty when nothing starts
    } cases[] = {
        {"gedit", {"gedit"}},
        {"/usr/bin/gedit /home/me/notes.txt", {"/usr/bin/gedit", "/home/me/notes.txt"}},
        {"\"/opt/My Tools/run\" \"a b.txt\"   c", {"/opt/My Tools/run", "a b.txt", "c"}},
        {"echo $HOME; rm -rf x | cat", {"echo", "$HOME;", "rm", "-rf", "x", "|", "cat"}},
        {"", {}},
        {"   \t ", {}},
    };
    for (const auto& c : cases) {
        RecordingProcesses processes;
        EXPECT_EQ(RunCommandLine(c.line, processes), !c.started.isEmpty()) << c.line;
        EXPECT_EQ(processes.started, c.started.isEmpty() ? QList<QStringList>{} : QList<QStringList>{c.started})
            << c.line;
    }
}

class SystemRunTest : public TempDirTest {};

TEST_F(SystemRunTest, StartsProgramsButNotDocuments) {
    SystemProcesses processes;
    const QString made = path("made by touch");
    const QString literal = path("x;"); // handed over as it is, not read by a shell
    // Both paths are quoted because one holds spaces, and the ";" in the other must reach touch as
    // part of its name.
    ASSERT_TRUE(RunCommandLine(QString("touch \"%1\" \"%2\"").arg(made, literal), processes));
    // touch makes its files one after the other, on its own time
    for (int i = 0; i < 500 && !(QFileInfo::exists(made) && QFileInfo::exists(literal)); ++i)
        QThread::msleep(10);
    // The loop above waits up to 500 times 10 ms for both files to appear.
    EXPECT_TRUE(QFileInfo::exists(made));
    EXPECT_TRUE(QFileInfo::exists(literal));

    // A text document and a path that does not exist are both refused with false.
    EXPECT_FALSE(RunCommandLine(writeFile("notes.txt", "a document"), processes));
    EXPECT_FALSE(RunCommandLine(path("no such program"), processes));
}

} // namespace
