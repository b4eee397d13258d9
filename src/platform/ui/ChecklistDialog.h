#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QListWidget;

// A question over a list of items that the user ticks, answered Yes or No: several things asked about in one
// dialog instead of a message each. Every item starts checked.
class ChecklistDialog : public QDialog {
    Q_OBJECT
public:
    ChecklistDialog(const QString& text, const QString& title, const QStringList& items, QWidget* parent = nullptr);

    // The positions of the items checked now, in list order.
    QList<int> checkedRows() const;

    QListWidget* List1;
};
