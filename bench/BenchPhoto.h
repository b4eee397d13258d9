#pragma once

#include <QImage>

// A photograph's worth of detail: smooth gradients with noise on top, so that the codec has real work to do.
inline QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    quint32 noise = 2463534242u;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int n = int(noise & 31) - 16;
            row[x] = qRgb(qBound(0, x * 255 / width + n, 255), qBound(0, y * 255 / height + n, 255),
                          qBound(0, 128 + n * 2, 255));
        }
    }
    return image;
}
