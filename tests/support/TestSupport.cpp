#include "TestSupport.h"

#include "store/Container.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TempDirTest::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(bytes);
    return file;
}

void TempDirTest::TearDown() { Databases::CloseAll(); }

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

QByteArray Pattern(qint64 length, int seed) {
    QByteArray bytes(length, Qt::Uninitialized);
    quint32 x = 2463534242u + quint32(seed);
    for (qint64 i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

void MakeContainer(const QString& file) { ASSERT_TRUE(CreateNewComputer(file).ok()); }

void FlipBit(const QString& file, qint64 offset) {
    Databases::Close(file);
    QFile f(file);
    char byte = 0;
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(offset) && f.getChar(&byte));
    ASSERT_TRUE(f.seek(offset) && f.putChar(char(byte ^ 0x10)));
}
