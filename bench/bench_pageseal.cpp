// The page cipher alone, on one core: a page encrypted and signed in one pass (PageSeal) against OpenSSL's
// AES-256-CBC and then HMAC-SHA1, as the engine does them, over 64 KB pages in memory. Rounds interleaved.
#include "BenchSupport.h"

#include "store/PageSeal.h"

#include <openssl/evp.h>
#include <openssl/core_names.h>
#include <openssl/params.h>
#include <sodium.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 65536 - 48; // the encrypted part of a 64 KB page
constexpr int kPages = 8192;      // 512 MB a round
constexpr int kRounds = 5;

struct Page {
    std::vector<unsigned char> plain = std::vector<unsigned char>(kSize);
    std::vector<unsigned char> out = std::vector<unsigned char>(kSize + PageSeal::kIvSize);
    unsigned char key[64];
    unsigned char tail[4] = {1, 0, 0, 0};
    unsigned char mac[EVP_MAX_MD_SIZE];
    Page() {
        randombytes_buf(plain.data(), plain.size());
        randombytes_buf(out.data() + kSize, PageSeal::kIvSize);
        randombytes_buf(key, sizeof key);
    }
};

// Makes the cipher and HMAC contexts once, so each page costs only init, update and final; every
// page is encrypted with the same key and the IV stored after the ciphertext.
void OpenSsl(Page& p) {
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* mac = EVP_MAC_CTX_new(hmac);
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    for (int i = 0; i < kPages; ++i) {
        int written = 0, last = 0;
        EVP_EncryptInit_ex(cipher, EVP_aes_256_cbc(), nullptr, p.key, p.out.data() + kSize);
        // With padding off and 65488 bytes (4093 blocks of 16), the final call writes nothing and
        // the ciphertext fills exactly the first kSize bytes of out.
        EVP_CIPHER_CTX_set_padding(cipher, 0);
        EVP_EncryptUpdate(cipher, p.out.data(), &written, p.plain.data(), kSize);
        EVP_EncryptFinal_ex(cipher, p.out.data() + written, &last);
        size_t size = 0;
        EVP_MAC_init(mac, p.key + 32, 32, params);
        // Signs all of out, the IV included, then the four tail bytes, the same bytes OnePass
        // signs.
        EVP_MAC_update(mac, p.out.data(), p.out.size());
        EVP_MAC_update(mac, p.tail, sizeof p.tail);
        EVP_MAC_final(mac, p.mac, &size, sizeof p.mac);
    }
    EVP_MAC_CTX_free(mac);
    EVP_MAC_free(hmac);
    EVP_CIPHER_CTX_free(cipher);
}

// Keyed once with the first 32 bytes of the key for the cipher and the last 32 for signing, as
// OpenSsl splits them.
void OnePass(Page& p) {
    PageSeal seal(p.key, p.key + 32);
    for (int i = 0; i < kPages; ++i) {
        seal.encrypt(p.out.data() + kSize, p.plain.data(), kSize, p.out.data());
        seal.sign(p.out.data(), int(p.out.size()), p.tail, 4, p.mac);
    }
}

} // namespace

int main() {
    // Returns 0, not an error, when the processor lacks the instructions, since there is then
    // nothing to compare.
    if (sodium_init() < 0 || !PageSeal::Supported()) {
        std::printf("This processor has no AES and SHA instructions: the engine encrypts every page itself.\n");
        return 0;
    }
    Page page;
    std::vector<double> openssl, onePass;
    // Each round times both sides one after the other on the same page, so slow periods of the
    // machine fall on both.
    for (int round = 0; round < kRounds; ++round) {
        openssl.push_back(Seconds([&] { OpenSsl(page); }));
        onePass.push_back(Seconds([&] { OnePass(page); }));
    }
    const double bytes = double(kSize) * kPages;
    // The low end of the spread comes from the slowest round (largest time) and the high end from
    // the fastest.
    auto show = [&](const char* what, const std::vector<double>& times) {
        std::printf("  %-34s %.2f GB/s (%.2f-%.2f)\n", what, bytes / Median(times) / 1e9,
                    bytes / *std::max_element(times.begin(), times.end()) / 1e9,
                    bytes / *std::min_element(times.begin(), times.end()) / 1e9);
    };
    std::printf("Pages of 64 KB encrypted and signed, one core, %d rounds of %.0f MB (median, spread)\n", kRounds,
                bytes / 1e6);
    show("OpenSSL cipher, then HMAC", openssl);
    show("one pass (PageSeal)", onePass);
    // Above 1 means the one pass is faster than OpenSSL's two steps.
    std::printf("  ratio %.2f\n", Median(openssl) / Median(onePass));
}
