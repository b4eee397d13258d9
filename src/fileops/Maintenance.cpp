#include "Maintenance.h"

#include "CommandContext.h"
#include "store/Rebuild.h"

namespace {

// Says that the command failed and that the container is untouched.
void ReportUnchanged(const CommandContext& ctx, const StoreResult& result, const QString& title) {
    ctx.prompts.showError(QStringLiteral("The container was left as it was.\n%1").arg(result.message), title);
}

} // namespace

void Defragment(const CommandContext& ctx) {
    if (ctx.container.isEmpty())
        return;
    ctx.progress.open(QStringLiteral("Defragmenting Files..."));
    const StoreResult result = DefragmentContainer(ctx.container, &ctx.progress);
    ctx.progress.close();
    if (!result.ok())
        ReportUnchanged(ctx, result, QStringLiteral("Defragment"));
}

bool Format(const CommandContext& ctx) {
    const QString title = QStringLiteral("Format");
    if (ctx.container.isEmpty() || !ctx.prompts.askYesNo(QStringLiteral("Are you sure?"), title))
        return false;
    const StoreResult result = FormatContainer(ctx.container);
    if (!result.ok())
        ReportUnchanged(ctx, result, title);
    return result.ok();
}
