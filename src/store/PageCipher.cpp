#include "PageCipher.h"

#include "PageSeal.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <sodium.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

// The engine's interface for a cipher provider and the calls around it, as version 3.4.1 has them. Its public header
// declares none of them, so they are used with that version alone.
extern "C" {
struct sqlcipher_provider {
    int (*activate)(void* ctx);
    int (*deactivate)(void* ctx);
    const char* (*get_provider_name)(void* ctx);
    int (*add_random)(void* ctx, void* buffer, int length);
    int (*random)(void* ctx, void* buffer, int length);
    int (*hmac)(void* ctx, unsigned char* hmac_key, int key_sz, unsigned char* in, int in_sz, unsigned char* in2,
                int in2_sz, unsigned char* out);
    int (*kdf)(void* ctx, const unsigned char* pass, int pass_sz, unsigned char* salt, int salt_sz, int workfactor,
               int key_sz, unsigned char* key);
    int (*cipher)(void* ctx, int mode, unsigned char* key, int key_sz, unsigned char* iv, unsigned char* in, int in_sz,
                  unsigned char* out);
    int (*set_cipher)(void* ctx, const char* cipher_name);
    const char* (*get_cipher)(void* ctx);
    int (*get_key_sz)(void* ctx);
    int (*get_iv_sz)(void* ctx);
    int (*get_block_sz)(void* ctx);
    int (*get_hmac_sz)(void* ctx);
    int (*ctx_copy)(void* target_ctx, void* source_ctx);
    int (*ctx_cmp)(void* c1, void* c2);
    int (*ctx_init)(void** ctx);
    int (*ctx_free)(void** ctx);
    int (*fips_status)(void** ctx);
    int (*get_provider_version)(void** ctx);
};
int sqlcipher_openssl_setup(sqlcipher_provider* p);
int sqlcipher_register_provider(sqlcipher_provider* p);
void sqlcipher_activate(void);
void* sqlcipher_malloc(int sz);
}

namespace {

constexpr int kEncrypt = 1;
constexpr int kKeySize = PageSeal::kKeySize;
// Keys learnt by one thread; more than a program keeps open at once.
constexpr size_t kMaxKeys = 16;

sqlcipher_provider g_engine; // the engine's own provider, which does everything not changed here
bool g_installed = false;

struct Key {
    unsigned char bytes[kKeySize];
    explicit Key(const unsigned char* from) { std::memcpy(bytes, from, kKeySize); }
    Key(const Key& other) : Key(other.bytes) {}
    Key& operator=(const Key& other) {
        std::memcpy(bytes, other.bytes, kKeySize);
        return *this;
    }
    ~Key() { sodium_memzero(bytes, kKeySize); }
    bool operator==(const Key& other) const { return sodium_memcmp(bytes, other.bytes, kKeySize) == 0; }
};

struct Sealer {
    Key encryption;
    Key signing;
    std::unique_ptr<PageSeal> seal;
};

// The engine writes a page by encrypting it and then signing the encrypted bytes, the IV after them and the page
// number as the tail. What the encryption leaves for the signature that follows: the page's signature begun here, or
// the key the engine encrypted with, to be paired with the key it signs with.
struct Expected {
    const unsigned char* data = nullptr; // the encrypted bytes and the IV
    int size = 0;
    const Sealer* sealer = nullptr;
    std::optional<Key> key;
};

// What one thread knows: the keys that go together, learnt from the engine's own calls, and the call before.
struct ThreadState {
    std::vector<std::unique_ptr<Sealer>> sealers; // kept where they are: Expected points at them
    Expected expected;
    long long pages = 0;

