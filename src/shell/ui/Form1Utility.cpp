// Form1's clipboard commands, the phone book, Program Access, Run, Defragment and Format.
#include "Form1.h"

#include "clipboard/PasteFromWindows.h"
#include "fileops/CommandContext.h"
#include "fileops/Maintenance.h"
#include "open/ui/Form11.h"
#include "open/ui/Form6.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/ui/Form12.h"
#include "platform/ui/MenuImages.h"
#include "store/TreeKeys.h"

#include <QLineEdit>
#include <QTimer>

namespace {
// The Scan Clipboard entry; its icon key records whether scanning is on.
const QString kScanEntry = QStringLiteral("mnuCLS");
const QString kSwitchedOn = QStringLiteral("L28");
} // namespace

void Form1::registerUtilityCommands() {
    addCommand(QStringLiteral("mnuPasteWin"), &Form1::mnuPasteWin, Access::Changes);
    addCommand(QStringLiteral("mnuCLS"), &Form1::mnuCLS, Access::Looks);
    addCommand(QStringLiteral("mnuPB"), &Form1::mnuPB, Access::Changes);
    addCommand(QStringLiteral("mnuSetAcc"), &Form1::mnuSetAcc, Access::Looks);
    addCommand(QStringLiteral("mnuRuner"), &Form1::mnuRuner, Access::Looks);
    addCommand(QStringLiteral("mnuDefrag"), &Form1::mnuDefrag, Access::Changes);
    addCommand(QStringLiteral("Command5"), &Form1::Command5_Click, Access::Changes);
    // The timer ticks every 100 ms and runs only while mnuCLS has the scan switched on.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

void Form1::mnuPasteWin() {
    if (m_session.isOpen() && PasteFromWindows(commandContext(), m_clipboard))
        LoadLV(Text1->text());
}

void Form1::mnuCLS() {
    // m_scan restarts on every toggle, on or off. The icon flips between empty and the check key,
    // and the timer then follows the new icon.
    m_scan.restart();
    m_Menus->setIcon(kScanEntry, m_Menus->getIcon(kScanEntry).isEmpty() ? kSwitchedOn : QString());
    if (m_Menus->getIcon(kScanEntry) == kSwitchedOn)
        Timer1->start();
    else
        Timer1->stop();
}

void Form1::Timer1_Timer() {
    // A capture stores into the container: while another command changes it, the tick waits for the next one.
    if (m_guard.busy())
        return;
    // The tick runs exclusively under the name "Scan Clipboard". The list reloads only when tick
    // returns true.
    runExclusive(QStringLiteral("Scan Clipboard"), [this] {
        if (m_scan.tick(commandContext(), m_tempFolder))
            LoadLV(Text1->text());
    });
}

void Form1::mnuPB() {
    const QString entry = AddPhoneBookEntry(commandContext(), m_tempFolder);
    // An empty entry name means nothing was added: no reload and nothing shown.
    if (entry.isEmpty())
        return;
    LoadLV(Text1->text());
    ShowPhoneBookEntry(commandContext(), entry, m_tempFolder, this);
}

void Form1::mnuSetAcc() {
    Form6 dialog(m_prompts, m_settingsFile, this);
    dialog.exec();
}

void Form1::mnuRuner() {
    Form11 dialog(*m_processes, this);
    dialog.exec();
}

void Form1::mnuDefrag() {
    Defragment(commandContext());
}

void Form1::Command5_Click() {
    // Only a successful Format clears the preview and goes back to the root folder, since the
    // folder shown before may no longer exist.
    if (!Format(commandContext()))
        return;
    clearPreview();
    Text1->setText(kRootName);
    LoadLV(Text1->text());
}
