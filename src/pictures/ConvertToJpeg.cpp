#include "ConvertToJpeg.h"

#include "JpegWriter.h"
#include "PictureDecoder.h"
#include "PictureItems.h"
#include "fileops/AddFiles.h"
#include "fileops/CommandContext.h"
#include "fileops/Editing.h"
#include "fileops/Export.h"
#include "fileops/ItemFailures.h"
#include "open/TempFolder.h"
#include "store/DiskName.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QDir>
#include <QFile>

namespace {

// Converts the file `name` of the current folder, already exported to the conversion folder `folder`. A file that
// does not load as a picture is skipped, and reported only when its name promises a picture.
void ConvertOne(const CommandContext& ctx, const QString& name, const QString& folder, ItemFailures& failures) {
    const QString itemPath = ctx.folder + QLatin1Char('\\') + name;
    const auto source = DiskPathFor(folder, name);
    const auto target = DiskPathFor(folder, JpegName(name));
    if (!source || !target)
        return failures.add(itemPath, kUnsafeDiskName);
    QFile file(*source);
    const QImage picture = file.open(QIODevice::ReadOnly) ? DecodePicture(file) : QImage();
    if (picture.isNull()) {
        if (IsPictureName(name))
            failures.add(itemPath, QStringLiteral("It does not load as a picture."));
        return;
    }
    if (const JpegResult written = SavePictureAsJpeg(picture, *target, ctx.settings.JpegQua); !written.ok())
        return failures.add(itemPath, written.description);
    const QString jpegPath = ctx.folder + QLatin1Char('\\') + JpegName(name);
    if (const StoreResult stored = MakeFile(jpegPath, *target, ctx.container, &ctx.progress); !stored.ok())
        return failures.add(jpegPath, stored.message);
    // Only a source whose JPEG was stored is deleted, and never the JPEG itself (x.jpg written again).
    if (!ctx.settings.Delete || JpegName(name).compare(name, Qt::CaseInsensitive) == 0)
        return;
    if (const StoreResult deleted = DeleteFile(itemPath, ctx.container, &ctx.progress); !deleted.ok())
        failures.add(itemPath, deleted.message);
}

// Writes the selected files into the conversion folder; folders stay in the container, since only files convert.
QStringList ExportFiles(const CommandContext& ctx, const QStringList& selected, const QString& folder,
                        ItemFailures& failures) {
    QStringList exported;
    for (const QString& name : selected) {
        const QString itemPath = ctx.folder + QLatin1Char('\\') + name;
        if (GetChildType(ctx.folder, itemPath, ctx.container) != QLatin1String("File"))
            continue;
        const auto dest = DiskPathFor(folder, name);
        if (!dest) {
            failures.add(itemPath, kUnsafeDiskName);
            continue;
        }
        ItemFailures exportFailures;
        ExportFolder(itemPath, *dest, ctx.container, ctx.progress, exportFailures);
        if (exportFailures.isEmpty())
            exported << name;
        else
            failures.add(itemPath, QStringLiteral("It could not be taken out of the container."));
        ctx.progress.betweenSteps();
    }
    return exported;
}

// Removes the conversion folder with everything in it, unless it is not a private folder of the user's.
void RemoveConversionFolder(const QString& folder) {
    if (ClearTemp(folder))
        QDir().rmdir(folder);
}

} // namespace

QString JpegName(const QString& name) {
    return name.left(name.size() - ExtensionOf(name).size()) + QStringLiteral("jpg");
}

QString ConversionFolder(const QString& tempFolder) {
    return tempFolder + QStringLiteral("zJpeg");
}

void ConvertToJpeg(const CommandContext& ctx, const QStringList& selected, const QString& tempFolder) {
    if (ctx.container.isEmpty())
        return;
    const QString folder = ConversionFolder(tempFolder);
    ItemFailures failures;
    if (!ClearTemp(folder)) {
        ctx.prompts.showError(QStringLiteral("The folder %1 could not be made for the conversion.").arg(folder),
                              QStringLiteral("Error"));
        return;
    }
    ctx.progress.open(QStringLiteral("Converting to Jpeg Format ..."));
    for (const QString& name : ExportFiles(ctx, selected, folder, failures)) {
        ctx.progress.setItem(ctx.folder + QLatin1Char('\\') + name);
        ConvertOne(ctx, name, folder, failures);
        ctx.progress.betweenSteps();
    }
    ctx.progress.close();
    RemoveConversionFolder(folder);
    failures.report(ctx.prompts, QStringLiteral("These pictures could not be converted to JPEG:"));
}
