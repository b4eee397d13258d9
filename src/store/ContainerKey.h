#pragma once

#include <QByteArray>
#include <QString>

// How a container's key is made. Without a user password, SQLCipher derives it from the database password (PBKDF2)
// over the file's salt, so anyone with the program can read the file. With one, the raw key is derived here from
// both passwords with Argon2id over the same salt, so only the user password opens the file. The salt of such a
// container begins with a mark, so that a locked one can be told from a foreign file before the password is known.

// Length of the salt in bytes 0-15 of a database file, and of a raw key.
constexpr int kSaltLength = 16;
constexpr int kRawKeyLength = 32;

// Whether `salt` is that of a container keyed with its user password.
bool HasPasswordMark(const QByteArray& salt);

// A fresh random salt: marked for a container keyed with its user password, never marked otherwise.
QByteArray NewSalt(bool passwordKeyed);

// The raw key of a container keyed with `userPassword` and the database password over the marked `salt`: Argon2id
// with fixed costs (never read from the file, so a hostile file cannot set them). Empty when `userPassword` is empty
// or the derivation fails (out of memory). The caller wipes the key.
QByteArray DerivePasswordKey(const QByteArray& salt, const QString& userPassword);
