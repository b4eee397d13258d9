/*
 * Keeps one key per menu action in a hash, and draws each entry's icon from the image list only
 * while drawing is on. Entries are found either by object name among the menu bar's children or by
 * counting visible entries. attach clears every key and icon. setImageList and setDrawing redraw
 * every keyed entry, so the order in which the list, the keys and the mode are set does not change
 * the final icons.
 */
#include "MenuImages.h"

#include "ImageList.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {
// The visible entries among `actions` in menu order, each menu followed by its own entries.
void CollectVisible(const QList<QAction*>& actions, QList<QAction*>& out) {
    for (QAction* action : actions) {
        // When a menu is hidden, its own entries are skipped too, because the recursion never
        // reaches them.
        if (!action->isVisible())
            continue;
        out << action;
        if (QMenu* menu = action->menu())
            CollectVisible(menu->actions(), out);
    }
}
} // namespace

void MenuImages::setImageList(const ImageList* images) {
    m_images = images;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
        draw(it.key());
}

void MenuImages::attach(QMainWindow* window, bool enable) {
    // Icons are taken off only while a bar is held; the keys are dropped in both cases.
    if (m_bar)
        for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
            it.key()->setIcon(QIcon());
    m_keys.clear();
    m_bar = enable && window ? window->menuBar() : nullptr;
}

void MenuImages::setIcon(const QString& entryName, const QString& key) {
    setKey(entryNamed(entryName), key);
}

void MenuImages::setIcon(int position, const QString& key) {
    setKey(entryAt(position), key);
}

QString MenuImages::getIcon(const QString& entryName) const {
    return m_keys.value(entryNamed(entryName));
}

QString MenuImages::getIcon(int position) const {
    return m_keys.value(entryAt(position));
}

void MenuImages::setDrawing(int mode) {
    m_drawing = mode == 1;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
        draw(it.key());
}

QAction* MenuImages::entryNamed(const QString& name) const {
    if (!m_bar || name.isEmpty())
        return nullptr;
    return m_bar->findChild<QAction*>(name);
}

QAction* MenuImages::entryAt(int position) const {
    if (!m_bar)
        return nullptr;
    QList<QAction*> entries;
    // The list is rebuilt on every call, so positions follow entries shown or hidden since the
    // last call. With Form1's menus, 1 is the File menu, 2 New Computer, 5 the separator, 6 Exit,
    // 7 Tools and 9 Clear Temp.
    CollectVisible(m_bar->actions(), entries);
    return position >= 1 && position <= entries.size() ? entries.at(position - 1) : nullptr;
}

void MenuImages::setKey(QAction* entry, const QString& key) {
    if (!entry)
        return;
    // The key is recorded even while drawing is off, so a later setDrawing(1) picks it up.
    m_keys.insert(entry, key);
    draw(entry);
}

void MenuImages::draw(QAction* entry) const {
    // With drawing off or no image list, the icon is cleared. setKey never stores an empty key,
    // and an unknown key gives the null icon.
    entry->setIcon(m_drawing && m_images ? m_images->picture(m_keys.value(entry)) : QIcon());
}
