#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class ImageList;
class QAction;
class QMainWindow;
class QMenuBar;
class QWidget;

// Pictures beside menu entries. An entry is given a key of an image list, by its object name ("mnuDispIm")
// or by its position: the visible entries of the menu bar counted from 1 in menu order, top-level menus and
// separators included, hidden entries skipped. getIcon gives back exactly the key last set, so a key can
// serve as an on/off switch.
class MenuImages {
public:
    // The list the keys name; not owned, it must outlive this object.
    void setImageList(const ImageList* images);
    // With `enable` true, works on the menus of `window`; with false, takes the pictures off and lets go.
    void attach(QMainWindow* window, bool enable);

    // An unknown name or a position outside the menus is ignored. The empty key means no picture.
    void setIcon(const QString& entryName, const QString& key);
    void setIcon(int position, const QString& key);
    // The key last set for the entry; the empty text when none was set or the entry is unknown.
    QString getIcon(const QString& entryName) const;
    QString getIcon(int position) const;

    // 1 draws the pictures of every keyed entry, and each later key as it is set; 0 takes them off again.
    // Keys set before the call with 1 are only recorded, so setting up many keys draws once.
    void setDrawing(int mode);

private:
    QAction* entryNamed(const QString& name) const;
    QAction* entryAt(int position) const;
    void setKey(QAction* entry, const QString& key);
    void draw(QAction* entry) const;

    const ImageList* m_images = nullptr;
    QPointer<QMenuBar> m_bar;
    QHash<QAction*, QString> m_keys;
    bool m_drawing = false;
};
