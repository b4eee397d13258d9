/*
 * Encrypts with AES-256-CBC and computes the inner HMAC-SHA1 hash in the same loop. encrypt()
 * walks the input in 64-byte blocks: the AES instructions encrypt each block while the SHA
 * instructions hash the block encrypted just before it. The last full block is then hashed alone,
 * and any 16-byte remainder is encrypted but left unhashed. The object keeps the inner hash state
 * and the count of bytes it covers, so sign() follows encrypt() on the same output and hashes only
 * the bytes past that count, then the tail, then runs the outer hash. Supported() needs both the
 * processor's feature bits and a random page that matches OpenSSL byte for byte; on other targets
 * it answers false, and the constructor and methods abort.
 */
#include "PageSeal.h"

#if defined(__x86_64__)

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <algorithm>
#include <cpuid.h>
#include <cstring>
#include <immintrin.h>
#include <utility>
#include <vector>

// The instructions are chosen for the code below, after the headers (whose inline code every file shares), and used
// only once Supported() said the processor has them.
#pragma GCC target("aes,sha,sse4.1,ssse3")

namespace {

// ---- AES-256 (the key schedule of Intel's AES-NI white paper) ----

// v ^ v << 32 ^ v << 64 ^ v << 96: each word of the key schedule folds in the words before it.
__m128i FoldWords(__m128i v) {
    __m128i shifted = v;
    for (int i = 0; i < 3; ++i) {
        shifted = _mm_slli_si128(shifted, 4);
        v = _mm_xor_si128(v, shifted);
    }
    return v;
}
// The first key of each pair is the key two places back, folded, and xored with the assist
// result's top word copied into all four words.
__m128i ExpandFirst(__m128i previous, __m128i assist) {
    return _mm_xor_si128(FoldWords(previous), _mm_shuffle_epi32(assist, 0xff));
}
// The second key of each pair takes the assist on the key just made, with round constant 0. This
// is the AES-256 step that substitutes a word without rotating it.
__m128i ExpandSecond(__m128i first, __m128i previous) {
    return _mm_xor_si128(FoldWords(previous), _mm_shuffle_epi32(_mm_aeskeygenassist_si128(first, 0), 0xaa));
}
template <int Rcon>
void ExpandPair(__m128i* keys, int i) {
    keys[i] = ExpandFirst(keys[i - 2], _mm_aeskeygenassist_si128(keys[i - 1], Rcon));
    // At i = 14 only the fifteenth and last round key is made; a keys[15] would run past the
    // array.
    if (i < 14)
        keys[i + 1] = ExpandSecond(keys[i], keys[i - 1]);
}
// The two halves of the 32-byte key are round keys 0 and 1. Seven pairs follow, the round constant
// doubling each time, and fill keys 2 to 14.
void ExpandKey(const unsigned char* key, __m128i* keys) {
    keys[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    keys[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16));
    ExpandPair<0x01>(keys, 2);
    ExpandPair<0x02>(keys, 4);
    ExpandPair<0x04>(keys, 6);
    ExpandPair<0x08>(keys, 8);
    ExpandPair<0x10>(keys, 10);
    ExpandPair<0x20>(keys, 12);
    ExpandPair<0x40>(keys, 14);
}

// Step `K` of encrypting four 16-byte blocks in CBC: each block takes its input, 13 rounds and a last round.
template <int K>
inline void AesStep(__m128i& x, const __m128i* keys, const unsigned char* in, unsigned char* out, __m128i* written) {
    // K runs from 0 to 59 over four blocks. For example, K = 17 is block 1, round 2: an aesenc
    // with keys[2]. Round 0 of each block chains it to x, the block encrypted before it.
    constexpr int block = K / 15, round = K % 15;
    if constexpr (round == 0)
        x = _mm_xor_si128(_mm_xor_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + block)), keys[0]);
    else if constexpr (round < 14)
        x = _mm_aesenc_si128(x, keys[round]);
    else {
        x = _mm_aesenclast_si128(x, keys[14]);
        // Storing into `written` is sound even though EncryptAndHash passes the block it is
        // hashing: ByteSwap has already copied that block into the message words. These stored
        // blocks are the next 64 bytes to hash.
        written[block] = x;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + block, x);
    }
}

// Encrypts one block on its own. It serves the first 64 bytes of a page, which have nothing before
// them to hash, and a remainder shorter than 64 bytes.
inline void EncryptCbc16(__m128i& x, const __m128i* keys, const unsigned char* in, unsigned char* out) {
    x = _mm_xor_si128(_mm_xor_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in))), keys[0]);
    for (int round = 1; round < 14; ++round)
        x = _mm_aesenc_si128(x, keys[round]);
    x = _mm_aesenclast_si128(x, keys[14]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}

