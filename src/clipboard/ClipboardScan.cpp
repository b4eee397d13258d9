#include "ClipboardScan.h"

#include "clipboard/ClipboardContents.h"
#include "fileops/AddFiles.h"
#include "fileops/CommandContext.h"
#include "open/ScratchCopy.h"
#include "pictures/JpegWriter.h"
#include "platform/Clipboard.h"
#include "store/ChildEntry.h"

#include <QScopedValueRollback>

QString CaptureName(int number, const QString& extension) {
    return QStringLiteral("%1.%2").arg(number, 4, 10, QLatin1Char('0')).arg(extension);
}

bool ClipboardScan::tick(const CommandContext& ctx, const QString& tempFolder) {
    if (ctx.container.isEmpty() || m_storing)
        return false;
    const QScopedValueRollback<bool> storing(m_storing, true);
    if (m_counter != 0 && ctx.folder != m_lastFolder)
        m_counter = 0;
    m_lastFolder = ctx.folder;
    const ClipboardContents taken = ReadClipboard(m_clipboard.mimeData());
    bool stored = false;
    if (!taken.picture.isNull()) {
        // Emptied at once, so that nothing copied while the picture is stored is lost.
        m_clipboard.clear();
        store(ctx, tempFolder, nextName(ctx, QStringLiteral("jpg")), [&](ScratchCopy& copy) {
            const JpegResult written = SavePictureAsJpeg(taken.picture, copy.path(), ctx.settings.JpegQua);
            return written.ok() ? QString() : written.description;
        });
        stored = true;
    }
    if (!taken.text.isEmpty() && taken.text != m_lastText) {
        store(ctx, tempFolder, nextName(ctx, QStringLiteral("txt")),
              [&](ScratchCopy& copy) { return copy.write(DiskText(taken.text) + "\r\n").message; });
        m_lastText = taken.text;
        stored = true;
    }
    return stored;
}

QString ClipboardScan::nextName(const CommandContext& ctx, const QString& extension) {
    QString name;
    do
        name = CaptureName(++m_counter, extension);
    while (FindChild(ctx.folder, ctx.folder + QLatin1Char('\\') + name, ctx.container));
    return name;
}

void ClipboardScan::store(const CommandContext& ctx, const QString& tempFolder, const QString& name,
                          const std::function<QString(ScratchCopy&)>& write) {
    ScratchCopy copy(tempFolder, name);
    const QString error = copy.status().ok() ? write(copy) : copy.status().message;
    if (error.isEmpty())
        SaveFileHere(ctx, copy.path(), true);
    else
        ctx.prompts.showError(QStringLiteral("The capture %1 could not be stored.\n%2").arg(name, error),
                              QStringLiteral("Scan Clipboard"));
}
