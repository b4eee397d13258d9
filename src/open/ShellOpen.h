#pragma once

#include <QString>

class Desktop;

// Asks the desktop to open `path` (a file or a link) with the program it associates. True once the desktop
// has taken the request; the program that opens it is not waited for.
bool ShellOpen(Desktop& desktop, const QString& path);