// ---- SHA-1 with the SHA instructions ----

struct Sha1 {
    __m128i abcd, e;
};

Sha1 LoadState(const uint32_t* h) {
    return {_mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1B),
            _mm_set_epi32(int(h[4]), 0, 0, 0)};
}
void SaveState(const Sha1& s, uint32_t* h) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_shuffle_epi32(s.abcd, 0x1B));
    h[4] = uint32_t(_mm_extract_epi32(s.e, 3));
}

// Four of the 80 rounds, with the message schedule for the rounds after them.
template <int G>
inline void ShaRounds(__m128i& abcd, __m128i* e, __m128i* m) {
    // e alternates between two registers. One carries E into this group; the other takes abcd,
    // from which the next group derives its E.
    constexpr int now = G % 2, next = 1 - now;
    // The first group adds E to the first message words directly. Later groups use sha1nexte,
    // which derives E from the A saved by the group before.
    if constexpr (G == 0)
        e[now] = _mm_add_epi32(e[now], m[0]);
    else
        e[now] = _mm_sha1nexte_epu32(e[now], m[G % 4]);
    e[next] = abcd;
    // The message schedule makes words only as far as round 80. msg1 runs in groups 1 to 16, the
    // xor in 2 to 17 and msg2 in 3 to 18, each on words one to three groups ahead.
    if constexpr (G >= 3 && G <= 18)
        m[(G + 1) % 4] = _mm_sha1msg2_epu32(m[(G + 1) % 4], m[G % 4]);
    // G / 5 picks the round function, one for every 20 rounds: groups 0 to 4 use 0, groups 5 to 9
    // use 1, and so on up to 3.
    abcd = _mm_sha1rnds4_epu32(abcd, e[now], G / 5);
    if constexpr (G >= 1 && G <= 16)
        m[(G + 3) % 4] = _mm_sha1msg1_epu32(m[(G + 3) % 4], m[G % 4]);
    if constexpr (G >= 2 && G <= 17)
        m[(G + 2) % 4] = _mm_xor_si128(m[(G + 2) % 4], m[G % 4]);
}

inline void ByteSwap(const __m128i* block, __m128i* m) {
    const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    for (int i = 0; i < 4; ++i)
        m[i] = _mm_shuffle_epi8(block[i], order);
}

template <int... G>
inline void HashBlock(Sha1& s, const __m128i* block, std::integer_sequence<int, G...>) {
    __m128i m[4];
    ByteSwap(block, m);
    __m128i e[2] = {s.e, _mm_setzero_si128()};
    const Sha1 before = s;
    (ShaRounds<G>(s.abcd, e, m), ...);
    // e[0], set by group 19, holds the A from which the final E is derived. The state from before
    // the block is then added back, as every SHA-1 block requires.
    s.e = _mm_sha1nexte_epu32(e[0], before.e);
    s.abcd = _mm_add_epi32(s.abcd, before.abcd);
}
void HashBlock(Sha1& s, const __m128i* block) {
    HashBlock(s, block, std::make_integer_sequence<int, 20>());
}

// Hashes the 64-byte block `previous` (a block encrypted before) while encrypting the next one: the two chains of
// work are independent, and interleaved they keep both units busy.
template <int... G>
inline void EncryptAndHash(Sha1& s, __m128i* previous, __m128i& x, const __m128i* keys, const unsigned char* in,
                           unsigned char* out, std::integer_sequence<int, G...>) {
    __m128i m[4];
    // The block is copied into the message words first, because the AES steps below overwrite
    // `previous` with the block being encrypted.
    ByteSwap(previous, m);
    __m128i e[2] = {s.e, _mm_setzero_si128()};
    // Each of the 20 groups runs three AES steps around one SHA group, so the 60 steps of four
    // blocks and the 80 SHA rounds finish together.
    const Sha1 before = s;
    ((AesStep<3 * G>(x, keys, in, out, previous), ShaRounds<G>(s.abcd, e, m),
      AesStep<3 * G + 1>(x, keys, in, out, previous), AesStep<3 * G + 2>(x, keys, in, out, previous)),
     ...);
    s.e = _mm_sha1nexte_epu32(e[0], before.e);
    s.abcd = _mm_add_epi32(s.abcd, before.abcd);
}

