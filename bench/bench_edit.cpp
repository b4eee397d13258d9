// Figures for editing inside the container, in one run against the same data: Copy and Paste, Delete, Rename and
// Properties over a tree of 10,000 items, against cp -r + sync, rm -r + sync and Import of the same tree; and for a
// folder holding one 2 GB file, Rename against its Import, Copy and Paste against cp + sync with peak memory, and
// Delete (the container deletes securely: freed pages are overwritten) against rm + sync.
#include "BenchSupport.h"
#include "CommandSurroundings.h"

#include "fileops/AddFiles.h"
#include "fileops/ClipClass.h"
#include "fileops/CommandContext.h"
#include "fileops/Editing.h"
#include "fileops/Folders.h"
#include "fileops/Properties.h"
#include "store/Container.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 99; // with the folders, 10,000 items
constexpr qint64 kSmallFile = 4096;
constexpr qint64 kBigFile = 2'000'000'000;
constexpr int kRuns = 3;
constexpr unsigned long kRestSeconds = 20; // lets the disk settle between phases

void Rest() {
    Shell(QStringLiteral("sync"));
    QThread::sleep(kRestSeconds);
}

// Seconds of each of `runs` runs of a shell command, each on a quiet disk.
std::vector<double> ShellRuns(int runs, const std::function<QString(int)>& command) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        Shell(QStringLiteral("sync"));
        seconds.push_back(Seconds([&] { Shell(command(i)); }));
    }
    return seconds;
}

// CPU seconds (user and system) this process has used so far.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Seconds of each of `runs` runs of a command of ours, each in its own child process, with the highest peak memory
// and the median CPU time: on a machine shared with other work the wall time says more about the load than about us.
std::vector<double> OurRuns(int runs, double& peakMB, const std::function<void(int)>& command) {
    std::vector<double> seconds;
    std::vector<double> cpu;
    peakMB = 0;
    for (int i = 0; i < runs; ++i) {
        Shell(QStringLiteral("sync"));
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return seconds;
        InChild([&] {
            const double cpuBefore = CpuSeconds();
            const double s = Seconds([&] { command(i); });
            const double result[3] = {s, PeakMemoryMB(), CpuSeconds() - cpuBefore};
            return write(pipeEnds[1], result, sizeof result) == sizeof result ? 0 : 1;
        });
        double result[3] = {0, 0, 0};
        if (read(pipeEnds[0], result, sizeof result) == sizeof result) {
            seconds.push_back(result[0]);
            peakMB = qMax(peakMB, result[1]);
            cpu.push_back(result[2]);
        }
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }
    if (!cpu.empty())
        std::printf("  (cpu of ours: median %.3f s)\n", Median(cpu));
    return seconds;
}

QString Spread(const std::vector<double>& s) {
    return QStringLiteral("median %1 s (min %2, max %3)")
        .arg(Median(s), 0, 'f', 3)
        .arg(*std::min_element(s.begin(), s.end()), 0, 'f', 3)
        .arg(*std::max_element(s.begin(), s.end()), 0, 'f', 3);
}

// Prints ours against a baseline: `goal` is the least ratio of baseline time to ours (or, with `underFraction`, the
// most ratio of ours to the baseline); 0 for a figure that has none.
void Report(const char* what, const std::vector<double>& ours, double peakMB, const char* against,
            const std::vector<double>& baseline, double goal, bool underFraction = false) {
    if (ours.empty() || baseline.empty())
        return;
    const double ratio = underFraction ? Median(ours) / Median(baseline) : Median(baseline) / Median(ours);
    const bool met = underFraction ? ratio < goal : ratio >= goal;
    std::printf("  %-24s %s, peak %.1f MB\n  %-24s %s\n  %-24s %.3f", what, qPrintable(Spread(ours)), peakMB, against,
                qPrintable(Spread(baseline)), "ratio", ratio);
    if (goal > 0)
        std::printf(" (goal %s %.2f: %s)", underFraction ? "under" : "at least", goal, met ? "met" : "MISSED");
    std::printf("\n");
}

