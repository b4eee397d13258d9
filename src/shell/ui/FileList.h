#pragma once

#include "shell/FolderView.h"

#include <QImage>
#include <QListView>
#include <utility>

class FolderModel;
class ImageList;

// The file list LV1: the current folder's items as large icons, several selectable at once. It turns the
// list's own gestures into signals and leaves what they do to the window.
class FileList : public QListView {
    Q_OBJECT
public:
    // Pictures come from `pictures` (not owned; it must outlive the list).
    explicit FileList(const ImageList& pictures, QWidget* parent = nullptr);

    void setItems(std::vector<FolderItem> items);
    void clear();
    int count() const;
    // The text of the item in `row` (0-based).
    QString text(int row) const;
    // The texts of the selected items, in list order.
    QStringList selectedTexts() const;
    // The item a double-click or Enter acts on: the current item when it is selected, else the first selected;
    // empty when nothing is selected.
    QString selectedText() const;
    const FolderModel& folder() const { return *m_model; }
    // The dimmed look of items taken by Cut.
    void setGhosted(int row, bool ghosted);
    // A short text drawn greyed across the list while it has no items; empty for none. Painted, not an item, so
    // nothing can select, open or drop onto it.
    void setEmptyHint(const QString& hint);
    const QString& emptyHint() const { return m_emptyHint; }
    // The side of the items' pictures, in pixels; the grid grows with it.
    void setIconSide(int side);
    // A picture item's thumbnail, in place of its kind's picture until the items are replaced.
    void setThumbnail(int row, const QImage& thumbnail);
    // Forgets the thumbnails outside rows [first, last].
    void keepThumbnails(int first, int last);
    // The first and last row on screen, partly shown ones included; last < first when none is.
    std::pair<int, int> shownRows() const;

signals:
    // A double-click on an item, or Enter in the list: open the selected item.
    void DblClick();
    // Backspace in the list: go up.
    void Backspace();
    // The right mouse button released over the list (or the keyboard's menu key), at `globalPos`.
    void RightButtonUp(const QPoint& globalPos);
    // Files and folders dropped from the desktop's file manager: their local paths, in the order of the drop.
    void FilesDropped(const QStringList& paths);
    // The label of the item that read `oldText` was edited in place to `NewString` (F2, or a click on a selected
    // item). Sent once the editor has closed, so the list may be reloaded.
    void AfterLabelEdit(const QString& oldText, const QString& NewString);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    FolderModel* m_model;
    QString m_emptyHint;
};