constexpr uint32_t kShaStart[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

// SHA-1 of what follows bytes already hashed into a state, up to the digest.
class ShaStream {
public:
    // `hashed` counts every byte already in `state`, the 64-byte pad block included, so the length
    // written in the final padding is right.
    ShaStream(const uint32_t* state, uint64_t hashed) : m_state(LoadState(state)), m_length(hashed) {}
    void add(const unsigned char* data, int size) {
        m_length += uint64_t(size);
        while (size > 0) {
            // Fills the buffer up to 64 bytes at a time and hashes it whenever it is full; a
            // remainder waits in the buffer for the next add() or finish().
            const int part = std::min(size, 64 - m_used);
            std::memcpy(m_buffer + m_used, data, size_t(part));
            m_used += part;
            data += part;
            size -= part;
            if (m_used == 64) {
                HashBlock(m_state, reinterpret_cast<const __m128i*>(m_buffer));
                m_used = 0;
            }
        }
    }
    void finish(unsigned char* digest) {
        // The length is taken before the padding goes in, because add() counts those bytes too.
        const uint64_t bits = m_length * 8;
        const unsigned char one = 0x80, zero = 0;
        add(&one, 1);
        // If the 0x80 byte leaves more than 56 bytes used, the zeros run on: add() hashes the full
        // block and the zeros continue into a new one. For example, with 60 bytes used, 4 zeros
        // complete a block and 56 more follow.
        while (m_used != 56)
            add(&zero, 1);
        // The last 8 bytes hold the bit length, most significant byte first.
        for (int i = 7; i >= 0; --i)
            m_buffer[63 - i] = (unsigned char)(bits >> (8 * i));
        HashBlock(m_state, reinterpret_cast<const __m128i*>(m_buffer));
        uint32_t h[5];
        SaveState(m_state, h);
        // The five state words go out most significant byte first, 20 bytes in all.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j)
                digest[4 * i + j] = (unsigned char)(h[i] >> (24 - 8 * j));
        sodium_memzero(m_buffer, sizeof m_buffer);
    }

private:
    Sha1 m_state;
    uint64_t m_length;
    alignas(16) unsigned char m_buffer[64] = {};
    int m_used = 0;
};

// The SHA-1 state after the HMAC pad of `key` (shorter than a block, as every key here).
void PadState(const unsigned char* key, unsigned char pad, uint32_t* state) {
    // Only the first kKeySize bytes of `key` are read. The single block hashed is the pad with the
    // key xored in, so the saved state covers 64 bytes.
    alignas(16) unsigned char block[64];
    std::memset(block, pad, sizeof block);
    for (int i = 0; i < PageSeal::kKeySize; ++i)
        block[i] ^= key[i];
    Sha1 s = LoadState(kShaStart);
    HashBlock(s, reinterpret_cast<const __m128i*>(block));
    SaveState(s, state);
    sodium_memzero(block, sizeof block);
}

} // namespace

namespace {

bool HasInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool aes = c & bit_AES, sse41 = c & bit_SSE4_1, ssse3 = c & bit_SSSE3;
    return aes && sse41 && ssse3 && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
}

// One page sealed here against OpenSSL's cipher and HMAC: a page signed wrongly would be lost for good, so a
// processor or a build that gets a single bit different is not used.
bool AgreesWithOpenSsl() {
    // 65488 bytes is 1023 full 64-byte blocks and a 16-byte remainder, so both the interleaved
    // path and the unhashed remainder are checked. sign() then hashes the last 16 encrypted bytes,
    // the 16-byte IV and the 4-byte tail.
    constexpr int kSize = 65488, kTail = 4;
    if (sodium_init() < 0)
        return false;
    // The first 32 bytes of `key` encrypt and the last 32 sign, both here and for OpenSSL below.
    std::vector<unsigned char> key(64), plain(kSize), page(kSize + PageSeal::kIvSize), expected(kSize);
    randombytes_buf(key.data(), key.size());
    randombytes_buf(plain.data(), plain.size());
    randombytes_buf(page.data() + kSize, PageSeal::kIvSize);
    const unsigned char* iv = page.data() + kSize;
    const unsigned char tail[kTail] = {1, 2, 3, 4};
    PageSeal seal(key.data(), key.data() + 32);
    seal.encrypt(iv, plain.data(), kSize, page.data());
    unsigned char mac[PageSeal::kMacSize], expectedMac[EVP_MAX_MD_SIZE];
    seal.sign(page.data(), int(page.size()), tail, kTail, mac);

    int written = 0, last = 0;
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    // OpenSSL without padding must give exactly kSize bytes, equal to what encrypt() wrote.
    bool same = cipher && EVP_EncryptInit_ex(cipher, EVP_aes_256_cbc(), nullptr, key.data(), iv) == 1 &&
                EVP_CIPHER_CTX_set_padding(cipher, 0) == 1 &&
                EVP_EncryptUpdate(cipher, expected.data(), &written, plain.data(), kSize) == 1 &&
                EVP_EncryptFinal_ex(cipher, expected.data() + written, &last) == 1 && written + last == kSize &&
                std::memcmp(expected.data(), page.data(), kSize) == 0;
    EVP_CIPHER_CTX_free(cipher);
    // The reference HMAC covers the page with the tail appended: the same bytes sign() was given
    // in two parts.
    std::vector<unsigned char> signedBytes(page);
    signedBytes.insert(signedBytes.end(), tail, tail + kTail);
    unsigned macSize = 0;
    return same &&
           HMAC(EVP_sha1(), key.data() + 32, 32, signedBytes.data(), signedBytes.size(), expectedMac, &macSize) &&
           macSize == PageSeal::kMacSize && std::memcmp(mac, expectedMac, macSize) == 0;
}

} // namespace

