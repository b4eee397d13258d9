#pragma once

#include "fileops/CommandContext.h"
#include "phonebook/EntryFile.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The phone-book dialog: one entry of the current folder in five boxes, saved back by "Save". Its caption is the
// entry's name. It has no control box; "Exit" (or Esc) leaves without writing anything.
class Form12 : public QDialog {
    Q_OBJECT
public:
    // Shows `fields`, the entry `entryName` of `ctx.folder` as it was read; Save passes it through `tempFolder`.
    Form12(const CommandContext& ctx, const QString& entryName, const QString& tempFolder, const EntryFields& fields,
           QWidget* parent = nullptr);

    // What the five boxes hold, in the entry's order.
    EntryFields fields() const;

    void Command1_Click(); // Save: stores the entry and closes; a failure is told and the dialog stays open
    void Command2_Click(); // Exit

    std::array<QLineEdit*, kCommentField> Text1; // Text1(0) to Text1(3): ID, name, number, address
    QPlainTextEdit* Text1Comment;                // Text1(4): the comment, several lines
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandContext m_ctx;
    QString m_entryName;
    QString m_tempFolder;
};

// Opens the entry `entryName` of the current folder in Form12, modally. An entry that cannot be read is told and
// not shown, so that a Save cannot overwrite it with empty boxes.
void ShowPhoneBookEntry(const CommandContext& ctx, const QString& entryName, const QString& tempFolder,
                        QWidget* parent);
