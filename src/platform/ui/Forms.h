#pragma once

#include <QString>

// Whether one of the program's windows with this object name is open (shown), compared ignoring letter case.
bool IsFormLoaded(const QString& name);
