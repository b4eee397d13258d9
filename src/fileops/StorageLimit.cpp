/*
 * Weighs the container file against the MaxStorage setting before anything is added.
 */
#include "StorageLimit.h"

#include "CommandContext.h"

#include <QFileInfo>

namespace {
constexpr qint64 kMegabyte = 1'048'576;
} // namespace

bool StorageLimitReached(const QString& container, int maxStorage) {
    // A 10.9 MB file counts as 10 and passes a limit of 10. A limit of 0 or below never stops
    // anything.
    return maxStorage > 0 && QFileInfo(container).size() / kMegabyte > maxStorage;
}

bool CheckStorageLimit(const CommandContext& ctx) {
    if (!StorageLimitReached(ctx.container, ctx.settings.MaxStorage))
        return true;
    ctx.prompts.showError(QStringLiteral("There is no more free space."), QStringLiteral("Error"));
    return false;
}
