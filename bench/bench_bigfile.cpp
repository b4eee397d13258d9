// Figures for one big file in and out: StoreFile and ExtractFile against `openssl enc -aes-256-cbc` of the same file
// plus sync, and against an encrypted folder (gocryptfs, through FUSE) plus sync, when it is installed and FUSE works.
// Three rounds, the tools interleaved in each, medians; the peak memory of each and the spread of every baseline.
//   bench_bigfile <scratch folder> [source file]
// The source should be real binaries (for example 2 GB of /usr/lib files concatenated); without it a 2 GB file of
// random bytes is made. Every output is removed at the end of its round, so the disk holds one round at a time.
#include "BenchSupport.h"

#include "store/Container.h"
#include "store/Database.h"
#include "store/ModDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <map>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRounds = 3;
const QString kKey = QStringLiteral("Kistana\\big.bin");

// One measured run: wall seconds, CPU seconds (user and system, every thread) and the peak memory of the process
// that did the work, in MB. On a shared machine the CPU time is the steadier figure.
struct Run {
    double seconds = -1;
    double cpu = -1;
    double peakMB = -1;
};

double CpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs `work` in a child process after a sync; the child's own peak memory, or that of the programs it ran when
// `ofPrograms` (a shell baseline), comes back with the time.
Run Measure(const std::function<bool()>& work, bool ofPrograms) {
    auto* shared =
        static_cast<Run*>(mmap(nullptr, sizeof(Run), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    *shared = {};
    Shell(QStringLiteral("sync"));
    InChild([&] {
        bool ok = false;
        const double seconds = Seconds([&] { ok = work(); });
        rusage own{}, programs{};
        getrusage(RUSAGE_SELF, &own);
        getrusage(RUSAGE_CHILDREN, &programs);
        *shared = {ok ? seconds : -1, CpuSeconds(ofPrograms ? programs : own),
                   ofPrograms ? programs.ru_maxrss / 1024.0 : PeakMemoryMB()};
        return 0;
    });
    const Run result = *shared;
    munmap(shared, sizeof(Run));
    return result;
}

Run MeasureShell(const QString& command) {
    return Measure([&] { return Shell(command) == 0; }, true);
}

// An encrypted folder mounted for the whole benchmark; absent when gocryptfs is missing or FUSE does not work.
class EncryptedFolder {
public:
    explicit EncryptedFolder(const QString& dir) : m_cipher(dir + "/gc.cipher"), m_plain(dir + "/gc.plain") {
        if (QStandardPaths::findExecutable("gocryptfs").isEmpty()) {
            m_why = "gocryptfs is not installed";
            return;
        }
        QDir().mkpath(m_cipher);
        QDir().mkpath(m_plain);
        const QString password = dir + "/gc.password";
        Shell(QStringLiteral("echo bench > '%1'").arg(password));
        if (!QFile::exists(m_cipher + "/gocryptfs.conf") &&
            Shell(QStringLiteral("gocryptfs -init -q -passfile '%1' '%2' >/dev/null").arg(password, m_cipher)) != 0) {
            m_why = "gocryptfs -init failed";
            return;
        }
        m_process.start("gocryptfs", {"-fg", "-q", "-passfile", password, m_cipher, m_plain});
        for (int i = 0; i < 100 && !mounted(); ++i)
            QThread::msleep(100);
        if (!mounted())
            m_why = "the FUSE mount did not come up";
    }
    ~EncryptedFolder() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        Shell(QStringLiteral("fusermount -u '%1'").arg(m_plain));
        m_process.waitForFinished(10000);
    }
    bool ready() const { return *m_why == 0; }
    const char* why() const { return m_why; }
    QString plain() const { return m_plain; }
    // The peak memory of the FUSE daemon over the whole benchmark, in MB.
    double peakMB() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("VmHWM:");
        return at < 0 ? -1 : text.mid(at + 6).trimmed().split(' ').first().toDouble() / 1024.0;
    }

private:
    bool mounted() const {
        QFile mounts(QStringLiteral("/proc/mounts"));
        return mounts.open(QIODevice::ReadOnly) && mounts.readAll().contains(QFile::encodeName(m_plain) + ' ');
    }

    QString m_cipher;
    QString m_plain;
    QProcess m_process;
    const char* m_why = "";
};

