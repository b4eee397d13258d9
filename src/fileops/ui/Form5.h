#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QTimer;

// The time of day in seconds since midnight, as the progress window's clock reads it; tests give their own.
using SecondsClock = std::function<double()>;
double SecondsSinceMidnight();

// The percentage line for `done` of `total`: done / total × 100 truncated toward zero, then "%" ("33%");
// "0%" for a total of 0.
QString PercentText(qint64 done, qint64 total);

// The progress window: the operation's title, the item in hand, a percentage and the seconds since it opened.
// The user cannot close it; the operation that opened it does. ProgressWindow loads and unloads it.
class Form5 : public QDialog {
    Q_OBJECT
public:
    // Reads `clock` once now as the start time, and at every tick of its one-second timer.
    Form5(SecondsClock clock, QWidget* owner);

    void setTitle(const QString& title);
    void setItem(const QString& item);
    void ShowProgress(qint64 done, qint64 total);
    // The clock's tick: the whole seconds since the window opened, counted on across midnight.
    void Timer1_Timer();

    QLabel* Label1;  // title line
    QLabel* Label2;  // item line
    QLabel* Label3;  // percentage line
    QLabel* Label4;  // "Time :"
    QLabel* LabTime; // elapsed seconds
    QTimer* Timer1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    SecondsClock m_clock;
    int m_startTime; // seconds since midnight when the window opened, to the nearest second
};
