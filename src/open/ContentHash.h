#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct evp_md_ctx_st;

// SHA-256 of content fed in pieces, by OpenSSL, which uses the processor's SHA instructions where it has them: a
// copy of several hundred MB is hashed in well under a second.
class ContentHash {
public:
    ContentHash();
    void add(const char* data, qint64 length);
    // The digest of everything added; empty when hashing failed.
    QByteArray result();

private:
    struct Free {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_ctx;
    bool m_ok = false;
};

// SHA-256 of the disk file's bytes; empty when it cannot be read.
QByteArray HashOfFile(const QString& file);
