#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

// A picture drawn stretched into a rectangle with smooth scaling. Shrinking a large picture well is costly, so the
// shrunk copy of the last size drawn is kept for the next paint; an enlarged picture is drawn from the part of it
// that shows, however large the rectangle.
class StretchedPicture {
public:
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    // Draws the part of the picture stretched into `target` that falls into `exposed` (the area being painted);
    // nothing while there is no picture.
    void draw(QPainter& painter, const QRectF& target, const QRectF& exposed) const;

private:
    QImage m_picture;
    mutable QImage m_shrunk; // the picture at the size last drawn, when that was a shrinking
};
