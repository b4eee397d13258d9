/*
 * Totals the files and stored bytes beneath a container item, and formats a byte count for
 * display. GetSize finds the item in its parent's list. CountItem then adds each file and descends
 * into each folder, calling `counted` after every file.
 */
#include "Properties.h"

#include "store/ChildEntry.h"
#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

namespace {

void CountItem(const ChildEntry& item, const QString& container, SizeTotals& totals,
               const std::function<void(const SizeTotals&)>& counted) {
    if (item.type == kFileType) {
        totals.bytes += GetStoredSize(item.path, container);
        ++totals.files;
        counted(totals);
        return;
    }
    QStringList paths, types;
    ListChildren(item.path, paths, types, container);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // A sibling whose list key collides shares this list, not these children.
        if (IsChildOf(paths[i], item.path))
            CountItem({paths[i], types[i]}, container, totals, counted);
    }
}

} // namespace

void GetSize(const QString& iPath, const QString& container, SizeTotals& totals,
             const std::function<void(const SizeTotals&)>& counted) {
    if (const auto entry = FindChild(ParentOf(iPath).value_or(QString()), iPath, container))
        CountItem(*entry, container, totals, counted);
}

QString SizeText(qint64 bytes) {
    constexpr qint64 kKB = 1024;
    constexpr qint64 kMB = 1024 * 1024;
    const bool inKB = bytes < kMB;
    // Integer division cuts the decimal. 1,572,864 bytes are 15 tenths of a MB, "1.5 MB"; 921
    // bytes are 8 tenths of a KB, ".8 KB".
    const qint64 tenths = bytes * 10 / (inKB ? kKB : kMB);
    const qint64 whole = tenths / 10;
    const qint64 tenth = tenths % 10;
    // A zero whole part is dropped when a tenth follows, and kept as "0" only when both are zero.
    QString text = whole > 0 || tenth == 0 ? QString::number(whole) : QString();
    if (tenth > 0)
        text += QLatin1Char('.') + QString::number(tenth);
    return text + (inKB ? QStringLiteral(" KB") : QStringLiteral(" MB"));
}
