/*
 * Frames a container path as a 4-byte big-endian length followed by its UTF-8 bytes, and reads
 * such a frame back from a buffer that grows as bytes arrive. The decoder checks the length
 * against kMaxHandedPath before waiting for the body. It accepts only a buffer that ends exactly
 * where the frame does.
 */
#include "HandOver.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {
constexpr qsizetype kLengthBytes = 4;

// A path the receiver may open as it stands: absolute, and free of NUL, which would cut it short on the way to
// the system.
bool IsUsablePath(const QString& path) {
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(u'\0'));
}
} // namespace

QByteArray EncodeHandOver(const QString& absolutePath) {
    const QByteArray path = absolutePath.toUtf8();
    // An empty path passes this check and encodes to four zero bytes.
    if (path.size() > kMaxHandedPath || (!absolutePath.isEmpty() && !IsUsablePath(absolutePath)))
        return {};
    QByteArray message(kLengthBytes, '\0');
    qToBigEndian(quint32(path.size()), message.data());
    // For example, "/a" gives the bytes 00 00 00 02 followed by '/' and 'a'.
    return message + path;
}

HandOver DecodeHandOver(const QByteArray& received) {
    if (received.size() < kLengthBytes)
        return {HandOver::State::Incomplete, {}};
    const quint32 length = qFromBigEndian<quint32>(received.constData());
    // Checking here refuses an oversized length at once, before any of its body arrives.
    if (length > quint32(kMaxHandedPath))
        return {HandOver::State::Refused, {}};
    const qsizetype end = kLengthBytes + qsizetype(length);
    if (received.size() < end)
        return {HandOver::State::Incomplete, {}};
    // Bytes past the frame's end are refused, since a buffer must hold exactly one message.
    if (received.size() > end)
        return {HandOver::State::Refused, {}};
    // A single call decodes the whole body, and any invalid UTF-8 in it sets hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8(received.mid(kLengthBytes));
    // A zero length decodes to the empty path and comes back Complete with no container.
    if (utf8.hasError() || (length > 0 && !IsUsablePath(path)))
        return {HandOver::State::Refused, {}};
    return {HandOver::State::Complete, path};
}
