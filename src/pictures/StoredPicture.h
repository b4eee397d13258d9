#pragma once

#include <QImage>
#include <QString>

// A stored file read to be shown as a picture.
struct StoredPicture {
    bool tooLarge = false; // over kPictureSizeLimit (or its length unknown): not read at all
    QImage image;          // null when it was not read, is not stored or does not decode
};

// Reads the stored file `itemPath` of `container` and decodes it (DecodePicture). The bytes pass through a scratch
// copy of a name of its own in the private temporary folder `tempFolder`, removed before this returns, so no other
// place on the disk sees them and a copy of the same item handed to the desktop is left alone.
StoredPicture LoadStoredPicture(const QString& itemPath, const QString& container, const QString& tempFolder);
