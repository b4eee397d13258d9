#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Everything that asks the user something. Windows use the widget implementation; tests script the answers.
class Prompts {
public:
    virtual ~Prompts() = default;
    // A message with the error icon and an OK button.
    virtual void showError(const QString& text, const QString& title) = 0;
    // A message with the information icon and an OK button.
    virtual void showInfo(const QString& text, const QString& title) = 0;
    // A question with the question icon and Yes/No buttons; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // A single-line input box; the empty text when cancelled.
    virtual QString inputText(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // File dialogs; `filter` in Qt's form ("Kistana Files (*.kst)"), empty for all files. Empty when cancelled.
    virtual QString openFileName(const QString& title, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& filter) = 0;
    // The folder picker; the chosen folder's full path, or empty when cancelled.
    virtual QString browseForFolder(const QString& prompt) = 0;
    // A question over a list of `items`, each with a check box, all checked at first, and Yes and No buttons. The
    // positions in `items` of those left checked for Yes; none for No or when the dialog is closed.
    virtual QList<int> chooseItems(const QString& text, const QString& title, const QStringList& items) = 0;
};
