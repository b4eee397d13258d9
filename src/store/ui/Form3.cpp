/*
 * Builds the Set Password dialog: three masked boxes for the old, new and retyped password in a
 * grid, with Set and Cancel below. Set checks the old password through the isOld callback, then
 * that the two new ones agree, and hands the new one to save; the dialog closes only when save
 * reports success.
 */
#include "Form3.h"

#include "platform/Prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLineEdit* PasswordBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    box->setMinimumWidth(200);
    return box;
}
} // namespace

Form3::Form3(Prompts& prompts, std::function<bool(const QString&)> isOld, std::function<bool(const QString&)> save,
             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_prompts(prompts), m_isOld(std::move(isOld)), m_save(std::move(save)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Set Password"));
    Text1 = PasswordBox("Text1", this);
    Text2 = PasswordBox("Text2", this);
    Text3 = PasswordBox("Text3", this);
    Command1 = new QPushButton(QStringLiteral("Set"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    auto* layout = new QGridLayout(this);
    const QStringList labels = {QStringLiteral("Old Password :"), QStringLiteral("New Password :"),
                                QStringLiteral("Retype :")};
    const QList<QLineEdit*> boxes = {Text1, Text2, Text3};
    for (int row = 0; row < 3; ++row) {
        layout->addWidget(new QLabel(labels[row], this), row, 0);
        // Each box spans columns 1 and 2, so the two buttons in row 3 sit under it.
        layout->addWidget(boxes[row], row, 1, 1, 2);
    }
    layout->addWidget(Command1, 3, 1);
    layout->addWidget(Command2, 3, 2);
    // SetFixedSize fixes the dialog at the layout's size, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
}

void Form3::Command1_Click() {
    if (!m_isOld(Text1->text())) {
        m_prompts.showError(QStringLiteral("Invalid Old Password."), QStringLiteral("Error"));
        return;
    }
    if (Text3->text() != Text2->text()) {
        m_prompts.showError(QStringLiteral("Invalid Retype Password."), QStringLiteral("Error"));
        return;
    }
    // An empty new password is passed on as well. When save fails the dialog stays open with the
    // boxes as typed.
    if (m_save(Text2->text()))
        accept();
}

void Form3::Command2_Click() { reject(); }
