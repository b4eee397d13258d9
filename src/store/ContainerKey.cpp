#include "ContainerKey.h"

#include "Database.h"
#include "Secret.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <sodium.h>

namespace {

const QByteArray kMark = QByteArrayLiteral("kPW1");

// About a quarter of a second on a desktop of today. 32 MiB, not more, so that Set Password on a large container
// stays within 64 MB of memory.
constexpr unsigned long long kOpsLimit = 8;
constexpr size_t kMemLimit = size_t(32) << 20;

static_assert(kSaltLength == crypto_pwhash_SALTBYTES);

} // namespace

bool HasPasswordMark(const QByteArray& salt) {
    return salt.size() == kSaltLength && salt.startsWith(kMark);
}

QByteArray NewSalt(bool passwordKeyed) {
    QByteArray salt(kSaltLength, Qt::Uninitialized);
    // The lock exchanges bytes 0-9 with 10-19: the mark must show in one arrangement of the header at most, and only
    // for a container keyed with its user password.
    auto markAt = [&](int at) { return salt.mid(at, kMark.size()) == kMark; };
    do {
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltLength / 4);
        if (passwordKeyed)
            salt.replace(0, kMark.size(), kMark);
    } while (markAt(10) || (!passwordKeyed && markAt(0)));
    return salt;
}

QByteArray DerivePasswordKey(const QByteArray& salt, const QString& userPassword) {
    if (userPassword.isEmpty() || salt.size() != kSaltLength || sodium_init() < 0)
        return {};
    // Both passwords in one input, the first preceded by its length, so no two pairs give the same input.
    const SecretUtf8 database(DatabasePassword());
    const SecretUtf8 user(userPassword);
    QByteArray input(4, Qt::Uninitialized);
    input.reserve(4 + database.bytes().size() + user.bytes().size()); // no copy left behind by growing
    qToBigEndian(quint32(database.bytes().size()), input.data());
    input.append(database.bytes()).append(user.bytes());
    QByteArray key(kRawKeyLength, Qt::Uninitialized);
    const int rc = crypto_pwhash(reinterpret_cast<unsigned char*>(key.data()), kRawKeyLength, input.constData(),
                                 input.size(), reinterpret_cast<const unsigned char*>(salt.constData()), kOpsLimit,
                                 kMemLimit, crypto_pwhash_ALG_ARGON2ID13);
    Wipe(input);
    if (rc != 0)
        Wipe(key);
    return key;
}
