/*
 * Turns a kistana-cli command line into the run of one command. A static table describes each
 * command: its usage, help, options, how many arguments it takes, whether it opens the container
 * first, and the function that does its work. RunCli handles program-wide help and version, finds
 * the command by its first argument, and parses the rest with the shared options plus the
 * command's own. It reads any scripted password lines, then builds an Invocation around a
 * Terminal, prompts, progress and a ContainerSession. Run opens the container and proves its
 * password when the command asks for it, runs the command, wipes the password lines and locks the
 * container again, whatever happened.
 */
#include "Cli.h"

#include "Invocation.h"
#include "Passwords.h"
#include "StopSignals.h"
#include "store/Database.h"
#include "store/Secret.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <vector>

namespace {

// One command of the program.
struct CliCommand {
    // Matched exactly, letter case included, by FindCommand, so "LS" is no command.
    const char* name;
    const char* arguments;                   // what follows the name in its usage line
    const char* summary;                     // one line for the program's help
    const char* help;                        // the rest of the command's help
    std::vector<QCommandLineOption> options; // besides --help and the password options
    // For example, find takes CONTAINER PATTERN, so 2; checked in RunCli before anything is
    // opened.
    int fewest;                              // positional arguments, the container's file included
    // Only checked when it is 0 or more; add, get, mkdir, rm, cp and mv take any number of items.
    int most;                                // -1: no limit
    // False only for new, whose file must not exist yet; Run then skips OpenContainer and runs the
    // command on a session that nothing opened.
    bool opens;                              // opens the container and proves its password first
    // Called only when OpenContainer succeeded or was not needed; its result becomes the exit
    // status unless locking, output, a stop signal or a shown error changes it.
    int (*run)(Invocation&);
};

// These names serve both to register the options with the parser and to ask whether they were set,
// so the two cannot drift apart.
const QString kHelp = QStringLiteral("help");
const QString kPasswordFd = QStringLiteral("password-fd");
const QString kPasswordFile = QStringLiteral("password-file");

// The table is a function-local static, built once on the first call; its order is the order of
// the program's help.
const std::vector<CliCommand>& Commands() {
    // Used by add's entry; because the static is initialised only once, only the first call's copy
    // ends up in the table. get builds its own --to so that its help shows DISK-FOLDER.
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("where to"), QStringLiteral("PATH"));
    static const std::vector<CliCommand> commands = {
        {"ls",
         "[-l] CONTAINER [PATH]",
         "list a folder's entries in stored order",
         "Lists the entries of the folder PATH (the root when left out), in the order they were stored.\n"
         "  -l  adds the type and the size in bytes of each entry\n",
         {QCommandLineOption(QStringLiteral("l"), QStringLiteral("long"))},
         1,
         2,
         true,
         RunLs},
        {"tree",
         "CONTAINER [PATH]",
         "show a folder and everything beneath it",
         "Shows the folder PATH (the root when left out) and everything beneath it; folders end in \"/\".\n",
         {},
         1,
         2,
         true,
         RunTree},
        {"find",
         "CONTAINER PATTERN",
         "list the items whose names match a pattern",
         "Lists the path of every item of the container whose name matches PATTERN, ignoring letter case.\n"
         "PATTERN is a glob: * stands for any text, ? for one character, [abc] for one of a, b, c.\n"
         "Quote it, so the shell leaves it alone: kistana-cli find home.kst '*.jpg'\n",
         {},
         2,
         2,
         true,
         RunFind},
        {"cat",
         "CONTAINER FILE",
         "write a file's content to standard output",
         "Writes the content of FILE to standard output, piece by piece, for pipes. A damaged content is an\n"
         "error; no byte of a damaged piece is written.\n",
         {},
         2,
         2,
         true,
         RunCat},
        {"add",
         "CONTAINER DISK-PATH... [--to PATH]",
         "store disk files and folder trees",
         "Stores the disk files and folders DISK-PATH, each folder with everything beneath it, in the folder PATH\n"
         "of the container (the root when left out), as the window's Import and drop do: a file the folder\n"
         "holds already gets the new content; names that differ only in letter case get new names; hidden\n"
         "items, links to folders, pipes and devices inside folders are left out. A summary says what was\n"
         "renamed, left out or could not be added.\n",
         {to},
         2,
         -1,
         true,
         RunAdd},
        {"get",
         "CONTAINER PATH... --to DISK-FOLDER",
         "write items to a disk folder",
         "Writes the items PATH, each folder with everything beneath it, into DISK-FOLDER (made when missing),\n"
         "as the window's Export does: files there of the same name are replaced. The root stands for all it\n"
         "holds.\n",
         {QCommandLineOption(QStringLiteral("to"), QStringLiteral("where to"), QStringLiteral("DISK-FOLDER"))},
         2,
         -1,
         true,
         RunGet},
        {"mkdir",
         "[-p] CONTAINER PATH...",
         "make folders",
         "Makes the folders PATH. Their parent folders must exist and they must not.\n"
         "  -p  makes missing parent folders too, and lets a folder that exists be\n",
         {QCommandLineOption(QStringLiteral("p"), QStringLiteral("parents"))},
         2,
         -1,
         true,
         RunMkdir},
        {"rm",
         "CONTAINER PATH...",
         "delete items",
         "Deletes the items PATH, each folder with everything beneath it, without asking. Each item goes whole\n"
         "or not at all.\n",
         {},
         2,
         -1,
         true,
         RunRm},
        {"cp",
         "CONTAINER PATH... FOLDER",
         "copy items into a folder",
         "Copies the items PATH, each folder with everything beneath it, into the folder FOLDER, as the window's\n"
         "Copy and Paste do: a copy into its own folder is named \"a - Copy.txt\"; an item of the same name in\n"
         "FOLDER is left as it is, and the item is counted as failed (there is no one to ask).\n",
         {},
         3,
         -1,
         true,
         RunCp},
        {"mv",
         "CONTAINER PATH... FOLDER | mv CONTAINER PATH NEW-PATH",
         "move items, or rename one",
         "Moves the items PATH into the folder FOLDER, as the window's Cut and Paste do (an item of the same name\n"
         "there is left as it is, and the item is counted as failed). When the last argument names no item, the\n"
         "one item PATH is renamed to it, in its own folder: mv home.kst Docs/a.txt Docs/b.txt.\n",
         {},
         3,
         -1,
         true,
         RunMv},
        {"new",
         "CONTAINER",
         "make a new, empty container",
         "Makes a new, empty container in the file CONTAINER, which must not exist. Its password is asked twice\n"
         "on the terminal, or read from the first line given with --password-fd or --password-file; an empty\n"
         "password makes a container without one.\n",
         {},
         1,
         1,
         false,
         RunNew},
        {"passwd",
         "CONTAINER",
         "change the container's password",
         "Asks the password of CONTAINER, then the new one twice, on the terminal; with --password-fd or\n"
         "--password-file the first line is the password and the next line the new one (empty for none). The\n"
         "container is rebuilt under its new key; on any failure it keeps its old password.\n",
         {},
         1,
         1,
         true,
         RunPasswd},
        {"defrag",
         "CONTAINER",
         "rebuild the container to give back unused space",
         "Rebuilds the container to give back the space of deleted and replaced contents. The copy is\n"
         "compared with the container before it takes its place; on any failure the container stays as it was.\n",
         {},
         1,
         1,
         true,
         RunDefrag},
        {"check",
         "CONTAINER",
         "check the container for damage; changes nothing",
         "Checks the container without changing it: SQLite's own integrity check of the whole file, then\n"
         "Kistana's: every listed file has its content, every content's pieces are numbered and sized as they\n"
         "should be, every folder entry sits in its folder's list and every folder holding items in its\n"
         "parent's, and no content or piece is orphaned. Prints each problem with its path, then a summary;\n"
         "the exit status is 1 when it found any.\n",
         {},
         1,
         1,
         true,
         RunCheck},
    };
    // Returns the static itself, so the pointers FindCommand hands out stay valid for the whole
    // run.
    return commands;
}

