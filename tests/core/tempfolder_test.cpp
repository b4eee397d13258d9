#include "TestSupport.h"

#include "open/TempFolder.h"

#include <QDir>
#include <QFileInfo>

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

// Only a real folder of the user's, closed to others, is emptied: a link named like it, or a folder someone opened,
// is left as it is, and so is what it leads to.
TEST_F(TempFolderTest, ClearTempNeverFollowsALinkNorEmptiesAnOpenFolder) {
    writeFile("victim/keep.txt", "keep");
    QFile::link(path("victim"), path("KSTA"));
    writeFile("open/keep.txt", "keep");
    QFile::setPermissions(path("open"), QFile::permissions(path("open")) | QFileDevice::ReadOther);

    EXPECT_FALSE(ClearTemp(path("KSTA") + "/"));
    EXPECT_FALSE(ClearTemp(path("open") + "/"));

    EXPECT_TRUE(QFileInfo(path("KSTA")).isSymLink());
    EXPECT_EQ(ReadAll(path("victim/keep.txt")), "keep");
    EXPECT_EQ(ReadAll(path("open/keep.txt")), "keep");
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

} // namespace
