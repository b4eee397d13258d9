#pragma once

#include <QString>

// The progress window as long operations see it: a title, the item in hand, and (through ShowProgress) a
// percentage. One window is shared: opening it while it is open only changes the title.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void open(const QString& title) = 0;
    virtual void setItem(const QString& item) = 0;
    virtual void close() = 0;
};
