/*
 * Shows a search's results as a two-column table of name and containing folder, backed by a model
 * that holds the found entries. showFound replaces the whole list in one model reset, writes a
 * summary in singular or plural wording, and makes the first row current. Activating a row emits
 * opened with that row's path, and clear empties both the model and the summary.
 */
#include "FindWindow.h"

#include "store/TreeKeys.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

// The items found, as rows of name and folder; a model over the list, so a search that finds a million items shows
// at once.
class FoundModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A reset rather than row insertions: views drop their state and ask rowCount again, so
    // replacing any number of items sends one notification.
    void setItems(std::vector<ChildEntry> items) {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }
    // Throws std::out_of_range for a row outside the list, since at() checks bounds.
    const QString& pathAt(int row) const { return m_items.at(size_t(row)).path; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const QString& path = pathAt(index.row());
        // Display and tooltip show the same text, and a path with no parent shows an empty folder
        // column.
        return index.column() == 0 ? NameOf(path) : ParentOf(path).value_or(QString());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Name") : QStringLiteral("In Folder");
    }

private:
    std::vector<ChildEntry> m_items;
};

FindWindow::FindWindow(QWidget* parent) : QDialog(parent), m_model(new FoundModel(this)) {
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(QStringLiteral("Find"));
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    List = new QTreeView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(m_model);
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setAllColumnsShowFocus(true);
    List->header()->resizeSection(0, 220);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(List);
    resize(560, 360);
    // Enter and a double-click both activate an item.
    connect(List, &QTreeView::activated, this, [this](const QModelIndex& index) { emit opened(pathAt(index.row())); });
}

void FindWindow::showFound(const QString& part, std::vector<ChildEntry> found) {
    const size_t count = found.size();
    m_model->setItems(std::move(found));
    // Example: a count of 1 gives the singular sentence, while 0 or 3 use the plural form with the
    // number.
    Summary->setText(count == 1 ? QStringLiteral("1 item found for \"%1\".").arg(part)
                                : QStringLiteral("%1 items found for \"%2\".").arg(count).arg(part));
    // An empty result sets no current row, because index(0, 0) would then be invalid.
    if (count > 0)
        List->setCurrentIndex(m_model->index(0, 0));
}

void FindWindow::clear() {
    m_model->setItems({});
    Summary->clear();
}

QString FindWindow::pathAt(int row) const {
    return m_model->pathAt(row);
}
