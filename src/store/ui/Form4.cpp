/*
 * Builds the password prompt: a label, one masked box, and OK and Cancel buttons. OK accepts only
 * when the isRight callback takes the typed text; otherwise it shows an error and keeps the prompt
 * open with the text selected. Cancel and Escape reject.
 */
#include "Form4.h"

#include "platform/Prompts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Form4::Form4(Prompts& prompts, std::function<bool(const QString&)> isRight, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_prompts(prompts),
      m_isRight(std::move(isRight)) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Password Requared"));
    auto* label = new QLabel(QStringLiteral("Please enter password :"), this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEchoMode(QLineEdit::Password);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(Text1, 1, 0, 1, 2);
    layout->addWidget(Command1, 2, 0);
    layout->addWidget(Command2, 2, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Text1->setMinimumWidth(260);
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
}

QString Form4::typed() const { return Text1->text(); }

void Form4::Command1_Click() {
    if (m_isRight(Text1->text())) {
        accept();
        return;
    }
    m_prompts.showError(QStringLiteral("Incorrect Password."), QStringLiteral("Error"));
    // Focus and selection let the next typing replace the wrong password at once.
    Text1->setFocus();
    Text1->selectAll();
}

void Form4::Command2_Click() { reject(); }

void Form4::keyPressEvent(QKeyEvent* event) {
    // Escape goes through Command2_Click, so it rejects as Cancel does.
    if (event->key() == Qt::Key_Escape) {
        Command2_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
