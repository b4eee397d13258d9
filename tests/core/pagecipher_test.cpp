// Pages encrypted and signed in one pass: the same bytes and signatures as OpenSSL's cipher and HMAC done one after
// the other, and containers written that way read by the engine's own code in the `sqlcipher` shell.
#include "TestSupport.h"

#include "store/Container.h"
#include "store/Database.h"
#include "store/ModDataBase.h"
#include "store/PageCipher.h"
#include "store/PageSeal.h"

#include <QProcess>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Random(size_t size) {
    Bytes bytes(size);
    randombytes_buf(bytes.data(), size);
    return bytes;
}

Bytes OpenSslEncrypt(const Bytes& key, const Bytes& iv, const Bytes& plain) {
    Bytes out(plain.size() + 16);
    int written = 0, last = 0;
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    EXPECT_EQ(EVP_EncryptInit_ex(c, EVP_aes_256_cbc(), nullptr, key.data(), iv.data()), 1);
    EVP_CIPHER_CTX_set_padding(c, 0);
    EXPECT_EQ(EVP_EncryptUpdate(c, out.data(), &written, plain.data(), int(plain.size())), 1);
    EXPECT_EQ(EVP_EncryptFinal_ex(c, out.data() + written, &last), 1);
    EVP_CIPHER_CTX_free(c);
    out.resize(size_t(written + last));
    return out;
}

Bytes OpenSslHmac(const Bytes& key, const Bytes& data) {
    Bytes mac(EVP_MAX_MD_SIZE);
    unsigned size = 0;
    HMAC(EVP_sha1(), key.data(), int(key.size()), data.data(), data.size(), mac.data(), &size);
    mac.resize(size);
    return mac;
}

// Sizes of the encrypted part of pages (64 KB and 16 KB pages, the first page, which keeps its salt clear) and of
// parts shorter than one block of the hash, or not a whole number of them.
TEST(PageSealTest, EncryptsAndSignsAsOpenSslDoes) {
    if (!PageSeal::Supported())
        GTEST_SKIP() << "no AES and SHA instructions";
    for (int size : {16, 48, 64, 80, 112, 16336, 16320, 65472, 65488}) {
        SCOPED_TRACE(size);
        const Bytes key = Random(32), signingKey = Random(32), iv = Random(16), plain = Random(size_t(size));
        const Bytes tail = Random(4); // the page number
        PageSeal seal(key.data(), signingKey.data());
        for (int round = 0; round < 2; ++round) { // the seal is used page after page
            // The engine's page buffer: the encrypted bytes, then the IV, then room for the signature.
            Bytes page(size_t(size) + 16 + 20, 0xAA);
            std::copy(iv.begin(), iv.end(), page.begin() + size);
            seal.encrypt(page.data() + size, plain.data(), size, page.data());
            const Bytes encrypted(page.begin(), page.begin() + size);
            ASSERT_EQ(encrypted, OpenSslEncrypt(key, iv, plain));

            Bytes mac(20);
            seal.sign(page.data(), size + 16, tail.data(), int(tail.size()), mac.data());
            Bytes signedBytes(page.begin(), page.begin() + size + 16);
            signedBytes.insert(signedBytes.end(), tail.begin(), tail.end());
            EXPECT_EQ(mac, OpenSslHmac(signingKey, signedBytes));
        }
    }
}

class PageCipherTest : public TempDirTest {};

// A file of many pages stored with pages sealed here comes out of the `sqlcipher` shell byte for byte: the engine's
// own code checks every page's signature and decrypts it.
TEST_F(PageCipherTest, EngineAloneReadsPagesWrittenInOnePass) {
    const QString file = path("c.kst");
    MakeContainer(file);
    const QByteArray content = Pattern(3'000'000, 5);
    const long long sealedBefore = PagesSealedByThisThread();
    ASSERT_TRUE(StoreFile(writeFile("big.bin", content), "Kistana\\big.bin", file).ok());
    if (!PageCipherInstalled())
        GTEST_SKIP() << "pages are written by the engine alone here";
    EXPECT_GE(PagesSealedByThisThread() - sealedBefore, content.size() / kCipherPageSize);
    Databases::CloseAll();

    const QString out = path("out.bin");
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {file});
    shell.write("PRAGMA key = '" + DatabasePassword().toUtf8() + "';\nPRAGMA cipher_page_size = " +
                QByteArray::number(kCipherPageSize) + ";\nSELECT writefile('" + out.toUtf8() +
                "', substr(ValueKey, 1, length(ValueKey) - 1)) FROM Files NOT INDEXED WHERE TreeKey = "
                "'Kistana\\big.bin';\n");
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_EQ(ReadAll(out), content) << shell.readAllStandardError().constData();
}

// A program that ends with its container still open closes it on the way out, after this thread's own state is gone.
TEST_F(PageCipherTest, ProgramEndingWithTheContainerOpenExitsCleanly) {
    const QString file = path("c.kst");
    MakeContainer(file);
    const QByteArray content = Pattern(1'000'000, 6);
    const QString source = writeFile("a.bin", content);
    Databases::CloseAll();
    const pid_t child = fork();
    if (child == 0) {
        const bool stored = StoreFile(source, "Kistana\\a.bin", file).ok();
        std::exit(stored ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(ExtractFile("Kistana\\a.bin", path("out.bin"), file).ok());
    EXPECT_EQ(ReadAll(path("out.bin")), content);
}

} // namespace
