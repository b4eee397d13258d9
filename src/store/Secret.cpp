/*
 * Overwrites the memory of a byte array or string with zeros through libsodium, then empties it.
 */
#include "Secret.h"

#include <sodium.h>

void Wipe(QByteArray& bytes) {
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void Wipe(QString& text) {
    if (!text.isEmpty())
        sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}
