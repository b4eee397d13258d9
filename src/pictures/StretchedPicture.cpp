#include "StretchedPicture.h"

#include <QPainter>

namespace {

// A shrunk copy is kept up to this many pixels (64 MiB); a larger drawing draws from the picture itself.
constexpr qint64 kLargestShrunkPixels = 16'777'216;

} // namespace

void StretchedPicture::setPicture(const QImage& picture) {
    m_picture = picture;
    m_shrunk = QImage();
}

void StretchedPicture::draw(QPainter& painter, const QRectF& target, const QRectF& exposed) const {
    if (m_picture.isNull() || target.isEmpty())
        return;
    const QSize size = target.size().toSize();
    const bool shrinking = size.width() <= m_picture.width() && size.height() <= m_picture.height();
    if (shrinking && qint64(size.width()) * size.height() <= kLargestShrunkPixels) {
        if (m_shrunk.size() != size)
            m_shrunk = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(target.topLeft(), m_shrunk);
        return;
    }
    // Only the exposed part: a rectangle zoomed far beyond the screen would otherwise be scaled whole.
    const QRectF shown = target & exposed;
    if (shown.isEmpty())
        return;
    const qreal sx = m_picture.width() / target.width();
    const qreal sy = m_picture.height() / target.height();
    const QRectF source((shown.left() - target.left()) * sx, (shown.top() - target.top()) * sy, shown.width() * sx,
                        shown.height() * sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shown, m_picture, source);
}
