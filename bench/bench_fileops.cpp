// Figures for the file commands against the system's own tools: Import and Export of a tree of 10,000 small files
// against cp -r + sync, and of one 2 GB file against cp + sync, with the peak memory of each command; and the peak
// memory of Import, drops and Export of 100,000 small files, which must stay under 64 MB.
#include "BenchSupport.h"
#include "CommandSurroundings.h"

#include "fileops/AddFiles.h"
#include "fileops/CommandContext.h"
#include "fileops/Export.h"
#include "store/Container.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr qint64 kSmallFile = 4096;
constexpr qint64 kBigFile = 2'000'000'000;

// Seconds of a shell command run on a quiet disk.
double Baseline(const QString& command) {
    Shell(QStringLiteral("sync"));
    return Seconds([&] { Shell(command); });
}

// Runs one command of ours in a child process on a quiet disk and prints its rate beside the baseline's and the
// child's peak memory. `work` is a number of files or of MB.
void Compare(const char* what, double work, const char* unit, double baseline, double goal,
             const std::function<void()>& command) {
    Shell(QStringLiteral("sync"));
    InChild([&] {
        const double ours = Seconds(command);
        const double ratio = baseline / ours;
        std::printf("  %-34s %10.1f %10.1f %s   ratio %.2f (goal %.2f: %s)   peak %.1f MB\n", what, work / ours,
                    work / baseline, unit, ratio, goal, ratio >= goal ? "met" : "MISSED", PeakMemoryMB());
        return 0;
    });
}

void Tree(const QString& dir) {
    const QString tree = dir + "/tree";
    const QString db = dir + "/tree.kst";
    WriteRandomTree(tree, kFolders, kFilesPerFolder, kSmallFile);
    CreateNewComputer(db);
    Databases::CloseAll();
    const double files = kFolders * kFilesPerFolder;
    std::printf("A tree of %d files of %lld bytes in %d folders (files/s; ours, cp -r + sync)\n", int(files),
                kSmallFile, kFolders);
    const double cpIn = Baseline(QStringLiteral("cp -r '%1' '%2/copy' && sync").arg(tree, dir));
    Compare("Import", files, "files/s", cpIn, 0.3, [&] {
        Surroundings s;
        s.prompts.folders = {tree};
        Import(s.ctx(db));
        if (!s.prompts.errors.isEmpty())
            std::printf("  %s\n", qPrintable(s.prompts.errors.join('\n')));
    });
    QDir(dir + "/copy").removeRecursively();
    QDir().mkpath(dir + "/out");
    const double cpOut = Baseline(QStringLiteral("cp -r '%1' '%2/copy' && sync").arg(tree, dir));
    Compare("Export", files, "files/s", cpOut, 0.3, [&] {
        Surroundings s;
        s.prompts.folders = {dir + "/out"};
        Export(s.ctx(db), {QStringLiteral("tree")});
    });
    std::printf("  exported tree %s the source\n",
                Shell(QStringLiteral("diff -r -q '%1' '%2/out/tree' >/dev/null").arg(tree, dir)) == 0 ? "equals"
                                                                                                      : "DIFFERS FROM");
    for (const QString& folder : {tree, dir + "/copy", dir + "/out"})
        QDir(folder).removeRecursively();
    QFile::remove(db);
}

// Runs one command of ours on `files` files in a child process and prints its rate and the child's peak memory.
void Measure(const char* what, double files, const std::function<void(Surroundings&)>& command) {
    InChild([&] {
        const double start = PeakMemoryMB(); // what the child shares with the benchmark, its input included
        Surroundings s;
        const double seconds = Seconds([&] { command(s); });
        const double peak = PeakMemoryMB();
        std::printf("  %-34s %10.0f files/s   peak %.1f MB, %.1f at start (goal under 64: %s)\n", what, files / seconds,
                    peak, start, peak < 64 ? "met" : "MISSED");
        if (!s.prompts.errors.isEmpty())
            std::printf("  %s\n", qPrintable(s.prompts.errors.join('\n').left(2000)));
        return 0;
    });
}

