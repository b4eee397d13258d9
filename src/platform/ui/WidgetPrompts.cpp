/*
 * Answers each prompt with a modal Qt dialog parented to the owner window. A cancelled or closed
 * dialog gives an empty text, false, or an empty list.
 */
#include "WidgetPrompts.h"

#include "platform/ui/ChecklistDialog.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

void WidgetPrompts::showError(const QString& text, const QString& title) {
    QMessageBox::critical(m_owner, title, text);
}

void WidgetPrompts::showInfo(const QString& text, const QString& title) {
    QMessageBox::information(m_owner, title, text);
}

bool WidgetPrompts::askYesNo(const QString& text, const QString& title) {
    // Any answer other than Yes, including closing the box, gives false.
    return QMessageBox::question(m_owner, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString WidgetPrompts::inputText(const QString& prompt, const QString& title, const QString& defaultText) {
    // Cancel returns a null string, which reads as empty just as an empty entry does.
    return QInputDialog::getText(m_owner, title, prompt, QLineEdit::Normal, defaultText);
}

QString WidgetPrompts::openFileName(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(m_owner, title, QString(), filter);
}

QString WidgetPrompts::saveFileName(const QString& title, const QString& filter) {
    QFileDialog dialog(m_owner, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The caller asks its own replace question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The first "*.ext" in the filter becomes the suffix added to a name typed without one. For
    // example, "Text (*.txt)" gives "txt". A filter without such a pattern adds no suffix.
    static const QRegularExpression suffix(QStringLiteral("\\*\\.(\\w+)"));
    if (const auto m = suffix.match(filter); m.hasMatch())
        dialog.setDefaultSuffix(m.captured(1));
    // A dialog that is cancelled, or that is accepted with no file, gives the empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString WidgetPrompts::browseForFolder(const QString& prompt) {
    return QFileDialog::getExistingDirectory(m_owner, prompt);
}

QList<int> WidgetPrompts::chooseItems(const QString& text, const QString& title, const QStringList& items) {
    ChecklistDialog dialog(text, title, items, m_owner);
    // Only an accepted dialog returns its checked rows. Otherwise the list is empty, the same as
    // when nothing is ticked.
    return dialog.exec() == QDialog::Accepted ? dialog.checkedRows() : QList<int>();
}
