#include "Forms.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

bool IsFormLoaded(const QString& name) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [&](const QWidget* w) {
        return w->isVisible() && w->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
}

QFont TahomaFont() {
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    return tahoma;
}
