// Figure for the preview pane: a click on a stored 24-megapixel JPEG until the pane has drawn it, against
// QImageReader decoding the same JPEG from a disk file alone. Runs on the offscreen platform unless QT_QPA_PLATFORM
// names another. Data goes in the folder given (made when missing), or a fresh one in the system temporary folder.
#include "BenchPhoto.h"
#include "BenchSupport.h"
#include "ScriptedPrompts.h"

#include "pictures/JpegWriter.h"
#include "pictures/ui/PictureBox.h"
#include "shell/ui/Form1.h"
#include "store/Container.h"
#include "store/ModDataBase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

} // namespace

int main(int argc, char** argv) {
    OffscreenUnlessChosen();
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString dir = WorkFolder(argc, argv, scratch);
    const QString jpeg = dir + QStringLiteral("/24mp.jpg");
    if (!SavePictureAsJpeg(Photo(6000, 4000), jpeg, 80).ok())
        return 1;
    const QString container = dir + QStringLiteral("/bench.kst");
    CreateNewComputer(container);
    StoreFile(jpeg, QStringLiteral("Kistana\\24mp.jpg"), container);
    AddChild(QStringLiteral("Kistana"), QStringLiteral("Kistana\\24mp.jpg"), QStringLiteral("File"), container);

    ScriptedPrompts prompts;
    RecordingDesktop desktop;
    Form1 window(prompts, desktop);
    window.Form_Load(QString());
    window.resize(1280, 800);
    window.show();
    window.OpenComputer(container);
    window.LV1->selectionModel()->select(window.LV1->model()->index(0, 0), QItemSelectionModel::Select);
    QApplication::processEvents();

    std::vector<double> preview, reader;
    for (int run = 0; run < kRuns; ++run) {
        preview.push_back(Seconds([&] {
            window.LV1ClickEv();
            window.I1->repaint();
        }));
        reader.push_back(Seconds([&] {
            QImageReader decoder(jpeg);
            if (decoder.read().isNull())
                std::printf("  QImageReader failed\n");
        }));
    }
    if (window.heldPicture().size() != QSize(6000, 4000))
        std::printf("  the preview did not load the picture\n");
    const double ours = Median(preview) * 1000, bare = Median(reader) * 1000;
    std::printf("Preview of a 6000 x 4000 JPEG of %.1f MB, click to drawn (median of %d runs)\n",
                QFile(jpeg).size() / 1e6, kRuns);
    std::printf("  LV1ClickEv + paint %8.1f ms   QImageReader alone %8.1f ms   ratio %.2f (goal 1.5: %s)\n", ours, bare,
                ours / bare, ours / bare <= 1.5 ? "met" : "MISSED");
    std::printf("  peak memory %.1f MB\n", PeakMemoryMB());
    window.close();
    return 0;
}
