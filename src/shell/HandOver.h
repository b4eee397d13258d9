#pragma once

#include <QByteArray>
#include <QString>

// The one message a second start sends to the running instance: the length of a container's absolute path in
// UTF-8 (4 bytes, most significant first), then the path. A length of 0 names no container: it only asks the
// running window to come to the front.

// The longest path a message may carry, in bytes (the system's own limit for a path).
constexpr qsizetype kMaxHandedPath = 4096;

// The message for `absolutePath` (empty for none); empty when the path is not absolute or is too long to hand over.
QByteArray EncodeHandOver(const QString& absolutePath);

struct HandOver {
    enum class State {
        Incomplete, // more bytes are needed
        Complete,   // `container` is the path handed over, empty for none
        Refused,    // not a message of ours: too long, not UTF-8, not an absolute path, or bytes after its end
    };
    State state;
    QString container;
};

// Reads the message from the bytes `received` so far. The length is checked before the path is read, so a peer
// cannot make the reader wait for or hold more than kMaxHandedPath bytes.
HandOver DecodeHandOver(const QByteArray& received);
