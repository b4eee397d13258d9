/*
 * Runs three maintenance commands on the open container, and each does nothing when no container
 * is open. Defragment and Format hand the container to store routines and report a failure as
 * leaving it unchanged. Check turns each problem the checker reports into a capped summary line,
 * then ends with a single message.
 */
#include "Maintenance.h"

#include "CommandContext.h"
#include "ItemFailures.h"
#include "store/ContainerCheck.h"
#include "store/Rebuild.h"

#include <QFileInfo>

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
    // Closed before the result is looked at, so the window closes on failure as well as on
    // success.
    ctx.progress.close();
    if (!result.ok())
        ReportUnchanged(ctx, result, QStringLiteral("Defragment"));
}

bool Format(const CommandContext& ctx) {
    const QString title = QStringLiteral("Format");
    // An empty container or a No answer returns false before anything is touched.
    if (ctx.container.isEmpty() || !ctx.prompts.askYesNo(QStringLiteral("Are you sure?"), title))
        return false;
    const StoreResult result = FormatContainer(ctx.container);
    if (!result.ok())
        ReportUnchanged(ctx, result, title);
    return result.ok();
}

void Check(const CommandContext& ctx) {
    if (ctx.container.isEmpty())
        return;
    const QString title = QStringLiteral("Check Container");
    const QString name = QFileInfo(ctx.container).fileName();
    ctx.progress.open(QStringLiteral("Checking Container ..."));
    SummaryLines lines;
    const CheckOutcome outcome = CheckContainer(
        ctx.container, [&](const ContainerProblem& problem) { lines.add(problem.text()); }, &ctx.progress);
    ctx.progress.close();
    // A check that could not run is reported apart from one that ran and found nothing or found
    // problems.
    if (!outcome.result.ok())
        ctx.prompts.showError(QStringLiteral("%1 could not be checked: %2").arg(name, outcome.result.message), title);
    else if (lines.isEmpty())
        ctx.prompts.showInfo(QStringLiteral("%1 is sound: %2 checked.").arg(name, outcome.checked()), title);
    else
        ctx.prompts.showError(
            (QStringList{QStringLiteral("Problems found in %1 (%2):").arg(name).arg(lines.count()), QString()} +
             lines.text())
                .join(QLatin1Char('\n')),
            title);
}