// Peak memory of the commands over 100,000 files: a tree of 1,000 folders of 100 files, and one folder of 100,000.
void ManyFiles(const QString& dir) {
    const QString tree = dir + "/many";
    const QString flat = dir + "/flat";
    const QString db = dir + "/many.kst";
    WriteRandomTree(tree, 1000, 100, 256);
    WriteRandomTree(flat, 1, 100'000, 256);
    const double files = 100'000;
    std::printf("100,000 files of 256 bytes (files/s, peak memory)\n");
    const auto fresh = [&] {
        QFile::remove(db);
        CreateNewComputer(db);
        Databases::CloseAll();
    };
    const auto measureExport = [&](const char* what, const QString& item) {
        QDir().mkpath(dir + "/out");
        Measure(what, files, [&](Surroundings& s) {
            s.prompts.folders = {dir + "/out"};
            Export(s.ctx(db), {item});
        });
        QDir(dir + "/out").removeRecursively();
    };
    fresh();
    Measure("Import (1,000 folders of 100)", files, [&](Surroundings& s) {
        s.prompts.folders = {tree};
        Import(s.ctx(db));
    });
    measureExport("Export (1,000 folders of 100)", QStringLiteral("many"));
    fresh();
    Measure("Drop of the folder (1 of 100,000)", files, [&](Surroundings& s) { DropFiles(s.ctx(db), {flat}); });
    measureExport("Export (1 folder of 100,000)", QStringLiteral("flat"));
    fresh();
    Measure("Drop of 100,000 files (list included)", files, [&](Surroundings& s) {
        QStringList paths;
        for (int i = 0; i < 100'000; ++i)
            paths << QStringLiteral("%1/Folder 0000/file %2.bin").arg(flat).arg(i, 5, 10, QLatin1Char('0'));
        DropFiles(s.ctx(db), paths);
    });
    for (const QString& folder : {tree, flat})
        QDir(folder).removeRecursively();
    QFile::remove(db);
}

void BigFile(const QString& dir) {
    const QString source = dir + "/big.bin";
    const QString db = dir + "/big.kst";
    WriteRandomFile(source, kBigFile);
    CreateNewComputer(db);
    Databases::CloseAll();
    const double mb = kBigFile / 1e6;
    std::printf("One file of %.0f MB (MB/s; ours, cp + sync)\n", mb);
    const double cpIn = Baseline(QStringLiteral("cp '%1' '%2/copy.bin' && sync").arg(source, dir));
    QFile::remove(dir + "/copy.bin");
    Compare("Import (Add File)", mb, "MB/s", cpIn, 0.2, [&] {
        Surroundings s;
        s.prompts.files = {source};
        AddFile(s.ctx(db));
    });
    QDir().mkpath(dir + "/out");
    const double cpOut = Baseline(QStringLiteral("cp '%1' '%2/copy.bin' && sync").arg(source, dir));
    QFile::remove(dir + "/copy.bin");
    Compare("Export", mb, "MB/s", cpOut, 0.25, [&] {
        Surroundings s;
        s.prompts.folders = {dir + "/out"};
        Export(s.ctx(db), {QStringLiteral("big.bin")});
    });
    std::printf("  exported file %s the source\n",
                Shell(QStringLiteral("cmp -s '%1' '%2/out/big.bin'").arg(source, dir)) == 0 ? "equals"
                                                                                            : "DIFFERS FROM");
    QDir(dir + "/out").removeRecursively();
    QFile::remove(source);
    QFile::remove(db);
}

} // namespace

int main(int argc, char** argv) {
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc < 2 || !(only.isEmpty() || only == QLatin1String("tree") || only == QLatin1String("big") ||
                      only == QLatin1String("many"))) {
        std::printf("usage: %s <scratch folder on the disk to measure> [tree|big|many]\n", argv[0]);
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath(QStringLiteral("fileops"));
    QDir().mkpath(dir);
    if (only.isEmpty() || only == QLatin1String("tree"))
        Tree(dir);
    if (only.isEmpty() || only == QLatin1String("big"))
        BigFile(dir);
    if (only.isEmpty() || only == QLatin1String("many"))
        ManyFiles(dir);
    QDir(dir).removeRecursively();
    return 0;
}
