/*
 * Tests the start-up path of the main window and its helpers: the one-instance lock, Form_Load
 * creating the settings file and an emptied, owner-only temp folder, stored settings being read, a
 * container named on the command line being opened, and the start-up value that names the program.
 * Each window test builds Form1 with scripted prompts and a recording desktop, calls Form_Load
 * with the command-line file or an empty string, and ends with close().
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "open/TempFolder.h"
#include "shell/ui/Form1.h"
#include "shell/ui/Module1.h"
#include "store/Container.h"
#include "store/ModDataBase.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QTest>

namespace {

using StartupTest = TempDirTest;

TEST_F(StartupTest, OneInstanceAtATime) {
    // The lock lasts as long as the returned object, so a second take fails until reset() drops
    // the first.
    auto first = TakeSingleInstanceLock();
    ASSERT_TRUE(first);
    EXPECT_FALSE(TakeSingleInstanceLock());
    first.reset();
    EXPECT_TRUE(TakeSingleInstanceLock());
}

TEST_F(StartupTest, LoadPreparesSettingsAndAPrivateEmptyTempFolder) {
    // With no settings file, Form_Load must make one and fall back to the default PlayInterval of
    // 5000.
    QFile::remove(SettingsFilePath());
    QDir().mkpath(TempFolderPath());
    // The temp folder already exists with a leftover file, so the checks below show Form_Load
    // empties an existing folder instead of only making a new one.
    QFile::setPermissions(TempFolderPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile leftover(TempFolderPath() + "left-over.txt");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    Form1 window(prompts, desktop);
    window.Form_Load(QString());
    EXPECT_TRUE(QFileInfo::exists(SettingsFilePath()));
    EXPECT_EQ(window.settings().PlayInterval, 5000);
    EXPECT_TRUE(window.tempFolder().endsWith('/'));
    EXPECT_TRUE(QDir(window.tempFolder()).isEmpty());
    // 0x0077 covers the group and other permission bits of QFileDevice::Permissions, so any of
    // them being set fails the check.
    EXPECT_EQ(QFileInfo(window.tempFolder()).permissions() & 0x0077, 0); // nobody but the user
    window.close();
}

TEST_F(StartupTest, StoredSettingsAreReadAtStartUp) {
    PrepareSettingsFile(SettingsFilePath());
    ASSERT_TRUE(CreateTable("Sets", "TreeKey Text,ValueKey Text", SettingsFilePath()).ok());
    // The value is stored as the text "2500ms" and must come back as the number 2500.
    ASSERT_TRUE(WriteValue("Sets", "PlayInterval", "2500ms", SettingsFilePath()).ok());
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    Form1 window(prompts, desktop);
    window.Form_Load(QString());
    // Polled instead of checked once, so it passes whether the value is applied inside Form_Load
    // or later from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.settings().PlayInterval == 2500; }));
    window.close();
}

TEST_F(StartupTest, CommandLineContainerOpensAndShowsInTheCaption) {
    const QString file = path("home.kst");
    MakeContainer(file);
    AddChild("Kistana", "Kistana\\Docs", "", file);
    // The container is locked before start-up, so Form_Load must unlock it to open it.
    LockContainer(file);

    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    Form1 window(prompts, desktop);
    window.Form_Load(file);
    EXPECT_EQ(window.currentContainer(), file);
    // The caption is the root folder name followed by the container's file name in braces.
    EXPECT_EQ(window.windowTitle(), "Kistana {home.kst}");
    window.close();
    // After close the file must again fail to open as a container, as it did right after
    // LockContainer.
    EXPECT_FALSE(OpensAsContainer(file));
}

TEST_F(StartupTest, StartupValueNamesTheProgram) {
    WriteStartupValue();
    EXPECT_EQ(QSettings("Orvelle", "Update").value("Kistana").toString(), QCoreApplication::applicationFilePath());
}

} // namespace
