#pragma once

#include <QString>
#include <QStringList>

struct CommandContext;

// The name a converted item is stored under: its name less its extension (ExtensionOf), dot kept, then "jpg".
// Photo.BMP gives Photo.jpg, a.b.gif a.b.jpg, and a name without a dot (its own extension) "jpg".
QString JpegName(const QString& name);

// The private folder inside the temporary folder `tempFolder` (which ends with "/") where a conversion works.
QString ConversionFolder(const QString& tempFolder);

// Convert To Jpeg: each of the files named `selected` (list texts of the current folder, in list order) that loads as
// a picture is written as a JPEG at the JpegQua setting and stored in the current folder under JpegName, replacing
// the content of an item of that name; with the Delete setting on, the source is then deleted, unless it was the
// JPEG itself or its JPEG could not be stored. Selected folders and files that are no picture are left alone. The files
// pass through the conversion folder, emptied before and removed after the run. Ends with one message listing the
// pictures that could not be converted. Nothing without an open container. The caller reloads its list.
void ConvertToJpeg(const CommandContext& ctx, const QStringList& selected, const QString& tempFolder);
