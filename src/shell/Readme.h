#pragma once

#include <QString>

// The README the About box opens: the one installed with the program in `programFolder` (a build keeps a copy at
// the same place relative to its program). Empty when there is none, so nothing unchecked is ever opened.
QString ReadmePath(const QString& programFolder);
