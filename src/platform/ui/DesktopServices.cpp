/*
 * Opens a path or a link through QDesktopServices: an absolute path is opened as a local file, and
 * any other text is read as a URL.
 */
#include "DesktopServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool DesktopServices::open(const QString& fileOrUrl) {
    const QUrl url = QFileInfo(fileOrUrl).isAbsolute() ? QUrl::fromLocalFile(fileOrUrl) : QUrl(fileOrUrl);
    return QDesktopServices::openUrl(url);
}
