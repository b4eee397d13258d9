#pragma once

#include <QLockFile>
#include <memory>

// Records the program's full path under Orvelle/Update, key "Kistana", in the user's configuration folder.
void WriteStartupValue();

// The lock that keeps a second instance from starting; null when another instance holds it.
std::unique_ptr<QLockFile> TakeSingleInstanceLock();

// Makes the desktop's icon theme reachable, with Adwaita where no desktop session names one.
void PrepareIconTheme();

class Form1;

// Runs the program in `window`: shows it maximized, starts it up with the command-line container once the event
// loop runs, and closes it when the loop ends, which locks the open container and empties the temporary folder.
// SIGTERM, SIGINT and SIGHUP (as at logout) end the loop whatever dialog is open: the dialogs and the commands
// waiting on them end as if cancelled, and a dialog asked for afterwards returns at once. Returns the exit code.
int RunWindow(Form1& window, const QString& commandLineContainer);
