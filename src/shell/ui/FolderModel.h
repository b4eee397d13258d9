#pragma once

#include "shell/FolderView.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>

class ImageList;

// The items of the file list with their pictures, replaced as a whole on every load so that a folder of
// 100,000 entries costs one reset instead of one insertion per item.
class FolderModel : public QAbstractListModel {
    Q_OBJECT
public:
    // `pictures` is not owned and must outlive the model.
    explicit FolderModel(const ImageList& pictures, QObject* parent = nullptr);

    void setItems(std::vector<FolderItem> items);
    void clear() { setItems({}); }
    const FolderItem& item(int row) const { return m_items.at(row); }
    void setGhosted(int row, bool ghosted);
    // A picture item's thumbnail, shown in place of its kind's picture until the items are replaced.
    void setThumbnail(int row, const QImage& thumbnail);
    bool hasThumbnail(int row) const { return m_thumbnails.contains(row); }
    // Forgets the thumbnails of rows outside [first, last], to keep memory bounded in a large folder.
    void keepThumbnails(int first, int last);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An item's text edited in place is not taken: labelEdited hands it on, and the reloaded list shows what the
    // store then holds.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The text of the item that read `oldText` was edited to `newText`.
    void labelEdited(const QString& oldText, const QString& newText);

private:
    const ImageList& m_pictures;
    std::vector<FolderItem> m_items;
    QHash<int, QIcon> m_thumbnails; // by row
};
