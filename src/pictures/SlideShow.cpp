/*
 * Holds key mapping and geometry for the full-screen viewer. SlideKeyFor turns a key into a
 * SlideKey, and SlideShow steps a 1-based index and keeps the drawn rectangle. Fit records the
 * screen size and centres the picture; Zoom and Nudge then change that rectangle using the stored
 * screen size, so Fit has to come first for each picture.
 */
#include "SlideShow.h"

#include "PicturePreview.h"
#include "store/TreeKeys.h"

namespace {

constexpr float kZoomStep = 1.5f;

} // namespace

SlideKey SlideKeyFor(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (key) {
    case Qt::Key_PageDown:
        return SlideKey::Next;
    case Qt::Key_PageUp:
        return SlideKey::Previous;
    // Plus and minus count only from the numeric keypad; the main keyboard's keys do nothing.
    case Qt::Key_Plus:
        return keypad ? SlideKey::ZoomIn : SlideKey::None;
    case Qt::Key_Minus:
        return keypad ? SlideKey::ZoomOut : SlideKey::None;
    case Qt::Key_Left:
        return SlideKey::Left;
    case Qt::Key_Right:
        return SlideKey::Right;
    case Qt::Key_Up:
        return SlideKey::Up;
    case Qt::Key_Down:
        return SlideKey::Down;
    case Qt::Key_F5:
        return SlideKey::Play;
    case Qt::Key_Escape:
        return SlideKey::Close;
    default:
        return SlideKey::None;
    }
}

QString SlideNameLine(const QString& itemPath, bool playing) {
    const QString line = QStringLiteral("   ") + NameOf(itemPath);
    return playing ? line : line + QStringLiteral("                  Press F5 To Slide Show");
}

int SlideShow::Next(int count) {
    ++m_index;
    // Wraps past the end: with 5 items, position 5 becomes 6 and then 1.
    if (count < m_index)
        m_index = 1;
    return m_index;
}

int SlideShow::Previous(int count) {
    --m_index;
    // Wraps before the start: position 1 of 5 items becomes 5.
    if (m_index < 1)
        m_index = count;
    return m_index;
}

void SlideShow::Fit(QSize picture, QSizeF screen) {
    m_screenWidth = float(screen.width());
    m_screenHeight = float(screen.height());
    // No picture (an invalid size) is drawn as none.
    m_width = float(qMax(0, picture.width()));
    m_height = float(qMax(0, picture.height()));
    const float ratio = m_height / m_width;
    // Too wide (and perhaps too tall): to the screen's width first; then, if still too tall, to its height.
    if (m_width > m_screenWidth) {
        m_width = m_screenWidth;
        m_height = m_screenWidth * ratio;
    }
    if (m_height > m_screenHeight) {
        m_height = m_screenHeight;
        m_width = m_screenHeight / ratio;
    }
    m_left = (m_screenWidth - m_width) / 2;
    m_top = (m_screenHeight - m_height) / 2;
}

void SlideShow::Zoom(SlideKey key) {
    if (m_width <= 0 || m_height <= 0)
        return;
    const bool in = key == SlideKey::ZoomIn;
    const float width = in ? m_width * kZoomStep : m_width / kZoomStep;
    const float height = in ? m_height * kZoomStep : m_height / kZoomStep;
    if (width > kLargestDrawnSize || height > kLargestDrawnSize)
        return;
    const float cx = m_screenWidth / 2;
    const float cy = m_screenHeight / 2;
    // The distance from the centre to each edge scales with the size. For example, left 0 and
    // width 1920 on a 1920-wide screen, zoomed to 2880, gives 960 − 2880·960/1920 = −480.
    m_left = cx - width * (cx - m_left) / m_width;
    m_top = cy - height * (cy - m_top) / m_height;
    m_width = width;
    m_height = height;
}

void SlideShow::Nudge(SlideKey key) {
    switch (key) {
    case SlideKey::Left:
        // Raising left moves the picture right, so Left shows more of its left part.
        m_left += m_width / 100;
        break;
    case SlideKey::Right:
        m_left -= m_width / 100;
        break;
    case SlideKey::Up:
        m_top += m_height / 100;
        break;
    case SlideKey::Down:
        m_top -= m_height / 100;
        break;
    default:
        break;
    }
}
