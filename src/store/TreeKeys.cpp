#include "TreeKeys.h"

#include <QHash>

namespace {

// Characters escaped in list keys. The codes follow one pattern: the thirteen code letters doubled,
// then "ê" followed by each other letter, then "ë" followed by each other letter.
const QHash<QChar, QString>& EscapeTable() {
    static const QHash<QChar, QString> table = [] {
        const QString letters = QStringLiteral("êëèïîçàéâûùüô");
        const QString chars = QStringLiteral(" .\\\u06AF\u0686\u067E\u0698&^@!()" // doubled letters
                                             "#~`$*,;'=+%-"                       // ê + letter
                                             "{}[]:?\"<>|\u060C/");               // ë + letter
        QHash<QChar, QString> t;
        int i = 0;
        for (QChar letter : letters)
            t.insert(chars[i++], QString(2, letter));
        for (QChar lead : {letters[0], letters[1]}) {
            for (QChar letter : letters) {
                if (letter != lead)
                    t.insert(chars[i++], QString(lead) + letter);
            }
        }
        return t;
    }();
    return table;
}

} // namespace

QString EncodeName(const QString& text) {
    const auto& table = EscapeTable();
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        auto it = table.constFind(c);
        if (it == table.constEnd())
            out += c;
        else
            out += *it;
    }
    return out;
}

QString ListKeyOf(const QString& folder) {
    return EncodeName(folder) + QStringLiteral("ôüI");
}

// Qt folds each character on its own, as the store's collation does.
QString FoldCase(const QString& text) {
    return text.toCaseFolded();
}

QString NameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString ExtensionOf(const QString& name) {
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
}

bool IsChildOf(QStringView path, QStringView folder) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    return slash >= 0 && path.left(slash).compare(folder, Qt::CaseInsensitive) == 0;
}

std::optional<QString> ParentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0)
        return std::nullopt;
    return path.left(slash);
}
