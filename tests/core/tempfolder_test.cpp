#include "TestSupport.h"

#include "open/ScratchCopy.h"
#include "open/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {

using TempFolderTest = TempDirTest;

TEST_F(TempFolderTest, ClearTempEmptiesAndMakesItPrivate) {
    const QString temp = path("KSTA") + "/";
    ASSERT_TRUE(ClearTemp(temp));
    writeFile("KSTA/sub/a.txt", "a");
    writeFile("KSTA/b.txt", "b");
    ASSERT_TRUE(ClearTemp(temp));
    EXPECT_TRUE(QDir(temp).isEmpty());
    EXPECT_EQ(QFileInfo(path("KSTA")).permissions() & 0x0077, 0);
    ASSERT_TRUE(ClearTemp(path("missing") + "/"));
    EXPECT_TRUE(QDir(path("missing")).exists());
}

// A link named like the folder is left as it is, and so is what it leads to; so is a folder another user made.
TEST_F(TempFolderTest, ClearTempNeverFollowsALinkNorEmptiesAnotherUsersFolder) {
    writeFile("victim/keep.txt", "keep");
    QFile::link(path("victim"), path("KSTA"));
    EXPECT_FALSE(ClearTemp(path("KSTA") + "/"));
    EXPECT_TRUE(QFileInfo(path("KSTA")).isSymLink());
    EXPECT_EQ(ReadAll(path("victim/keep.txt")), "keep");

    if (::getuid() != 0)
        GTEST_SKIP() << "a folder of another user can only be made as root";
    writeFile("theirs/keep.txt", "keep");
    ASSERT_EQ(::chown(QFile::encodeName(path("theirs")).constData(), 65534, 65534), 0);
    EXPECT_FALSE(ClearTemp(path("theirs") + "/"));
    EXPECT_EQ(ReadAll(path("theirs/keep.txt")), "keep");
}

// A folder of the user's that was opened to others is closed before it is emptied.
TEST_F(TempFolderTest, ClearTempClosesAnOpenedFolderOfTheUsers) {
    writeFile("KSTA/old.txt", "old");
    QFile::setPermissions(path("KSTA"),
                          QFile::permissions(path("KSTA")) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ASSERT_TRUE(ClearTemp(path("KSTA") + "/"));
    EXPECT_TRUE(QDir(path("KSTA")).isEmpty());
    EXPECT_EQ(QFileInfo(path("KSTA")).permissions() & 0x0077, 0);
}

// The entry named to be spared stays with what is in it; everything else goes, a link without what it leads to.
TEST_F(TempFolderTest, ClearTempSparesTheNamedEntry) {
    writeFile("KSTA/.kept/copy", "kept");
    writeFile("KSTA/a.txt", "a");
    writeFile("KSTA/sub/b.txt", "b");
    writeFile("outside/keep.txt", "keep");
    QFile::link(path("outside"), path("KSTA/link"));
    ASSERT_TRUE(ClearTemp(path("KSTA") + "/", ".kept"));
    EXPECT_EQ(QDir(path("KSTA")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{".kept"});
    EXPECT_EQ(ReadAll(path("KSTA/.kept/copy")), "kept");
    EXPECT_EQ(ReadAll(path("outside/keep.txt")), "keep");
}

TEST_F(TempFolderTest, EmptyOrRelativePathIsRefused) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    writeFile("keep.txt", "keep");
    EXPECT_FALSE(ClearTemp(""));
    EXPECT_FALSE(ClearTemp("."));
    EXPECT_EQ(ReadAll(path("keep.txt")), "keep");
    QDir::setCurrent(before);
}

// A copy opened from the container may hold edits not yet stored: a capture or phone-book entry of the same name
// passes beside it, and nothing of the scratch copy stays behind.
TEST_F(TempFolderTest, ScratchCopyNeverReplacesAFileOfTheSameName) {
    const QString temp = path("KSTA") + "/";
    ASSERT_TRUE(ClearTemp(temp));
    writeFile("KSTA/0001.txt", "edited, not yet stored");
    {
        ScratchCopy copy(temp, "0001.txt");
        ASSERT_TRUE(copy.status().ok()) << copy.status().message.toStdString();
        EXPECT_EQ(QFileInfo(copy.path()).fileName(), "0001.txt");
        EXPECT_TRUE(copy.write("capture").ok());
        EXPECT_EQ(copy.read(), "capture");
    }
    EXPECT_EQ(ReadAll(path("KSTA/0001.txt")), "edited, not yet stored");
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"0001.txt"});
}

} // namespace
