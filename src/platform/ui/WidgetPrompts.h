/*
 * Declares the dialog-backed implementation of the Prompts interface. Every dialog is parented to
 * m_owner, which setOwner can change at any time; each later prompt uses the new owner.
 */
#pragma once

#include "platform/Prompts.h"

class QWidget;

// Prompts answered by the user through Qt's standard dialogs, owned by the given window.
class WidgetPrompts : public Prompts {
public:
    explicit WidgetPrompts(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    void showError(const QString& text, const QString& title) override;
    void showInfo(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    QString inputText(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFileName(const QString& title, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& filter) override;
    QString browseForFolder(const QString& prompt) override;
    QList<int> chooseItems(const QString& text, const QString& title, const QStringList& items) override;

private:
    // Not owned. A null owner makes each dialog a window of its own instead of one over the main
    // window.
    QWidget* m_owner;
};
