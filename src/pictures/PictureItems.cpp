/*
 * Classifies items by stored length against kPictureSizeLimit and by name extension from
 * ExtensionOf, compared without regard to letter case.
 */
#include "PictureItems.h"

#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QStringList>

// A length exactly at kPictureSizeLimit still fits.
bool FitsPictureLimit(qint64 storedLength) {
    return storedLength <= kPictureSizeLimit;
}

bool IsPictureName(const QString& name) {
    static const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                           QStringLiteral("gif"), QStringLiteral("ico"),  QStringLiteral("cur")};
    return extensions.contains(ExtensionOf(name), Qt::CaseInsensitive);
}

bool IsBmpName(const QString& name) {
    return ExtensionOf(name).compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
}
