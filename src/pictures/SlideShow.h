#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <Qt>

// What a key does in the full-screen viewer.
enum class SlideKey {
    None,
    Next,     // Page Down
    Previous, // Page Up
    ZoomIn,   // plus on the numeric keypad
    ZoomOut,  // minus on the numeric keypad
    Left,     // arrows: move the picture by a hundredth of its drawn size
    Right,
    Up,
    Down,
    Play,  // F5: start or stop the slide show
    Close, // Esc
};

SlideKey SlideKeyFor(int key, Qt::KeyboardModifiers modifiers);

// The line shown for an item that does not load as a picture (printed below an empty line): three spaces, the
// item's name and, while the slide show is stopped, the hint "                  Press F5 To Slide Show".
QString SlideNameLine(const QString& itemPath, bool playing);

// What the full-screen viewer keeps for the life of the program, also while its window is closed: the position of
// the item shown, and the rectangle in which its picture was last drawn on the screen. Pixels, in single precision.
class SlideShow {
public:
    // 1-based position in the file list of the item shown; 0 until one is.
    int index() const { return m_index; }
    void setIndex(int position) { m_index = position; }
    // Steps to the next or previous of `count` items, wrapping around at either end; gives the new position.
    int Next(int count);
    int Previous(int count);

    // Draws a picture of natural size `picture` on a screen of size `screen`: shrunk to fit when it is larger (never
    // enlarged) and centred.
    void Fit(QSize picture, QSizeF screen);
    // Zooms by 1.5 about the screen's centre, the picture point there staying put. Zoom in does nothing once the
    // picture would outgrow kLargestDrawnSize; nothing zooms while nothing is drawn.
    void Zoom(SlideKey key);
    // An arrow moves the drawn picture by a hundredth of its width or height: Left and Up to the right and down,
    // Right and Down to the left and up.
    void Nudge(SlideKey key);
    QRectF drawnRect() const { return {m_left, m_top, m_width, m_height}; }

private:
    int m_index = 0;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
    float m_screenWidth = 0;
    float m_screenHeight = 0;
};
