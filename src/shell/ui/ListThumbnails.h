#pragma once

#include "pictures/ThumbnailMaker.h"

#include <QObject>
#include <QString>
#include <QTimer>

class CommandGuard;
class FileList;

// The file list's thumbnails, while they are on: after each load and scroll it wants the pictures on screen and a
// screen ahead from the maker, and puts each thumbnail made into the list. Thumbnails more than a screen away are
// forgotten, so a folder of any size costs a few screens of them. While a command changes the container it waits.
class ListThumbnails : public QObject {
    Q_OBJECT
public:
    // The side of a thumbnail, and of every picture of the list while thumbnails are on.
    static constexpr int kSide = 64;

    // `list` and `guard` are not owned and must outlive this object.
    ListThumbnails(FileList& list, const CommandGuard& guard);
    ~ListThumbnails() override;

    bool enabled() const { return m_enabled; }
    // On: larger pictures in the list, thumbnails for the picture items. Off: the kinds' pictures again.
    void setEnabled(bool on);
    // The list now shows the items of `folder` in `container`; its thumbnails follow.
    void shown(const QString& container, const QString& folder);
    // Stops reading the container, and waits until it is let go: before the container is changed, locked or left.
    // The thumbnails still missing are wanted again later, once no command runs.
    void stop();

private:
    void refresh();
    void place(int row, const QImage& thumbnail);

    FileList& m_list;
    const CommandGuard& m_guard;
    ThumbnailMaker m_maker{kSide};
    QTimer m_later; // gathers a burst of scrolling into one request, and waits out a running command
    QString m_container;
    QString m_folder;
    int m_normalSide;
    bool m_enabled = false;
};
