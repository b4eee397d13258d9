// Figures for the store: record operations on 100,000 entries against bare queries, a 2 GB file in and out
// against cp + sync, opening a container with a password, and the SQLCipher page size.
#include "BenchSupport.h"

#include "store/Container.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"
#include "store/UserPassword.h"

// Defining SQLITE_HAS_CODEC before the SQLCipher header makes it declare the codec calls, such as
// sqlite3_key used further down.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <openssl/evp.h>
#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <cstring>

namespace {

// 1,000 folders of 100 files give 100,000 file entries plus the 1,000 folder entries, the 101,000
// printed below.
constexpr int kFolders = 1000;
constexpr int kPerFolder = 100;

// Folder 7, for example, is "Kistana\Folder 7"; items under it add their own name after another
// backslash.
QString FolderName(int f) {
    return QStringLiteral("Kistana\\Folder %1").arg(f);
}

// The ratio is ours over bare, so a value above 1 means ours is slower: 12 us against 8 us prints
// 1.50.
void Row(const char* what, double ours, double bare, const char* unit) {
    std::printf("  %-44s %12.2f %12.2f %s   ratio %.2f\n", what, ours, bare, unit, ours / bare);
}

// Steps a prepared statement to its end, touching each column as a caller would.
void StepAll(sqlite3_stmt* stmt) {
    // The two column values go into volatile locals so the reads cannot be dropped as unused.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        volatile auto a = sqlite3_column_text(stmt, 0);
        volatile auto b = sqlite3_column_text(stmt, 1);
        (void)a;
        (void)b;
    }
    // Reset so the same statement can be bound and stepped again on the next run.
    sqlite3_reset(stmt);
}

