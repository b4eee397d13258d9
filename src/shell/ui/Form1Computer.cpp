// Form1's container commands: New, Open and Close Computer, the user password, start-up and shutdown.
#include "Form1.h"

#include "open/TempFolder.h"
#include "platform/Prompts.h"
#include "store/Container.h"
#include "store/Database.h"
#include "store/ModDataBase.h"
#include "store/Secret.h"
#include "store/TreeKeys.h"
#include "store/ui/Form3.h"
#include "store/ui/Form4.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace {
const QString kFilter = QStringLiteral("Kistana Files (*.kst)");

// Empties password boxes and wipes what they held.
void WipeBoxes(std::initializer_list<QLineEdit*> boxes) {
    for (QLineEdit* box : boxes) {
        QString text = box->text();
        box->setText(QString()); // so `text` is the last holder of the typed characters
        Wipe(text);
    }
}

// Why the file `name` did not open as a container.
QString UnopenableText(const QString& name, ContainerState state, const StoreResult& error) {
    switch (state) {
    case ContainerState::ReadOnly:
        return QStringLiteral("%1 is read-only. Kistana needs to write to a container to open it.").arg(name);
    case ContainerState::InUse:
        return QStringLiteral("%1 is open in another Kistana window.").arg(name);
    case ContainerState::Busy:
        return QStringLiteral("%1 is in use by another program. Try again when it is done.").arg(name);
    case ContainerState::Failed:
        return QStringLiteral("%1 could not be opened: %2").arg(name, error.message);
    default:
        return QStringLiteral("%1 is not a Kistana container, or it is damaged.").arg(name);
    }
}
} // namespace

void Form1::Form_Load(const QString& commandLineContainer) {
    m_settingsFile = SettingsFilePath();
    PrepareSettingsFile(m_settingsFile);
    m_tempFolder = TempFolderPath();
    ClearTemp(m_tempFolder);
    updateCaption();
    if (!commandLineContainer.isEmpty())
        OpenComputer(commandLineContainer);
    // Once the window has shown the container: nothing on screen needs the settings, and opening their file derives
    // its key, which would hold back the first look at the list by tens of milliseconds.
    QTimer::singleShot(0, this, [this] { m_settings = ReadSettings(m_settingsFile); });
}

void Form1::updateCaption() {
    setWindowTitle(m_container.isEmpty() ? kRootName
                                         : kRootName + QStringLiteral(" {") + QFileInfo(m_container).fileName() +
                                               QLatin1Char('}'));
}

bool Form1::passwordAccepted() { return m_passwordCheck.proven(ReadUserPassword(m_container)); }

bool Form1::askPassword() {
    const QString verifier = ReadUserPassword(m_container);
    Form4 prompt(m_prompts, [&](const QString& typed) { return m_passwordCheck.prove(verifier, typed); }, this);
    prompt.exec();
    // Cancel and Esc only skip the message: a right password typed before them still opens the container.
    const bool proven = m_passwordCheck.proven(verifier) || m_passwordCheck.prove(verifier, prompt.typed());
    WipeBoxes({prompt.Text1});
    return proven;
}

void Form1::reportUnopenable(const QString& path, ContainerState state, const StoreResult& error) {
    m_prompts.showError(UnopenableText(QDir::toNativeSeparators(path), state, error), QStringLiteral("Error"));
}

void Form1::leaveContainer() {
    if (StoreResult r = LockContainer(m_container); !r.ok())
        m_prompts.showError(
            QStringLiteral("%1 could not be locked: %2").arg(QDir::toNativeSeparators(m_container), r.message),
            QStringLiteral("Error"));
    Databases::ForgetKeys();
    m_container.clear();
    m_passwordCheck.forget();
    LV1->clear();
    updateCaption();
}

void Form1::OpenComputer(const QString& DBaseAddress) {
    leaveContainer();
    StoreResult error;
    const ContainerState state = UnlockContainer(DBaseAddress, &error);
    if (state != ContainerState::Unlocked && state != ContainerState::Locked) {
        reportUnopenable(DBaseAddress, state, error);
        return;
    }
    m_container = DBaseAddress;
    if (!ReadUserPassword(m_container).isEmpty() && !askPassword()) {
        leaveContainer();
        return;
    }
    LoadLV(Text1->text());
    updateCaption();
}

void Form1::mnuOpen() {
    clearPreview();
    Text1->setText(kRootName);
    const QString chosen = m_prompts.openFileName(QStringLiteral("Open Computer"), kFilter);
    if (!chosen.isEmpty())
        OpenComputer(chosen);
}

void Form1::mnuNew() {
    clearPreview();
    QString chosen;
    for (;;) {
        chosen = m_prompts.saveFileName(QStringLiteral("New Computer"), kFilter);
        if (chosen.isEmpty())
            return;
        if (!QFileInfo::exists(chosen))
            break;
        if (m_prompts.askYesNo(chosen + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                               QStringLiteral("New Computer")))
            break;
    }
    leaveContainer();
    if (StoreResult r = CreateNewComputer(chosen); !r.ok()) {
        m_prompts.showError(QStringLiteral("%1 could not be created: %2").arg(chosen, r.message),
                            QStringLiteral("Error"));
        return;
    }
    m_container = chosen;
    Text1->setText(kRootName);
    LoadLV(Text1->text());
    updateCaption();
}

void Form1::mnuClose() {
    leaveContainer();
    clearPreview();
    Text1->setText(kRootName);
    ClearTemp(m_tempFolder);
}

void Form1::mnuSetPass() {
    if (m_container.isEmpty())
        return;
    const QString verifier = ReadUserPassword(m_container);
    auto isOld = [&](const QString& typed) { return m_passwordCheck.prove(verifier, typed); };
    auto save = [&](const QString& password) {
        if (StoreResult r = WriteUserPassword(password, m_container); !r.ok()) {
            m_prompts.showError(QStringLiteral("The password could not be set: %1").arg(r.message),
                                QStringLiteral("Error"));
            return false;
        }
        m_passwordCheck.trust(ReadUserPassword(m_container));
        return true;
    };
    Form3 dialog(m_prompts, isOld, save, this);
    dialog.exec();
    WipeBoxes({dialog.Text1, dialog.Text2, dialog.Text3});
}

void Form1::mnuExit() { close(); }

void Form1::mnuCTemp() { ClearTemp(m_tempFolder); }

void Form1::closeEvent(QCloseEvent* event) {
    leaveContainer();
    Databases::CloseAll();
    ClearTemp(m_tempFolder);
    event->accept();
}
