#pragma once

#include "Database.h"

#include <QString>

// The user password of a container is kept twice ("Default" in MainKeys, "OpenGL" in Sets), each copy as an
// Argon2id verifier; an empty password is stored as the empty text.

// The stored verifier: the MainKeys copy when it is not empty, else the Sets copy; empty means no password.
QString ReadUserPassword(const QString& path);

// Makes the verifier of `password` into `verifier` (the empty text for an empty password). Slow by design.
StoreResult MakeVerifier(const QString& password, QString& verifier);

// Stores a new verifier of `password` in both copies (the empty text for an empty password).
StoreResult WriteUserPassword(const QString& password, const QString& path);

// Stores `verifier`, as ReadUserPassword gives it, in both copies, so a container made anew keeps the password
// without anyone typing it.
StoreResult WriteVerifier(const QString& verifier, const QString& path);

// Whether a stored verifier is one this program makes: empty (no password), or Argon2id at one of the costs it
// has used.
// A container comes from anyone; any other verifier is damage, and hashing with its cost could take hours.
bool IsOwnVerifier(const QString& verifier);

// Whether `entered` is the password the verifier was made from. Deliberately slow for a non-empty verifier:
// callers verify once per entered password and container. False for a verifier that is not our own.
bool PasswordMatches(const QString& verifier, const QString& entered);
