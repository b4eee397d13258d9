#include "EntryFile.h"

#include "open/ScratchCopy.h"

#include <QStringList>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// The lines of `text`, each ended by CR LF or a lone CR; text after the last end is a last line.
QStringList EntryLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

} // namespace

QByteArray EntryText(const EntryFields& fields) {
    QByteArray text;
    for (int i = 0; i < kCommentField; ++i)
        text += fields[i].toUtf8() + kLineEnd;
    return text + DiskText(fields[kCommentField]) + kLineEnd;
}

EntryFields ReadEntryText(const QByteArray& bytes) {
    const QStringList lines = EntryLines(QString::fromUtf8(bytes));
    EntryFields fields;
    for (int i = 0; i < kCommentField; ++i)
        fields[i] = lines.value(i);
    fields[kCommentField] = lines.mid(kCommentField).join(QLatin1Char('\n'));
    return fields;
}