// A linear search over the table; gives nullptr for an unknown name, which RunCli turns into a
// usage error.
const CliCommand* FindCommand(const QString& name) {
    for (const CliCommand& command : Commands())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// Writes UTF-8 to standard output as it is; the caller's text brings its own line ends.
void Print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

// For example "kistana-cli ls [-l] CONTAINER [PATH]"; used by both the command's help and its
// usage errors.
QString UsageLine(const CliCommand& command) {
    return QStringLiteral("kistana-cli %1 %2").arg(QLatin1String(command.name), QLatin1String(command.arguments));
}

// Appended both to the program's help and to each command's help, so the password and path rules
// read the same in both.
const char* const kCommonHelp =
    "Options of every command that opens or makes a container:\n"
    "  --password-fd N       read the password from the first line of file descriptor N\n"
    "  --password-file FILE  read the password from the first line of FILE\n"
    "  -h, --help            show the help of the command\n"
    "An empty first line means no password. Without these options the password is asked on the terminal,\n"
    "and only when the container has one. Passwords are never taken from the command line.\n"
    "\n"
    "Paths inside a container are written with \"/\" or \"\\\" and start at its root: Docs/a.txt names the\n"
    "item Kistana\\Docs\\a.txt; a leading \"Kistana\" may be written too. Letter case does not matter.\n"
    "\"--\" ends the options. A container open in Kistana or in another kistana-cli is refused; the one\n"
    "in use is locked again when the command ends, also when it is stopped with Ctrl+C.\n";

QString ProgramHelp() {
    QString text = QStringLiteral("Usage: kistana-cli COMMAND [OPTIONS] CONTAINER [ARGUMENTS]\n"
                                  "       kistana-cli --help | --version\n\n"
                                  "Works on a Kistana container (.kst) from a terminal or a script.\n\n"
                                  "Commands:\n");
    // The field width -7 pads each name on the right to 7 characters, so "ls" becomes "ls" plus
    // five spaces and the summaries line up; the longest names (6 letters) still get a gap.
    for (const CliCommand& command : Commands())
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(command.name), -7).arg(QLatin1String(command.summary));
    // kCommonHelp fills %1 here, between the command list and the exit statuses.
    return text + QStringLiteral("\n%1\n"
                                 "Exit status: 0 when all went well, 1 when something or some of the items failed,\n"
                                 "2 for a wrong command line; 128 + N when stopped by signal N.\n"
                                 "\"kistana-cli COMMAND --help\" shows the help of a command.\n")
                      .arg(QLatin1String(kCommonHelp));
}

