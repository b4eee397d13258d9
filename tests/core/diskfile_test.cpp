#include "TestSupport.h"

#include "store/DiskFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

using DiskFileTest = TempDirTest;

mode_t ModeOf(const QString& file) {
    struct stat info {};
    stat(QFile::encodeName(file).constData(), &info);
    return info.st_mode & 07777;
}

bool Write(const QString& file, const QByteArray& bytes, Flush flush) {
    DiskFile out(file, flush);
    return out.open() && out.write(bytes.constData(), bytes.size()) && out.commit();
}

TEST_F(DiskFileTest, ReplacesWholeKeepingModeAndReplacingLinks) {
    const QString kept = writeFile("kept.txt", "old");
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const QString target = writeFile("target.txt", "old");
    QFile::link(target, path("link.txt"));

    EXPECT_TRUE(Write(kept, "new", Flush::Now));
    EXPECT_TRUE(Write(path("link.txt"), "in place of the link", Flush::Later));
    EXPECT_TRUE(Write(path("fresh.txt"), "", Flush::Later));
    const QString longest(255, 'n'); // the longest name a file may have
    EXPECT_TRUE(Write(path(longest), "room for its temporary file", Flush::Later));
    QFile::remove(path(longest));

    EXPECT_EQ(ReadAll(kept), "new");
    EXPECT_EQ(ModeOf(kept), 0640u);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_FALSE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(ReadAll(path("link.txt")), "in place of the link");
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(ModeOf(path("fresh.txt")), 0666u & ~mask);
    EXPECT_EQ(ModeOf(path("link.txt")), 0666u & ~mask);
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"fresh.txt", "kept.txt", "link.txt", "target.txt"}));
}

// Until it is complete, the temporary file is the user's alone, whatever the file it replaces.
TEST_F(DiskFileTest, TemporaryFileIsPrivateFromTheStart) {
    const QString open = writeFile("open.txt", "old");
    QFile::setPermissions(open, QFile::permissions(open) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    DiskFile out(open, Flush::Later);
    ASSERT_TRUE(out.open());
    const QStringList temporary = QDir(path("")).entryList({".kistana-*.part"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(temporary.size(), 1);
    EXPECT_EQ(ModeOf(path(temporary[0])), 0600u);
    ASSERT_TRUE(out.write("new", 3) && out.commit());
    EXPECT_EQ(ModeOf(open) & 0044, 0044u);
}

TEST_F(DiskFileTest, FailureLeavesEarlierFileAndNoTemporaryFile) {
    const QString earlier = writeFile("a.txt", "earlier");
    {
        DiskFile out(earlier, Flush::Now);
        ASSERT_TRUE(out.open());
        out.write("half", 4);
    } // never committed
    QDir().mkpath(path("folder"));
    EXPECT_FALSE(Write(path("folder"), "a folder is in the way", Flush::Later));
    EXPECT_FALSE(Write(path("missing/b.txt"), "no such folder", Flush::Later));

    EXPECT_EQ(ReadAll(earlier), "earlier");
    EXPECT_EQ(QDir(path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a.txt", "folder"}));
    EXPECT_TRUE(QDir(path("folder")).isEmpty());
}

} // namespace
