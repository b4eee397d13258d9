// Figures for the list's thumbnails: a folder of 1,000 stored photographs opened with thumbnails on, until the first
// screen of them is shown, and the longest the event loop went without running meanwhile (goal: no stall over
// 50 ms). Runs on the offscreen platform unless QT_QPA_PLATFORM names another. Usage: bench_thumbnails [SCRATCH];
// the container is made there once (about 200 MB) and kept for later runs.
#include "BenchPhoto.h"
#include "BenchSupport.h"
#include "ScriptedPrompts.h"

#include "pictures/JpegWriter.h"
#include "shell/ui/FolderModel.h"
#include "shell/ui/Form1.h"
#include "store/Container.h"
#include "store/ModDataBase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kPictures = 1000;

bool MakeContainer(const QString& dir, const QString& container) {
    const QString jpeg = dir + QStringLiteral("/photo.jpg");
    if (!SavePictureAsJpeg(Photo(1200, 900), jpeg, 85).ok() || !CreateNewComputer(container).ok())
        return false;
    Batch batch(container);
    for (int i = 0; i < kPictures; ++i) {
        const QString item = QStringLiteral("Kistana\\photo %1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (!StoreFile(jpeg, item, container).ok() ||
            !AddChild(QStringLiteral("Kistana"), item, "File", container).ok())
            return false;
    }
    std::printf("made %d pictures of %.0f KB\n", kPictures, QFile(jpeg).size() / 1e3);
    return batch.finish().ok();
}

// Whether every picture on screen shows its thumbnail.
bool FirstScreenDone(const Form1& window) {
    const auto [first, last] = window.LV1->shownRows();
    for (int row = first; row <= last; ++row)
        if (!window.LV1->folder().hasThumbnail(row))
            return false;
    return last >= first;
}

} // namespace

int main(int argc, char** argv) {
    OffscreenUnlessChosen();
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString dir = WorkFolder(argc, argv, scratch);
    const QString container = dir + QStringLiteral("/thumbnails.kst");
    if (!QFile::exists(container) && !MakeContainer(dir, container))
        return 1;

    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    Form1 window(prompts, desktop);
    window.Form_Load(QString());
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents(); // the settings
    if (!window.settings().Thumbnails)
        window.action(QStringLiteral("mnuThumbs"))->trigger();

    const double open = Seconds([&] { window.OpenComputer(container); });
    // A tick every millisecond; the longest gap between two is the longest the window could not answer.
    QElapsedTimer sinceTick, total;
    qint64 longestStall = 0;
    QEventLoop loop; // QApplication::quit() would close the window
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = qMax(longestStall, sinceTick.restart());
        if (FirstScreenDone(window) || total.elapsed() > 60'000)
            loop.quit();
    });
    total.start();
    sinceTick.start();
    ticker.start();
    loop.exec();
    const double firstScreen = total.nsecsElapsed() / 1e9;
    const auto [first, last] = window.LV1->shownRows();

    std::printf("Thumbnails of a folder of %d pictures (wall time, shared machine)\n", kPictures);
    std::printf("  opening the container and listing the folder  %8.3f s\n", open);
    std::printf("  first screen of %d thumbnails shown after       %8.3f s%s\n", last - first + 1, firstScreen,
                FirstScreenDone(window) ? "" : " (NOT all made)");
    std::printf("  longest event-loop stall meanwhile             %8lld ms (goal 50 ms: %s)\n", longestStall,
                longestStall <= 50 ? "met" : "MISSED");
    std::printf("  peak memory %.1f MB\n", PeakMemoryMB());
    window.close();
    return 0;
}
