/*
 * Wraps an OpenSSL digest context so content can be hashed in pieces, with m_ok recording whether
 * every step so far succeeded. HashOfFile feeds a file to it in reads of one megabyte.
 */
#include "ContentHash.h"

#include <QFile>
#include <openssl/evp.h>

void ContentHash::Free::operator()(evp_md_ctx_st* ctx) const {
    EVP_MD_CTX_free(ctx);
}

ContentHash::ContentHash() : m_ctx(EVP_MD_CTX_new()) {
    m_ok = m_ctx && EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr) == 1;
}

void ContentHash::add(const char* data, qint64 length) {
    m_ok = m_ok && EVP_DigestUpdate(m_ctx.get(), data, size_t(length)) == 1;
}

QByteArray ContentHash::result() {
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (!m_ok || EVP_DigestFinal_ex(m_ctx.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1)
        return {};
    // Finalising consumes the context, so a second call to result() returns an empty array.
    m_ok = false; // the context is spent
    digest.resize(length);
    return digest;
}

QByteArray HashOfFile(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    ContentHash hash;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(piece.data(), piece.size());
        if (read < 0)
            return {};
        // At end of file an empty file still yields a digest, the one of no bytes.
        if (read == 0)
            return hash.result();
        hash.add(piece.constData(), read);
    }
}
