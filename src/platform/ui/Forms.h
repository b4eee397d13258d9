#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

// Whether one of the program's windows with this object name is open (shown), compared ignoring letter case.
bool IsFormLoaded(const QString& name);

// Tahoma 8.25, the font of the path box and of the small dialogs laid out in pixels (a similar font where the
// desktop has no Tahoma).
QFont TahomaFont();

// A button of a dialog laid out in pixels, named `name`, at `place`. Enter does not press it unless it is made the
// default button.
QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, const QRect& place);
