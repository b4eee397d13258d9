#pragma once

#include "store/ChildEntry.h"

#include <QDialog>
#include <vector>

class QLabel;
class QTreeView;
class FoundModel;

// Edit > Find's results: each item found, with the folder it is in, in the order found. Opening one (double-click or
// Enter) hands its path on; the window stays open beside the main window for the next.
class FindWindow : public QDialog {
    Q_OBJECT
public:
    explicit FindWindow(QWidget* parent = nullptr);

    // Shows what a search for `part` found.
    void showFound(const QString& part, std::vector<ChildEntry> found);
    // Forgets the results, as when their container is closed.
    void clear();
    // The path of the item in `row` of the results.
    QString pathAt(int row) const;

    QTreeView* List; // the items: name, folder
    QLabel* Summary; // what was looked for and how many were found

signals:
    // An item was opened: its path in the container.
    void opened(const QString& itemPath);

private:
    FoundModel* m_model;
};
