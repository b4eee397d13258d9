#pragma once

#include <QString>
#include <functional>

class Clipboard;
class ScratchCopy;
struct CommandContext;

// The name of capture number `number`: the number with at least four digits (zeros in front), a dot and
// `extension` ("0001.jpg", "10000.txt").
QString CaptureName(int number, const QString& extension);

// Scan Clipboard without its timer: while the scan is on, the window calls tick() every 100 ms. Each picture on the
// clipboard is stored in the current folder as the next numbered JPEG file, each new text as the next numbered text
// file (UTF-8, CR LF). Pictures and texts share one counter, which starts again in each folder and at each restart,
// and skips the names the folder holds (ignoring letter case), so no item is ever replaced.
class ClipboardScan {
public:
    explicit ClipboardScan(Clipboard& clipboard) : m_clipboard(clipboard) {}

    // The scan was switched on or off: numbering starts again at the lowest free number.
    void restart() { m_counter = 0; }

    // One tick. Without a container, or while an earlier tick is still storing (storing lets events run, and a tick
    // then would take the same picture or text again), it does nothing. A picture is taken off the clipboard at
    // once, so it is stored once; a text is stored when it differs from the text stored last. A capture that cannot
    // be stored is reported, and not tried again. True when something was stored: the window reloads its list.
    bool tick(const CommandContext& ctx, const QString& tempFolder);

private:
    // The name of the next capture in the current folder, counting on from the last one.
    QString nextName(const CommandContext& ctx, const QString& extension);
    // Stores the capture `name`, which `write` puts into a scratch copy (giving an error text, empty on success).
    void store(const CommandContext& ctx, const QString& tempFolder, const QString& name,
               const std::function<QString(ScratchCopy&)>& write);

    Clipboard& m_clipboard;
    int m_counter = 0;      // the number of the last capture
    QString m_lastFolder;   // the current folder at the previous tick
    QString m_lastText;     // the text stored last; kept across restarts, folders and containers
    bool m_storing = false; // a tick is storing a capture
};
