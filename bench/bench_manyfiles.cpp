// Figures for many small files. Export of 10,000 files of 4 KB and of the system's documentation against `7z x` of an
// encrypted archive of the same files (AES-256, names encrypted, no compression) plus sync, run in turns; Import of
// 1,000, 10,000 and 100,000 files of 4 KB, in folders of 100 and in one folder, with the time per file, which should
// stay within 1.3 times from the smallest to the largest. Peak memory of each.
//
// Creating files soon after deleting thousands is much slower on some file systems for minutes, so every output is
// kept until the end, and each figure comes with its own spread.
#include "BenchSupport.h"
#include "CommandSurroundings.h"

#include "fileops/AddFiles.h"
#include "fileops/Export.h"
#include "store/Container.h"
#include "store/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr int kRuns = 3;
constexpr qint64 kSmallFile = 4096;
const QString kArchivePassword = QStringLiteral("bench-archive");

struct Figures {
    std::vector<double> seconds;
    double peakMB = 0;
    bool ok = true;

    void add(const ChildRun& run) {
        seconds.push_back(run.seconds);
        peakMB = std::max(peakMB, run.peakMB);
        ok = ok && run.ok;
    }
    double median() const { return Median(seconds); }
    // "median s (min-max)"
    QString text() const {
        const auto [low, high] = std::minmax_element(seconds.begin(), seconds.end());
        return QStringLiteral("%1 s (%2-%3)").arg(median(), 0, 'f', 2).arg(*low, 0, 'f', 2).arg(*high, 0, 'f', 2);
    }
};

void MakeContainer(const QString& db) {
    QFile::remove(db);
    CreateNewComputer(db);
    Databases::CloseAll();
}

bool ImportInto(const QString& db, const QString& source) {
    Surroundings s;
    s.prompts.folders = {source};
    Import(s.ctx(db));
    s.printErrors();
    return s.prompts.errors.isEmpty();
}

bool ExportTo(const QString& db, const QString& item, const QString& out) {
    QDir().mkpath(out);
    Surroundings s;
    s.prompts.folders = {out};
    Export(s.ctx(db), {item});
    s.printErrors();
    return s.prompts.errors.isEmpty();
}

// A shell command and a sync, timed, with the command's peak memory (GNU time).
ChildRun ShellRun(const QString& command, const QString& scratch) {
    const QString memory = scratch + "/time.out";
    Shell(QStringLiteral("sync"));
    ChildRun run;
    run.seconds = Seconds(
        [&] { run.ok = Shell(QStringLiteral("/usr/bin/time -f %M -o '%1' %2 && sync").arg(memory, command)) == 0; });
    QFile file(memory);
    if (file.open(QIODevice::ReadOnly))
        run.peakMB = file.readAll().trimmed().split('\n').last().toDouble() / 1024.0;
    return run;
}