// The command's help text ends in a newline, so the "\n" before %3 leaves a blank line before the
// common part.
QString CommandHelp(const CliCommand& command) {
    return QStringLiteral("Usage: %1\n\n%2\n%3")
        .arg(UsageLine(command), QLatin1String(command.help), QLatin1String(kCommonHelp));
}

// Every usage error goes to standard error and gives kUsage (2), so callers return its result
// directly. Without a command it points to the program's help instead of a command's.
int UsageError(const QString& text, const CliCommand* command) {
    std::fprintf(stderr, "kistana-cli: %s\n", text.toUtf8().constData());
    if (command)
        std::fprintf(stderr, "Usage: %s\nTry \"kistana-cli %s --help\".\n", UsageLine(*command).toUtf8().constData(),
                     command->name);
    else
        std::fputs("Try \"kistana-cli --help\".\n", stderr);
    return kUsage;
}

// How many password lines a command reads: passwd the old password, then the new one.
int LinesOf(const CliCommand& command) {
    // Compared by name: passwd reads the current password and then the new one, and every other
    // command reads one line.
    return QLatin1String(command.name) == QLatin1String("passwd") ? 2 : 1;
}

// The lines given with --password-fd or --password-file, when one was given. A message and kUsage or kFailed in
// `status` when they cannot be had.
std::optional<QStringList> GivenPasswords(const QCommandLineParser& parser, const CliCommand& command, int& status) {
    QString error;
    std::optional<QStringList> lines;
    if (parser.isSet(kPasswordFd)) {
        bool number = false;
        const int fd = parser.value(kPasswordFd).toInt(&number);
        // toInt fails on "abc" or "3x" and "-1" is turned away, while 0 (standard input) is
        // accepted.
        if (!number || fd < 0) {
            status = UsageError(QStringLiteral("--password-fd needs the number of an open file descriptor."), &command);
            return std::nullopt;
        }
        lines = ReadPasswordLines(fd, LinesOf(command), error);
    } else if (parser.isSet(kPasswordFile)) {
        lines = ReadPasswordFile(parser.value(kPasswordFile), LinesOf(command), error);
    } else {
        status = kSucceeded;
        return std::nullopt;
    }
    // A read that failed with an empty error text prints nothing here, yet still gives kFailed.
    status = lines ? kSucceeded : kFailed;
    if (!lines && !error.isEmpty())
        std::fprintf(stderr, "kistana-cli: the password could not be read: %s\n", error.toUtf8().constData());
    return lines;
}