bool PageSeal::Supported() {
    // The processor check and the self-test run once per process, the first time any thread asks;
    // after a failure every call answers false.
    static const bool supported = HasInstructions() && AgreesWithOpenSsl();
    return supported;
}

PageSeal::PageSeal(const unsigned char* encryptionKey, const unsigned char* signingKey) {
    __m128i keys[15];
    ExpandKey(encryptionKey, keys);
    // The round keys are built in a local array, copied out, and the local is wiped.
    std::memcpy(m_roundKeys, keys, sizeof m_roundKeys);
    sodium_memzero(keys, sizeof keys);
    PadState(signingKey, 0x36, m_inner);
    PadState(signingKey, 0x5c, m_outer);
    // m_state starts at the inner pad state and m_hashed at 0, so a sign() with no encrypt()
    // before it hashes all of `data`.
    std::memcpy(m_state, m_inner, sizeof m_state);
}

PageSeal::~PageSeal() {
    sodium_memzero(m_roundKeys, sizeof m_roundKeys);
    sodium_memzero(m_inner, sizeof m_inner);
    sodium_memzero(m_outer, sizeof m_outer);
    sodium_memzero(m_state, sizeof m_state);
}

void PageSeal::encrypt(const unsigned char* iv, const unsigned char* in, int size, unsigned char* out) {
    __m128i keys[15];
    std::memcpy(keys, m_roundKeys, sizeof keys);
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    // Each call starts the inner hash from the pad state, so it begins a new signature and
    // replaces whatever an earlier call left.
    Sha1 s = LoadState(m_inner);
    // A size of 4096 gives 64 blocks: the first is encrypted alone, 63 are interleaved, each
    // hashing the block before, and the last is hashed after the loop. A size of 48 gives none,
    // and all of it goes to the remainder loop.
    const int blocks = size / 64;
    __m128i written[4];
    for (int i = 0; i < 4 && blocks > 0; ++i)
        EncryptCbc16(x, keys, in + 16 * i, out + 16 * i), written[i] = x;
    for (int block = 1; block < blocks; ++block)
        EncryptAndHash(s, written, x, keys, in + 64 * block, out + 64 * block, std::make_integer_sequence<int, 20>());
    if (blocks > 0)
        HashBlock(s, written);
    // Bytes past the last full block are encrypted but not hashed here; sign() hashes them from
    // `data`, starting at m_hashed.
    for (int at = 64 * blocks; at < size; at += 16)
        EncryptCbc16(x, keys, in + at, out + at);
    SaveState(s, m_state);
    m_hashed = 64 * blocks;
    sodium_memzero(keys, sizeof keys);
}

void PageSeal::sign(const unsigned char* data, int size, const unsigned char* tail, int tailSize, unsigned char* mac) {
    // Resumes the inner hash after the m_hashed bytes encrypt() left, so `size` must be at least
    // m_hashed.
    ShaStream inner(m_state, 64 + uint64_t(m_hashed));
    inner.add(data + m_hashed, size - m_hashed);
    inner.add(tail, tailSize);
    unsigned char digest[kMacSize];
    inner.finish(digest);
    // The outer hash covers the outer pad block and the 20-byte inner digest.
    ShaStream outer(m_outer, 64);
    outer.add(digest, kMacSize);
    outer.finish(mac);
    sodium_memzero(digest, sizeof digest);
}

#else

// Other processors leave every page to the engine.
#include <cstdlib>

bool PageSeal::Supported() {
    return false;
}
// Reached only if the object is built although Supported() is false, as it always is here.
PageSeal::PageSeal(const unsigned char*, const unsigned char*) {
    std::abort();
}
PageSeal::~PageSeal() = default;
void PageSeal::encrypt(const unsigned char*, const unsigned char*, int, unsigned char*) {
    std::abort();
}
void PageSeal::sign(const unsigned char*, int, const unsigned char*, int, unsigned char*) {
    std::abort();
}

#endif
