#pragma once

#include <QString>

class QImage;
class cDIBSection;

// The error number of every failed JPEG write.
constexpr int kJpegErrorNumber = 26001;

// Outcome of writing a JPEG file, complete enough to show to the user.
struct JpegResult {
    int number = 0;      // 0 when the file was written, kJpegErrorNumber when not
    QString source;      // where it failed: the program's file name and the writer's module
    QString description; // what failed, ending with the JPEG library's or the system's own reason
    bool ok() const { return number == 0; }
};

// Writes `dib` as a JPEG file at `path` with `quality` percent (1 to 100). The file is written whole or not at all:
// when the write fails, a file that was at `path` stays as it was. A replaced file keeps its permissions and its
// access and modification times; a new one is readable by the user alone, since every JPEG the program writes is a
// scratch copy of content taken out of a container. An empty bitmap is not written.
JpegResult WriteJpegFile(const cDIBSection& dib, const QString& path, int quality);

// Writes `image` as a JPEG file at `path`, as WriteJpegFile does; an image without pixels is not written.
JpegResult SavePictureAsJpeg(const QImage& image, const QString& path, int quality);
