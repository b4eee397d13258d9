#pragma once

#include <QtGlobal>
#include <memory>

class QImage;

// A 24-bit bitmap as the JPEG writer takes it: rows stored bottom-up (the first row in memory is the picture's
// bottom row), three bytes a pixel in blue, green, red order, each row padded with zeros to a multiple of four
// bytes. The class owns its pixel memory; an empty bitmap (none made, or ClearUp) has no pixels and a zero size.
class cDIBSection {
public:
    // Makes a bitmap of `lWidth` × `lHeight` pixels, all black, in place of any earlier one. False (and the
    // bitmap empty) for a size that is not positive or whose memory cannot be had.
    bool Create(int lWidth, int lHeight);
    // Makes a bitmap holding `picThis`; alpha is dropped. A picture without pixels leaves the bitmap empty.
    void CreateFromPicture(const QImage& picThis);
    // Releases the pixels; the bitmap becomes empty.
    void ClearUp();

    // Bytes in one stored row: width × 3 rounded up to a multiple of four.
    int BytesPerScanLine() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The first byte of the stored rows; null while the bitmap is empty.
    uchar* DIBSectionBitsPtr() const { return m_bits.get(); }

private:
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<uchar[]> m_bits;
};