void RecordOperations(const QString& dir) {
    const QString db = dir + "/records.kst";
    CreateNewComputer(db);
    {
        Batch batch(db);
        for (int f = 0; f < kFolders; ++f) {
            AddChild(kRootName, FolderName(f), QString(), db);
            for (int i = 0; i < kPerFolder; ++i)
                AddChild(FolderName(f), FolderName(f) + QStringLiteral("\\file %1.txt").arg(i), "File", db);
        }
    }
    std::printf("Record operations on %d entries (median microseconds; ours, bare prepared query)\n",
                kFolders * kPerFolder + kFolders);
    auto* rng = QRandomGenerator::global();
    // The bare statements run on the store's own connection, so both sides read through the same
    // open database.
    sqlite3* handle = Databases::Get(db)->handle();
    sqlite3_stmt* list = nullptr;
    // The bare counterpart of ListChildren: every row of one folder, in insertion order.
    sqlite3_prepare_v2(handle,
                       "SELECT ValueKey, TypeKey FROM MainKeys WHERE TreeKey = ?1 COLLATE KFOLD ORDER BY rowid;", -1,
                       &list, nullptr);
    sqlite3_stmt* first = nullptr;
    // The same query cut to its first row, as the bare counterpart of ReadValue.
    sqlite3_prepare_v2(
        handle, "SELECT ValueKey, TypeKey FROM MainKeys WHERE TreeKey = ?1 COLLATE KFOLD ORDER BY rowid LIMIT 1;", -1,
        &first, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO MainKeys (TreeKey, ValueKey, TypeKey) VALUES (?1, ?2, 'File');", -1,
                       &insert, nullptr);
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because `key` is destroyed when
    // this lambda returns.
    auto bindKey = [](sqlite3_stmt* stmt, int f) {
        const QByteArray key = ListKeyOf(FolderName(f)).toUtf8();
        sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    };
    // Each of the 5,000 runs picks a folder at random from the 1,000, for both our call and the
    // bare query.
    const int runs = 5000;
    QStringList paths, types;
    const double listOurs =
        MedianMicros(runs, [&](int) { ListChildren(FolderName(rng->bounded(kFolders)), paths, types, db); });
    const double listBare = MedianMicros(runs, [&](int) {
        bindKey(list, rng->bounded(kFolders));
        StepAll(list);
    });
    Row("ListChildren (100 entries)", listOurs, listBare, "us");
    const double readOurs = MedianMicros(
        runs, [&](int) { ReadValue("MainKeys", ListKeyOf(FolderName(rng->bounded(kFolders))), QString(), db); });
    const double readBare = MedianMicros(runs, [&](int) {
        bindKey(first, rng->bounded(kFolders));
        StepAll(first);
    });
    Row("ReadValue", readOurs, readBare, "us");
    double addOurs = 0, addBare = 0;
    {
        // Both add loops share one Batch. The run index in each name keeps every added entry
        // distinct, for example "new 17" and "bare 17".
        Batch batch(db);
        addOurs = MedianMicros(runs, [&](int i) {
            const QString folder = FolderName(rng->bounded(kFolders));
            AddChild(folder, folder + QStringLiteral("\\new %1").arg(i), "File", db);
        });
        addBare = MedianMicros(runs, [&](int i) {
            const int f = rng->bounded(kFolders);
            bindKey(insert, f);
            const QByteArray value = (FolderName(f) + QStringLiteral("\\bare %1").arg(i)).toUtf8();
            sqlite3_bind_text(insert, 2, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        });
    }
    Row("AddChild inside a command's batch", addOurs, addBare, "us");
    // Only 200 runs, all into Folder 0 and outside any Batch.
    const double addDurable = MedianMicros(200, [&](int i) {
        AddChild(FolderName(0), FolderName(0) + QStringLiteral("\\durable %1").arg(i), "File", db);
    });
    std::printf("  %-44s %12.2f us (its own committed transaction, synced)\n", "AddChild on its own", addDurable);
    // The statements belong to the store's connection, so they are finalized before CloseAll
    // closes it.
    sqlite3_finalize(list);
    sqlite3_finalize(first);
    sqlite3_finalize(insert);
    Databases::CloseAll();
    QFile::remove(db);
}

QByteArray Pattern(qint64 length) {
    // Each byte takes the low 8 bits of one generator call.
    QByteArray bytes(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i)
        bytes[i] = char(QRandomGenerator::global()->generate());
    return bytes;
}

void MakeBigFile(const QString& file, qint64 size) {
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    // The 8 MiB block (8,388,608 bytes) is written repeatedly and the last write is cut short. For
    // 20,000,000 bytes that gives 8,388,608, 8,388,608 and 3,222,784.
    const QByteArray block = Pattern(8 << 20);
    for (qint64 done = 0; done < size; done += block.size())
        out.write(block.constData(), qMin<qint64>(block.size(), size - done));
}

void BigFile(const QString& dir, qint64 size) {
    const QString source = dir + "/big.bin";
    const QString db = dir + "/big.kst";
    const QString copy = dir + "/big.copy";
    MakeBigFile(source, size);
    CreateNewComputer(db);
    // Closed right after creation, so StoreFile opens the container itself.
    Databases::CloseAll();
    const double mb = size / 1e6;
    // The sync before timing flushes the freshly written source, so its writing is not charged to
    // cp.
    Shell("sync");
    const double cp = Seconds([&] { Shell(QStringLiteral("cp '%1' '%2' && sync").arg(source, copy)); });
    std::printf("A file of %.0f MB (MB/s; ours, cp + sync)\n", mb);
    // Each InChild runs in a fresh process, so the peak memory printed there covers only its own
    // step. A 2,000 MB file stored in 8 s shows as 250 MB/s.
    InChild([&] {
        const double store = Seconds([&] { StoreFile(source, "Kistana\\big.bin", db); });
        Row("StoreFile", mb / store, mb / cp, "MB/s");
        std::printf("  %-44s %12.1f MB\n", "peak memory while storing", PeakMemoryMB());
        return 0;
    });
    // The first copy goes, cp is timed again for the extract row, and then its copy goes too, so
    // ExtractFile writes where no file exists.
    QFile::remove(copy);
    Shell("sync");
    const double cp2 = Seconds([&] { Shell(QStringLiteral("cp '%1' '%2' && sync").arg(source, copy)); });
    QFile::remove(copy);
    InChild([&] {
        const double extract = Seconds([&] { ExtractFile("Kistana\\big.bin", copy, db); });
        Row("ExtractFile (synced by its atomic save)", mb / extract, mb / cp2, "MB/s");
        std::printf("  %-44s %12.1f MB\n", "peak memory after extracting", PeakMemoryMB());
        return 0;
    });
    // cmp -s exits with 0 only when the two files are identical.
    std::printf("  extracted copy %s the source\n",
                Shell(QStringLiteral("cmp -s '%1' '%2'").arg(source, copy)) == 0 ? "equals" : "DIFFERS FROM");
    for (const QString& f : {source, db, copy})
        QFile::remove(f);
}

void OpenWithPassword(const QString& dir) {
    const QString db = dir + "/password.kst";
    CreateNewComputer(db);
    WriteUserPassword("correct horse", db);
    LockContainer(db);
    std::printf("Opening a locked container with a password (ms; ours, one key derivation + one verification)\n");
    InChild([&] {
        // A fresh process: nothing cached, as at the first open of a run.
        double ours = Seconds([&] {
            UnlockContainer(db);
            PasswordMatches(ReadUserPassword(db), "correct horse");
        });
        // The bare figure is one PBKDF2-HMAC-SHA1 of 64,000 iterations with a fixed 16-byte salt,
        // plus one libsodium verification against the stored verifier. The 13 is the length of
        // "correct horse".
        const QByteArray salt(16, 'x');
        const QByteArray pw = "some password";
        unsigned char key[32];
        const QByteArray verifier = ReadUserPassword(db).toLatin1();
        const double bare = Seconds([&] {
            PKCS5_PBKDF2_HMAC_SHA1(pw.constData(), int(pw.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()), 16, 64000, 32, key);
            if (crypto_pwhash_str_verify(verifier.constData(), "correct horse", 13) != 0)
                std::printf("  (verification failed)\n");
        });
        // Seconds are multiplied by 1000 so both rows are in ms.
        Row("first open in a run", ours * 1000, bare * 1000, "ms");
        LockContainer(db);
        // The second open runs in the same process, after the first has left whatever it caches.
        ours = Seconds([&] {
            UnlockContainer(db);
            PasswordMatches(ReadUserPassword(db), "correct horse");
        });
        Row("next open in the same run", ours * 1000, bare * 1000, "ms");
        LockContainer(db);
        return 0;
    });
    QFile::remove(db);
}

// Stores `size` bytes as records of one piece each, then reads them back, at one SQLCipher page size.
std::pair<double, double> PageSizeThroughput(const QString& dir, int pageSize, qint64 size) {
    const QString file = dir + "/pages.db";
    // In SQLCipher's x'…' form the key is taken as raw key bytes rather than a passphrase, so no
    // key derivation is part of the timing.
    const QByteArray key = "x'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f'";
    auto open = [&] {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        sqlite3_key(db, key.constData(), int(key.size()));
        // The page size is set on every open, because SQLCipher must be told the same size again
        // to read the file it wrote.
        sqlite3_exec(db, QByteArray("PRAGMA cipher_page_size = " + QByteArray::number(pageSize)).constData(), nullptr,
                     nullptr, nullptr);
        return db;
    };
    // Removing any earlier file means the table is always created fresh.
    QFile::remove(file);
    sqlite3* db = open();
    sqlite3_exec(db, "CREATE TABLE Files (TreeKey TEXT, ValueKey BLOB);", nullptr, nullptr, nullptr);
    QByteArray piece = Pattern(kPieceSize);
    const double write = Seconds([&] {
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Files VALUES ('k', ?1);", -1, &insert, nullptr);
        // Records are kPieceSize long, except the last, which holds only what is left of `size`.
        for (qint64 done = 0; done < size; done += kPieceSize) {
            // SQLITE_STATIC binds without a copy; `piece` stays alive across each step.
            sqlite3_bind_blob(insert, 1, piece.constData(), int(qMin<qint64>(kPieceSize, size - done)), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    });
    // Closing and reopening makes the read pass start on a new connection with an empty page
    // cache.
    sqlite3_close(db);
    db = open();
    const double read = Seconds([&] {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT ValueKey FROM Files ORDER BY rowid;", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW)
            std::memcpy(piece.data(), sqlite3_column_blob(select, 0), size_t(sqlite3_column_bytes(select, 0)));
        sqlite3_finalize(select);
    });
    sqlite3_close(db);
    QFile::remove(file);
    // Megabytes over seconds: 300 MB written in 1.5 s gives 200 MB/s.
    return {size / 1e6 / write, size / 1e6 / read};
}

void PageSizes(const QString& dir) {
    std::printf("SQLCipher page size (MB/s writing, reading 300 MB in records of one piece)\n");
    for (int pageSize : {1024, 4096, 16384, 65536}) {
        const auto [write, read] = PageSizeThroughput(dir, pageSize, 300'000'000);
        std::printf("  %-44d %12.1f %12.1f MB/s\n", pageSize, write, read);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The arguments are the folder, defaulting to /work/bench-data, and the big file's size in
    // bytes, defaulting to 2,000,000,000. mkpath creates any missing part of the folder's path.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/bench-data");
    const qint64 bigSize = argc > 2 ? std::atoll(argv[2]) : 2'000'000'000;
    QDir().mkpath(dir);
    RecordOperations(dir);
    BigFile(dir, bigSize);
    OpenWithPassword(dir);
    PageSizes(dir);
    return 0;
}
