// Form1's file commands: Add File, Import, Export, opening items, files dropped onto the list, Check Container.
#include "Form1.h"

#include "fileops/AddFiles.h"
#include "fileops/CommandContext.h"
#include "fileops/Export.h"
#include "fileops/Maintenance.h"
#include "open/OpenItem.h"
#include "phonebook/ui/Form12.h"

#include <QFileInfo>
#include <QLineEdit>

CommandContext Form1::commandContext() const {
    return {m_session.path(), Text1->text(), m_prompts, progress(), m_settings};
}

void Form1::registerFileCommands() {
    addCommand(QStringLiteral("Command3"), &Form1::Command3_Click, Access::Changes);
    addCommand(QStringLiteral("mnuImport"), &Form1::mnuImport, Access::Changes);
    addCommand(QStringLiteral("Command10"), &Form1::Command10_Click, Access::Changes);
    // Only reads, but holds the container for its length: nothing may close it meanwhile.
    addCommand(QStringLiteral("mnuCheck"), &Form1::mnuCheck, Access::Changes);
    // Opening writes copies and changes the view; a drop stores files: neither runs beside another command.
    connect(LV1, &FileList::DblClick, this,
            [this] { runExclusive(QStringLiteral("Open"), [this] { LV1_DblClick(); }); });
    connect(LV1, &FileList::FilesDropped, this, [this](const QStringList& paths) {
        runExclusive(QStringLiteral("Add File"), [this, paths] { LV1_OLEDragDrop(paths); });
    });
}

void Form1::Command3_Click() {
    if (!m_session.isOpen())
        return;
    AddFile(commandContext());
    LoadLV(Text1->text());
}

void Form1::mnuImport() {
    if (!m_session.isOpen())
        return;
    Import(commandContext());
    LoadLV(Text1->text());
}

void Form1::Command10_Click() {
    if (!m_session.isOpen())
        return;
    Export(commandContext(), LV1->selectedTexts());
}

void Form1::mnuCheck() {
    if (!m_session.isOpen())
        return;
    Check(commandContext());
}

void Form1::LV1_OLEDragDrop(const QStringList& paths) {
    if (!m_session.isOpen())
        return;
    DropFiles(commandContext(), paths);
    LoadLV(Text1->text());
}

void Form1::LV1_DblClick() {
    const OpenedItem opened = OpenItem(commandContext(), LV1->selectedText(), m_opened, m_desktop);
    switch (opened.kind) {
    case OpenedItem::Kind::Folder:
        Text1->setText(opened.path);
        LoadLV(Text1->text());
        clearPreview();
        break;
    case OpenedItem::Kind::PhoneBookEntry:
        // Shown in its own dialog, never handed to the desktop.
        ShowPhoneBookEntry(commandContext(), QFileInfo(opened.path).fileName(), m_tempFolder, this);
        break;
    case OpenedItem::Kind::File:
    case OpenedItem::Kind::Nothing:
        break;
    }
}
