/*
 * Wraps a StretchedPicture in a widget that repaints whenever its picture changes. It turns mouse
 * events into signals, and ties the menu to the release of the right button.
 */
#include "PictureBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // The menu comes with the release of the right button, not with the desktop's context-menu event.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void PictureBox::setPicture(const QImage& picture) {
    m_picture.setPicture(picture);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // rect() is the whole widget, so the picture fills it whatever its aspect; only the exposed
    // part is drawn.
    m_picture.draw(painter, rect(), event->rect());
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(event->button(), event->position());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(event->buttons(), event->position());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        emit RightButtonUp(event->globalPosition().toPoint());
}
