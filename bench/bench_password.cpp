// Figures for containers keyed with their user password:
//  - opening one (unlock, key from the password, checks) against one key derivation plus an open with the raw key;
//  - Set Password on a container of 2 GB against the engine's VACUUM of a copy of it, with peak memory, overall and
//    while the records are copied.
#include "BenchSupport.h"

#include "platform/ProgressView.h"
#include "store/Container.h"
#include "store/ContainerKey.h"
#include "store/ContainerSession.h"
#include "store/Database.h"
#include "store/ModDataBase.h"
#include "store/Secret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("bench password");
constexpr int kFilesPerFolder = 100;

// A container of about `megabytes` MB of 1 MB files, in folders of kFilesPerFolder.
void Fill(const QString& dir, const QString& db, qint64 megabytes) {
    const QString source = dir + "/source.bin";
    WriteRandomFile(source, 1'000'000);
    CreateNewComputer(db);
    Batch batch(db);
    for (qint64 i = 0; i < megabytes; ++i) {
        const QString folder = QStringLiteral("Kistana\\Folder %1").arg(i / kFilesPerFolder);
        if (i % kFilesPerFolder == 0)
            AddChild(QStringLiteral("Kistana"), folder, QString(), db);
        const QString file = QStringLiteral("%1\\file %2.bin").arg(folder).arg(i);
        StoreFile(source, file, db);
        AddChild(folder, file, QStringLiteral("File"), db);
    }
    batch.finish();
    Databases::CloseAll();
    QFile::remove(source);
}

// Peak memory up to the first record copied (the verifier and the key derivation, of fixed cost) and from then on.
class CopyPeak : public ProgressView {
public:
    double beforeMB = -1;
    double copyMB = -1;
    void open(const QString&) override {}
    void setItem(const QString&) override {}
    void ShowProgress(qint64 done, qint64 total) override {
        if (total > 1 && done == 1) {
            beforeMB = PeakMemoryMB();
            Shell(QStringLiteral("echo 5 > /proc/%1/clear_refs").arg(getpid())); // resets VmHWM
        }
        if (total > 1 && done == total)
            copyMB = PeakMemoryMB();
    }
    void betweenSteps() override {}
    void close() override {}
};

void MeasureOpening(const QString& dir) {
    const QString keyed = dir + "/keyed.kst";
    InChild([&] {
        Fill(dir, keyed, 20);
        ContainerSession session;
        session.open(keyed);
        return session.setPassword(kPassword).ok() ? 0 : 1;
    });
    // The same file unlocked by hand, for the raw-key open.
    const QString unlocked = dir + "/unlocked.kst";
    QFile::copy(keyed, unlocked);
    SwapHeaderBlocks(unlocked);
    const QByteArray salt = FileSalt(unlocked);
    constexpr int kRuns = 7;
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        ContainerSession session;
        times.push_back(Seconds([&] {
                            if (!session.open(keyed).opened() || !session.prove(kPassword))
                                std::printf("  the container did not open\n");
                        }) *
                        1e6);
        session.close(); // locks it and forgets the key, after the timing
    }
    const double opening = Median(std::move(times));
    const double baseline = MedianMicros(kRuns, [&](int) {
        QByteArray key = DerivePasswordKey(salt, kPassword);
        Databases::AddKey(salt, key);
        Wipe(key);
        if (!Databases::Inspect(unlocked))
            std::printf("  the raw key did not open the copy\n");
        Databases::ForgetKeys();
    });
    std::printf("Opening a container keyed with its user password (median of %d)\n", kRuns);
    std::printf("  open, unlock, key, checks                    %8.1f ms\n", opening / 1000);
    std::printf("  one key derivation plus a raw-key open       %8.1f ms\n", baseline / 1000);
    std::printf("  ratio %.2f (goal within 1.20: %s)\n", opening / baseline,
                opening <= 1.2 * baseline ? "met" : "MISSED");
}

void MeasureSetPassword(const QString& dir, qint64 megabytes) {
    const QString ours = dir + "/rekey.kst";
    const QString engine = dir + "/vacuum.kst";
    InChild([&] {
        Fill(dir, ours, megabytes);
        return 0;
    });
    QFile::copy(ours, engine);
    std::printf("Set Password on a container of %.0f MB\n", QFileInfo(ours).size() / 1e6);
    const double rekey = MeasureInChild("Set Password (key, copy, check, rename)", [&] {
        ContainerSession session;
        CopyPeak progress;
        const bool ok = session.open(ours).opened() && session.setPassword(kPassword, &progress).ok();
        std::printf("  peak before copying (verifier, key)        %8.1f MB\n", progress.beforeMB);
        std::printf("  peak while copying and checking            %8.1f MB\n", progress.copyMB);
        return ok;
    });
    const double vacuum = MeasureInChild("VACUUM of a copy, through our connection", [&] {
        Connection* db = Databases::Get(engine);
        return db && db->exec("VACUUM;") == 0;
    });
    std::printf("  ratio %.2f (goal within 1.50: %s)\n", rekey / vacuum, rekey <= 1.5 * vacuum ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    QString dir;
    qint64 megabytes = 0;
    if (!ScratchArguments(argc, argv, "password", dir, megabytes))
        return 2;
    MeasureOpening(dir);
    MeasureSetPassword(dir, megabytes);
    QDir(dir).removeRecursively();
    return 0;
}
