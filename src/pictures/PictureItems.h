#pragma once

#include <QString>

// Whether a stored file of this stored length may be read to be shown as a picture.
bool FitsPictureLimit(qint64 storedLength);

// Whether an item's name marks a picture: its extension (ExtensionOf, so a name without a dot is its own
// extension) is jpg, jpeg, bmp, gif, ico or cur, in any letter case.
bool IsPictureName(const QString& name);

// Whether an item's name marks a BMP picture, the kind that offers Convert To Jpeg.
bool IsBmpName(const QString& name);
