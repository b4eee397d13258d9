#pragma once

#include <QLockFile>
#include <memory>

// Records the program's full path under Orvelle/Update, key "Kistana", in the user's configuration folder.
void WriteStartupValue();

// The lock that keeps a second instance from starting; null when another instance holds it.
std::unique_ptr<QLockFile> TakeSingleInstanceLock();

// Makes the desktop's icon theme reachable, with Adwaita where no desktop session names one.
void PrepareIconTheme();

class QWidget;

// Closes `window` (so its shutdown runs: the container is locked, the temporary folder emptied) when the
// program is asked to end by SIGTERM, SIGINT or SIGHUP, as at logout.
void CloseOnTermination(QWidget* window);
