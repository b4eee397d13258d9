#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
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
// A new container at `file`, unlocked and empty.
void MakeContainer(const QString& file);
// Flips one bit of the byte at `offset` of a database file, as a failing disk would; closes the connection first.
void FlipBit(const QString& file, qint64 offset);
