#pragma once

#include "pictures/StretchedPicture.h"

#include <QWidget>

// A picture box that draws its picture stretched over its whole area (the preview image I1), and passes on what the
// mouse does over it, in its own coordinates.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture.picture(); }
    void setPicture(const QImage& picture);
    // Removes the picture: the box shows its background only.
    void clear() { setPicture(QImage()); }

signals:
    void MouseDown(Qt::MouseButton button, QPointF position);
    void MouseMove(Qt::MouseButtons buttons, QPointF position);
    // The right button released over the box, at `globalPos`.
    void RightButtonUp(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StretchedPicture m_picture;
};
