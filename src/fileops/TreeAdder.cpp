/*
 * Stores disk files and folder trees in the open container and builds the end message.
 * addSubfolder makes each container folder and hands its listing to addEntries, which stores files
 * and then recurses into subfolders. Each container folder has its own NameClaims. Each stored or
 * failed item is passed to the batch, and failures, renames and left-out counts gather in the
 * shared AddingSummary.
 */
#include "TreeAdder.h"

#include "AddFiles.h"
#include "CommandBatch.h"
#include "CommandContext.h"
#include "Folders.h"
#include "platform/Prompts.h"

#include <QFileInfo>

namespace {

QString DiskChild(const QString& folder, const QString& name) {
    // With the disk root "/" and "a" this gives "/a", not "//a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Appends `lines` to `text`, a blank line between parts.
void AddPart(QStringList& text, const QStringList& lines) {
    if (!text.isEmpty())
        text << QString();
    text << lines;
}

} // namespace

void AddingSummary::report(Prompts& prompts) const {
    QStringList text;
    if (!failures.isEmpty())
        AddPart(text, failures.text(QStringLiteral("These items could not be added:")));
    if (!renames.isEmpty())
        AddPart(text, QStringList{QStringLiteral("These items were given new names, since one folder of the "
                                                 "container cannot hold names that differ only in letter case:"),
                                  QString()} +
                          renames.text());
    if (const QString left = leftOut.text(); !left.isEmpty())
        AddPart(text, {left});
    if (text.isEmpty())
        return;
    // Any failure turns the whole message into an error. Otherwise it is information.
    if (failures.isEmpty())
        prompts.showInfo(text.join(QLatin1Char('\n')), QStringLiteral("Adding Files"));
    else
        prompts.showError(text.join(QLatin1Char('\n')), QStringLiteral("Error"));
}

TreeAdder::TreeAdder(const CommandContext& ctx, CommandBatch& batch, AddingSummary& summary)
    : m_ctx(ctx), m_batch(batch), m_summary(summary) {}

void TreeAdder::add(const QString& source) {
    switch (const DiskKind kind = DiskKindOf(source)) {
    case DiskKind::File:
        // A chosen file goes straight into the current folder under the command's top-level
        // claims.
        storeFile(source, QFileInfo(source).fileName(), m_ctx.folder, m_top);
        break;
    case DiskKind::Folder:
        addFolder(source);
        break;
    default:
        m_summary.leftOut.count(kind);
    }
}

void TreeAdder::addFolder(const QString& source) {
    const QString folder = QFileInfo(source).absoluteFilePath();
    const QString name = QFileInfo(folder).fileName();
    // Only the disk root has an empty file name. Its entries go straight into the current folder
    // instead of into a new folder.
    if (!name.isEmpty()) {
        addSubfolder(folder, name, m_ctx.folder, m_top);
        return;
    }
    DiskListing listing = ListDiskFolder(folder);
    if (listing.error.isEmpty())
        addEntries(folder, std::move(listing), m_ctx.folder, m_top);
    else
        fail(folder, listing.error);
}

void TreeAdder::addSubfolder(const QString& source, const QString& name, const QString& parent, NameClaims& claims) {
    const auto item = itemPath(source, name, false, parent, claims);
    if (!item)
        return;
    // The listing is read before the container folder is made, so an unreadable disk folder leaves
    // no empty folder behind.
    DiskListing listing = ListDiskFolder(source);
    if (!listing.error.isEmpty())
        return fail(source, listing.error);
    QString folder = *item;
    // EnsureFolder may switch `folder` to the spelling already stored, and the children then go
    // under it.
    if (const StoreResult r = EnsureFolder(folder, m_ctx.container); !r.ok())
        return fail(source, r.message);
    m_batch.itemDone(source);
    // Names clash only within one container folder, so each folder starts with fresh claims.
    NameClaims inside;
    addEntries(source, std::move(listing), folder, inside);
}

void TreeAdder::addEntries(const QString& source, DiskListing listing, const QString& folder, NameClaims& claims) {
    for (const DiskEntry& entry : listing.entries) {
        if (entry.kind == DiskKind::File)
            storeFile(DiskChild(source, entry.name), entry.name, folder, claims);
        else if (entry.kind == DiskKind::Unnamable)
            fail(DiskChild(source, entry.name), QStringLiteral("Its name is not valid text, so it cannot be read."));
        else if (entry.kind != DiskKind::Folder)
            m_summary.leftOut.count(entry.kind);
    }
    // Only the subfolders are needed further down.
    std::erase_if(listing.entries, [](const DiskEntry& entry) { return entry.kind != DiskKind::Folder; });
    // Every file of this folder is stored before any subfolder is entered.
    for (const DiskEntry& entry : listing.entries)
        addSubfolder(DiskChild(source, entry.name), entry.name, folder, claims);
}

void TreeAdder::storeFile(const QString& source, const QString& name, const QString& parent, NameClaims& claims) {
    m_ctx.progress.setItem(name);
    // Checked before a name is claimed, so a refused file does not take a name that a later item
    // could use.
    if (PathTooLong(source))
        return fail(source, kPathTooLong);
    const auto item = itemPath(source, name, true, parent, claims);
    if (!item)
        return;
    if (const StoreResult r = MakeFile(*item, source, m_ctx.container, &m_ctx.progress); !r.ok())
        return fail(source, r.message);
    m_batch.itemDone(source);
}

std::optional<QString> TreeAdder::itemPath(const QString& source, const QString& name, bool isFile,
                                           const QString& parent, NameClaims& claims) {
    // Backslashes separate names inside a container, so such a name would land somewhere else.
    if (name.contains(QLatin1Char('\\'))) {
        fail(source, QStringLiteral("A name holding a backslash cannot be stored in a container."));
        return std::nullopt;
    }
    const QString given = claims.claim(name, isFile, parent, m_ctx.container);
    const QString item = parent + QLatin1Char('\\') + given;
    // An exact comparison, so only a numbered name is listed as a rename.
    if (given != name)
        m_summary.renames.add(QStringLiteral("%1 as %2").arg(source, item));
    return item;
}

void TreeAdder::fail(const QString& source, const QString& reason) {
    m_summary.failures.add(source, reason);
    // A failure is also passed to the batch, as an item done with no path.
    m_batch.itemDone(QString());
}
