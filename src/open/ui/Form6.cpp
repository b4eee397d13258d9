/*
 * Builds the Program Access dialog and ties its list and two boxes to the table functions of
 * ProgramAccess. The constructor prepares the table; a failure is shown, but the list is still
 * filled with what reads. Every Set or Delete ends with LoadExt, which rebuilds the whole list
 * from the settings file, so the list shows what was stored, not what was typed. Selecting or
 * clicking a row copies its two columns into the boxes, and Set stores whatever the boxes then
 * hold.
 */
#include "Form6.h"

#include "open/ProgramAccess.h"
#include "platform/Prompts.h"
#include "platform/ui/Forms.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kTitle = QStringLiteral("Program Access");

// The label takes the 72 pixels at the left, and the box starts at x = 80, level with it.
QLineEdit* AddBox(QWidget* parent, const char* name, const QString& label, int top, int width) {
    (new QLabel(label, parent))->setGeometry(8, top, 72, 19);
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(80, top, width, 19);
    return box;
}

} // namespace

Form6::Form6(Prompts& prompts, const QString& settingsFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_prompts(prompts), m_settingsFile(settingsFile) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(kTitle);
    setFixedSize(345, 265);
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setGeometry(8, 8, 329, 161);
    LV1->setHeaderLabels({QStringLiteral("Extention"), QStringLiteral("Program")});
    LV1->setRootIsDecorated(false);
    LV1->setAllColumnsShowFocus(true);
    LV1->header()->resizeSection(0, 80);
    Text1 = AddBox(this, "Text1", QStringLiteral("Extention :"), 178, 257);
    Text2 = AddBox(this, "Text2", QStringLiteral("Program :"), 202, 225);
    Command2 = AddButton(this, "Command2", QStringLiteral("..."), {312, 201, 25, 21});
    Command4 = AddButton(this, "Command4", QStringLiteral("Close"), {88, 232, 81, 25});
    Command3 = AddButton(this, "Command3", QStringLiteral("Delete"), {172, 232, 81, 25});
    Command1 = AddButton(this, "Command1", QStringLiteral("Set"), {256, 232, 81, 25});
    Command1->setDefault(true);
    // A click on the selected row fills the boxes again, after they were edited.
    connect(LV1, &QTreeWidget::itemSelectionChanged, this, &Form6::LV1_Click);
    connect(LV1, &QTreeWidget::itemClicked, this, &Form6::LV1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form6::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form6::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form6::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form6::Command4_Click);

    // A failed preparation is shown but does not stop the dialog: LoadExt then lists whatever can
    // be read, possibly nothing.
    if (const StoreResult prepared = PrepareFileTypes(m_settingsFile); !prepared.ok())
        m_prompts.showError(QStringLiteral("The table of programs could not be read.\n%1").arg(prepared.message),
                            kTitle);
    LoadExt();
}

void Form6::LoadExt() {
    // Clearing deletes the old items first, so rows removed from the table disappear from the
    // list.
    LV1->clear();
    // Each item is made with LV1 as its parent, which owns it, so the next clear() deletes it.
    for (const ProgramRow& row : ReadProgramRows(m_settingsFile))
        new QTreeWidgetItem(LV1, {row.extension, row.program});
}

void Form6::LV1_Click() {
    const QList<QTreeWidgetItem*> selected = LV1->selectedItems();
    // With no row selected, the boxes keep what they hold.
    if (selected.isEmpty())
        return;
    Text1->setText(selected.first()->text(0));
    Text2->setText(selected.first()->text(1));
}

void Form6::Command1_Click() {
    // The boxes go to SetProgram exactly as typed.
    if (const StoreResult set = SetProgram(Text1->text(), Text2->text(), m_settingsFile); !set.ok())
        m_prompts.showError(QStringLiteral("The program could not be set.\n%1").arg(set.message), kTitle);
    // The list is reloaded after a failure too: SetProgram lists the extension before the
    // program's write, which may be the step that failed.
    LoadExt();
}

void Form6::Command2_Click() {
    // An empty answer leaves the program box as it was.
    const QString program = m_prompts.openFileName(QStringLiteral("Open"), QString());
    if (!program.isEmpty())
        Text2->setText(program);
}

void Form6::Command3_Click() {
    const QList<QTreeWidgetItem*> selected = LV1->selectedItems();
    // Delete acts on the selected row, not on the text in the extension box.
    if (selected.isEmpty() || selected.first()->text(0).isEmpty())
        return;
    DeleteProgram(selected.first()->text(0), m_settingsFile);
    LoadExt();
}

void Form6::Command4_Click() {
    // Closing writes nothing: each Set and Delete has already been stored.
    reject();
}
