#include "NameClaims.h"

#include "store/ChildEntry.h"
#include "store/TreeKeys.h"

QString WithSuffix(const QString& name, bool isFile, const QString& suffix) {
    const qsizetype dot = isFile ? name.lastIndexOf(QLatin1Char('.')) : -1;
    const qsizetype stem = dot > 0 ? dot : name.size();
    return name.left(stem) + suffix + name.mid(stem);
}

namespace {

QString Numbered(const QString& name, bool isFile, int n) {
    return WithSuffix(name, isFile, QStringLiteral(" (%1)").arg(n));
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
