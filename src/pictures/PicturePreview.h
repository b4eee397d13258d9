#pragma once

#include <QPoint>
#include <QRectF>
#include <QSize>
#include <Qt>

// The largest width or height a window can have; a picture is never drawn larger.
constexpr int kLargestDrawnSize = 16'777'215;

// The preview pane at the right of the main window: where the held picture is drawn inside the pane, the zoom
// factor, and panning with the mouse. The pane's width is fixed; its height follows the drawn picture. Sizes and
// positions are pixels, kept in single precision; the window draws the held picture stretched to imageRect() and
// gives the pane paneHeight().
class PicturePreview {
public:
    explicit PicturePreview(int paneWidth) : m_paneWidth(paneWidth) {}

    // A picture of natural size `picture` is held: drawn at the pane's width less one pixel, at (0, 0), zoom 1.
    // The picture is scaled up or down alike; one without pixels is drawn with no height.
    void Fit(QSize picture);
    // Back to the fitted size and position of the held picture.
    void Reset();
    // Doubles the drawn size, the zoom factor and the pan offset, so the picture point at the pane's top-left
    // corner stays there. False, and nothing changes, once the drawn picture would outgrow kLargestDrawnSize.
    bool ZoomIn();
    // Halves them. From the fitted size this works seven times (zoom 1/128); then it gives false and does nothing.
    bool ZoomOut();

    // The mouse on the drawn picture, with positions relative to its top-left corner. A left-button press starts a
    // drag; a move with the left button alone held pans in steps, once more than 10 pixels and more than 5 moves
    // have gathered on an axis since its last step. True when the picture moved.
    void Press(Qt::MouseButton button, QPointF position);
    bool Move(Qt::MouseButtons buttons, QPointF position);

    // Left and top are the pan offset inside the pane (negative: shifted up or left); width and height the drawn size.
    QRectF imageRect() const { return {m_left, m_top, m_width, m_height}; }
    // One pixel taller than the drawn picture, which may reach below the window.
    qreal paneHeight() const { return qreal(m_height) + 1; }
    float zoom() const { return m_zoom; }

private:
    // Pan progress of one axis, kept from one drag to the next until it moves the picture.
    struct Axis {
        int last = 0;     // mouse position at the last press or handled move
        int gathered = 0; // movement since the last step
        int moves = 0;    // moves since the last step
        bool step(float position, float& offset, float zoom);
    };

    void SetWidth(float width);

    int m_paneWidth;
    float m_ratio = 0; // held picture's height ÷ width
    float m_zoom = 1;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
    Axis m_x;
    Axis m_y;
};
