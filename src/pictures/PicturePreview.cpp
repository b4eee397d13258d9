#include "PicturePreview.h"

#include <cmath>
#include <cstdlib>

namespace {

// Zoom out stops below this factor, seven halvings from the fitted size.
constexpr float kSmallestZoom = 0.01f;

// Whole pixels the way integer conversion rounds: halves to the even neighbour.
int Whole(float value) {
    return int(std::lrint(value));
}

} // namespace

void PicturePreview::Fit(QSize picture) {
    m_ratio = picture.width() > 0 ? float(picture.height()) / float(picture.width()) : 0;
    Reset();
}

void PicturePreview::Reset() {
    m_zoom = 1;
    SetWidth(float(m_paneWidth - 1));
    m_left = 0;
    m_top = 0;
}

bool PicturePreview::ZoomIn() {
    const float width = m_width * 2;
    if (width > kLargestDrawnSize || width * m_ratio + 1 > kLargestDrawnSize)
        return false;
    m_zoom *= 2;
    SetWidth(width);
    m_left *= 2;
    m_top *= 2;
    return true;
}

bool PicturePreview::ZoomOut() {
    if (m_zoom < kSmallestZoom)
        return false;
    m_zoom /= 2;
    SetWidth(m_width / 2);
    m_left /= 2;
    m_top /= 2;
    return true;
}

void PicturePreview::Press(Qt::MouseButton button, QPointF position) {
    if (button != Qt::LeftButton)
        return;
    m_x.last = Whole(float(position.x()));
    m_y.last = Whole(float(position.y()));
}

bool PicturePreview::Move(Qt::MouseButtons buttons, QPointF position) {
    if (buttons != Qt::LeftButton)
        return false;
    const bool movedX = m_x.step(float(position.x()), m_left, m_zoom);
    const bool movedY = m_y.step(float(position.y()), m_top, m_zoom);
    return movedX || movedY;
}

bool PicturePreview::Axis::step(float position, float& offset, float zoom) {
    const float delta = position - float(last);
    gathered = Whole(float(gathered) + delta);
    ++moves;
    last = Whole(position);
    // The gathered movement only decides when to move: the step itself is the latest movement, scaled.
    if (std::abs(gathered) <= 10 || moves <= 5)
        return false;
    offset += delta * 5 * zoom;
    gathered = 0;
    moves = 0;
    return true;
}

void PicturePreview::SetWidth(float width) {
    m_width = width;
    m_height = width * m_ratio;
}