// Opens the container of `run` and proves its password; a message and the exit status when that fails.
int OpenContainer(Invocation& run) {
    const QString& path = run.container();
    const ContainerOpening opening = run.session.open(path);
    if (!opening.opened()) {
        run.terminal.message(opening.refusal(path));
        return kFailed;
    }
    run.progress.setContainer(path);
    StopIfAsked();
    // When the session already counts the password as proven, nothing is asked for and any given
    // lines stay unused.
    if (run.session.passwordProven())
        return kSucceeded;
    std::optional<QString> password;
    // Given lines come before the terminal; their first line is the current password, and for
    // passwd the second one is left for NewPassword.
    if (run.passwords)
        password = run.passwords->first();
    else if (HasTerminal())
        password = AskPassword(QStringLiteral("Password for %1: ").arg(QFileInfo(path).fileName()));
    else
        return UsageError(QStringLiteral("%1 has a password and there is no terminal to ask for it on; give it with "
                                         "--password-fd or --password-file.")
                              .arg(path),
                          nullptr);
    StopIfAsked();
    // No password at all, for example when asking gave nothing, counts as not proven and ends in
    // "Incorrect Password.".
    const bool proven = password && run.session.prove(*password);
    // Only this copy is wiped here; the given lines themselves are wiped by Run.
    if (password)
        Wipe(*password);
    if (proven)
        return kSucceeded;
    run.terminal.message(QStringLiteral("Incorrect Password."));
    return kFailed;
}

// Runs the command, then locks the container whatever happened.
int Run(Invocation& run, const CliCommand& command) {
    int status = kSucceeded;
    try {
        // A command whose open failed is not run; the failure's status is kept.
        status = command.opens ? OpenContainer(run) : kSucceeded;
        if (status == kSucceeded)
            status = command.run(run);
        // Checks for a stop once more, so a signal that came as the command ended is still handled
        // below.
        StopIfAsked();
    } catch (const Stopped&) {
        // After a stop the status keeps whatever it held; the signal check below decides the exit
        // status anyway.
        run.progress.close();
    }
    // Done on every path, success, failure or stop, before the container is locked.
    if (run.passwords)
        for (QString& line : *run.passwords)
            Wipe(line);
    // The session is closed even when opening failed or the command never opened it; failing to
    // lock again turns any status into kFailed.
    if (const StoreResult locked = run.session.close(); !locked.ok()) {
        run.terminal.message(QStringLiteral("%1 could not be locked again: %2").arg(run.container(), locked.message));
        status = kFailed;
    }
    // Output that could not be finished turns success into failure; an earlier failure or usage
    // status is kept as it is.
    if (!run.terminal.finishOutput() && status == kSucceeded)
        status = kFailed;
    // A stop outranks every other status: Ctrl+C sends SIGINT, signal 2, so the exit status is
    // 130.
    if (StopSignal() != 0) {
        // A stop rolls back the open batch (TerminalProgress), so items stored since its last commit go too.
        run.terminal.message(QStringLiteral("Stopped; the container is locked again. The work in hand was undone; "
                                            "what was saved before it is kept."));
        return 128 + StopSignal();
    }
    // A command that reports success while the core showed an error through the prompts still ends
    // with 1.
    return status == kSucceeded && run.prompts.errorShown() ? kFailed : status;
}

} // namespace

