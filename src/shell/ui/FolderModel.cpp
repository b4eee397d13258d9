/*
 * Serves folder items to a list view, with a per-row thumbnail taking the place of the image
 * list's picture when one is set. Ghosted items get a disabled-mode icon and the disabled text
 * brush. Thumbnails are keyed by row, cleared on each setItems and trimmed by keepThumbnails.
 */
#include "FolderModel.h"

#include "platform/ui/ImageList.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>

FolderModel::FolderModel(const ImageList& pictures, QObject* parent)
    : QAbstractListModel(parent), m_pictures(pictures) {}

void FolderModel::setItems(std::vector<FolderItem> items) {
    beginResetModel();
    m_items = std::move(items);
    // Thumbnails are keyed by row, so they must go with the items they were drawn for; otherwise a
    // new folder would show the old pictures.
    m_thumbnails.clear();
    endResetModel();
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FolderItem& item = m_items[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::EditRole)
        return item.text;
    if (role == Qt::DecorationRole && item.picture != kNoPicture) {
        const QIcon picture = m_thumbnails.value(index.row(), m_pictures.picture(item.picture));
        if (!item.ghosted)
            return picture;
        // The disabled pixmap is taken at the icon's first available size, or 32 × 32 when it
        // reports none.
        return QIcon(picture.pixmap(picture.availableSizes().value(0, QSize(32, 32)), QIcon::Disabled));
    }
    if (role == Qt::ForegroundRole && item.ghosted)
        return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    return {};
}

void FolderModel::setGhosted(int row, bool ghosted) {
    // Out-of-range rows are ignored, and an unchanged state emits nothing, so repeated calls cause
    // no repaint.
    if (row < 0 || row >= rowCount() || m_items[row].ghosted == ghosted)
        return;
    m_items[row].ghosted = ghosted;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole, Qt::ForegroundRole});
}

void FolderModel::setThumbnail(int row, const QImage& thumbnail) {
    if (row < 0 || row >= rowCount())
        return;
    m_thumbnails.insert(row, QIcon(QPixmap::fromImage(thumbnail)));
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

void FolderModel::keepThumbnails(int first, int last) {
    // Example: with first 10 and last 29, the thumbnails of rows 0–9 and of row 30 onward are
    // dropped.
    m_thumbnails.removeIf([first, last](const auto& entry) { return entry.key() < first || entry.key() > last; });
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool FolderModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role == Qt::EditRole && index.isValid() && index.row() < rowCount())
        emit labelEdited(m_items[index.row()].text, value.toString());
    return false;
}
