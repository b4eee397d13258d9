/*
 * Helpers for disk-backed tests: files in a temporary folder, repeatable byte content, corrupting
 * or re-saving a database file, and running work in a forked child that is then killed. Database
 * connections are closed before a file is altered underneath them or a child is forked.
 */
#include "TestSupport.h"

#include "store/Container.h"
#include "store/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

QString TempDirTest::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(bytes);
    return file;
}

void TempDirTest::TearDown() {
    Databases::CloseAll();
}

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

QByteArray Pattern(qint64 length, int seed) {
    QByteArray bytes(length, Qt::Uninitialized);
    // Xorshift steps (13, 17, 5); each byte is the state's low eight bits, so equal length and
    // seed always give equal bytes.
    quint32 x = 2463534242u + quint32(seed);
    for (qint64 i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

void MakeContainer(const QString& file) {
    ASSERT_TRUE(CreateNewComputer(file).ok());
}

void FlipBit(const QString& file, qint64 offset) {
    // Closing first keeps a cached connection from holding the old byte.
    Databases::Close(file);
    QFile f(file);
    char byte = 0;
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(offset) && f.getChar(&byte));
    // XOR with 0x10 flips bit 4, e.g. 0x41 becomes 0x51.
    ASSERT_TRUE(f.seek(offset) && f.putChar(char(byte ^ 0x10)));
}

void SaveInPlace(const QString& file, const QByteArray& bytes) {
    const QDateTime before = QFileInfo(file).lastModified();
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.flush();
    // One second later, so a check on modification time sees the change even when the write lands
    // within the same second.
    out.setFileTime(before.addSecs(1), QFileDevice::FileModificationTime);
}

char KilledChild(const std::function<void(const std::function<void()>& stop)>& work) {
    Databases::CloseAll();
    int ready[2];
    if (pipe(ready) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        auto say = [&](const char* what) {
            // After telling the parent, the child waits in pause() for its SIGKILL.
            if (write(ready[1], what, 1) == 1)
                pause();
            _exit(1);
        };
        work([&] { say("s"); });
        say("r");
    }
    char said = 0;
    // A failed fork or read gives 0.
    if (child < 0 || read(ready[0], &said, 1) != 1)
        said = 0;
    if (child > 0) {
        kill(child, SIGKILL);
        // Reaping the killed child keeps it from staying a zombie.
        waitpid(child, nullptr, 0);
    }
    close(ready[0]);
    close(ready[1]);
    return said;
}
