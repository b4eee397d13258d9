#include "FolderModel.h"

#include "platform/ui/ImageList.h"

FolderModel::FolderModel(const ImageList& pictures, QObject* parent)
    : QAbstractListModel(parent), m_pictures(pictures) {}

void FolderModel::setItems(std::vector<FolderItem> items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

int FolderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FolderItem& item = m_items[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return item.text;
    if (role == Qt::DecorationRole && item.picture != kNoPicture)
        return m_pictures.picture(item.picture);
    return {};
}
