#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QMimeData;

// What the clipboard holds, copied out of it: the clipboard can change while a capture or a paste is stored.
struct ClipboardContents {
    QImage picture;    // null when it holds no picture
    QString text;      // empty when it holds no text, or text that a password manager marked secret
    QStringList files; // the local files and folders of its file list, in their order
};

// Reads `data` (null reads as an empty clipboard). Text marked with the mime type x-kde-passwordManagerHint =
// "secret", as password managers mark a copied password, is left out.
ClipboardContents ReadClipboard(const QMimeData* data);
