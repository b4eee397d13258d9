#include "TestSupport.h"

#include "shell/Settings.h"
#include "store/Container.h"
#include "store/ModDataBase.h"
#include "store/UserPassword.h"

#include <QFile>
#include <QFileInfo>

namespace {

class ContainerTest : public TempDirTest {
protected:
    QString makeFilled(const QString& name) {
        const QString file = path(name);
        MakeContainer(file);
        AddChild("Kistana", "Kistana\\Docs", "", file);
        StoreFile(writeFile("a.txt", "hello"), "Kistana\\a.txt", file);
        return file;
    }
};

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
        const QDateTime modified = QFileInfo(file).lastModified();
        EXPECT_EQ(UnlockContainer(file), ContainerState::NotContainer) << c.name;
        LockContainer(file);
        EXPECT_TRUE(ReadAll(file) == c.bytes) << c.name;
        EXPECT_EQ(QFileInfo(file).lastModified(), modified) << c.name;
    }
    EXPECT_EQ(UnlockContainer(path("none.kst")), ContainerState::Missing);
    EXPECT_FALSE(QFile::exists(path("none.kst")));
}

TEST_F(ContainerTest, ReadOnlyLockedContainerIsNotTouched) {
    const QString file = makeFilled("c.kst");
    LockContainer(file);
    const QByteArray locked = ReadAll(file);
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    if (QFileInfo(file).isWritable())
        GTEST_SKIP() << "running as a user who may write read-only files";
    EXPECT_EQ(UnlockContainer(file), ContainerState::ReadOnly);
    EXPECT_TRUE(ReadAll(file) == locked);
}

TEST_F(ContainerTest, CreateNewComputerReplacesAnyFile) {
    const QString file = writeFile("c.kst", "not a container");
    ASSERT_TRUE(CreateNewComputer(file).ok());
    EXPECT_TRUE(OpensAsContainer(file));
    EXPECT_TRUE(ReadUserPassword(file).isEmpty());
}

TEST_F(ContainerTest, PasswordCopiesHoldVerifiersOnly) {
    const QString file = makeFilled("c.kst");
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

    ASSERT_TRUE(WriteUserPassword("", file).ok());
    EXPECT_TRUE(ReadUserPassword(file).isEmpty());
    EXPECT_TRUE(PasswordMatches(ReadUserPassword(file), ""));
}

TEST(Settings, WholeNumbers) {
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
    EXPECT_EQ(s.JpegQua, 80);
    EXPECT_FALSE(s.Delete);
    EXPECT_EQ(s.MaxStorage, 0);
    EXPECT_EQ(s.PlayInterval, 5000);
    CreateTable("Sets", "TreeKey Text,ValueKey Text", setDb);
    WriteValue("Sets", "PlayInterval", "abc", setDb);
    WriteValue("Sets", "Delete", "yes", setDb);
    WriteValue("Sets", "JpegQua", "0095", setDb);
    s = ReadSettings(setDb);
    EXPECT_EQ(s.PlayInterval, 0);
    EXPECT_FALSE(s.Delete);
    EXPECT_EQ(s.JpegQua, 95);
}

} // namespace
