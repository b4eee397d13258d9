// new, mkdir, defrag and check: making and keeping containers and their folders.
#include "Invocation.h"
#include "ItemPaths.h"
#include "Passwords.h"
#include "StopSignals.h"
#include "fileops/Folders.h"
#include "fileops/Maintenance.h"
#include "store/Container.h"
#include "store/ContainerCheck.h"
#include "store/Rebuild.h"
#include "store/Secret.h"
#include "store/TreeKeys.h"

#include <QFileInfo>

namespace {

// The password a container gets: line `line` of those given for scripts, or typed twice on the terminal. Nothing
// after a message when there is none to be had or the two differ; `status` says how that ends.
std::optional<QString> NewPassword(Invocation& run, qsizetype line, int& status) {
    // Preset to kFailed, so every return of nothing means failure unless it was set otherwise;
    // only the case with no terminal makes it kUsage.
    status = kFailed;
    if (run.passwords)
        return run.passwords->at(line);
    if (!HasTerminal()) {
        run.terminal.message(QStringLiteral("new: no terminal to ask for the password on; give it with "
                                            "--password-fd or --password-file (an empty line for none)."));
        status = kUsage;
        return std::nullopt;
    }
    std::optional<QString> typed = AskPassword(QStringLiteral("New password (empty for none): "));
    // When asking gives nothing, this gives up without a message of its own.
    if (!typed)
        return std::nullopt;
    std::optional<QString> again = AskPassword(QStringLiteral("Retype: "));
    const bool same = again && *again == *typed;
    if (again)
        Wipe(*again);
    // The typed password is returned unwiped; the caller wipes it once it has been used.
    if (same)
        return typed;
    Wipe(*typed);
    // The mismatch message is shown only when the retype was actually read.
    if (again)
        run.terminal.message(QStringLiteral("Invalid Retype Password."));
    return std::nullopt;
}

// Makes the folder `typed` names; with `parents`, each missing folder on the way too, and an existing folder is no
// error.
StoreResult MakeFolderNamed(const QString& typed, bool parents, const QString& container) {
    const QStringList names = NamesOf(typed);
    // A path with no names, such as "" or "/", names the root.
    if (names.isEmpty())
        return StoreResult::Failure(QStringLiteral("%1: the root exists already.").arg(typed));
    QString folder = kRootName;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString path = folder + QLatin1Char('\\') + names[i];
        StoreResult error;
        const auto held = FindChild(folder, path, container, &error);
        if (!error.ok())
            return error;
        const bool last = i + 1 == names.size();
        // A file on the way always fails; an existing folder fails only as the last name and only
        // without -p.
        if (held && (held->type == kFileType || (last && !parents)))
            return StoreResult::Failure(QStringLiteral("%1: %2 exists already.").arg(typed, ShownPath(held->path)));
        // Without -p, every folder on the way must already exist. For example, "mkdir
        // Docs/New/Sub" fails at New when New is missing.
        if (!held && !last && !parents)
            return StoreResult::Failure(QStringLiteral("%1: no such folder %2.").arg(typed, ShownPath(path)));
        // Names are checked only for folders still to be made, so an existing folder's name is
        // never turned away.
        if (const QString refusal = FolderNameRefusal(names[i]); !held && !refusal.isEmpty())
            return StoreResult::Failure(QStringLiteral("%1: %2").arg(typed, refusal));
        // Also reached for a folder that already exists on the way when -p is given.
        if (StoreResult made = EnsureFolder(path, container); !made.ok())
            return made;
        folder = path;
    }
    return StoreResult::Success();
}

} // namespace

int RunNew(Invocation& run) {
    const QString& path = run.container();
    // An existing file is never replaced, so new cannot overwrite a container.
    if (QFileInfo::exists(path)) {
        run.terminal.message(
            QStringLiteral("%1 exists already; Kistana does not replace it from the command line.").arg(path));
        return kFailed;
    }
    int status = kFailed;
    std::optional<QString> password = NewPassword(run, 0, status);
    if (!password)
        return status;
    StoreResult made = run.session.create(path);
    // An empty password leaves the container made without one.
    if (made.ok() && !password->isEmpty())
        made = run.session.setPassword(*password);
    Wipe(*password);
    if (made.ok())
        return kSucceeded;
    // A container that was to have a password is not left without one.
    run.session.close();
    // The file is removed after the session is closed, so a container that was meant to have a
    // password does not remain.
    QFile::remove(path);
    run.terminal.message(QStringLiteral("%1 could not be made: %2").arg(path, made.message));
    return kFailed;
}

int RunMkdir(Invocation& run) {
    const bool parents = run.options.isSet(QStringLiteral("p"));
    int status = kSucceeded;
    // Each path is made on its own; one failure does not stop the rest, but it makes the exit
    // status 1.
    for (const QString& typed : run.args.mid(1)) {
        if (const StoreResult r = MakeFolderNamed(typed, parents, run.container()); !r.ok()) {
            run.terminal.message(r.message);
            status = kFailed;
        }
    }
    return status;
}

int RunDefrag(Invocation& run) {
    const Settings settings;
    try {
        // The rebuild starts at the root, with default settings rather than the settings file.
        Defragment(run.context(kRootName, settings));
    } catch (const Stopped&) {
        // The container was only read; the copy being built goes.
        DiscardContainer(WorkingCopyPath(run.container()));
        // Rethrown so that Run closes the progress and reports the stop with 128 + N.
        throw;
    }
    return kSucceeded;
}

int RunCheck(Invocation& run) {
    run.progress.open(QStringLiteral("Checking Container ..."));
    const CheckOutcome outcome = CheckContainer(
        run.container(), [&](const ContainerProblem& problem) { run.terminal.print(problem.text()); }, &run.progress);
    run.progress.close();
    if (!outcome.result.ok()) {
        run.terminal.message(
            QStringLiteral("%1 could not be checked: %2").arg(run.container(), outcome.result.message));
        return kFailed;
    }
    run.terminal.print(QStringLiteral("%1 found; %2 checked.")
                           .arg(outcome.problems == 1 ? QStringLiteral("1 problem")
                                                      : QStringLiteral("%1 problems").arg(outcome.problems),
                                outcome.checked()));
    // Any problem found makes the exit status 1, even though the check itself succeeded.
    return outcome.problems == 0 ? kSucceeded : kFailed;
}

int RunPasswd(Invocation& run) {
    int status = kFailed;
    std::optional<QString> password = NewPassword(run, 1, status);
    if (!password)
        return status;
    run.progress.open(QStringLiteral("Setting Password ..."));
    // The progress is given so that a long rebuild under the new key shows its course.
    const StoreResult set = run.session.setPassword(*password, &run.progress);
    Wipe(*password);
    run.progress.close();
    if (set.ok())
        return kSucceeded;
    run.terminal.message(
        QStringLiteral("The password could not be changed; the container keeps its old one: %1").arg(set.message));
    return kFailed;
}
