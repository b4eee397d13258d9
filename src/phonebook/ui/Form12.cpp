/*
 * Builds the phone-book entry dialog from the place table kPlaces: four one-line boxes in Text1
 * and the comment box Text1Comment, each filled from the loaded fields. Save gathers the boxes
 * back through fields() and closes only once SavePhoneBookEntry succeeds; Exit closes without
 * saving. Focus-in events of every box are filtered so that its whole text is selected.
 * ShowPhoneBookEntry loads the entry first and opens the dialog only when the load gave fields.
 */
#include "Form12.h"

#include "phonebook/PhoneBook.h"
#include "platform/ui/Forms.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The labels and boxes, top to bottom: label place, box place.
struct FieldPlace {
    const char* label;
    QPoint labelAt;
    QRect box;
};

// Row i places field i of EntryFields, so reordering rows would move a box onto another field.
const FieldPlace kPlaces[] = {
    {"ID :", {8, 16}, {64, 16, 113, 19}},        {"Name :", {8, 40}, {64, 40, 113, 19}},
    {"Number :", {192, 40}, {240, 40, 113, 19}}, {"Address :", {8, 64}, {64, 64, 289, 19}},
    {"Comment :", {8, 88}, {64, 88, 289, 99}},
};

} // namespace

Form12::Form12(const CommandContext& ctx, const QString& entryName, const QString& tempFolder,
               const EntryFields& fields, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx), m_entryName(entryName),
      m_tempFolder(tempFolder) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(entryName);
    setFixedSize(361, 233);
    setFont(TahomaFont());
    // Runs to kCommentField inclusive: five rows, the last one the comment.
    for (int i = 0; i <= kCommentField; ++i) {
        // As wide as the room before its box, level with the box's text.
        auto* label = new QLabel(QString::fromLatin1(kPlaces[i].label), this);
        // For "Number :", 240 - 192 gives a 48-pixel label that ends where its box begins.
        label->setGeometry(kPlaces[i].labelAt.x(), kPlaces[i].labelAt.y(), kPlaces[i].box.x() - kPlaces[i].labelAt.x(),
                           19);
        QWidget* box = nullptr;
        if (i < kCommentField) {
            Text1[i] = new QLineEdit(fields[i], this);
            box = Text1[i];
        } else {
            Text1Comment = new QPlainTextEdit(fields[i], this);
            Text1Comment->setLineWrapMode(QPlainTextEdit::NoWrap);
            Text1Comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            Text1Comment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box = Text1Comment;
        }
        // Names run from "Text1(0)" to "Text1(4)", matching each field's index.
        box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        box->setGeometry(kPlaces[i].box);
        // The dialog's eventFilter sees every box's events.
        box->installEventFilter(this);
    }
    Command2 = AddButton(this, "Command2", QStringLiteral("Exit"), {184, 200, 81, 25});
    Command1 = AddButton(this, "Command1", QStringLiteral("Save"), {272, 200, 81, 25});
    connect(Command1, &QPushButton::clicked, this, &Form12::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form12::Command2_Click);
}

EntryFields Form12::fields() const {
    EntryFields fields;
    for (int i = 0; i < kCommentField; ++i)
        fields[i] = Text1[i]->text();
    // The comment comes back with "\n" breaks, which EntryText writes as CR LF.
    fields[kCommentField] = Text1Comment->toPlainText();
    return fields;
}

void Form12::Command1_Click() {
    // On a failure the message is already shown, and the dialog stays open with the user's text.
    if (SavePhoneBookEntry(m_ctx, m_entryName, fields(), m_tempFolder))
        accept();
}

void Form12::Command2_Click() {
    reject();
}

bool Form12::eventFilter(QObject* watched, QEvent* event) {
    // Selected after the event: a mouse press that brought the focus would otherwise place the caret over it.
    if (event->type() == QEvent::FocusIn) {
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, line, &QLineEdit::selectAll);
        else if (watched == Text1Comment)
            QTimer::singleShot(0, Text1Comment, &QPlainTextEdit::selectAll);
    }
    // The event is passed on unchanged; the filter only adds the selection.
    return QDialog::eventFilter(watched, event);
}

void ShowPhoneBookEntry(const CommandContext& ctx, const QString& entryName, const QString& tempFolder,
                        QWidget* parent) {
    const auto fields = LoadPhoneBookEntry(ctx, entryName, tempFolder);
    // A failed load has already shown its message, so no dialog opens with empty fields that a
    // Save could store.
    if (!fields)
        return;
    // Runs modally; the dialog lives on the stack and goes when exec returns.
    Form12 dialog(ctx, entryName, tempFolder, *fields, parent);
    dialog.exec();
}
