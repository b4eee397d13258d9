#pragma once

#include <QLockFile>
#include <memory>

// Records the program's full path under Orvelle/Update, key "Kistana", in the user's configuration folder.
void WriteStartupValue();

// The lock that keeps a second instance from starting; null when another instance holds it.
std::unique_ptr<QLockFile> TakeSingleInstanceLock();

// Makes the desktop's icon theme reachable, with Adwaita where no desktop session names one.
void PrepareIconTheme();
