#pragma once

#include <QImage>

class QByteArray;
class QIODevice;

// The largest picture that loads, in pixels: a photograph of 100 megapixels does, a header claiming more does not.
constexpr qint64 kLargestPicturePixels = 100'000'000;

// Decodes the picture in `source`: a stored file's bytes in memory, or its scratch copy in the private temporary
// folder. Only JPEG, BMP, GIF, ICO and CUR content is read, whatever the item's name says; of a file holding
// several pictures, the first. A file that does not decode as one of these (damaged, truncated, another format, or
// claiming more than kLargestPicturePixels) gives a null image, and never makes the decoder allocate more than the
// largest picture needs. With `side` above 0 the picture comes scaled down to fit a square of that side (keeping its
// shape; a smaller one stays as it is), for a thumbnail.
QImage DecodePicture(QIODevice& source, int side = 0);
QImage DecodePicture(const QByteArray& bytes, int side = 0);
