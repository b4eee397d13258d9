#include "NameClaims.h"

#include "store/ChildEntry.h"
#include "store/TreeKeys.h"

namespace {

// "A (n).txt" for a file named A.txt; "docs (n)" for a folder, and for a file whose only dot starts its name.
QString Numbered(const QString& name, bool isFile, int n) {
    const qsizetype dot = isFile ? name.lastIndexOf(QLatin1Char('.')) : -1;
    const qsizetype stem = dot > 0 ? dot : name.size();
    return name.left(stem) + QStringLiteral(" (%1)").arg(n) + name.mid(stem);
}

} // namespace

QString NameClaims::claim(const QString& name, bool isFile, const QString& folder, const QString& container) {
    QString given = name;
    int n = 1;
    // The name itself may be one the folder lists (the item then goes over it); a numbered one must be new.
    while (m_taken.contains(FoldCase(given)) ||
           (n > 1 && FindChild(folder, folder + QLatin1Char('\\') + given, container)))
        given = Numbered(name, isFile, ++n);
    m_taken.insert(FoldCase(given));
    return given;
}
