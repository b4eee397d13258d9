#pragma once

#include "platform/ProgressView.h"
#include "platform/Prompts.h"

#include <QElapsedTimer>
#include <QString>

// Standard output for what a command gives, standard error for messages and a progress line while long work runs
// on a terminal (none when standard error is no terminal, so the logs of scripts stay clean).
class Terminal {
public:
    Terminal();
    // A line of the command's output; clears the progress line first, should both go to one terminal.
    void print(const QString& line);
    // Bytes of the command's output; false once standard output cannot be written (a closed pipe too).
    bool write(const char* data, qint64 length);
    // Flushes standard output; false when some of it could not be written, with a message unless the reader went
    // away (a closed pipe, as "| head" leaves it).
    bool finishOutput();
    // A message on a line of its own, after "kistana-cli: "; clears the progress line first.
    void message(const QString& text);
    // Shows `text` as the progress line, in place of the one before; nothing when standard error is no terminal.
    void status(const QString& text);
    // Clears the progress line.
    void clearStatus();

private:
    bool m_tty;
    bool m_statusShown = false;
    int m_outputError = 0; // errno of the first write to standard output that failed
};

// Messages of the core's commands on standard error. The program has no one to ask: a question is shown and
// answered No, which leaves the item as it was and counts as a failure, and a choice is cancelled. Remembers whether
// an error was shown or a question declined, which makes the exit status 1.
class TerminalPrompts : public Prompts {
public:
    explicit TerminalPrompts(Terminal& terminal) : m_terminal(terminal) {}
    void showError(const QString& text, const QString& title) override;
    void showInfo(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    QString inputText(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }
    QString browseForFolder(const QString&) override { return {}; }
    QList<int> chooseItems(const QString&, const QString&, const QStringList&) override { return {}; }
    bool errorShown() const { return m_errorShown; }

private:
    Terminal& m_terminal;
    bool m_errorShown = false;
};

// The progress of long work as one line on the terminal: title, percentage, item. Between the steps of the work it
// is the safe point at which a stop signal ends the work (StopIfAsked): the open transaction of the container is
// rolled back first, so no half-stored item is committed while the work unwinds.
class TerminalProgress : public ProgressView {
public:
    explicit TerminalProgress(Terminal& terminal) : m_terminal(terminal) {}
    // The container whose transaction a stop rolls back.
    void setContainer(const QString& container) { m_container = container; }
    void open(const QString& title) override;
    void setItem(const QString& item) override;
    void ShowProgress(qint64 done, qint64 total) override;
    void betweenSteps() override;
    void close() override;

private:
    void show(bool now);

    Terminal& m_terminal;
    QString m_container;
    QString m_title;
    QString m_item;
    int m_percent = -1;
    QElapsedTimer m_shown;
};
