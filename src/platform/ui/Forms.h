#pragma once

#include <QFont>
#include <QString>

// Whether one of the program's windows with this object name is open (shown), compared ignoring letter case.
bool IsFormLoaded(const QString& name);

// Tahoma 8.25, the font of the path box and of the small dialogs laid out in pixels (a similar font where the
// desktop has no Tahoma).
QFont TahomaFont();
