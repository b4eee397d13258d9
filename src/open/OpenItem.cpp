#include "OpenItem.h"

#include "fileops/CommandContext.h"
#include "fileops/DiskName.h"
#include "open/ShellOpen.h"
#include "open/TempFolder.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kOpenTitle = QStringLiteral("Open File ...");

// Writes the stored file `item` to `copy`, readable by the user alone. The copy is made empty with that mode first,
// since the store's writer keeps the mode of the file it replaces. Nothing is written for a file without content
// (`stored` is its stored length).
StoreResult WriteCopy(const QString& item, qint64 stored, const QString& copy, const QString& container) {
    if (!IsPrivateFolder(QFileInfo(copy).path()))
        return StoreResult::Failure(QStringLiteral("The temporary folder %1 is open to other users.")
                                        .arg(QFileInfo(copy).path()));
    QFile::remove(copy);
    if (stored == 0)
        return StoreResult::Success();
    QFile made(copy);
    if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return StoreResult::Failure(QStringLiteral("%1 could not be written: %2").arg(copy, made.errorString()));
    made.close();
    StoreResult result = ExtractFile(item, copy, container);
    if (!result.ok())
        QFile::remove(copy);
    return result;
}

} // namespace

bool IsPhoneBookEntry(const QString& name) {
    return ExtensionOf(name).toUpper() == QLatin1String("PB");
}

OpenedItem OpenItem(const CommandContext& ctx, const QString& itemName, const QString& tempFolder, Desktop& desktop) {
    if (ctx.container.isEmpty())
        return {};
    if (itemName.isEmpty())
        return {OpenedItem::Kind::Folder, ctx.folder};
    const QString typed = ctx.folder + QLatin1Char('\\') + itemName;
    // Found whatever the letter case of the path box, so that a file is never entered as a folder.
    const auto entry = FindChild(ctx.folder, typed, ctx.container);
    if (!entry || entry->type != kFileType)
        return {OpenedItem::Kind::Folder, entry ? entry->path : typed};
    const QString& item = entry->path;
    const qint64 stored = GetStoredSize(item, ctx.container);
    if (stored > kLargeFileSize &&
        !ctx.prompts.askYesNo(QStringLiteral("The selected file is too large.Are you sure you want to open it?"),
                              kOpenTitle))
        return {};
    const QString name = NameOf(item);
    const auto copy = DiskPathFor(tempFolder, name);
    if (!copy) {
        ctx.prompts.showError(QStringLiteral("%1 cannot be opened. %2").arg(name, kUnsafeDiskName), kOpenTitle);
        return {};
    }
    if (const StoreResult r = WriteCopy(item, stored, *copy, ctx.container); !r.ok()) {
        ctx.prompts.showError(QStringLiteral("%1 cannot be opened. %2").arg(name, r.message), kOpenTitle);
        return {};
    }
    if (IsPhoneBookEntry(name))
        return {OpenedItem::Kind::PhoneBookEntry, *copy};
    ShellOpen(desktop, *copy);
    return {OpenedItem::Kind::File, *copy};
}
