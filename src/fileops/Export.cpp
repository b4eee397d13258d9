#include "Export.h"

#include "CommandContext.h"
#include "ItemFailures.h"
#include "store/ChildEntry.h"
#include "store/DiskName.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where a child read from a folder's list is filed.
enum class Filing {
    Here,      // under the folder's own path
    Beside,    // under a folder whose list key is the same (a( and aüü share one list): that folder's child
    Elsewhere, // under an unrelated folder: exporting it would write elsewhere, or never end
};

Filing FilingOf(const QString& child, const QString& folder) {
    if (IsChildOf(child, folder))
        return Filing::Here;
    const QString parent = ParentOf(child).value_or(QString());
    return FoldCase(ListKeyOf(parent)) == FoldCase(ListKeyOf(folder)) ? Filing::Beside : Filing::Elsewhere;
}

// Makes the disk folder `path`, or takes the real folder there. A symbolic link in the way is replaced, never
// followed, so that nothing is written outside the chosen folder.
bool MakeDiskFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0777) == 0)
        return true;
    struct stat info {};
    if (errno != EEXIST || ::lstat(name.constData(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
        return true;
    return S_ISLNK(info.st_mode) && ::unlink(name.constData()) == 0 && ::mkdir(name.constData(), 0777) == 0;
}

// One export command's reads of the container. They share one read transaction, which spares each statement a
// transaction of its own (a look at the file and its locks); after a failed read it starts anew, since a page that
// failed its check spoils every later read of the transaction it was read in.
class Exporter {
public:
    Exporter(const QString& container, ProgressView& progress, ItemFailures& failures)
        : m_container(container), m_progress(progress), m_failures(failures) {
        m_reading.emplace(container);
    }

    void exportFolder(const QString& iPath, const QString& iDest) {
        StoreResult error;
        const auto entry = FindChild(ParentOf(iPath).value_or(QString()), iPath, m_container, &error);
        if (!error.ok())
            return fail(iPath, error.message);
        exportItem(iPath, entry ? entry->type : QString(), iDest);
    }

private:
    // ExportFolder with the item's type known from its folder's list.
    void exportItem(const QString& iPath, const QString& type, const QString& iDest) {
        if (type == kFileType) {
            if (const StoreResult r = ExtractFile(iPath, iDest, m_container, Flush::Later, &m_progress); r.damaged())
                fail(iPath, QStringLiteral("%1 is damaged in the container and was not exported.").arg(iPath));
            else if (!r.ok())
                fail(iPath, r.message);
        } else if (const StoreResult refused = RefuseContainersOwn(iDest, m_container); !refused.ok()) {
            m_failures.add(iPath, refused.message);
        } else if (MakeDiskFolder(iDest)) {
            exportChildren(iPath, iDest);
        } else {
            m_failures.add(iPath, QStringLiteral("The folder %1 could not be made.").arg(iDest));
        }
        m_progress.setItem(NameOf(iPath));
        m_progress.betweenSteps();
    }

    void exportChildren(const QString& iPath, const QString& iDest) {
        QStringList paths, types;
        if (const StoreResult r = ListChildren(iPath, paths, types, m_container); !r.ok())
            fail(iPath, r.message);
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const Filing filing = FilingOf(paths[i], iPath);
            const auto target = DiskPathFor(iDest, NameOf(paths[i]));
            if (filing == Filing::Beside)
                continue;
            if (filing == Filing::Elsewhere)
                m_failures.add(paths[i],
                               QStringLiteral("It is listed in another folder's list; the container may be damaged."));
            else if (!target)
                m_failures.add(paths[i], kUnsafeDiskName);
            else
                exportItem(paths[i], types[i], *target);
        }
    }

    // A failed read: noted, and the reads go on in a new transaction.
    void fail(const QString& item, const QString& reason) {
        m_failures.add(item, reason);
        m_reading.reset();
        m_reading.emplace(m_container);
    }

    QString m_container;
    ProgressView& m_progress;
    ItemFailures& m_failures;
    std::optional<Batch> m_reading;
};

} // namespace

void ExportFolder(const QString& iPath, const QString& iDest, const QString& DBaseAddress, ProgressView& progress,
                  ItemFailures& failures) {
    Exporter(DBaseAddress, progress, failures).exportFolder(iPath, iDest);
}

bool FlushFileSystem(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::syncfs(fd) == 0;
    ::close(fd);
    return flushed;
}

void ExportItems(const CommandContext& ctx, const QStringList& items, const QString& destination) {
    ctx.progress.open(QStringLiteral("Exporting Files ..."));
    ItemFailures failures;
    {
        Exporter exporter(ctx.container, ctx.progress, failures);
        for (const QString& item : items) {
            if (const auto target = DiskPathFor(destination, NameOf(item)))
                exporter.exportFolder(item, *target);
            else
                failures.add(item, kUnsafeDiskName);
        }
    }
    if (!FlushFileSystem(destination))
        failures.add(destination, QStringLiteral("The disk did not confirm that the exported files were written."));
    ctx.progress.close();
    failures.report(ctx.prompts, QStringLiteral("These items could not be exported:"));
}

void Export(const CommandContext& ctx, const QStringList& selected) {
    if (ctx.container.isEmpty())
        return;
    const QString destination = ctx.prompts.browseForFolder(QStringLiteral("Select Export Destinition :"));
    if (destination.isEmpty())
        return;
    QStringList items;
    for (const QString& name : selected)
        items << ctx.folder + QLatin1Char('\\') + name;
    ExportItems(ctx, items, destination);
}
