#include "TestSupport.h"

#include "open/TempFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

using TempFolderTest = TempDirTest;

TEST_F(TempFolderTest, ClearTempEmptiesAndMakesItPrivate) {
    const QString temp = path("KSTA") + "/";
    writeFile("KSTA/sub/a.txt", "a");
    writeFile("KSTA/b.txt", "b");
    ASSERT_TRUE(ClearTemp(temp));
    EXPECT_TRUE(QDir(temp).isEmpty());
    EXPECT_EQ(QFileInfo(path("KSTA")).permissions() & 0x0077, 0);
    ASSERT_TRUE(ClearTemp(path("missing") + "/"));
    EXPECT_TRUE(QDir(path("missing")).exists());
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
