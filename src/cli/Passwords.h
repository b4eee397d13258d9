#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Passwords come from the terminal, or for scripts from a file descriptor or a file, one a line. They are never
// taken from the command line or the environment, where other users and logs could read them, and never printed.

// Reads the first `count` lines of the descriptor `fd` (without their line ends) and no further. A missing line reads
// as empty. Nothing when the descriptor cannot be read or a stop signal came; `error` then says why (empty for a stop).
std::optional<QStringList> ReadPasswordLines(int fd, int count, QString& error);

// The same from the file at `path`.
std::optional<QStringList> ReadPasswordFile(const QString& path, int count, QString& error);

// Whether a terminal is there to ask on.
bool HasTerminal();

// Asks `prompt` on the terminal and reads the answer without showing it. Nothing when there is no terminal or a stop
// signal came while waiting; the terminal shows typed characters again afterwards either way.
std::optional<QString> AskPassword(const QString& prompt);
