#include "ItemFailures.h"

#include "platform/Prompts.h"

namespace {
// A message box taller than the screen hides its button; the rest of a long list is counted instead.
constexpr qsizetype kLinesShown = 20;
} // namespace

void ItemFailures::add(const QString& item, const QString& reason) {
    m_lines << (reason.contains(item) ? reason : item + QStringLiteral(": ") + reason);
}

void ItemFailures::report(Prompts& prompts, const QString& intro) const {
    if (m_lines.isEmpty())
        return;
    QStringList text{intro, QString()};
    text << m_lines.mid(0, kLinesShown);
    if (m_lines.size() > kLinesShown)
        text << QStringLiteral("... and %1 more.").arg(m_lines.size() - kLinesShown);
    prompts.showError(text.join(QLatin1Char('\n')), QStringLiteral("Error"));
}