int RunCli(const QStringList& arguments) {
    // Installed first, so a signal during the reading of passwords is also noticed.
    CatchStopSignals();
    // The settings file lies where the window keeps it.
    QCoreApplication::setApplicationName(QStringLiteral("Kistana"));
    // An empty command line is a usage error, not help.
    if (arguments.isEmpty())
        return UsageError(QStringLiteral("no command given."), nullptr);
    const QString& first = arguments.first();
    // These are recognised only as the first argument; "ls --help" reaches the parser and is
    // handled there.
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        Print(ProgramHelp());
        return kSucceeded;
    }
    if (first == QLatin1String("--version")) {
        Print(QStringLiteral("kistana-cli %1\n").arg(QLatin1String(KISTANA_VERSION)));
        return kSucceeded;
    }
    const CliCommand* command = FindCommand(first);
    if (!command)
        return UsageError(QStringLiteral("%1: no such command.").arg(first), nullptr);

    // A fresh parser for each run knows only the shared options and this command's own, so another
    // command's option is a parse error.
    QCommandLineParser parser;
    parser.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("help")});
    parser.addOption({kPasswordFd, QStringLiteral("password descriptor"), QStringLiteral("N")});
    parser.addOption({kPasswordFile, QStringLiteral("password file"), QStringLiteral("FILE")});
    for (const QCommandLineOption& option : command->options)
        parser.addOption(option);
    // QCommandLineParser expects the program's name first, so a placeholder takes the command
    // name's place: ["ls","-l","home.kst"] is parsed as ["kistana-cli","-l","home.kst"].
    if (!parser.parse(QStringList{QStringLiteral("kistana-cli")} + arguments.mid(1)))
        return UsageError(parser.errorText(), command);
    // Checked before the argument count, so "kistana-cli find --help" works without a container.
    if (parser.isSet(kHelp)) {
        Print(CommandHelp(*command));
        return kSucceeded;
    }
    const QStringList args = parser.positionalArguments();
    // For example "find home.kst" gives 1, below find's 2, and ends with exit 2.
    if (args.size() < command->fewest || (command->most >= 0 && args.size() > command->most))
        return UsageError(QStringLiteral("%1 arguments is not what %2 takes.").arg(args.size()).arg(first), command);
    if (parser.isSet(kPasswordFd) && parser.isSet(kPasswordFile))
        return UsageError(QStringLiteral("give the password one way, not two."), command);

    int status = kSucceeded;
    // Password lines are read before anything is opened; a stop signal during the read is reported
    // as 128 + N, not as the read's own status.
    std::optional<QStringList> passwords = GivenPasswords(parser, *command, status);
    if (status != kSucceeded)
        return StopSignal() != 0 ? 128 + StopSignal() : status;
    // These live on RunCli's stack and the Invocation holds references to them, so they outlast
    // Run; the password lines are moved into the Invocation.
    Terminal terminal;
    TerminalPrompts prompts(terminal);
    TerminalProgress progress(terminal);
    ContainerSession session;
    Invocation run{parser, args, std::move(passwords), terminal, prompts, progress, session};
    return Run(run, *command);
}
