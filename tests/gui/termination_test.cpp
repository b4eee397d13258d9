// Ending the program by a signal (logout, kill, Ctrl+C) while a dialog is open: the program ends, the container
// is locked, and Kistana can start again.
#include "GuiSupport.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "shell/ui/Form1.h"
#include "shell/ui/Module1.h"
#include "store/Container.h"
#include "store/UserPassword.h"
#include "store/ui/Form3.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>

namespace {

class TerminationTest : public TempDirTest {
protected:
    // A locked container with a user password; `unlockedHead` gets its first 20 bytes as they read when open.
    QString makeLockedContainer(QByteArray& unlockedHead) {
        const QString file = path("home.kst");
        MakeContainer(file);
        EXPECT_TRUE(WriteUserPassword("pw", file).ok());
        LockContainer(file);
        const QByteArray locked = ReadAll(file).left(20);
        unlockedHead = locked.mid(10) + locked.left(10);
        return file;
    }
    static QByteArray head(const QString& file) { return ReadAll(file).left(20); }
};

// The real program, started with the container on its command line, waits in the password prompt when the
// signal comes. Each start after the first shows that the one before released the one-instance lock.
TEST_F(TerminationTest, ASignalAtThePasswordPromptEndsTheProgramAndLocksTheContainer) {
    QByteArray unlockedHead;
    const QString file = makeLockedContainer(unlockedHead);
    const QByteArray lockedHead = head(file);
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        QProcess program;
        program.start(QStringLiteral(KISTANA_PROGRAM), {file});
        ASSERT_TRUE(program.waitForStarted());
        // The container is unlocked just before the prompt is shown, and stays so while it is up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return head(file) == unlockedHead; }, 20000));
        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(head(file), lockedHead);
    }
    EXPECT_TRUE(TakeSingleInstanceLock());
}

// Inside the program: a signal while a command's own dialog (Set Password) is open ends the run as a close of
// the window would.
TEST_F(TerminationTest, ASignalDuringACommandsDialogEndsTheRun) {
    const QString file = path("c.kst");
    MakeContainer(file);
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    Form1 window(prompts, desktop);
    // Posted ahead of the start-up, it asks for Set Password once the start-up has opened the container.
    QTimer::singleShot(0, [&] { QTimer::singleShot(0, [&] { window.runCommand("mnuSetPass"); }); });
    bool dialogShown = false;
    WhenModal<Form3>([&](Form3*) {
        dialogShown = true;
        std::raise(SIGTERM);
    });
    EXPECT_EQ(RunWindow(window, file), 0);
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.currentContainer().isEmpty());
    EXPECT_EQ(UnlockContainer(file), ContainerState::Locked);
}

} // namespace
