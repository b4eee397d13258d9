#pragma once

#include <QSet>
#include <QString>

// `name` with `suffix` put before its extension: "A.txt" with " (2)" gives "A (2).txt". A folder's whole name, and a
// file's whose only dot starts it, take the suffix at the end: "docs (2)".
QString WithSuffix(const QString& name, bool isFile, const QString& suffix);

// The names one command gives the items it adds to one container folder. The store matches names ignoring letter
// case, so two disk names that differ only in case (a.txt and A.txt, k.txt and K.txt with the Kelvin sign) would
// land on one entry, the later replacing the earlier: the later one gets a free name instead.
class NameClaims {
public:
    // The name under which the item `name` goes into the container folder `folder`: `name` itself unless an item
    // of this command took it already (ignoring case); otherwise the first of "A (2).txt", "A (3).txt"... (a folder
    // numbers its whole name: "docs (2)") that neither an item of this command took nor `folder` lists. A name the
    // folder held before the command is not taken: the item goes over it.
    QString claim(const QString& name, bool isFile, const QString& folder, const QString& container);

private:
    QSet<QString> m_taken; // the names given, case-folded
};
