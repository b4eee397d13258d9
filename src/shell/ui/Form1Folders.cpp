// Form1's folder view: filling the list, Go and Up, New Folder and Insert 200 Folder.
#include "Form1.h"

#include "fileops/Folders.h"
#include "platform/Prompts.h"
#include "shell/FolderView.h"
#include "shell/ui/ListThumbnails.h"
#include "store/ChildEntry.h"
#include "store/Database.h"
#include "store/TreeKeys.h"

#include <QLineEdit>

namespace {
const QString kNewFolder = QStringLiteral("New Folder");
} // namespace

void Form1::LoadLV(const QString& iFolder) {
    if (!m_session.isOpen())
        return;
    if (!m_session.passwordProven() && !askPassword())
        return;
    LV1->setItems(ReadFolder(iFolder, Text1->text() == kRootName, m_session.path()));
    m_thumbnails->shown(m_session.path(), iFolder);
}

void Form1::Command6_Click() {
    if (!m_session.isOpen())
        return;
    // A trailing backslash names the same folder; taking it off keeps item paths (folder + "\" + name) right.
    QString folder = Text1->text();
    while (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    // The stored spelling, so that the item paths made from the path box are the ones stored; names are not looked
    // up before the password is.
    Text1->setText(m_session.passwordProven() ? StoredPath(folder, m_session.path()) : folder);
    LoadLV(Text1->text());
}

void Form1::Command2_Click() {
    if (!m_session.isOpen())
        return;
    clearPreview();
    if (Text1->text() == kRootName)
        return;
    if (const auto parent = ParentOf(Text1->text()))
        Text1->setText(*parent);
    LoadLV(Text1->text());
}

void Form1::Command1_Click() {
    if (!m_session.isOpen())
        return;
    const QString answer = m_prompts.inputText(QStringLiteral("Folder Name :"), kNewFolder, kNewFolder);
    if (answer.isEmpty())
        return;
    if (const QString refusal = FolderNameRefusal(answer); !refusal.isEmpty()) {
        m_prompts.showError(refusal, kNewFolder);
        return;
    }
    // A name the folder holds already is left as it is: the store says so, not the list, which may be stale.
    if (const StoreResult r = MakeFolder(Text1->text() + QLatin1Char('\\') + answer, m_session.path()); !r.ok())
        m_prompts.showError(QStringLiteral("The folder could not be made: %1").arg(r.message), kNewFolder);
    LoadLV(Text1->text());
}

void Form1::mnuIns() {
    if (!m_session.isOpen())
        return;
    StoreResult result;
    {
        Batch batch(m_session.path());
        for (int n = 1; n <= 200 && result.ok(); ++n)
            result = MakeFolder(Text1->text() + QLatin1Char('\\') + QString::number(n), m_session.path());
        if (result.ok())
            result = batch.finish();
    }
    if (!result.ok())
        m_prompts.showError(QStringLiteral("The folders could not be made: %1").arg(result.message),
                            QStringLiteral("Insert 200 Folder"));
    LoadLV(Text1->text());
}
