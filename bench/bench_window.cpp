// Figures for the folder view, each against ListChildren of the same folder:
// - LoadLV of a folder with 10,000 and 100,000 entries, the list laid out and painted (ListChildren in the same run);
// - Open Computer of a locked container whose root holds 100,000 entries, to the painted list (ListChildren on a
//   freshly opened connection, as opening finds it: key derived, no page cached);
// - the program's start-up with that container on the command line, to the first painted list (ListChildren in a
//   new process). Each start-up is a new process.
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another.
#include "BenchSupport.h"
#include "ScriptedPrompts.h"

#include "shell/FolderView.h"
#include "shell/ui/Form1.h"
#include "shell/ui/Module1.h"
#include "store/Container.h"
#include "store/Database.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 5;
constexpr int kLargest = 100'000;
const QString kBigFolder = QStringLiteral("Kistana\\Big");
const char* const kExtensions[] = {"txt", "jpg", "mp3", "zip", "pdf", "exe", "avi", "pb", "dll"};

// A container whose folder `folder` holds `entries` items: every tenth a folder, the rest files of several kinds.
QString MakeContainer(const QString& file, const QString& folder, int entries) {
    CreateNewComputer(file);
    Batch batch(file);
    if (folder != kRootName)
        AddChild(kRootName, folder, QString(), file);
    for (int i = 0; i < entries; ++i) {
        const bool isFolder = i % 10 == 0;
        const QString name =
            isFolder ? QStringLiteral("Folder %1").arg(i) : QStringLiteral("file %1.%2").arg(i).arg(kExtensions[i % 9]);
        AddChild(folder, folder + '\\' + name, isFolder ? QString() : QStringLiteral("File"), file);
    }
    return file;
}

void ListChildrenOnce(const QString& folder, const QString& file) {
    QStringList paths, types;
    ListChildren(folder, paths, types, file);
}

// Lets the list lay itself out (it does so on a delayed timer) and paints it.
void Paint(Form1& window) {
    QApplication::processEvents();
    window.LV1->viewport()->repaint();
}

void Report(Form1& window, int entries) {
    if (window.LV1->count() != entries)
        std::printf("  (listed %d of %d entries)\n", window.LV1->count(), entries);
}

void MeasureFolder(Form1& window, const QString& dir, int entries) {
    const QString file = MakeContainer(dir + QStringLiteral("/big%1.kst").arg(entries), kBigFolder, entries);
    window.OpenComputer(file);
    window.Text1->setText(kBigFolder);
    const double store = MedianMicros(kRuns, [&](int) { ListChildrenOnce(kBigFolder, file); });
    const double items = MedianMicros(kRuns, [&](int) { ReadFolder(kBigFolder, false, file); });
    const double load = MedianMicros(kRuns, [&](int) { window.LoadLV(kBigFolder); });
    const double shown = MedianMicros(kRuns, [&](int) {
        window.LoadLV(kBigFolder);
        Paint(window);
    });
    Report(window, entries);
    std::printf("%7d entries  ListChildren %8.1f ms   items %8.1f ms   LoadLV %8.1f ms   LoadLV+layout+paint "
                "%8.1f ms = %.2f x ListChildren\n",
                entries, store / 1000, items / 1000, load / 1000, shown / 1000, shown / store);
    window.mnuClose();
}

void MeasureOpen(Form1& window, const QString& dir, int entries) {
    const QString file = MakeContainer(dir + QStringLiteral("/root%1.kst").arg(entries), kRootName, entries);
    const double store = MedianMicros(kRuns, [&](int) {
        Databases::CloseAll(); // and forgets the key, as closing the container does
        ListChildrenOnce(kRootName, file);
    });
    LockContainer(file);
    window.Text1->setText(kRootName);
    const double open = MedianMicros(kRuns, [&](int run) {
        if (run > 0)
            window.mnuClose();
        window.OpenComputer(file);
        Paint(window);
    });
    Report(window, entries);
    std::printf("%7d at root  ListChildren, freshly opened %8.1f ms   Open Computer to the painted list %8.1f ms = "
                "%.2f x ListChildren\n",
                entries, store / 1000, open / 1000, open / store);
    window.mnuClose();
}

// What a new process of this program measures (see TimedInThisProcess), in microseconds: it has no key, page or
// font cached from an earlier run.
double InNewProcess(const QString& what, const QString& file) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {what, file});
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toDouble();
}

void MeasureStart(const QString& dir, int entries) {
    const QString file = MakeContainer(dir + QStringLiteral("/start%1.kst").arg(entries), kRootName, entries);
    Databases::CloseAll();
    LockContainer(file);
    std::vector<double> store, start;
    for (int run = 0; run < kRuns; ++run) {
        store.push_back(InNewProcess(QStringLiteral("--list"), file));
        start.push_back(InNewProcess(QStringLiteral("--start"), file));
    }
    const double list = Median(store), shown = Median(start);
    std::printf("%7d at root  ListChildren in a new process %8.1f ms   start-up to the first painted list %8.1f ms "
                "= %.2f x ListChildren\n",
                entries, list / 1000, shown / 1000, shown / list);
}

// Calls a function right after the widget it watches has painted.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(std::function<void()> painted) : m_painted(std::move(painted)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(watched, event); // paints now, so the time can be taken after it
        m_inside = false;
        m_painted();
        return true;
    }

private:
    std::function<void()> m_painted;
    bool m_inside = false;
};

// The time from building the window to the end of the first paint of the list with all `entries` items, the program
// started as main() starts it.
double StartUpToFirstPaint(const QString& file, int entries) {
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    QElapsedTimer timer;
    timer.start();
    Form1 window(prompts, desktop);
    double micros = 0;
    PaintWatcher watcher([&] {
        if (micros > 0 || window.LV1->count() != entries)
            return;
        micros = timer.nsecsElapsed() / 1000.0;
        QCoreApplication::exit(0);
    });
    window.LV1->viewport()->installEventFilter(&watcher);
    RunWindow(window, file);
    return micros;
}

// The new process of InNewProcess: "--list" times ListChildren of the locked container's root (unlocked untimed
// first, without deriving its key); "--start" times the start-up. The container is left locked.
double TimedInThisProcess(const QString& what, const QString& file) {
    if (what != QLatin1String("--list"))
        return StartUpToFirstPaint(file, kLargest);
    SwapHeaderBlocks(file);
    const double micros = MedianMicros(1, [&](int) { ListChildrenOnce(kRootName, file); });
    LockContainer(file);
    return micros;
}

} // namespace

int main(int argc, char** argv) {
    OffscreenUnlessChosen();
    QApplication app(argc, argv);
    if (argc == 3) {
        std::printf("%.0f\n", TimedInThisProcess(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])));
        return 0;
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    Form1 window(prompts, desktop);
    window.resize(1280, 800);
    window.show();
    std::printf("Folder view (median of %d runs)\n", kRuns);
    for (int entries : {10'000, kLargest})
        MeasureFolder(window, dir.path(), entries);
    MeasureOpen(window, dir.path(), kLargest);
    MeasureStart(dir.path(), kLargest);
    return 0;
}
