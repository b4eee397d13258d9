#include "PasteFromWindows.h"

#include "clipboard/ClipboardContents.h"
#include "fileops/AddFiles.h"
#include "platform/Clipboard.h"

bool PasteFromWindows(const CommandContext& ctx, const Clipboard& clipboard) {
    const QStringList files = ReadClipboard(clipboard.mimeData()).files;
    if (files.isEmpty())
        return false;
    DropFiles(ctx, files);
    return true;
}