struct Figures {
    std::vector<double> seconds;
    std::vector<double> cpu;
    double peakMB = 0;
    void add(const Run& run) {
        seconds.push_back(run.seconds);
        cpu.push_back(run.cpu);
        peakMB = std::max(peakMB, run.peakMB);
    }
};

void Print(const char* what, const Figures& f, double mb, double ours) {
    const auto [low, high] = std::minmax_element(f.seconds.begin(), f.seconds.end());
    const double median = Median(f.seconds);
    std::printf("  %-26s %7.2f s %7.1f MB/s  spread %.2f-%.2f s  cpu %6.2f s  peak %6.1f MB  ours/this %.2f\n", what,
                median, mb / median, *low, *high, Median(f.cpu), f.peakMB, ours / median);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: %s <scratch folder> [source file, 2 GB of random bytes when not given]\n", argv[0]);
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath("bigfile");
    QDir().mkpath(dir);
    QString source = argc > 2 ? QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath() : dir + "/random.bin";
    if (argc <= 2)
        WriteRandomFile(source, 2'000'000'000);
    const double mb = QFileInfo(source).size() / 1e6;
    const QString db = dir + "/big.kst";
    const QString out = dir + "/out.bin";
    const QString enc = dir + "/big.enc";
    const QString openssl = "openssl enc -aes-256-cbc -pbkdf2 -pass pass:bench";
    EncryptedFolder folder(dir);
    std::map<std::string, Figures> figures;
    for (int round = 0; round < kRounds; ++round) {
        CreateNewComputer(db);
        Databases::CloseAll();
        figures["StoreFile"].add(Measure([&] { return StoreFile(source, kKey, db).ok(); }, false));
        figures["openssl enc + sync"].add(
            MeasureShell(QStringLiteral("%1 -in '%2' -out '%3' && sync").arg(openssl, source, enc)));
        if (folder.ready())
            figures["gocryptfs cp in + sync"].add(
                MeasureShell(QStringLiteral("cp '%1' '%2/big.bin' && sync").arg(source, folder.plain())));
        figures["ExtractFile"].add(Measure([&] { return ExtractFile(kKey, out, db).ok(); }, false));
        figures["openssl enc -d + sync"].add(
            MeasureShell(QStringLiteral("%1 -d -in '%2' -out '%3.dec' && sync").arg(openssl, enc, out)));
        if (folder.ready())
            figures["gocryptfs cp out + sync"].add(
                MeasureShell(QStringLiteral("cp '%1/big.bin' '%2.gc' && sync").arg(folder.plain(), out)));
        if (Shell(QStringLiteral("cmp -s '%1' '%2'").arg(source, out)) != 0)
            std::printf("  round %d: the extracted file DIFFERS FROM the source\n", round + 1);
        Databases::CloseAll();
        for (const QString& f : {db, out, enc, out + ".dec", out + ".gc", folder.plain() + "/big.bin"})
            QFile::remove(f);
    }
    std::printf(
        "One file of %.0f MB, %d rounds interleaved (median, its rate, the spread of the rounds, peak memory)\n", mb,
        kRounds);
    const double store = Median(figures["StoreFile"].seconds);
    const double extract = Median(figures["ExtractFile"].seconds);
    for (const char* what : {"StoreFile", "openssl enc + sync", "gocryptfs cp in + sync"})
        if (figures.count(what))
            Print(what, figures[what], mb, store);
    for (const char* what : {"ExtractFile", "openssl enc -d + sync", "gocryptfs cp out + sync"})
        if (figures.count(what))
            Print(what, figures[what], mb, extract);
    if (folder.ready())
        std::printf("  gocryptfs daemon peak memory %.1f MB\n", folder.peakMB());
    else
        std::printf("  no encrypted folder: %s\n", folder.why());
    if (argc <= 2)
        QFile::remove(source);
    return 0;
}
