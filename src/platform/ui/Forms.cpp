/*
 * Small helpers for windows laid out in pixels. They find a shown top-level window by its object
 * name, give the Tahoma font with narrow fallbacks, and create buttons at a fixed geometry.
 */
#include "Forms.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

bool IsFormLoaded(const QString& name) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Hidden top-level windows do not count, so a window that still exists but is not shown reads
    // as not loaded.
    return std::any_of(windows.cbegin(), windows.cend(), [&](const QWidget* w) {
        return w->isVisible() && w->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
}

QFont TahomaFont() {
    QFont tahoma(QStringLiteral("Tahoma"));
    // Where Tahoma is missing, a condensed face keeps the labels within the places laid out for it.
    tahoma.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
    tahoma.setPointSizeF(8.25);
    return tahoma;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    // In a dialog, an auto-default button becomes the default when it takes focus, and Enter would
    // then press it. Turning auto-default off prevents that.
    button->setAutoDefault(false);
    return button;
}
