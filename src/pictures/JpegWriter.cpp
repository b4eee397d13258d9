/*
 * Compresses a bitmap's rows to JPEG with TurboJPEG and writes the bytes through QSaveFile.
 * WriteJpegFile owns the compressor handle and the output buffer through unique_ptrs whose
 * deleters call tjDestroy and tjFree, so both are released on every return path. WriteWhole reads
 * the existing file's times before opening, then sets them on the temporary file before commit.
 * Each failure goes through Failure, which fills the error number and source; SaveFailure adds a
 * "Failed to save to JPG" prefix to the description.
 */
#include "JpegWriter.h"

#include "cDIBSection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <memory>
#include <optional>
#include <turbojpeg.h>

namespace {

struct TjDestroy {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Compressor = std::unique_ptr<void, TjDestroy>;

struct TjFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using JpegBuffer = std::unique_ptr<unsigned char, TjFree>;

// The program name stays empty when no QCoreApplication exists, because applicationFilePath needs
// an instance.
JpegResult Failure(const QString& description) {
    const QString program = QCoreApplication::instance()
                                ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                : QString();
    return {kJpegErrorNumber, program + QStringLiteral(".mIntelJPEGLibrary"), description};
}

JpegResult SaveFailure(const QString& reason) {
    return Failure(QStringLiteral("Failed to save to JPG ") + reason);
}

// The times a replaced file keeps.
struct FileTimes {
    QDateTime access;
    QDateTime modification;
};

std::optional<FileTimes> TimesOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return FileTimes{info.fileTime(QFileDevice::FileAccessTime), info.fileTime(QFileDevice::FileModificationTime)};
}

// Puts `length` bytes at `path` through a temporary file renamed over it, so that a failure leaves an earlier file
// as it was. QSaveFile gives the new file the permissions of the one it replaces.
JpegResult WriteWhole(const QString& path, const unsigned char* data, qint64 length) {
    // Read before QSaveFile opens, while the file at `path` is still the earlier one; nullopt
    // marks a new file.
    const std::optional<FileTimes> kept = TimesOf(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return SaveFailure(file.errorString());
    if (!kept && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return SaveFailure(file.errorString());
    // A short write or failed flush returns before commit, so QSaveFile discards the temporary
    // file and the target is untouched.
    if (file.write(reinterpret_cast<const char*>(data), length) != length || !file.flush())
        return SaveFailure(file.errorString());
    // Set on the written temporary file, whose times the rename keeps.
    if (kept) {
        file.setFileTime(kept->access, QFileDevice::FileAccessTime);
        file.setFileTime(kept->modification, QFileDevice::FileModificationTime);
    }
    if (!file.commit())
        return SaveFailure(file.errorString());
    return {};
}

} // namespace

JpegResult WriteJpegFile(const cDIBSection& dib, const QString& path, int quality) {
    const Compressor compressor(tjInitCompress());
    if (!compressor)
        return Failure(QStringLiteral("Failed to initialise the IJL library: ") +
                       QString::fromLocal8Bit(tjGetErrorStr2(nullptr)));
    // With a null buffer and length 0, tjCompress2 allocates the output itself and reports its
    // size in `length`.
    unsigned char* out = nullptr;
    unsigned long length = 0;
    // The pitch is BytesPerScanLine rather than width times three, so padding at row ends is
    // skipped; TJFLAG_BOTTOMUP takes the last row in memory as the top of the picture.
    const int status = tjCompress2(compressor.get(), dib.DIBSectionBitsPtr(), dib.Width(), dib.BytesPerScanLine(),
                                   dib.Height(), TJPF_BGR, &out, &length, TJSAMP_420, quality, TJFLAG_BOTTOMUP);
    // Wrapped before the status check, so a buffer allocated by a failed compression is freed too.
    const JpegBuffer jpeg(out);
    if (status != 0)
        return SaveFailure(QString::fromLocal8Bit(tjGetErrorStr2(compressor.get())));
    return WriteWhole(path, jpeg.get(), qint64(length));
}

JpegResult SavePictureAsJpeg(const QImage& image, const QString& path, int quality) {
    cDIBSection dib;
    dib.CreateFromPicture(image);
    return WriteJpegFile(dib, path, quality);
}
