// The window on the desktop: menus and controls reached by keyboard and named for screen readers, the hint of an
// empty window, and a second start handing its container to the running window.
#include "GuiSupport.h"
#include "WindowFixture.h"

#include "pictures/ui/PictureBox.h"
#include "shell/HandOver.h"
#include "shell/ui/InstanceChannel.h"
#include "shell/ui/Module1.h"
#include "store/Container.h"
#include "store/UserPassword.h"
#include "store/ui/Form4.h"

#include <QAccessible>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QtEndian>
#include <csignal>

namespace {

// Adds helpers for tests that need the window shown and focused, the names screen readers use, or
// the pixels drawn in the list.
class DesktopTest : public WindowTest {
protected:
    // Key clicks and popups act only on the active window, so the test stops here if activation
    // does not happen.
    void showActive() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // What a screen reader says the widget is called.
    static QString spokenName(QWidget* widget) {
        // Goes through Qt's accessibility interface, the same source the tooltip comparisons below
        // are checked against.
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
    // The pixels of the list's visible area that differ from its background.
    int drawnPixels() const {
        // Pixel (0,0) is taken as the background. A hint painted on an otherwise plain viewport
        // therefore counts only the pixels of its text.
        const QImage shot = window.LV1->viewport()->grab().toImage();
        const QRgb background = shot.pixel(0, 0);
        int drawn = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                drawn += shot.pixel(x, y) != background;
        return drawn;
    }
};

// ---- Keyboard and screen readers

TEST_F(DesktopTest, TopMenusOpenWithAltAndTheirLetter) {
    // Each object name is "mnu" followed by the caption, which the title check relies on through
    // mid(3).
    const std::pair<const char*, Qt::Key> menus[] = {
        {"mnuFile", Qt::Key_F},  {"mnuEdit", Qt::Key_E},    {"mnuView", Qt::Key_V}, {"mnuPictures", Qt::Key_P},
        {"mnuTools", Qt::Key_T}, {"mnuUtility", Qt::Key_U}, {"mnuHelp", Qt::Key_H},
    };
    showActive();
    for (const auto& [name, letter] : menus) {
        SCOPED_TRACE(name);
        QMenu* menu = window.menu(name);
        // The caption is the design's, with only the mnemonic added.
        EXPECT_EQ(menu->title().remove('&'), QString(name).mid(3));
        // Alt plus the letter must open that menu as the active popup within two seconds.
        QTest::keyClick(&window, letter, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 2000));
        // The first Escape closes the popup and the second leaves the menu bar, so the next Alt
        // press starts fresh.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(window.menuBar(), Qt::Key_Escape);
    }
}

TEST_F(DesktopTest, ScreenReadersHearTheToolbarButtonsAndThePathBoxByName) {
    int buttons = 0;
    // Separators are not counted. Each of the other 13 actions must have a tooltip, and its button
    // must be spoken by that tooltip.
    for (QAction* action : window.Toolbar1->actions()) {
        if (action->isSeparator())
            continue;
        ++buttons;
        EXPECT_FALSE(action->toolTip().isEmpty());
        EXPECT_EQ(spokenName(window.Toolbar1->widgetForAction(action)), action->toolTip());
    }
    EXPECT_EQ(buttons, 13);
    EXPECT_EQ(spokenName(window.Text1), window.Text1->toolTip());
    EXPECT_FALSE(window.Text1->toolTip().isEmpty());
    EXPECT_FALSE(spokenName(window.LV1).isEmpty());
    EXPECT_FALSE(spokenName(window.I1).isEmpty());
}

TEST_F(DesktopTest, TabGoesFromThePathBoxToTheListToThePreview) {
    showActive();
    // Focus is waited for before tabbing. The order is path box, list, then preview, and Backtab
    // goes back one step.
    window.Text1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Text1->hasFocus(); }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.LV1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.I1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), window.LV1);
}

// ---- The empty window