void Tree(const QString& dir) {
    const QString tree = dir + "/tree";
    const QString db = dir + "/tree.kst";
    WriteRandomTree(tree, kFolders, kFilesPerFolder, kSmallFile);
    CreateNewComputer(db);
    Databases::CloseAll();
    std::printf("A tree of %d folders of %d files of %lld bytes: %d items\n", kFolders, kFilesPerFolder, kSmallFile,
                kFolders * (kFilesPerFolder + 1));
    Rest();
    double peak = 0;
    const auto imported = OurRuns(1, peak, [&](int) {
        Surroundings s;
        s.prompts.folders = {tree};
        Import(s.ctx(db));
        s.printErrors();
    });
    Rest();
    const auto cp =
        ShellRuns(kRuns, [&](int i) { return QStringLiteral("cp -r '%1' '%2/copy%3' && sync").arg(tree, dir).arg(i); });
    Rest();
    const auto pasted = OurRuns(kRuns, peak, [&](int i) {
        Surroundings s;
        const QString target = QStringLiteral("Kistana\\Copy %1").arg(i);
        MakeFolder(target, db);
        ClipClass clip;
        clip.ListOfTexts = {QStringLiteral("Kistana\\tree")};
        Paste(s.ctx(db, target), clip);
        s.printErrors();
    });
    Report("Copy and Paste", pasted, peak, "cp -r + sync", cp, 0.5);
    Rest();
    const auto renamed = OurRuns(kRuns, peak, [&](int i) {
        const QString names[] = {QStringLiteral("Kistana\\tree"), QStringLiteral("Kistana\\renamed")};
        if (StoreResult r = Rename(names[i % 2], names[(i + 1) % 2], db); !r.ok())
            std::printf("  rename failed: %s\n", qPrintable(r.message));
    });
    Report("Rename of the top folder", renamed, peak, "its Import", imported, 0.1, true);
    double counted = 0;
    const auto properties = OurRuns(kRuns, peak, [&](int) {
        SizeTotals totals;
        GetSize(QStringLiteral("Kistana\\Copy 0\\tree"), db, totals, [](const SizeTotals&) {});
        counted = double(totals.files);
    });
    std::printf("  %-24s %s, %.0f items/s (goal at least 10,000: %s)\n", "Properties", qPrintable(Spread(properties)),
                kFolders * (kFilesPerFolder + 1) / Median(properties),
                kFolders * (kFilesPerFolder + 1) / Median(properties) >= 10000 ? "met" : "MISSED");
    Rest();
    const auto deleted = OurRuns(kRuns, peak, [&](int i) {
        if (StoreResult r = DeleteFile(QStringLiteral("Kistana\\Copy %1\\tree").arg(i), db); !r.ok())
            std::printf("  delete failed: %s\n", qPrintable(r.message));
    });
    const auto rm =
        ShellRuns(kRuns, [&](int i) { return QStringLiteral("rm -r '%1/copy%2' && sync").arg(dir).arg(i); });
    Report("Delete", deleted, peak, "rm -r + sync", rm, 0.5);
    QDir(tree).removeRecursively();
    QFile::remove(db);
}

void BigFile(const QString& dir) {
    const QString source = dir + "/big.bin";
    const QString db = dir + "/big.kst";
    WriteRandomFile(source, kBigFile);
    CreateNewComputer(db);
    MakeFolder(QStringLiteral("Kistana\\big"), db);
    Databases::CloseAll();
    std::printf("A folder holding one file of %.0f MB\n", kBigFile / 1e6);
    Rest();
    double peak = 0;
    const auto imported = OurRuns(1, peak, [&](int) {
        if (StoreResult r = MakeFile(QStringLiteral("Kistana\\big\\big.bin"), source, db); !r.ok())
            std::printf("  import failed: %s\n", qPrintable(r.message));
    });
    std::printf("  %-24s %s, peak %.1f MB\n", "Import", qPrintable(Spread(imported)), peak);
    const auto renamed = OurRuns(kRuns, peak, [&](int i) {
        const QString names[] = {QStringLiteral("Kistana\\big"), QStringLiteral("Kistana\\large")};
        if (StoreResult r = Rename(names[i % 2], names[(i + 1) % 2], db); !r.ok())
            std::printf("  rename failed: %s\n", qPrintable(r.message));
    });
    Report("Rename of the folder", renamed, peak, "its Import", imported, 0.05, true);
    Rest();
    const auto cp = ShellRuns(1, [&](int) { return QStringLiteral("cp '%1' '%2/copy.bin' && sync").arg(source, dir); });
    Rest();
    const auto pasted = OurRuns(1, peak, [&](int) {
        Surroundings s;
        MakeFolder(QStringLiteral("Kistana\\Copy"), db);
        ClipClass clip;
        clip.ListOfTexts = {QStringLiteral("Kistana\\large")};
        Paste(s.ctx(db, QStringLiteral("Kistana\\Copy")), clip);
        s.printErrors();
    });
    Report("Copy and Paste", pasted, peak, "cp + sync", cp, 0.3);
    std::printf("  (peak memory goal under 64 MB: %s)\n", peak < 64 ? "met" : "MISSED");
    Rest();
    const auto deleted = OurRuns(1, peak, [&](int) {
        if (StoreResult r = DeleteFile(QStringLiteral("Kistana\\Copy\\large"), db); !r.ok())
            std::printf("  delete failed: %s\n", qPrintable(r.message));
    });
    const auto rm = ShellRuns(1, [&](int) { return QStringLiteral("rm '%1/copy.bin' && sync").arg(dir); });
    // No goal: every page of the content is overwritten, so that it cannot be read back even with the key.
    Report("Delete (secure)", deleted, peak, "rm + sync", rm, 0);
    QFile::remove(source);
    QFile::remove(db);
}

} // namespace

int main(int argc, char** argv) {
    // Each phase on its own data; all of them by default.
    const std::pair<const char*, void (*)(const QString&)> phases[] = {{"tree", Tree}, {"big", BigFile}};
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc < 2) {
        std::printf("usage: %s <scratch folder on the disk to measure> [tree|big]\n", argv[0]);
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath(QStringLiteral("edit"));
    QDir().mkpath(dir);
    for (const auto& [name, phase] : phases) {
        if (only.isEmpty() || only == QLatin1String(name))
            phase(dir);
    }
    QDir(dir).removeRecursively();
    return 0;
}
