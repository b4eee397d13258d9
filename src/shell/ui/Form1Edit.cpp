// Form1's editing commands: Copy, Cut, Paste, Delete, Select All, renaming in the list, Properties.
#include "Form1.h"

#include "fileops/CommandContext.h"
#include "fileops/Editing.h"
#include "fileops/Properties.h"
#include "fileops/ui/Form8.h"
#include "platform/ProgressView.h"

#include <QLineEdit>

void Form1::registerEditCommands() {
    // Copy and Cut replace the clipboard a running Paste reads: one at a time like the commands that change things.
    addCommand(QStringLiteral("Command7"), &Form1::Command7_Click, Access::Changes);
    addCommand(QStringLiteral("Command9"), &Form1::Command9_Click, Access::Changes);
    addCommand(QStringLiteral("Command8"), &Form1::Command8_Click, Access::Changes);
    addCommand(QStringLiteral("Command4"), &Form1::Command4_Click, Access::Changes);
    addCommand(QStringLiteral("mnuProp"), &Form1::mnuProp, Access::Changes);
    addCommand(QStringLiteral("mnuSelectAll"), &Form1::mnuSelectAll, Access::Looks);
    connect(LV1, &FileList::AfterLabelEdit, this, [this](const QString& oldText, const QString& NewString) {
        runExclusive(QStringLiteral("Rename"), [&] { LV1_AfterLabelEdit(oldText, NewString); });
    });
}

void Form1::takeSelection(int mode) {
    if (!m_session.isOpen())
        return;
    m_clip.ClipMode = mode;
    m_clip.ListOfTexts.clear();
    const QStringList selected = LV1->selectedTexts();
    for (int row = 0; row < LV1->count(); ++row) {
        const bool taken = selected.contains(LV1->text(row));
        // In Copy mode every row is un-ghosted, which undoes an earlier Cut's dimming; in Cut mode
        // only the taken rows are dimmed and the others keep their state. For example, after
        // cutting a and b and then copying c, no row is dimmed and the clipboard holds only c.
        if (mode == ClipClass::kCopy || taken)
            LV1->setGhosted(row, mode == ClipClass::kCut);
        // Items are stored as full paths (folder, a backslash, then the name). An empty selection
        // leaves the clipboard empty, but it still takes the new mode.
        if (taken)
            m_clip.ListOfTexts << Text1->text() + QLatin1Char('\\') + LV1->text(row);
    }
}

void Form1::Command7_Click() {
    takeSelection(ClipClass::kCopy);
}

void Form1::Command9_Click() {
    takeSelection(ClipClass::kCut);
}

void Form1::Command8_Click() {
    if (!m_session.isOpen())
        return;
    // The list is read again because Paste may have added items to this folder.
    Paste(commandContext(), m_clip);
    LoadLV(Text1->text());
}

void Form1::Command4_Click() {
    if (!m_session.isOpen())
        return;
    // The list is reloaded only when DeleteItems returns true.
    if (DeleteItems(commandContext(), LV1->selectedTexts()))
        LoadLV(Text1->text());
}

void Form1::mnuSelectAll() {
    LV1->selectAll();
}

void Form1::LV1_AfterLabelEdit(const QString& oldText, const QString& NewString) {
    if (!m_session.isOpen())
        return;
    RenameInFolder(commandContext(), oldText, NewString);
    LoadLV(Text1->text());
}

void Form1::mnuProp() {
    if (!m_session.isOpen())
        return;
    // One Properties window is made on first use and reused after that.
    if (!m_form8)
        m_form8 = std::make_unique<Form8>();
    // The window is blanked first so that an earlier item's figures are not shown while the new
    // count runs.
    m_form8->MakeProp(QString(), QString(), 0, 0);
    m_form8->show();
    m_form8->raise();
    const QString folder = Text1->text();
    const QStringList selected = LV1->selectedTexts();
    SizeTotals totals;
    // The window shows the totals growing while the count runs.
    auto counted = [this](const SizeTotals& sofar) {
        m_form8->MakeProp(QString(), QString(), sofar.files, sofar.bytes);
        progress().betweenSteps();
    };
    // The totals add up across all selected items, and each call adds into the same totals.
    for (const QString& name : selected)
        GetSize(folder + QLatin1Char('\\') + name, m_session.path(), totals, counted);
    // A name is shown only for a single item. With two items selected, the name is blank and the
    // window shows the folder and their combined counts.
    m_form8->MakeProp(selected.size() == 1 ? selected.constFirst() : QString(), folder, totals.files, totals.bytes);
}
