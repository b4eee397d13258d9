/*
 * Brings copies that other programs changed after opening back into the container.
 * OfferChangedCopies asks which copies to store and passes each chosen one to StoreChangedCopy.
 * That function uses PlaceFor to choose between overwriting the original item, recreating it at
 * its old place, or storing it beside an item that took the place, then writes it with MakePath.
 * Copies that are not chosen, or that are stored, are forgotten through OpenedCopies, while failed
 * ones are kept there. AskToDropKeptCopies handles kept copies that belong to other containers.
 */
#include "ChangedCopies.h"

#include "fileops/AddFiles.h"
#include "fileops/CommandContext.h"
#include "fileops/ItemFailures.h"
#include "fileops/NameClaims.h"
#include "open/ContentHash.h"
#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QDir>

namespace {

const QString kTitle = QStringLiteral("Changed Files");

// Whether the file entry `held` still holds the content `copy` was written from.
bool HoldsOriginal(const ChildEntry& held, const OpenedCopy& copy, const QString& container) {
    // The stored size must equal the copy's written size plus one. Any other type or size means
    // the item no longer holds the original, and it is not read.
    if (held.type != kFileType || GetStoredSize(held.path, container) != copy.size + 1)
        return false;
    ContentHash hash;
    const StoreResult read = ReadStoredFile(held.path, container, [&](const char* data, qint64 length) {
        hash.add(data, length);
        return StoreResult::Success();
    });
    // A read failure counts as not holding the original, which sends the copy beside the item
    // rather than over it.
    return read.ok() && hash.result() == copy.hash;
}

// The item path the copy goes to (see StoreChangedCopy); empty, with `error` set, when the folder cannot be read.
QString PlaceFor(const OpenedCopy& copy, const QString& container, StoreResult& error) {
    const QString folder = ParentOf(copy.item).value_or(QString());
    const auto held = FindChild(folder, copy.item, container, &error);
    if (!error.ok())
        return {};
    if (!held)
        return copy.item;
    if (HoldsOriginal(*held, copy, container))
        return held->path;
    // The first claim takes the name that is held, so the second gives the first free numbered one.
    NameClaims claims;
    claims.claim(NameOf(copy.item), true, folder, container);
    // With a.txt held, the first claim returns a.txt itself and the second returns the next free
    // numbered name.
    return folder + QLatin1Char('\\') + claims.claim(NameOf(copy.item), true, folder, container);
}

// Which of `changed` the user wants stored.
QList<OpenedCopy> AskWhichToStore(Prompts& prompts, const QList<OpenedCopy>& changed) {
    if (changed.size() == 1) {
        const QString question =
            QStringLiteral("%1 was changed after it was opened. Store the changed file in the container?")
                .arg(changed.constFirst().item);
        return prompts.askYesNo(question, kTitle) ? changed : QList<OpenedCopy>();
    }
    QStringList items;
    for (const OpenedCopy& copy : changed)
        items << copy.item;
    QList<OpenedCopy> chosen;
    const QString question =
        QStringLiteral("These files were changed after they were opened. Store the checked ones in the container?");
    for (const int row : prompts.chooseItems(question, kTitle, items)) {
        // Rows outside the list are skipped, so a stray index never reaches at().
        if (row >= 0 && row < changed.size())
            chosen << changed.at(row);
    }
    return chosen;
}

} // namespace

StoreResult StoreChangedCopy(const OpenedCopy& copy, const QString& container, ProgressView* progress,
                             QString& storedAs) {
    const QString prefix = kRootName + QLatin1Char('\\');
    // Only paths under the root item can be placed; the prefix is cut off later so that MakePath
    // gets the path relative to the root.
    if (!copy.item.startsWith(prefix))
        return StoreResult::Failure(QStringLiteral("%1 is no item path.").arg(copy.item));
    StoreResult error;
    storedAs = PlaceFor(copy, container, error);
    if (!error.ok())
        return error;
    // Its folders are made again when they went meanwhile: the file goes back where the user left it.
    return MakePath(kRootName, storedAs.mid(prefix.size()), copy.copy, container, progress);
}

void OfferChangedCopies(const CommandContext& ctx, OpenedCopies& copies, const QList<OpenedCopy>& changed) {
    if (changed.isEmpty())
        return;
    const QList<OpenedCopy> chosen = AskWhichToStore(ctx.prompts, changed);
    if (!chosen.isEmpty())
        ctx.progress.open(QStringLiteral("Storing Changed Files ..."));
    ItemFailures failures;
    SummaryLines renamed;
    for (const OpenedCopy& copy : changed) {
        const bool wanted =
            std::any_of(chosen.begin(), chosen.end(), [&](const OpenedCopy& c) { return c.copy == copy.copy; });
        if (!wanted) {
            copies.forget(copy);
            continue;
        }
        ctx.progress.setItem(copy.item);
        QString storedAs;
        if (const StoreResult r = StoreChangedCopy(copy, ctx.container, &ctx.progress, storedAs); !r.ok()) {
            failures.add(copy.item, r.message);
            // A copy that fails is moved to the kept folder, so the next opening of this container
            // offers it again.
            copies.keep(copy);
        } else {
            copies.forget(copy);
            // The names are compared case-folded, so a copy stored over its item under a different
            // letter case is not reported as renamed.
            if (FoldCase(storedAs) != FoldCase(copy.item))
                renamed.add(QStringLiteral("%1 as %2").arg(copy.item, NameOf(storedAs)));
        }
        ctx.progress.betweenSteps();
    }
    // The window is closed only when it was opened above, which keeps the progress window's open
    // count balanced.
    if (!chosen.isEmpty())
        ctx.progress.close();
    failures.report(ctx.prompts, QStringLiteral("These changed files could not be stored. Each is kept and offered "
                                                "again when the container is opened next:"));
    if (renamed.isEmpty())
        return;
    const QStringList lines = QStringList{QStringLiteral("Other items have taken the places of these changed files, "
                                                         "so they were stored beside them:"),
                                          QString()} +
                              renamed.text();
    ctx.prompts.showInfo(lines.join(QLatin1Char('\n')), kTitle);
}

void AskToDropKeptCopies(Prompts& prompts, OpenedCopies& copies, const QString& openContainer) {
    // An empty openContainer selects every kept copy.
    const QList<OpenedCopy> kept = copies.keptElsewhere(openContainer);
    if (kept.isEmpty())
        return;
    SummaryLines lines;
    for (const OpenedCopy& copy : kept)
        lines.add(QStringLiteral("%1 in %2").arg(copy.item, QDir::toNativeSeparators(copy.container)));
    const QStringList text =
        QStringList{QStringLiteral("These changed files are kept until their container is opened again:"), QString()} +
        lines.text() + QStringList{QString(), QStringLiteral("Delete them now? Their changes are then lost.")};
    if (!prompts.askYesNo(text.join(QLatin1Char('\n')), kTitle))
        return;
    for (const OpenedCopy& copy : kept)
        copies.forget(copy);
}
