/*
 * Adds, loads and saves phone-book entries, each a ".pb" item of the container's current folder.
 * Adding checks the name and lists an item without content. Loading extracts the item into a
 * ScratchCopy and parses it with ReadEntryText. Saving writes EntryText into a ScratchCopy and
 * stores that file with MakeFile. Each scratch copy is destroyed when its function returns,
 * removing the decrypted file and its folder. Failures are shown through ctx.prompts along with
 * the store's reason.
 */
#include "PhoneBook.h"

#include "fileops/AddFiles.h"
#include "fileops/CommandContext.h"
#include "open/ScratchCopy.h"
#include "store/ChildEntry.h"
#include "store/DiskName.h"
#include "store/ModDataBase.h"

namespace {

const QString kTitle = QStringLiteral("Phone Book");

QString ItemPath(const CommandContext& ctx, const QString& entryName) {
    // Container paths use backslashes: folder F and entry "Ann.pb" give "F\Ann.pb".
    return ctx.folder + QLatin1Char('\\') + entryName;
}

} // namespace

QString EntryName(const QString& answer) {
    // "Ann" gives "Ann.pb"; an empty answer stays empty, so the caller stops.
    return answer.isEmpty() ? QString() : answer + QStringLiteral(".pb");
}

QString AddPhoneBookEntry(const CommandContext& ctx, const QString& tempFolder) {
    if (ctx.container.isEmpty())
        return {};
    const QString name = EntryName(ctx.prompts.inputText(QStringLiteral("Entry Name :"), QStringLiteral("New Entry"),
                                                         QStringLiteral("New Entry")));
    if (name.isEmpty())
        return {};
    // A backslash would file the entry in another folder; the temporary folder must take the name as a file's.
    if (name.contains(QLatin1Char('\\')) || !DiskPathFor(tempFolder, name)) {
        ctx.prompts.showError(
            QStringLiteral("%1 cannot be the name of an entry: a name may hold no \\, / or NUL.").arg(name),
            QStringLiteral("New Entry"));
        return {};
    }
    const QString item = ItemPath(ctx, name);
    // An existing item is left alone, with its content untouched; the name is still returned so
    // the dialog can show it.
    if (!FindChild(ctx.folder, item, ctx.container))
        AddChild(ctx.folder, item, kFileType, ctx.container);
    return name;
}

std::optional<EntryFields> LoadPhoneBookEntry(const CommandContext& ctx, const QString& entryName,
                                              const QString& tempFolder) {
    ScratchCopy copy(tempFolder, entryName);
    // A copy that could not be made falls through to the same message as a failed extraction.
    StoreResult result = copy.status();
    if (result.ok())
        result = ExtractFile(ItemPath(ctx, entryName), copy.path(), ctx.container, Flush::Now, &ctx.progress);
    if (!result.ok()) {
        ctx.prompts.showError(QStringLiteral("%1 could not be read.\n%2").arg(entryName, result.message), kTitle);
        return std::nullopt;
    }
    // An entry without content reads as an empty file, which gives all five fields empty.
    return ReadEntryText(copy.read());
}

bool SavePhoneBookEntry(const CommandContext& ctx, const QString& entryName, const EntryFields& fields,
                        const QString& tempFolder) {
    ScratchCopy copy(tempFolder, entryName);
    // write returns the copy's own failure when the copy was not made, so one check covers both.
    StoreResult result = copy.write(EntryText(fields));
    if (result.ok())
        result = MakeFile(ItemPath(ctx, entryName), copy.path(), ctx.container, &ctx.progress);
    // MakeFile runs only after a full write, so a failed write leaves the stored entry as it was.
    if (!result.ok())
        ctx.prompts.showError(
            QStringLiteral("%1 could not be saved; the stored entry is as it was.\n%2").arg(entryName, result.message),
            kTitle);
    return result.ok();
}
