#pragma once

#include <QString>
#include <QtGlobal>

// The progress window as long operations see it: a title, the item in hand and a percentage. One window is shared:
// opening it while it is open only changes the title. Reports while it is not open go nowhere.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void open(const QString& title) = 0;
    virtual void setItem(const QString& item) = 0;
    // How far the work is: `done` of `total`.
    virtual void ShowProgress(qint64 done, qint64 total) = 0;
    // Called between the pieces, records and items of long work, open or not: the window lets pending events run
    // here, so it repaints and the main window stays usable. Work without a window does nothing.
    virtual void betweenSteps() = 0;
    virtual void close() = 0;
};

// For operations whose view is optional: a null view shows nothing and lets no events run.
inline void ShowProgress(ProgressView* view, qint64 done, qint64 total) {
    if (view)
        view->ShowProgress(done, total);
}
inline void BetweenSteps(ProgressView* view) {
    if (view)
        view->betweenSteps();
}
