#pragma once

#include "Terminal.h"
#include "fileops/CommandContext.h"
#include "store/ContainerSession.h"

#include <QCommandLineParser>
#include <QStringList>
#include <optional>

// Exit statuses: 0 only on full success; 1 when something, or some of the items, failed; 2 for a wrong command line.
// A stop signal ends the program with 128 + the signal's number, as a shell reports a signal.
enum ExitStatus { kSucceeded = 0, kFailed = 1, kUsage = 2 };

// A command being run: what the command line gave it, and what it works with.
struct Invocation {
    const QCommandLineParser& options;
    QStringList args;                     // the positional arguments, the container's file first
    std::optional<QStringList> passwords; // the lines of --password-fd or --password-file, when one was given
    Terminal& terminal;
    TerminalPrompts& prompts;
    TerminalProgress& progress;
    ContainerSession& session;

    const QString& container() const { return args.first(); }
    // What a command of the core works on: the open container and its folder `folder`.
    CommandContext context(const QString& folder, const Settings& settings) const {
        return {session.path(), folder, prompts, progress, settings};
    }
};

// The commands' work, each after the container was opened and its password proven (but `new`). Each gives its exit
// status; an error message the core shows makes it 1 as well.
int RunLs(Invocation& run);
int RunTree(Invocation& run);
int RunFind(Invocation& run);
int RunCat(Invocation& run);
int RunAdd(Invocation& run);
int RunGet(Invocation& run);
int RunMkdir(Invocation& run);
int RunRm(Invocation& run);
int RunCp(Invocation& run);
int RunMv(Invocation& run);
int RunNew(Invocation& run);
int RunPasswd(Invocation& run);
int RunDefrag(Invocation& run);
int RunCheck(Invocation& run);
