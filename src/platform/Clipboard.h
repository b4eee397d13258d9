#pragma once

class QMimeData;

// The desktop's clipboard as the program reads it. The program uses the system's; tests give their own contents.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // What the clipboard holds; null when it holds nothing. The clipboard keeps it, and it lasts only until the
    // clipboard changes, so take what is needed at once.
    virtual const QMimeData* mimeData() const = 0;
    // Empties the clipboard.
    virtual void clear() = 0;
};
