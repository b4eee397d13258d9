/*
 * Reads one stored item for display. Its stored length is checked against the picture limit before
 * any bytes are read. The item is then extracted to a scratch copy and decoded from that file.
 */
#include "StoredPicture.h"

#include "PictureDecoder.h"
#include "PictureItems.h"
#include "open/ScratchCopy.h"
#include "store/ModDataBase.h"

#include <QFile>

StoredPicture LoadStoredPicture(const QString& itemPath, const QString& container, const QString& tempFolder) {
    StoredPicture stored;
    StoreResult sizeError;
    const qint64 length = GetStoredSize(itemPath, container, &sizeError);
    // When the size lookup fails, tooLarge still comes only from the limit check on whatever
    // length was returned.
    if (!sizeError.ok() || !FitsPictureLimit(length)) {
        stored.tooLarge = !FitsPictureLimit(length);
        return stored;
    }
    const ScratchCopy scratch(tempFolder, QStringLiteral("picture"));
    if (!scratch.status().ok() || !ExtractFile(itemPath, scratch.path(), container, Flush::Later).ok())
        return stored;
    QFile file(scratch.path());
    if (file.open(QIODevice::ReadOnly))
        stored.image = DecodePicture(file);
    return stored;
}
