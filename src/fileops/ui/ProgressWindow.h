#pragma once

#include "fileops/ui/Form5.h"
#include "platform/ProgressView.h"

#include <memory>

class QWidget;

// The one progress window of the program as operations use it. The first open loads Form5; an open while it is
// loaded keeps the window and its start time and only changes the title. Each open is matched by a close, and the
// window unloads at the last one, so an operation run inside another does not take the window from the outer one.
// Never opens by itself. Between steps of long work it lets pending events run, loaded or not.
class ProgressWindow : public ProgressView {
public:
    explicit ProgressWindow(QWidget* owner, SecondsClock clock = SecondsSinceMidnight);
    ~ProgressWindow() override;

    void open(const QString& title) override;
    void setItem(const QString& item) override;
    void ShowProgress(qint64 done, qint64 total) override;
    void betweenSteps() override;
    void close() override;

    // The loaded window; null while unloaded.
    Form5* window() const { return m_form.get(); }

private:
    void unload();

    QWidget* m_owner;
    SecondsClock m_clock;
    std::unique_ptr<Form5> m_form;
    int m_opens = 0; // opens not yet matched by a close
};
