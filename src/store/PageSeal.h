#pragma once

#include <cstdint>

// Encrypts a page with AES-256-CBC and signs the encrypted bytes with HMAC-SHA1 in one pass, the signature of each
// 64-byte block computed while the next block is encrypted. CBC encryption waits on each block before the next, which
// leaves the processor's AES unit idle most of the time; the SHA unit fills that time. The bytes and the signature are
// those of the two done one after the other (OpenSSL's EVP AES-256-CBC without padding, then HMAC-SHA1), in about two
// thirds of the time. Needs the processor's AES and SHA instructions: see Supported().
class PageSeal {
public:
    static constexpr int kKeySize = 32;
    static constexpr int kIvSize = 16;
    static constexpr int kMacSize = 20;

    // Whether this processor has the instructions this needs, and a page sealed here is the one OpenSSL makes.
    static bool Supported();

    PageSeal(const unsigned char* encryptionKey, const unsigned char* signingKey);
    PageSeal(const PageSeal&) = delete;
    PageSeal& operator=(const PageSeal&) = delete;
    ~PageSeal();

    // Encrypts `size` bytes of `in` (a multiple of 16) into `out`, and starts the signature of what it writes.
    void encrypt(const unsigned char* iv, const unsigned char* in, int size, unsigned char* out);
    // The signature of `size` bytes at `data` followed by `tailSize` bytes of `tail`, where `data` is the `out` of the
    // last encrypt() and begins with the bytes it wrote, unchanged since: only what follows them is hashed here.
    void sign(const unsigned char* data, int size, const unsigned char* tail, int tailSize, unsigned char* mac);

private:
    alignas(16) unsigned char m_roundKeys[15][16];
    uint32_t m_inner[5]; // SHA-1 state after the key's inner pad
    uint32_t m_outer[5]; // and after its outer pad
    uint32_t m_state[5]; // the inner hash as far as encrypt() took it
    int m_hashed = 0;    // bytes of the last encrypt()'s output in m_state
};
