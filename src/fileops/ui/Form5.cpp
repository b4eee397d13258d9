/*
 * Builds the fixed-size progress dialog that shows a title, the item in hand, a percentage and the
 * seconds since it opened. The constructor reads the clock once for the start time and starts a
 * one-second timer, and each tick reads the clock again to rewrite the elapsed line. The setters
 * only rewrite their labels. The title-bar close and Escape are both swallowed, so the window goes
 * away only when its object is deleted.
 */
#include "Form5.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <cmath>

namespace {
constexpr int kSecondsPerDay = 24 * 60 * 60;

QLabel* AddLabel(QWidget* parent, const char* name, const QRect& place, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    return label;
}
} // namespace

double SecondsSinceMidnight() {
    // Milliseconds since midnight are divided by 1000 so fractions of a second survive:
    // 13:00:00.250 gives 46800.25.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

QString PercentText(qint64 done, qint64 total) {
    if (total == 0)
        return QStringLiteral("0%");
    // For 1 of 3 this gives 33.33, truncated to 33; a negative ratio also truncates toward zero.
    const double percent = std::trunc(double(done) / double(total) * 100.0);
    return QString::number(qint64(percent)) + QLatin1Char('%');
}

Form5::Form5(SecondsClock clock, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_clock(std::move(clock)),
      // Rounds halves to the even neighbour.
      m_startTime(int(std::nearbyint(m_clock()))) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Progress"));
    setFixedSize(289, 89);
    // The title stops where the percentage begins, so a long title never runs under it.
    Label1 = AddLabel(this, "Label1", QRect(8, 8, 228, 17));
    Label3 = AddLabel(this, "Label3", QRect(240, 8, 49, 17));
    Label2 = AddLabel(this, "Label2", QRect(8, 32, 281, 33));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4 = AddLabel(this, "Label4", QRect(8, 72, 40, 17), QStringLiteral("Time :"));
    LabTime = AddLabel(this, "LabTime", QRect(48, 72, 120, 17), QStringLiteral("0 secounds."));
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form5::Timer1_Timer);
    Timer1->start();
}

void Form5::setTitle(const QString& title) {
    Label1->setText(title);
}

void Form5::setItem(const QString& item) {
    Label2->setText(item);
}

void Form5::ShowProgress(qint64 done, qint64 total) {
    Label3->setText(PercentText(done, total));
}

void Form5::Timer1_Timer() {
    const int now = int(std::floor(m_clock()));
    // Adding a day before the second modulo keeps the result in 0..86399 across midnight: a window
    // started at 86390 and read at 5 gives (5 - 86390) % 86400 = -86385, plus 86400 is 15.
    const int elapsed = ((now - m_startTime) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    LabTime->setText(QString::number(elapsed) + QStringLiteral(" secounds."));
}

void Form5::closeEvent(QCloseEvent* event) {
    // Only the operation that opened the window closes it (by unloading it).
    event->ignore();
}

// Left empty so Escape, which QDialog turns into reject(), does not hide the window.
void Form5::reject() {}
