/*
 * Builds the lines of an end-of-command message. SummaryLines keeps up to 20 lines and counts all
 * of them, and ItemFailures puts one line per failed item into it.
 */
#include "ItemFailures.h"

#include "platform/Prompts.h"

namespace {
constexpr qsizetype kLinesKept = 20;
} // namespace

void SummaryLines::add(const QString& line) {
    if (m_kept.size() < kLinesKept)
        m_kept << line;
    ++m_count;
}

void SummaryLines::addUnnamed(qsizetype count) {
    m_count += count;
}

QStringList SummaryLines::text() const {
    QStringList text = m_kept;
    // With 25 lines added, 20 are shown followed by "... and 5 more."
    if (m_count > m_kept.size())
        text << QStringLiteral("... and %1 more.").arg(m_count - m_kept.size());
    return text;
}

void ItemFailures::add(const QString& item, const QString& reason) {
    // The item is prefixed only when the reason does not name it already, so it is never named
    // twice.
    m_lines.add(reason.contains(item) ? reason : item + QStringLiteral(": ") + reason);
}

QStringList ItemFailures::text(const QString& intro) const {
    return QStringList{intro, QString()} + m_lines.text();
}

void ItemFailures::report(Prompts& prompts, const QString& intro) const {
    if (!isEmpty())
        prompts.showError(text(intro).join(QLatin1Char('\n')), QStringLiteral("Error"));
}
