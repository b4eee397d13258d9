#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

// A numbered set of pictures of one size, each reachable by its 1-based position and by a key text.
class ImageList {
public:
    // `count` empty slots for pictures of `side` × `side` pixels.
    ImageList(int side, int count);

    int side() const { return m_side; }
    int count() const { return int(m_pictures.size()); }
    // Puts a picture in slot `index` (1-based); an index outside the list is ignored.
    void setPicture(int index, const QIcon& picture);
    // The picture in slot `index`; the null icon for 0, a slot outside the list or an empty slot.
    QIcon picture(int index) const;
    // Names slot `index` by `key`, replacing any earlier key of that slot.
    void setKey(int index, const QString& key);
    // The picture named `key`; the null icon for an unknown or empty key.
    QIcon picture(const QString& key) const;

private:
    int m_side;
    QList<QIcon> m_pictures;
    QHash<QString, int> m_keys;
};

// The picture of the desktop's icon theme with this freedesktop name, or its "-symbolic" form where the theme
// only has that one; the null icon when the theme has neither.
QIcon ThemeIcon(const QString& name);