    const Sealer* find(const unsigned char* encryption) const {
        const Key wanted(encryption);
        for (const auto& sealer : sealers)
            if (sealer->encryption == wanted)
                return sealer.get();
        return nullptr;
    }
    void learn(const Key& encryption, const Key& signing) {
        if (sealers.size() < kMaxKeys && !find(encryption.bytes))
            sealers.push_back(std::make_unique<Sealer>(
                Sealer{encryption, signing, std::make_unique<PageSeal>(encryption.bytes, signing.bytes)}));
    }
};
// The state lives on the heap: connections still open when the program ends are closed after this thread's own
// objects are destroyed, and from then on every call goes to the engine as it is.
thread_local ThreadState* t_state = nullptr;
thread_local bool t_ending = false;
struct StateOwner {
    ~StateOwner() {
        t_ending = true;
        delete std::exchange(t_state, nullptr);
    }
};
thread_local StateOwner t_owner;

ThreadState* State() {
    if (!t_state && !t_ending) {
        (void)&t_owner; // its destructor runs when the thread ends
        t_state = new ThreadState;
    }
    return t_state;
}

int Cipher(void* ctx, int mode, unsigned char* key, int keySize, unsigned char* iv, unsigned char* in, int size,
           unsigned char* out) {
    ThreadState* found = State();
    if (!found)
        return g_engine.cipher(ctx, mode, key, keySize, iv, in, size, out);
    ThreadState& state = *found;
    state.expected = {};
    // The engine keeps the IV right after the encrypted part, and signs both.
    const bool suited = mode == kEncrypt && keySize == kKeySize && iv == out + size && size > 0 && size % 16 == 0 &&
                        strcasecmp(g_engine.get_cipher(ctx), "aes-256-cbc") == 0;
    if (!suited)
        return g_engine.cipher(ctx, mode, key, keySize, iv, in, size, out);
    state.expected = {out, size + PageSeal::kIvSize, state.find(key), std::nullopt};
    if (!state.expected.sealer) {
        state.expected.key.emplace(key);
        return g_engine.cipher(ctx, mode, key, keySize, iv, in, size, out);
    }
    state.expected.sealer->seal->encrypt(iv, in, size, out);
    ++state.pages;
    return SQLITE_OK;
}

int Hmac(void* ctx, unsigned char* key, int keySize, unsigned char* in, int size, unsigned char* in2, int size2,
         unsigned char* out) {
    ThreadState* found = State();
    if (!found)
        return g_engine.hmac(ctx, key, keySize, in, size, in2, size2, out);
    ThreadState& state = *found;
    const Expected expected = std::exchange(state.expected, {});
    if (keySize == kKeySize && in == expected.data && size == expected.size) {
        const Key signing(key);
        if (expected.sealer && expected.sealer->signing == signing) {
            expected.sealer->seal->sign(in, size, in2, size2, out);
            return SQLITE_OK;
        }
        if (expected.key)
            state.learn(*expected.key, signing);
    }
    return g_engine.hmac(ctx, key, keySize, in, size, in2, size2, out);
}

// A connection closing: the keys this thread learnt are let go, so none outlives its container in memory.
int CtxFree(void** ctx) {
    if (t_state) {
        t_state->expected = {};
        t_state->sealers.clear();
    }
    return g_engine.ctx_free(ctx);
}

std::string EngineVersion() {
    sqlite3* db = nullptr;
    std::string version;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            version = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return version;
}

} // namespace

void InstallPageCipher() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!PageSeal::Supported() || EngineVersion() != "3.4.1")
            return;
        if (sqlite3_initialize() != SQLITE_OK || sqlcipher_openssl_setup(&g_engine) != SQLITE_OK)
            return;
        // Activated once for good, so the engine never drops the provider (it does when its last connection closes).
        sqlcipher_activate();
        auto* provider = static_cast<sqlcipher_provider*>(sqlcipher_malloc(int(sizeof(sqlcipher_provider))));
        if (!provider)
            return;
        *provider = g_engine;
        provider->cipher = Cipher;
        provider->hmac = Hmac;
        provider->ctx_free = CtxFree;
        g_installed = sqlcipher_register_provider(provider) == SQLITE_OK;
    });
}

bool PageCipherInstalled() {
    return g_installed;
}

long long PagesSealedByThisThread() {
    return t_state ? t_state->pages : 0;
}
