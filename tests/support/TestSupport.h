#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// A fresh folder per test, with helpers to make and read disk files in it.
class TempDirTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes `bytes` to the file at `relative`, making its folders.
    QString writeFile(const QString& relative, const QByteArray& bytes) const;
    // Closes every database connection, so each test starts and ends without cached state.
    void TearDown() override;
};

QByteArray ReadAll(const QString& file);
// Deterministic, non-repeating test content of the given length.
QByteArray Pattern(qint64 length, int seed = 1);
// Saves `bytes` into `file` in place, as an editor does, its modification time a second later than before.
void SaveInPlace(const QString& file, const QByteArray& bytes);
// A new container at `file`, unlocked and empty.
void MakeContainer(const QString& file);
// Flips one bit of the byte at `offset` of a database file, as a failing disk would; closes the connection first.
void FlipBit(const QString& file, qint64 offset);

// Runs `work` in a forked child, as a program that gets killed: the child is killed (SIGKILL) once `work` calls the
// `stop` it is given, or once `work` returns. Gives 's' when it was killed at `stop`, 'r' when `work` returned first.
// The child uses no connection of the test's, so every one is closed first.
char KilledChild(const std::function<void(const std::function<void()>& stop)>& work);
