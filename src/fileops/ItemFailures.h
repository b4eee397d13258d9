#pragma once

#include <QString>
#include <QStringList>

class Prompts;

// The items a command could not handle, each with the reason, so that the command ends with one message that
// lists them all instead of a message per item.
class ItemFailures {
public:
    // `item` names the item for the user (a disk path or an item path); `reason` says why, and may name it too.
    void add(const QString& item, const QString& reason);
    bool isEmpty() const { return m_lines.isEmpty(); }
    // One line per failed item, in the order they failed.
    const QStringList& lines() const { return m_lines; }
    // Shows `intro` and the lines in one error message (a long list is cut short with a count of the rest).
    // Shows nothing when no item failed.
    void report(Prompts& prompts, const QString& intro) const;

private:
    QStringList m_lines;
};
