/*
 * Stores the pictures in a 0-based list while callers use 1-based slots, and keeps keys in a
 * separate hash that maps each key to a slot number.
 */
#include "ImageList.h"

ImageList::ImageList(int side, int count) : m_side(side), m_pictures(count) {}

void ImageList::setPicture(int index, const QIcon& picture) {
    if (index >= 1 && index <= count())
        m_pictures[index - 1] = picture;
}

QIcon ImageList::picture(int index) const {
    if (index < 1 || index > count())
        return {};
    return m_pictures.at(index - 1);
}

void ImageList::setKey(int index, const QString& key) {
    // Every key that named this slot is dropped first, so a slot keeps at most one key. An empty
    // key only clears the slot's key.
    m_keys.removeIf([index](const auto& entry) { return entry.value() == index; });
    if (!key.isEmpty())
        m_keys.insert(key, index);
}

QIcon ImageList::picture(const QString& key) const {
    // An unknown key yields 0, and picture(int) turns slot 0 into the null icon.
    return picture(m_keys.value(key, 0));
}

QIcon ThemeIcon(const QString& name) {
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    return icon;
}
