#pragma once

#include <QByteArray>
#include <QString>

// Passwords and keys are overwritten (sodium_memzero) as soon as they are no longer needed, so they do not
// linger in freed memory.

// Zeroes the bytes and empties the array. A buffer still shared with another array is copied first and only
// this copy is wiped: wipe the last holder.
void Wipe(QByteArray& bytes);
void Wipe(QString& text);

// The UTF-8 bytes of a password, wiped when this goes out of scope.
class SecretUtf8 {
public:
    explicit SecretUtf8(const QString& text) : m_bytes(text.toUtf8()) {}
    SecretUtf8(const SecretUtf8&) = delete;
    SecretUtf8& operator=(const SecretUtf8&) = delete;
    ~SecretUtf8() { Wipe(m_bytes); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
