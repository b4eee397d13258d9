// The message of a second start to the running instance: what is taken, and what is refused before it is used.
#include "shell/HandOver.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray WithLength(quint32 length, const QByteArray& bytes) {
    QByteArray message(4, '\0');
    qToBigEndian(length, message.data());
    return message + bytes;
}

TEST(HandOverTest, APathGoesOverWhole) {
    for (const QString& path :
         {QStringLiteral("/home/ana/Документы/home.kst"), QStringLiteral("/a b/ü€😀.kst"), QString()}) {
        const QByteArray message = EncodeHandOver(path);
        const HandOver got = DecodeHandOver(message);
        EXPECT_EQ(got.state, HandOver::State::Complete) << path.toStdString();
        EXPECT_EQ(got.container, path);
        // Every shorter piece is only the start of it.
        for (qsizetype cut = 0; cut < message.size(); ++cut)
            EXPECT_EQ(DecodeHandOver(message.left(cut)).state, HandOver::State::Incomplete) << cut;
    }
}

TEST(HandOverTest, WhatIsNotAnAbsolutePathIsNotSent) {
    EXPECT_TRUE(EncodeHandOver("home.kst").isEmpty());
    EXPECT_TRUE(EncodeHandOver(QStringLiteral("/a") + QChar(u'\0') + "b").isEmpty());
    EXPECT_TRUE(EncodeHandOver("/" + QString(kMaxHandedPath, 'x')).isEmpty());
    EXPECT_FALSE(EncodeHandOver("/" + QString(kMaxHandedPath - 1, 'x')).isEmpty());
}

TEST(HandOverTest, MessagesNotOursAreRefused) {
    const struct {
        const char* name;
        QByteArray message;
    } rows[] = {
        // Refused from its length alone: the reader never waits for 4 GB.
        {"too long", WithLength(quint32(kMaxHandedPath + 1), {})},
        {"largest length", WithLength(0xFFFFFFFF, {})},
        {"relative", WithLength(8, "home.kst")},
        {"NUL inside", WithLength(4, QByteArray("/a\0b", 4))},
        {"not UTF-8", WithLength(3, "/\xFF\xFE")},
        {"cut UTF-8", WithLength(2, "/\xC3")},
        {"bytes after", WithLength(2, "/ax")},
        {"bytes after none", WithLength(0, "/")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DecodeHandOver(row.message).state, HandOver::State::Refused) << row.name;
}

} // namespace
