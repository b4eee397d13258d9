/*
 * Builds the fixed-size Run dialog: a prompt label, the command box Text1, and Exit and Run
 * buttons, with Run the default so Enter runs. Run passes the typed line to RunCommandLine with
 * the injected Processes and then accepts. Exit rejects.
 */
#include "Form11.h"

#include "open/RunProgram.h"
#include "platform/ui/Forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Form11::Form11(Processes& processes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_processes(processes) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Run"));
    setFixedSize(380, 98);
    setFont(TahomaFont());
    auto* label = new QLabel(QStringLiteral("Type the name of a program :"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(8, 8);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(8, 32, 361, 19);
    Command2 = AddButton(this, "Command2", QStringLiteral("Exit"), {200, 64, 81, 25});
    Command1 = AddButton(this, "Command1", QStringLiteral("Run"), {288, 64, 81, 25});
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &Form11::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form11::Command2_Click);
}

void Form11::Command1_Click() {
    // The result is dropped: the dialog closes the same way whether or not a program started.
    RunCommandLine(Text1->text(), m_processes);
    accept();
}

void Form11::Command2_Click() {
    reject();
}