TEST_F(DesktopTest, WithoutAContainerTheEmptyListSaysHowToGetOne) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The hint is painted rather than added as an item, so the list reports no rows while pixels
    // still differ from the background.
    EXPECT_TRUE(window.LV1->emptyHint().contains("New Computer"));
    EXPECT_TRUE(window.LV1->emptyHint().contains("Open Computer"));
    EXPECT_EQ(window.LV1->count(), 0); // painted, not an item
    EXPECT_GT(drawnPixels(), 0);

    // With a container open, even an empty one, there is no hint and nothing is drawn.
    openContainer(); // empty, but open: nothing to say
    EXPECT_EQ(window.LV1->emptyHint(), "");
    EXPECT_EQ(drawnPixels(), 0);

    window.runCommand("mnuClose");
    EXPECT_FALSE(window.LV1->emptyHint().isEmpty());
}

// ---- A second start

class HandOverTest : public DesktopTest {
protected:
    // The socket lies in the test folder, so each test has its own server name.
    QString socket() const { return path("s.socket"); }
    // Sends `bytes` as a peer would and says whether the server ended the connection within two seconds.
    bool sendRaw(const QByteArray& bytes) {
        QLocalSocket peer;
        peer.connectToServer(socket());
        EXPECT_TRUE(peer.waitForConnected(2000));
        peer.write(bytes);
        peer.flush();
        // Returns true if the server dropped the peer within two seconds, since the peer sends
        // nothing more after bytes.
        return QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 2000);
    }
};

TEST_F(HandOverTest, TheContainerOfASecondStartReachesTheRunningOneAsAnAbsolutePath) {
    InstanceServer server;
    ASSERT_TRUE(server.listen(socket()));
    // The spy records each path the server hands on, in order.
    QSignalSpy handed(&server, &InstanceServer::handed);
    const QString working = QDir::currentPath();
    // The relative name is resolved against the sender's working folder. That folder is switched
    // to the test folder only for the send and restored straight after.
    QDir::setCurrent(path(""));
    const bool sent = HandToRunningInstance(socket(), "Ordner/home ü.kst");
    QDir::setCurrent(working);
    ASSERT_TRUE(sent);
    ASSERT_TRUE(handed.wait(2000));
    // Ordner/home ü.kst, sent from the test folder, arrives as the absolute path under that folder
    // with the non-ASCII character intact.
    EXPECT_EQ(handed.at(0).at(0).toString(), QDir(path("Ordner")).filePath("home ü.kst"));
    // Without a name, only the front.
    ASSERT_TRUE(HandToRunningInstance(socket(), ""));
    ASSERT_TRUE(handed.wait(2000));
    EXPECT_EQ(handed.at(1).at(0).toString(), "");
}

TEST_F(HandOverTest, ASocketLeftBehindIsTakenOverAndNoServerIsNoHandOver) {
    // A plain file at the socket path stands for one left by a killed instance, and listen must
    // take its place.
    writeFile("s.socket", "left by a killed instance");
    InstanceServer server;
    EXPECT_TRUE(server.listen(socket()));
    // Nobody listens at nobody.socket, so the hand-over fails within the short wait passed as the
    // third argument.
    EXPECT_FALSE(HandToRunningInstance(path("nobody.socket"), "/a.kst", 200));
}

