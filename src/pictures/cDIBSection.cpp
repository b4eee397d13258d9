#include "cDIBSection.h"

#include <QImage>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Widest row whose padded length still fits a 32-bit count of bytes.
constexpr int kWidestRow = (std::numeric_limits<int>::max() - 3) / 3;

// Bytes in a stored row of `width` pixels: three a pixel, padded to a multiple of four.
int RowBytes(int width) {
    return (width * 3 + 3) & ~3;
}

} // namespace

bool cDIBSection::Create(int lWidth, int lHeight) {
    ClearUp();
    if (lWidth <= 0 || lHeight <= 0 || lWidth > kWidestRow)
        return false;
    // Zero-filled, so that the row padding is zero as well.
    m_bits.reset(new (std::nothrow) uchar[qsizetype(RowBytes(lWidth)) * lHeight]());
    if (!m_bits)
        return false;
    m_width = lWidth;
    m_height = lHeight;
    return true;
}

void cDIBSection::CreateFromPicture(const QImage& picThis) {
    if (!Create(picThis.width(), picThis.height()))
        return;
    // Qt pads its rows to four bytes too, but keeps them top-down: copy them in reverse order.
    const QImage bgr = picThis.convertToFormat(QImage::Format_BGR888);
    if (bgr.isNull()) {
        ClearUp();
        return;
    }
    const int rowBytes = BytesPerScanLine();
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_bits.get() + qsizetype(rowBytes) * (m_height - 1 - y), bgr.constScanLine(y), m_width * 3);
}

void cDIBSection::ClearUp() {
    m_bits.reset();
    m_width = 0;
    m_height = 0;
}

int cDIBSection::BytesPerScanLine() const {
    return RowBytes(m_width);
}
