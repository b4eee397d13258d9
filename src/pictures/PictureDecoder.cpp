#include "PictureDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QList>

namespace {

// Qt refuses to allocate an image above this many MiB; its default is lower than a 100-megapixel picture at four
// bytes a pixel needs.
constexpr int kAllocationLimitMiB = int((kLargestPicturePixels * 4 + (1 << 20) - 1) >> 20);

// Cursors read as "ico" too.
bool IsPictureFormat(const QByteArray& format) {
    static const QList<QByteArray> formats = {"jpeg", "bmp", "gif", "ico"};
    return formats.contains(format);
}

// Hands a device's bytes to a decoder and notes whether the decoder wanted more than the device holds. Qt's
// decoders fill a truncated picture with grey and report success; this is how such a picture is told apart. The
// JPEG and GIF decoders read in blocks and ask again at the end only when they miss data; the BMP decoder asks for
// exactly what it needs, so a short read is missing data too.
class EndWatch : public QIODevice {
public:
    explicit EndWatch(QIODevice& source) : m_source(source) {
        m_source.seek(0);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // From here on, reads are the decoder's own. `exactReads`: the decoder asks for exactly what it needs.
    void watch(bool exactReads) {
        m_watching = true;
        m_exactReads = exactReads;
    }
    bool starved() const { return m_starved; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_source.size(); }
    bool seek(qint64 position) override { return m_source.seek(position) && QIODevice::seek(position); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 got = m_source.read(data, maxSize);
        if (m_watching && maxSize > 0 && (got == 0 || (m_exactReads && got < maxSize)))
            m_starved = true;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_source;
    bool m_watching = false;
    bool m_exactReads = false;
    bool m_starved = false;
};

} // namespace

QImage DecodePicture(QIODevice& source, int side) {
    QImageReader::setAllocationLimit(kAllocationLimitMiB);
    EndWatch device(source);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (!IsPictureFormat(format))
        return {};
    // A picture of one byte a pixel could claim four times the pixels within Qt's allocation limit.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kLargestPicturePixels)
        return {};
    // JPEG scales while decoding, so a thumbnail of a large photograph never holds its full size in memory.
    if (side > 0 && size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    device.watch(format == "bmp");
    QImage image;
    if (!reader.read(&image) || device.starved())
        return {};
    return image;
}

QImage DecodePicture(const QByteArray& bytes, int side) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return DecodePicture(buffer, side);
}
