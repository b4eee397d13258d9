/*
 * Keeps one Form5 alive across nested operations by counting opens against closes. The form is
 * created on the first open and destroyed when the count returns to zero or when the wrapper
 * itself is destroyed.
 */
#include "ProgressWindow.h"

#include <QCoreApplication>

ProgressWindow::ProgressWindow(QWidget* owner, SecondsClock clock) : m_owner(owner), m_clock(std::move(clock)) {}

ProgressWindow::~ProgressWindow() {
    unload();
}

void ProgressWindow::open(const QString& title) {
    if (!m_form) {
        m_form = std::make_unique<Form5>(m_clock, m_owner);
        m_form->show();
    }
    ++m_opens;
    m_form->setTitle(title);
}

void ProgressWindow::setItem(const QString& item) {
    if (m_form)
        m_form->setItem(item);
}

void ProgressWindow::ShowProgress(qint64 done, qint64 total) {
    if (m_form)
        m_form->ShowProgress(done, total);
}

void ProgressWindow::betweenSteps() {
    QCoreApplication::processEvents();
}

void ProgressWindow::close() {
    // A close with no open outstanding is ignored, so the count never drops below zero.
    if (m_opens > 0 && --m_opens == 0)
        unload();
}

void ProgressWindow::unload() {
    if (!m_form)
        return;
    m_form.reset();
    m_opens = 0;
}
