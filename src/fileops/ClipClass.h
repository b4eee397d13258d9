#pragma once

#include <QString>
#include <QStringList>

// The program's own item clipboard: container paths taken by Copy or Cut for Paste. It has nothing to do with the
// desktop's clipboard. One lives as long as the main window; closing a container resets it, so a Paste never
// reaches into a container that is no longer open.
class ClipClass {
public:
    static constexpr int kCopy = 0;
    static constexpr int kCut = 1;

    int ClipMode = kCopy;    // what the next Paste does with ListOfTexts: copy (kCopy) or move (kCut)
    QStringList ListOfTexts; // the full item paths copied or cut, in list order
    QString ClipText;        // the path Paste is working on

    // Forgets the paths, as when the container closes.
    void Reset();
};
