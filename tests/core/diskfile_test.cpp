/*
 * Tests DiskFile, which writes a file through open, write and commit. An existing file is replaced
 * whole, through a temporary file beside it that only its owner may read, and keeps its mode. A
 * new path, or a dangling link, is written in place with mode 0600 until commit. An uncommitted or
 * failed write leaves the earlier file and no temporary file. The full-disk test forks a child
 * that mounts a 64 KiB tmpfs in user and mount namespaces of its own and reports back through a
 * pipe.
 */
#include "TestSupport.h"

#include "store/DiskFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using DiskFileTest = TempDirTest;

// Keeps the permission and special bits only; a failed stat leaves info zeroed, which gives 0.
mode_t ModeOf(const QString& file) {
    struct stat info {};
    stat(QFile::encodeName(file).constData(), &info);
    return info.st_mode & 07777;
}

// Runs the three calls in order and stops at the first one that fails.
bool Write(const QString& file, const QByteArray& bytes, Flush flush) {
    DiskFile out(file, flush);
    return out.open() && out.write(bytes.constData(), bytes.size()) && out.commit();
}

// The 0640 file keeps its mode, a link is replaced by a regular file while its target keeps "old",
// and new files get 0666 less the umask. The final listing shows that no temporary file remains.
TEST_F(DiskFileTest, ReplacesWholeKeepingModeAndReplacingLinks) {
    const QString kept = writeFile("kept.txt", "old");
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const QString target = writeFile("target.txt", "old");
    QFile::link(target, path("link.txt"));

    EXPECT_TRUE(Write(kept, "new", Flush::Now));
    EXPECT_TRUE(Write(path("link.txt"), "in place of the link", Flush::Later));
    EXPECT_TRUE(Write(path("fresh.txt"), "", Flush::Later));
    // Proves that the temporary name does not grow from the target's name past the limit.
    const QString longest(255, 'n'); // the longest name a file may have
    EXPECT_TRUE(Write(path(longest), "room for its temporary file", Flush::Later));
    QFile::remove(path(longest));

    EXPECT_EQ(ReadAll(kept), "new");
    EXPECT_EQ(ModeOf(kept), 0640u);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_FALSE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(ReadAll(path("link.txt")), "in place of the link");
    // The umask can only be read by setting it, so it is set to 0 and put straight back.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(ModeOf(path("fresh.txt")), 0666u & ~mask);
    EXPECT_EQ(ModeOf(path("link.txt")), 0666u & ~mask);
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"fresh.txt", "kept.txt", "link.txt", "target.txt"}));
}

bool WriteText(const char* file, const std::string& text) {
    // Opens an existing file write-only, without creating it, and succeeds only if one write takes
    // all the bytes.
    const int fd = ::open(file, O_WRONLY);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (fd >= 0)
        ::close(fd);
    return written;
}

// Mounts a file system of 64 KiB at `folder` for this process alone, in user and mount namespaces of its own, so no
// privilege is needed. Call only in a process of one thread.
bool MountSmallDisk(const QString& folder) {
    // Maps id 0 inside the new namespace to the caller's user and group, one id each; setgroups
    // must be denied before gid_map may be written.
    const std::string id = "0 " + std::to_string(getuid()) + " 1";
    const std::string group = "0 " + std::to_string(getgid()) + " 1";
    // Making / recursively private keeps the tmpfs mount from reaching outside this namespace.
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteText("/proc/self/setgroups", "deny") &&
           WriteText("/proc/self/uid_map", id) && WriteText("/proc/self/gid_map", group) &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0;
}

// What `body` gives when run in a child process that sees a small disk at `folder`; nothing when the system allows
// no such disk.
std::optional<std::string> OnSmallDisk(const QString& folder, const std::function<std::string()>& body) {
    // The child exits 2 when the mount fails, which gives nullopt, and 1 when its result was not
    // fully written.
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        ::close(out[0]);
        if (!MountSmallDisk(folder))
            _exit(2);
        const std::string result = body();
        _exit(::write(out[1], result.data(), result.size()) == ssize_t(result.size()) ? 0 : 1);
    }
    ::close(out[1]);
    std::string result;
    char buffer[256];
    // Reads until end of file, which comes once the child exits; the parent closed its own write
    // end, so the loop cannot wait forever.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return std::nullopt;
    return result;
}

