#pragma once

#include "shell/FolderView.h"

#include <QListView>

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
    const FolderModel& folder() const { return *m_model; }

signals:
    // A double-click on an item, or Enter in the list: open the selected item.
    void DblClick();
    // Backspace in the list: go up.
    void Backspace();
    // The right mouse button released over the list (or the keyboard's menu key), at `globalPos`.
    void RightButtonUp(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    FolderModel* m_model;
};
