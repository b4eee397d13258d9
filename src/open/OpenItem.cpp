#include "OpenItem.h"

#include "fileops/CommandContext.h"
#include "open/ChangedCopies.h"
#include "open/OpenedCopies.h"
#include "open/ShellOpen.h"
#include "open/TempFolder.h"
#include "store/ChildEntry.h"
#include "store/DiskName.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kOpenTitle = QStringLiteral("Open File ...");

// Writes the stored file `item` to `copy`, readable by the user alone. Nothing is written for a file without content
// (`stored` is its stored length).
StoreResult WriteCopy(const QString& item, qint64 stored, const QString& copy, const CommandContext& ctx) {
    StoreResult result = MakePrivateFile(copy);
    if (!result.ok())
        return result;
    if (stored != 0)
        result = ExtractFile(item, copy, ctx.container, Flush::Now, &ctx.progress);
    if (stored == 0 || !result.ok())
        QFile::remove(copy);
    return result;
}

} // namespace

bool IsPhoneBookEntry(const QString& name) {
    return ExtensionOf(name).toUpper() == QLatin1String("PB");
}

OpenedItem OpenItem(const CommandContext& ctx, const QString& itemName, OpenedCopies& copies, Desktop& desktop) {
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
    const QString name = NameOf(item);
    const auto refuse = [&](const QString& reason) {
        ctx.prompts.showError(QStringLiteral("%1 cannot be opened. %2").arg(name, reason), kOpenTitle);
        return OpenedItem{};
    };
    const auto copy = DiskPathFor(copies.tempFolder(), name);
    if (!copy)
        return refuse(kUnsafeDiskName);
    // What was saved into the earlier copy of this name would be overwritten.
    if (const auto earlier = copies.changedAt(*copy))
        OfferChangedCopies(ctx, copies, {*earlier});
    StoreResult sized;
    const qint64 stored = GetStoredSize(item, ctx.container, &sized);
    if (!sized.ok())
        return refuse(sized.message);
    if (stored > kPictureSizeLimit &&
        !ctx.prompts.askYesNo(QStringLiteral("The selected file is too large.Are you sure you want to open it?"),
                              kOpenTitle))
        return {};
    // The entry's dialog reads and saves it through copies of its own: none is left here.
    if (IsPhoneBookEntry(name))
        return {OpenedItem::Kind::PhoneBookEntry, *copy};
    if (const StoreResult r = WriteCopy(item, stored, *copy, ctx); !r.ok())
        return refuse(r.message);
    if (stored != 0)
        copies.add(ctx.container, item, *copy);
    ShellOpen(desktop, *copy);
    return {OpenedItem::Kind::File, *copy};
}