TEST_F(DiskFileTest, FullDiskSaysSo) {
    const QString disk = path("disk");
    QDir().mkpath(disk);
    // What the write said, then the files it left on the disk.
    const auto written = OnSmallDisk(disk, [&] {
        // 200,000 bytes cannot fit on a 64 KiB disk.
        const QByteArray bytes = Pattern(200'000);
        QString said = "written";
        {
            // Scoped so that the destructor has run before the folder is listed.
            DiskFile out(disk + "/big.bin", Flush::Now);
            if (!out.open() || !out.write(bytes.constData(), bytes.size()) || !out.commit())
                said = out.errorString();
        }
        return (said + "|" + QDir(disk).entryList(QDir::Files | QDir::Hidden).join(',')).toStdString();
    });
    if (!written)
        GTEST_SKIP() << "this system lets no process mount a small disk of its own";
    // Only the ENOSPC text and an empty listing after "|" pass: the failed write leaves no file
    // behind.
    EXPECT_EQ(*written, std::string(std::strerror(ENOSPC)) + "|");
}

// Until it is complete, the temporary file is the user's alone, whatever the file it replaces.
TEST_F(DiskFileTest, TemporaryFileIsPrivateFromTheStart) {
    const QString open = writeFile("open.txt", "old");
    // The file is made readable by group and others; the temporary file from open must still be
    // 0600, and after commit the replaced file has those read bits back.
    QFile::setPermissions(open, QFile::permissions(open) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    DiskFile out(open, Flush::Later);
    ASSERT_TRUE(out.open());
    const QStringList temporary = QDir(path("")).entryList({".kistana-*.part"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(temporary.size(), 1);
    EXPECT_EQ(ModeOf(path(temporary[0])), 0600u);
    ASSERT_TRUE(out.write("new", 3) && out.commit());
    EXPECT_EQ(ModeOf(open) & 0044, 0044u);
}

// A new file needs no temporary file: it is written where it goes, private until complete, and gone unless committed.
TEST_F(DiskFileTest, NewFileIsWrittenInPlaceAndRemovedUnlessCommitted) {
    {
        // Going out of scope without commit removes the file written in place.
        DiskFile out(path("new.txt"), Flush::Later);
        ASSERT_TRUE(out.open());
        EXPECT_EQ(QDir(path("")).entryList(QDir::Files | QDir::Hidden), QStringList{"new.txt"});
        EXPECT_EQ(ModeOf(path("new.txt")), 0600u);
        out.write("half", 4);
    } // never committed
    EXPECT_FALSE(QFileInfo::exists(path("new.txt")));

    // A link to nowhere is written over as a regular file; its target is not created.
    QFile::link(path("nowhere"), path("dangling"));
    EXPECT_TRUE(Write(path("dangling"), "in place of the link", Flush::Now));
    EXPECT_FALSE(QFileInfo(path("dangling")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
}

TEST_F(DiskFileTest, FailureLeavesEarlierFileAndNoTemporaryFile) {
    const QString earlier = writeFile("a.txt", "earlier");
    {
        // Going out of scope uncommitted must leave "earlier" intact.
        DiskFile out(earlier, Flush::Now);
        ASSERT_TRUE(out.open());
        out.write("half", 4);
    } // never committed
    QDir().mkpath(path("folder"));
    // A folder at the path and a missing parent folder both fail; the listing then holds only
    // a.txt and the empty folder.
    EXPECT_FALSE(Write(path("folder"), "a folder is in the way", Flush::Later));
    EXPECT_FALSE(Write(path("missing/b.txt"), "no such folder", Flush::Later));

    EXPECT_EQ(ReadAll(earlier), "earlier");
    EXPECT_EQ(QDir(path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"a.txt", "folder"}));
    EXPECT_TRUE(QDir(path("folder")).isEmpty());
}

} // namespace
