/*
 * Makes, stores, reads and checks the verifier of the user password with libsodium's
 * crypto_pwhash_str. WriteVerifier writes both stored copies inside one savepoint, and
 * ReadUserPassword prefers the MainKeys copy. PasswordMatches first screens the verifier with
 * IsOwnVerifier, which accepts only the Argon2id prefix at one of the listed costs, and only then
 * runs the slow verify.
 */
#include "UserPassword.h"

#include "ModDataBase.h"
#include "Secret.h"

#include <sodium.h>

#include <algorithm>
#include <iterator>

namespace {

struct HashCost {
    unsigned long long ops;
    size_t memory;
};

// New verifiers take 32 MiB, as the container key does, so Set Password on a large container stays within 64 MB.
constexpr HashCost kVerifierCost{4, size_t(32) << 20};
// Containers of earlier versions carry verifiers at libsodium's interactive cost; they stay valid.
constexpr HashCost kAcceptedCosts[] = {kVerifierCost,
                                       {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE}};

} // namespace

QString ReadUserPassword(const QString& path) {
    const QString main = ReadValue(QStringLiteral("MainKeys"), QStringLiteral("Default"), QString(), path);
    if (!main.isEmpty())
        return main;
    return ReadValue(QStringLiteral("Sets"), QStringLiteral("OpenGL"), QString(), path);
}

StoreResult MakeVerifier(const QString& password, QString& verifier) {
    verifier.clear();
    if (password.isEmpty())
        return StoreResult::Success();
    const SecretUtf8 utf8(password);
    char out[crypto_pwhash_STRBYTES];
    // sodium_init returns a negative value only on failure; a repeated call returns 1 and passes.
    // The hash uses kVerifierCost: 4 passes over 32 << 20 = 33,554,432 bytes.
    if (sodium_init() < 0 ||
        crypto_pwhash_str(out, utf8.bytes().constData(), utf8.bytes().size(), kVerifierCost.ops,
                          kVerifierCost.memory) != 0)
        return StoreResult::Failure(QStringLiteral("The password could not be prepared."));
    // crypto_pwhash_str writes a NUL-terminated ASCII text, so reading it as Latin-1 keeps it
    // exact.
    verifier = QString::fromLatin1(out);
    return StoreResult::Success();
}

StoreResult WriteUserPassword(const QString& password, const QString& path) {
    QString verifier;
    if (StoreResult r = MakeVerifier(password, verifier); !r.ok())
        return r;
    return WriteVerifier(verifier, path);
}

StoreResult WriteVerifier(const QString& verifier, const QString& path) {
    Savepoint step(Databases::Get(path));
    if (StoreResult r = CreateTable(QStringLiteral("Sets"), QStringLiteral("TreeKey Memo,ValueKey Memo"), path);
        !r.ok())
        return r;
    if (StoreResult r = WriteValue(QStringLiteral("Sets"), QStringLiteral("OpenGL"), verifier, path); !r.ok())
        return r;
    if (StoreResult r = WriteValue(QStringLiteral("MainKeys"), QStringLiteral("Default"), verifier, path); !r.ok())
        return r;
    // The savepoint is released only after the table and both copies are written; an early return
    // leaves it unreleased.
    return step.release();
}

bool IsOwnVerifier(const QString& verifier) {
    if (verifier.isEmpty())
        return true;
    if (!verifier.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) || sodium_init() < 0)
        return false;
    const QByteArray stored = verifier.toLatin1();
    return std::any_of(std::begin(kAcceptedCosts), std::end(kAcceptedCosts), [&](const HashCost& cost) {
        // needs_rehash returns 0 only when the text's own parameters equal the given ones, so this
        // asks whether the verifier was made at exactly one accepted cost.
        return crypto_pwhash_str_needs_rehash(stored.constData(), cost.ops, cost.memory) == 0;
    });
}

bool PasswordMatches(const QString& verifier, const QString& entered) {
    if (verifier.isEmpty())
        return entered.isEmpty();
    if (!IsOwnVerifier(verifier))
        return false;
    const QByteArray stored = verifier.toLatin1();
    const SecretUtf8 utf8(entered);
    return crypto_pwhash_str_verify(stored.constData(), utf8.bytes().constData(), utf8.bytes().size()) == 0;
}
