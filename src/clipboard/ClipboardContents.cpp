#include "ClipboardContents.h"

#include <QMimeData>
#include <QUrl>

namespace {
const QString kPasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");
} // namespace

ClipboardContents ReadClipboard(const QMimeData* data) {
    ClipboardContents contents;
    if (!data)
        return contents;
    if (data->hasImage())
        contents.picture = qvariant_cast<QImage>(data->imageData());
    if (data->hasText() && data->data(kPasswordManagerHint) != "secret")
        contents.text = data->text();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            contents.files << url.toLocalFile();
    return contents;
}
