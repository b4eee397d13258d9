/*
 * Turns a stored name into a path inside a folder, refusing names that could escape or alter it.
 */
#include "DiskName.h"

std::optional<QString> DiskPathFor(const QString& folder, const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(u'\0')))
        return std::nullopt;
    // A slash is never doubled: "a/" with "x" gives "a/x".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
