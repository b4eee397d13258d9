#pragma once

#include "platform/Desktop.h"
#include "platform/Processes.h"
#include "platform/ProgressView.h"
#include "platform/Prompts.h"

#include <QStringList>
#include <deque>
#include <functional>

// Prompts answered from a script the test fills beforehand; every question and message is recorded.
// A question the script has no answer for gets the "cancel" answer (No, empty text).
class ScriptedPrompts : public Prompts {
public:
    std::deque<bool> yesNo;
    std::deque<QString> texts;      // inputText answers
    std::deque<QString> files;      // openFileName and saveFileName answers
    std::deque<QString> folders;    // browseForFolder answers
    QStringList errors;             // "title|text" of every error shown
    QStringList infos;              // "title|text" of every information shown
    QStringList questions;          // "title|text" of every yes/no question
    std::deque<QList<int>> choices; // chooseItems answers: the positions left checked
    QStringList lists;              // "title|text|item|item..." of every list asked about

    void showError(const QString& text, const QString& title) override { errors << title + '|' + text; }
    void showInfo(const QString& text, const QString& title) override { infos << title + '|' + text; }
    bool askYesNo(const QString& text, const QString& title) override {
        questions << title + '|' + text;
        return take(yesNo, false);
    }
    QString inputText(const QString&, const QString&, const QString&) override { return take(texts, QString()); }
    QString openFileName(const QString&, const QString&) override { return take(files, QString()); }
    QString saveFileName(const QString&, const QString&) override { return take(files, QString()); }
    QString browseForFolder(const QString&) override { return take(folders, QString()); }
    QList<int> chooseItems(const QString& text, const QString& title, const QStringList& items) override {
        lists << (QStringList{title, text} + items).join('|');
        return take(choices, QList<int>());
    }

private:
    template <typename T> static T take(std::deque<T>& queue, T fallback) {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

// Records what would have been opened instead of starting a program.
class RecordingDesktop : public Desktop {
public:
    QStringList opened;
    bool open(const QString& fileOrUrl) override {
        opened << fileOrUrl;
        return true;
    }
};

// Records the progress window's life: "open:<title>", "item:<name>", "close". Percentages and the steps of long
// work go to `shown` and `between` when the test sets them.
class RecordingProgress : public ProgressView {
public:
    QStringList events;
    std::function<void(qint64 done, qint64 total)> shown;
    std::function<void()> between;
    void open(const QString& title) override { events << "open:" + title; }
    void setItem(const QString& item) override { events << "item:" + item; }
    void ShowProgress(qint64 done, qint64 total) override {
        if (shown)
            shown(done, total);
    }
    void betweenSteps() override {
        if (between)
            between();
    }
    void close() override { events << "close"; }
};

// Records the programs that would have been started; `starts` says whether they do.
class RecordingProcesses : public Processes {
public:
    QList<QStringList> started; // each start: the program, then its arguments
    bool starts = true;
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started << (QStringList{program} + arguments);
        return starts;
    }
};