qint64 FilesBelow(const QString& folder) {
    qint64 n = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

// Export of the tree `source` (imported first) against `7z x` of an archive of what the container holds.
void ExportAgainstArchive(const QString& dir, const char* what, const QString& source) {
    const QString work = dir + "/export-" + QFileInfo(source).fileName();
    const QString db = work + "/c.kst";
    QDir().mkpath(work);
    MakeContainer(db);
    if (!ImportInto(db, source))
        return;
    const QString item = QFileInfo(source).fileName();
    // The archive holds what the container holds: links and hidden files are not imported.
    ExportTo(db, item, work + "/held");
    const QString archive = work + "/held.7z";
    Shell(QStringLiteral("cd '%1/held' && 7z a -p'%2' -mhe=on -mx=0 '%3' '%4' >/dev/null")
              .arg(work, kArchivePassword, archive, item));
    const double files = double(FilesBelow(work + "/held"));
    std::printf("Export of %s: %.0f files, %.1f MB\n", what, files, QFileInfo(archive).size() / 1e6);
    Figures ours, sevenZip;
    for (int run = 0; run < kRuns; ++run) {
        const QString out = QStringLiteral("%1/ours-%2").arg(work).arg(run);
        const QString out7 = QStringLiteral("%1/7z-%2").arg(work).arg(run);
        const auto runOurs = [&] { ours.add(TimeInChild([&] { return ExportTo(db, item, out); })); };
        const auto run7z = [&] {
            sevenZip.add(ShellRun(
                QStringLiteral("7z x -p'%1' -o'%2' '%3' >/dev/null").arg(kArchivePassword, out7, archive), work));
        };
        // Turn about, so neither side always meets the disk the other left busy.
        if (run % 2 == 0) {
            runOurs();
            run7z();
        } else {
            run7z();
            runOurs();
        }
    }
    const bool same = Shell(QStringLiteral("diff -r -q '%1/held' '%1/ours-0' >/dev/null").arg(work)) == 0;
    std::printf("  %-22s %-26s %9.0f files/s   peak %6.1f MB%s\n", "Export", qPrintable(ours.text()),
                files / ours.median(), ours.peakMB, ours.ok && same ? "" : "   FAILED");
    std::printf("  %-22s %-26s %9.0f files/s   peak %6.1f MB%s\n", "7z x + sync", qPrintable(sevenZip.text()),
                files / sevenZip.median(), sevenZip.peakMB, sevenZip.ok ? "" : "   FAILED");
    std::printf("  ratio %.2f (goal at least 1.00: %s)\n", sevenZip.median() / ours.median(),
                ours.median() <= sevenZip.median() ? "met" : "MISSED");
    std::fflush(stdout);
}

// Import of trees of growing size in one layout: `perFolder` files in each folder (0: all in one folder).
void ImportScaling(const QString& dir, int perFolder) {
    std::printf("Import, %s (4 KB files)\n", perFolder ? "folders of 100 files" : "one folder");
    double first = 0;
    for (const int files : {1000, 10'000, 100'000}) {
        const QString source = QStringLiteral("%1/import-%2-%3/tree").arg(dir).arg(perFolder).arg(files);
        if (perFolder)
            WriteRandomTree(source, files / perFolder, perFolder, kSmallFile);
        else
            WriteRandomTree(source, 1, files, kSmallFile);
        const QString db = QFileInfo(source).path() + "/c.kst";
        Figures ours;
        for (int run = 0; run < kRuns; ++run) {
            MakeContainer(db);
            ours.add(TimeInChild([&] { return ImportInto(db, source); }));
        }
        const double perFile = ours.median() / files * 1e6;
        if (first == 0)
            first = perFile;
        std::printf("  %7d files  %-26s %7.1f us per file (%.2f times the first)   peak %6.1f MB%s\n", files,
                    qPrintable(ours.text()), perFile, perFile / first, ours.peakMB, ours.ok ? "" : "   FAILED");
        std::fflush(stdout); // a long run may be stopped before the end
    }
}

} // namespace

int main(int argc, char** argv) {
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc < 2 || !(only.isEmpty() || only == QLatin1String("export") || only == QLatin1String("import"))) {
        std::printf("usage: %s <scratch folder on the disk to measure> [export|import]\n", argv[0]);
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath(QStringLiteral("manyfiles"));
    QDir().mkpath(dir);
    if (only.isEmpty() || only == QLatin1String("export")) {
        const QString small = dir + "/small";
        WriteRandomTree(small, 100, 100, kSmallFile);
        ExportAgainstArchive(dir, "10,000 files of 4 KB", small);
        ExportAgainstArchive(dir, "/usr/share/doc", QStringLiteral("/usr/share/doc"));
    }
    if (only.isEmpty() || only == QLatin1String("import")) {
        ImportScaling(dir, 100);
        ImportScaling(dir, 0);
    }
    QDir(dir).removeRecursively();
    return 0;
}
