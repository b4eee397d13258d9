// Figures for the folder view: LoadLV of a folder with 10,000 and 100,000 entries, the list laid out and
// painted, against ListChildren of the same folder in the same run. Runs on the offscreen platform.
#include "BenchSupport.h"
#include "ScriptedPrompts.h"

#include "shell/FolderView.h"
#include "shell/Form1.h"
#include "store/Container.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 5;
const QString kFolder = QStringLiteral("Kistana\\Big");
const char* const kExtensions[] = {"txt", "jpg", "mp3", "zip", "pdf", "exe", "avi", "pb", "dll"};

// A container whose folder Kistana\Big holds `entries` items: every tenth a folder, the rest files of
// several kinds.
QString MakeContainer(const QString& dir, int entries) {
    const QString file = dir + QStringLiteral("/big%1.kst").arg(entries);
    CreateNewComputer(file);
    Batch batch(file);
    AddChild(kRootName, kFolder, QString(), file);
    for (int i = 0; i < entries; ++i) {
        const bool folder = i % 10 == 0;
        const QString name =
            folder ? QStringLiteral("Folder %1").arg(i) : QStringLiteral("file %1.%2").arg(i).arg(kExtensions[i % 9]);
        AddChild(kFolder, kFolder + '\\' + name, folder ? QString() : QStringLiteral("File"), file);
    }
    return file;
}

void Measure(Form1& window, const QString& dir, int entries) {
    const QString file = MakeContainer(dir, entries);
    window.OpenComputer(file);
    window.Text1->setText(kFolder);
    const double store = MedianMicros(kRuns, [&](int) {
        QStringList paths, types;
        ListChildren(kFolder, paths, types, file);
    });
    const double items = MedianMicros(kRuns, [&](int) { ReadFolder(kFolder, false, file); });
    const double load = MedianMicros(kRuns, [&](int) { window.LoadLV(kFolder); });
    const double shown = MedianMicros(kRuns, [&](int) {
        window.LoadLV(kFolder);
        QApplication::processEvents(); // the list's delayed layout
        window.LV1->viewport()->repaint();
    });
    if (window.LV1->count() != entries)
        std::printf("  (listed %d of %d entries)\n", window.LV1->count(), entries);
    const double own = shown - store;
    std::printf("%7d entries  ListChildren %8.1f ms   items %8.1f ms   LoadLV %8.1f ms   LoadLV+layout+paint "
                "%8.1f ms   window's own work %8.1f ms = %.2f x store\n",
                entries, store / 1000, items / 1000, load / 1000, shown / 1000, own / 1000, own / store);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    Form1 window(prompts, desktop);
    window.resize(1280, 800);
    window.show();
    std::printf("Folder view (median of %d runs)\n", kRuns);
    for (int entries : {10'000, 100'000})
        Measure(window, dir.path(), entries);
    return 0;
}