TEST_F(HandOverTest, APeerThatSaysSomethingElseIsCutOffUnheard) {
    InstanceServer server;
    ASSERT_TRUE(server.listen(socket()));
    QSignalSpy handed(&server, &InstanceServer::handed);
    // This length prefix is kMaxHandedPath + 1 in big-endian order, one over the limit. The
    // connection must be cut without the 64 bytes after it being handed on.
    QByteArray tooLong(4, '\0');
    qToBigEndian(quint32(kMaxHandedPath + 1), tooLong.data());
    EXPECT_TRUE(sendRaw(tooLong + QByteArray(64, '/')));
    // This peer is also cut off, and nothing it sent is handed on.
    EXPECT_TRUE(sendRaw(QByteArray("\0\0\0\x08home.kst", 12)));
    EXPECT_TRUE(sendRaw(QByteArray("\0\0", 2))); // says no more: cut off after a second
    // None of the three peers reaches the handed signal.
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(HandOverTest, TheWindowOpensTheHandedContainerAfterLockingItsOwn) {
    const QString first = openContainer();
    const QString second = path("second.kst");
    MakeContainer(second);
    // second.kst is locked on disk like any closed container, and OpenHanded must still open it.
    LockContainer(second);
    window.Text1->setText("Kistana\\Somewhere");

    window.OpenHanded(second);
    EXPECT_EQ(window.currentContainer(), second);
    EXPECT_EQ(window.windowTitle(), "Kistana {second.kst}");
    // The path box goes back to the root of the newly opened container.
    EXPECT_EQ(window.Text1->text(), "Kistana");
    EXPECT_FALSE(OpensAsContainer(first)) << "the container left is locked again";

    window.OpenHanded(""); // only to the front
    EXPECT_EQ(window.currentContainer(), second);
}

TEST_F(HandOverTest, AHandOverDuringACommandIsRefusedAndSaysWhy) {
    const QString first = openContainer();
    const QString second = path("second.kst");
    MakeContainer(second);
    // While another command runs exclusively, the hand-over is refused and the status bar names
    // that command.
    window.runExclusive("Export", [&] {
        window.OpenHanded(second);
        EXPECT_EQ(window.SB1->currentMessage(), "Wait until Export has finished.");
    });
    EXPECT_EQ(window.currentContainer(), first);
}

TEST_F(HandOverTest, AHandOverWaitsForThePasswordOfTheContainerNamedAtStart) {
    const QString first = path("first.kst");
    MakeContainer(first);
    ASSERT_TRUE(WriteUserPassword("pw", first).ok());
    LockContainer(first);
    const QString second = path("second.kst");
    MakeContainer(second);
    // The hand-over arrives while the start-up password prompt for first.kst is shown. It is
    // refused with the Open Computer message, and the right password then finishes opening
    // first.kst.
    WhenModal<Form4>([&](Form4* prompt) {
        window.OpenHanded(second);
        EXPECT_EQ(window.SB1->currentMessage(), "Wait until Open Computer has finished.");
        prompt->Text1->setText("pw");
        prompt->Command1_Click();
    });
    window.Form_Load(first);
    // first.kst, not second.kst, is open once the prompt has been answered.
    EXPECT_EQ(window.currentContainer(), first);
}

// The real program twice: the second start, from another working folder, hands its container over and ends; the
// first opens it.
TEST_F(HandOverTest, TheSecondProgramHandsItsContainerToTheFirst) {
    const QString file = path("home.kst");
    MakeContainer(file);
    LockContainer(file);
    // The first 20 bytes of the locked file are kept. They must differ while the first program has
    // the file open and match again after it ends.
    const QByteArray locked = ReadAll(file).left(20);
    QDir().mkpath(path("runtime"));
    // The runtime folder is made owner-only, and XDG_RUNTIME_DIR points both programs at it, so
    // their socket is created there.
    QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", path("runtime"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(KISTANA_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    // The socket file appearing is taken as the sign that the first program listens. QDir::System
    // is needed because a socket is not a regular file.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !QDir(path("runtime")).entryList({"*.socket"}, QDir::System).isEmpty(); }, 20000));
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(path(""));
    // The relative name is resolved in the test folder, which is the second program's working
    // folder.
    second.start(QStringLiteral(KISTANA_PROGRAM), {"home.kst"});
    ASSERT_TRUE(second.waitForFinished(20000));
    // The second start must end on its own with exit code 0 after handing over.
    EXPECT_EQ(second.exitCode(), 0);
    // Opened by the first: unlocked on disk while it is open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadAll(file).left(20) != locked; }, 20000));
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(ReadAll(file).left(20), locked);
}

} // namespace
