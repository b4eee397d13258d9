#pragma once

#include <QString>
#include <QStringList>

class Prompts;

// Lines for the message at the end of a command. Only the first 20 are kept and the rest counted: a command over
// any number of items holds a bounded amount, and a message taller than the screen would hide its button.
class SummaryLines {
public:
    void add(const QString& line);
    // Counts `count` more lines without keeping them.
    void addUnnamed(qsizetype count);
    bool isEmpty() const { return m_count == 0; }
    qsizetype count() const { return m_count; }
    // The lines kept, in the order added.
    const QStringList& kept() const { return m_kept; }
    // The lines kept, then "... and N more." for the others.
    QStringList text() const;

private:
    QStringList m_kept;
    qsizetype m_count = 0; // lines added, kept or not
};

// The items a command could not handle, each with the reason, so that the command ends with one message that
// lists them all instead of a message per item.
class ItemFailures {
public:
    // `item` names the item for the user (a disk path or an item path); `reason` says why, and may name it too.
    void add(const QString& item, const QString& reason);
    // Counts `count` more failed items that are named nowhere.
    void addUnnamed(qsizetype count) { m_lines.addUnnamed(count); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // `intro`, a blank line and one line per failed item in the order they failed (SummaryLines), for a message.
    QStringList text(const QString& intro) const;
    // Shows `intro` and the lines in one error message. Shows nothing when no item failed.
    void report(Prompts& prompts, const QString& intro) const;

private:
    SummaryLines m_lines;
};
