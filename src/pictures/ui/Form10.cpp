/*
 * Runs the full-screen viewer. Each step asks Items for the count and path afresh, asks SlideShow
 * for the new position and the fitted rectangle, then loads the item and repaints. Keys pass
 * through SlideKeyFor to stepping, zooming, nudging, toggling the slide-show timer or closing.
 * Zoom and nudge change only the state and redraw the picture already held. Painting fills the
 * exposed area black, prints the name line when one is set, then draws the picture stretched into
 * the state's rectangle, limited to the exposed area.
 */
#include "Form10.h"

#include "store/TreeKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

Form10::Form10(SlideShow& state, Items items, int playInterval, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), Timer1(new QTimer(this)), m_state(state),
      m_items(std::move(items)) {
    setObjectName(QStringLiteral("Form10"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    tahoma.setBold(true);
    setFont(tahoma);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    setGeometry(screen->geometry());
    setWindowState(Qt::WindowFullScreen);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A timer of 0 ms would step without pause; the settings promise at least 1.
    Timer1->setInterval(qMax(1, playInterval));
    connect(Timer1, &QTimer::timeout, this, &Form10::Timer1_Timer);
}

void Form10::ShowSlidePicture(const QString& itemPath) {
    // The screen is blanked first, so an item that is too large leaves only black.
    m_nameLine.clear();
    m_showPicture = false;
    update();
    const StoredPicture stored = m_items.load(itemPath);
    if (stored.tooLarge)
        return;
    // A failed load keeps the previous picture in m_P1 and fits it again, so the name line is
    // printed with the old picture drawn over it.
    if (stored.image.isNull())
        m_nameLine = SlideNameLine(itemPath, Timer1->isActive());
    else
        m_P1.setPicture(stored.image);
    m_state.Fit(m_P1.picture().size(), QSizeF(size()));
    m_showPicture = true;
}

void Form10::Timer1_Timer() {
    Step(SlideKey::Next);
}

void Form10::Redraw() {
    m_nameLine.clear();
    m_showPicture = true;
    update();
}

void Form10::Step(SlideKey key) {
    const int count = m_items.count();
    const int position = key == SlideKey::Next ? m_state.Next(count) : m_state.Previous(count);
    // Positions are 1-based; any position outside 1..count shows nothing new.
    if (position >= 1 && position <= count)
        ShowSlidePicture(m_items.itemPath(position));
}

void Form10::keyPressEvent(QKeyEvent* event) {
    const SlideKey key = SlideKeyFor(event->key(), event->modifiers());
    switch (key) {
    case SlideKey::Next:
    case SlideKey::Previous:
        return Step(key);
    case SlideKey::ZoomIn:
    case SlideKey::ZoomOut:
        m_state.Zoom(key);
        return Redraw();
    case SlideKey::Left:
    case SlideKey::Right:
    case SlideKey::Up:
    case SlideKey::Down:
        m_state.Nudge(key);
        return Redraw();
    case SlideKey::Play:
        // Play toggles the timer: a running timer stops, and a stopped one starts with its set
        // interval.
        return Timer1->isActive() ? Timer1->stop() : Timer1->start();
    case SlideKey::Close:
        return reject();
    case SlideKey::None:
        return;
    }
}

void Form10::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (!m_nameLine.isEmpty()) {
        // Below an empty line, as printed from the top-left corner; the picture is drawn over it.
        const int line = fontMetrics().lineSpacing();
        painter.setPen(Qt::white);
        painter.drawText(QPoint(0, line + fontMetrics().ascent()), m_nameLine);
    }
    if (m_showPicture)
        m_P1.draw(painter, m_state.drawnRect(), event->rect());
}
