#include "FileList.h"

#include "platform/ui/ImageList.h"
#include "shell/ui/FolderModel.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// The local files a drag carries, in its order; remote addresses are left out.
QStringList LocalPaths(const QMimeData* data) {
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

// Gives every item the whole cell of the grid, so a name wraps onto two lines across the cell's width before
// it is cut short, whatever the first item's name (which sizes all items of a uniform list).
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return m_view->gridSize(); }

private:
    QListView* m_view;
};
} // namespace

FileList::FileList(const ImageList& pictures, QWidget* parent)
    : QListView(parent), m_model(new FolderModel(pictures, this)) {
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setWordWrap(true);
    // One size for all items keeps laying out a large folder linear and cheap.
    setUniformItemSizes(true);
    setIconSide(pictures.side());
    setItemDelegate(new CellDelegate(this));
    setSpacing(0);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(m_model, &FolderModel::labelEdited, this, &FileList::AfterLabelEdit, Qt::QueuedConnection);
    connect(this, &QListView::doubleClicked, this, &FileList::DblClick);
    setDragDropMode(QAbstractItemView::DropOnly);
    viewport()->setAcceptDrops(true);
}

void FileList::setEmptyHint(const QString& hint) {
    m_emptyHint = hint;
    viewport()->update();
}

void FileList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (m_emptyHint.isEmpty() || m_model->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    constexpr int kMargin = 16;
    painter.drawText(viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                     Qt::AlignCenter | Qt::TextWordWrap, m_emptyHint);
}

void FileList::setItems(std::vector<FolderItem> items) {
    m_model->setItems(std::move(items));
}

void FileList::setIconSide(int side) {
    setIconSize(QSize(side, side));
    // Room for the picture and two lines of text under it; longer names are cut short with an ellipsis.
    const int lines = 2 * fontMetrics().lineSpacing();
    setGridSize(QSize(side + 64, side + lines + 16));
}

void FileList::setThumbnail(int row, const QImage& thumbnail) {
    m_model->setThumbnail(row, thumbnail);
}

void FileList::keepThumbnails(int first, int last) {
    m_model->keepThumbnails(first, last);
}

std::pair<int, int> FileList::shownRows() const {
    const QSize cell = gridSize();
    const int columns = qMax(1, viewport()->width() / cell.width());
    const int firstLine = verticalOffset() / cell.height();
    // A line cut at the top and one at the bottom are partly shown.
    const int lines = viewport()->height() / cell.height() + 2;
    const int first = qMin(firstLine * columns, count());
    return {first, qMin(first + lines * columns, count()) - 1};
}

void FileList::clear() {
    m_model->clear();
}

int FileList::count() const {
    return m_model->rowCount();
}

QString FileList::text(int row) const {
    return m_model->item(row).text;
}

void FileList::setGhosted(int row, bool ghosted) {
    m_model->setGhosted(row, ghosted);
}

QStringList FileList::selectedTexts() const {
    QModelIndexList rows = selectionModel()->selectedIndexes();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList texts;
    for (const QModelIndex& index : rows)
        texts << text(index.row());
    return texts;
}

QString FileList::selectedText() const {
    const QModelIndex current = currentIndex();
    if (current.isValid() && selectionModel()->isSelected(current))
        return text(current.row());
    const QStringList selected = selectedTexts();
    return selected.isEmpty() ? QString() : selected.constFirst();
}

void FileList::keyPressEvent(QKeyEvent* event) {
    // A key the label's editor passed on (Enter ends the edit) must not also open or leave the item.
    if (state() == QAbstractItemView::EditingState)
        return event->ignore();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit DblClick();
        return;
    case Qt::Key_Backspace:
        emit Backspace();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void FileList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit RightButtonUp(event->globalPosition().toPoint());
}

void FileList::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // This desktop sends the mouse's context-menu event on the press; the menu waits for the release. The
    // keyboard's menu key, or an event that comes after the button is up, shows it now.
    if (event->reason() == QContextMenuEvent::Mouse && (QGuiApplication::mouseButtons() & Qt::RightButton))
        return;
    emit RightButtonUp(event->globalPos());
}

void FileList::dragEnterEvent(QDragEnterEvent* event) {
    if (LocalPaths(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void FileList::dragMoveEvent(QDragMoveEvent* event) {
    if (LocalPaths(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
}

void FileList::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty())
        return event->ignore();
    event->acceptProposedAction();
    emit FilesDropped(paths);
}
