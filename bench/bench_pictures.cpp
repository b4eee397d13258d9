// Figures for pictures: writing a 4000 × 3000 JPEG at quality 80 against TurboJPEG's compression alone on the same
// bitmap, and decoding a 24-megapixel JPEG through the program's decoder against Qt's image reader alone.
#include "BenchPhoto.h"
#include "BenchSupport.h"

#include "pictures/JpegWriter.h"
#include "pictures/PictureDecoder.h"
#include "pictures/cDIBSection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <turbojpeg.h>
#include <utility>
#include <vector>

namespace {

constexpr int kRuns = 7;

double Median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Median microseconds of `ours` and of `bare`, run by turns after one warm-up each, so that both see the same
// caches and the same load of the machine.
std::pair<double, double> ByTurns(const std::function<void()>& ours, const std::function<void()>& bare) {
    ours();
    bare();
    std::vector<double> oursTimes;
    std::vector<double> bareTimes;
    for (int i = 0; i < kRuns; ++i) {
        oursTimes.push_back(Seconds(ours) * 1e6);
        bareTimes.push_back(Seconds(bare) * 1e6);
    }
    return {Median(oursTimes), Median(bareTimes)};
}

void Row(const char* what, std::pair<double, double> times, double goal) {
    const auto [ours, bare] = times;
    const double ratio = ours / bare;
    std::printf("  %-52s %10.1f %10.1f ms   ratio %.2f (goal %.1f: %s)\n", what, ours / 1000, bare / 1000, ratio, goal,
                ratio <= goal ? "met" : "MISSED");
}

void WriteJpeg(const QString& dir) {
    cDIBSection dib;
    dib.CreateFromPicture(Photo(4000, 3000));
    const QString file = dir + QStringLiteral("/photo.jpg");
    tjhandle handle = tjInitCompress();
    const auto times = ByTurns(
        [&] {
            if (!WriteJpegFile(dib, file, 80).ok())
                std::printf("  WriteJpegFile failed\n");
        },
        [&] {
            unsigned char* jpeg = nullptr;
            unsigned long length = 0;
            tjCompress2(handle, dib.DIBSectionBitsPtr(), dib.Width(), dib.BytesPerScanLine(), dib.Height(), TJPF_BGR,
                        &jpeg, &length, TJSAMP_420, 80, TJFLAG_BOTTOMUP);
            tjFree(jpeg);
        });
    tjDestroy(handle);
    std::printf("Writing a 4000 x 3000 JPEG at quality 80, %.1f MB (median ms; ours, tjCompress2 alone)\n",
                QFile(file).size() / 1e6);
    Row("WriteJpegFile, into the folder", times, 1.3);
}

void Decode(const QString& dir) {
    const QString file = dir + QStringLiteral("/24mp.jpg");
    SavePictureAsJpeg(Photo(6000, 4000), file, 80);
    const auto times = ByTurns(
        [&] {
            QFile source(file);
            source.open(QIODevice::ReadOnly);
            if (DecodePicture(source).isNull())
                std::printf("  DecodePicture failed\n");
        },
        [&] {
            QImageReader reader(file);
            if (reader.read().isNull())
                std::printf("  QImageReader failed\n");
        });
    std::printf("Decoding a 6000 x 4000 JPEG of %.1f MB from its file (median ms; ours, QImageReader alone)\n",
                QFile(file).size() / 1e6);
    Row("DecodePicture", times, 1.5);
    std::printf("  %-52s %10.1f MB\n", "peak memory", PeakMemoryMB());
}

} // namespace

// Pictures are written and read in the folder given, or in a fresh one in the user's runtime folder (in memory),
// where the program keeps its scratch copies.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch(qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath()) + QStringLiteral("/bench-XXXXXX"));
    const QString dir = WorkFolder(argc, argv, scratch);
    WriteJpeg(dir);
    Decode(dir);
    return 0;
}
