// Figures for Find: searches by part of a name over a container of 1,000,000 entries (1,000 folders of 1,000 files),
// made once in the scratch folder and kept there for later runs; the peak memory of the first search is that of a run
// that finds the container made. Usage: bench_find SCRATCH-FOLDER.
#include "BenchSupport.h"

#include "store/Container.h"
#include "store/Database.h"
#include "store/ItemSearch.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>

namespace {

constexpr int kFolders = 1000;
constexpr int kPerFolder = 1000;

QString FolderName(int f) {
    return kRootName + QStringLiteral("\\Folder %1").arg(f, 4, 10, QLatin1Char('0'));
}

// Direct inserts in one transaction; one name in a thousand holds an accented capital, for a search to find.
bool MakeContainer(const QString& db) {
    if (!CreateNewComputer(db).ok())
        return false;
    Batch batch(db);
    for (int f = 0; f < kFolders; ++f) {
        AddChild(kRootName, FolderName(f), QString(), db);
        for (int i = 0; i < kPerFolder; ++i) {
            const QString name = i == 500 ? QStringLiteral("Été %1.jpg").arg(f) : QStringLiteral("photo %1.jpg").arg(i);
            AddChild(FolderName(f), FolderName(f) + QLatin1Char('\\') + name, kFileType, db);
        }
    }
    return batch.finish().ok();
}

// Wall and processor seconds of one call: the machine may be shared, and the processor time shows the work alone.
struct Timing {
    double wall;
    double cpu;
};
Timing Measure(const std::function<void()>& call) {
    const std::clock_t start = std::clock();
    const double wall = Seconds(call);
    return {wall, double(std::clock() - start) / CLOCKS_PER_SEC};
}

void Row(const char* what, const Timing& t) {
    std::printf("  %-40s %6.3f s wall %6.3f s processor\n", what, t.wall, t.cpu);
}

// `found` is read once the call is measured.
void Row(const char* what, const Timing& t, const size_t& found) {
    std::printf("  %-40s %6.3f s wall %6.3f s processor, %zu found\n", what, t.wall, t.cpu, found);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: bench_find <scratch folder>\n");
        return 2;
    }
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    const QString db = QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath(QStringLiteral("find.kst"));
    if (!QFileInfo::exists(db)) {
        const double made = Seconds([&] { MakeContainer(db); });
        std::printf("made %d entries in %.1f s\n", kFolders * (kPerFolder + 1), made);
    }
    size_t found = 0;
    const auto search = [&](NameIndex& index, const char* part) {
        found = index.find(NamePart(QString::fromUtf8(part)), [](const QString&, const StoreResult&) {}).size();
    };
    std::printf("Find on %d entries\n", kFolders * (kPerFolder + 1));
    {
        NameIndex index(db);
        Row("first search, reading every list", Measure([&] { search(index, "été"); }), found);
        std::printf("  peak memory so far %.0f MB\n", PeakMemoryMB());
        for (int run = 0; run < 3; ++run)
            Row("a later search", Measure([&] { search(index, "été"); }), found);
        Row("a search finding nearly all", Measure([&] { search(index, "photo"); }), found);
        {
            Batch batch(db);
            for (int i = 0; i < 100; ++i)
                AddChild(FolderName(i), FolderName(i) + QStringLiteral("\\été new %1.jpg").arg(i), kFileType, db);
        }
        Row("after 100 entries are added", Measure([&] { search(index, "été"); }), found);
        {
            Batch batch(db);
            for (int i = 0; i < 100; ++i)
                RemoveChild(FolderName(i), FolderName(i) + QStringLiteral("\\été new %1.jpg").arg(i), db);
        }
        Row("after they are removed again", Measure([&] { search(index, "été"); }), found);
    }
    Row("reading every list alone, on a thread", Measure([&] {
            NameBuilder builder;
            builder.start(db);
            builder.wait();
        }));
    // As the window does when a container opens: its connection anew, the lists read in the background.
    for (const int seconds : {0, 1}) {
        Databases::Close(db);
        Databases::Get(db);
        NameIndex index(db);
        index.buildInBackground();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        Row(seconds ? "first Find one second after opening" : "first Find right after opening",
            Measure([&] { search(index, "été"); }), found);
    }
    Row("a single search without a kept index", Measure([&] {
            found = FindItems(db, NamePart(QStringLiteral("été")), [](const QString&, const StoreResult&) {}).size();
        }),
        found);
    std::printf("peak memory %.0f MB\n", PeakMemoryMB());
    return 0;
}
