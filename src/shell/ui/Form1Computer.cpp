// Form1's container commands: New, Open and Close Computer, the user password, start-up and shutdown.
#include "Form1.h"

#include "fileops/CommandContext.h"
#include "open/ChangedCopies.h"
#include "open/TempFolder.h"
#include "platform/Prompts.h"
#include "shell/ui/FindWindow.h"
#include "shell/ui/ListThumbnails.h"
#include "store/Database.h"
#include "store/ItemSearch.h"
#include "store/Secret.h"
#include "store/TreeKeys.h"
#include "store/ui/Form3.h"
#include "store/ui/Form4.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace {
const QString kFilter = QStringLiteral("Kistana Files (*.kst)");
const QString kNoComputerHint = QStringLiteral("No computer is open.\n\nCreate one with File > New Computer,\nor open "
                                               "one with File > Open Computer (Ctrl+O).");

// Empties password boxes and wipes what they held.
void WipeBoxes(std::initializer_list<QLineEdit*> boxes) {
    for (QLineEdit* box : boxes) {
        QString text = box->text();
        box->setText(QString()); // so `text` is the last holder of the typed characters
        Wipe(text);
    }
}
} // namespace

void Form1::Form_Load(const QString& commandLineContainer) {
    m_settingsFile = SettingsFilePath();
    PrepareSettingsFile(m_settingsFile);
    m_tempFolder = TempFolderPath();
    // Copies changed in a run that ended without asking stay, to be offered when their container opens again.
    m_opened.begin(m_tempFolder);
    m_clip.Reset();
    updateCaption();
    // Held as Open Computer is: a container handed over by a second start meanwhile must not close this one under
    // its password prompt.
    if (!commandLineContainer.isEmpty())
        runExclusive(m_captions.value(QStringLiteral("mnuOpen")), [&] { OpenComputer(commandLineContainer); });
    // Once the window has shown the container: nothing on screen needs the settings, and opening their file derives
    // its key, which would hold back the first look at the list by tens of milliseconds.
    QTimer::singleShot(0, this, [this] {
        m_settings = ReadSettings(m_settingsFile);
        applyThumbnails();
    });
}

void Form1::updateCaption() {
    const QString name = QFileInfo(m_session.path()).fileName();
    setWindowTitle(m_session.isOpen() ? kRootName + QStringLiteral(" {") + name + QLatin1Char('}') : kRootName);
    LV1->setEmptyHint(m_session.isOpen() ? QString() : kNoComputerHint);
}

bool Form1::askPassword() {
    auto isRight = [&](const QString& typed) { return m_session.prove(typed); };
    Form4 prompt(m_prompts, isRight, this);
    prompt.exec();
    // Cancel and Esc only skip the message: a right password typed before them still opens the container.
    const bool proven = m_session.passwordProven() || m_session.prove(prompt.typed());
    WipeBoxes({prompt.Text1});
    return proven;
}

void Form1::offerChangedCopies() {
    if (m_session.isOpen() && m_session.passwordProven())
        OfferChangedCopies(commandContext(), m_opened, m_opened.changed(m_session.path()));
}

void Form1::leaveContainer() {
    // Its reader lets go of the container before anything is written to it.
    m_names.reset();
    offerChangedCopies();
    const QString left = m_session.path();
    m_thumbnails->shown(QString(), QString());
    if (m_find) {
        m_find->clear();
        m_find->hide();
    }
    if (StoreResult r = m_session.close(); !r.ok())
        m_prompts.showError(QStringLiteral("%1 could not be locked: %2").arg(QDir::toNativeSeparators(left), r.message),
                            QStringLiteral("Error"));
    LV1->clear();
    // Paths copied in one container mean nothing in the next.
    m_clip.Reset();
    updateCaption();
}

void Form1::OpenComputer(const QString& DBaseAddress) {
    leaveContainer();
    if (const ContainerOpening opening = m_session.open(DBaseAddress); !opening.opened()) {
        m_prompts.showError(opening.refusal(QDir::toNativeSeparators(DBaseAddress)), QStringLiteral("Error"));
        return;
    }
    if (!m_session.passwordProven() && !askPassword()) {
        leaveContainer();
        return;
    }
    offerChangedCopies();
    // Read while the user looks around, so that the first Find has little or nothing left to wait for.
    m_names = std::make_unique<NameIndex>(m_session.path());
    m_names->buildInBackground();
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

void Form1::OpenHanded(const QString& DBaseAddress) {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    if (DBaseAddress.isEmpty())
        return;
    runExclusive(m_captions.value(QStringLiteral("mnuOpen")), [&] {
        clearPreview();
        Text1->setText(kRootName);
        OpenComputer(DBaseAddress);
    });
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
    if (StoreResult r = m_session.create(chosen); !r.ok()) {
        m_prompts.showError(QStringLiteral("%1 could not be created: %2").arg(chosen, r.message),
                            QStringLiteral("Error"));
        return;
    }
    Text1->setText(kRootName);
    LoadLV(Text1->text());
    updateCaption();
}

void Form1::mnuClose() {
    leaveContainer();
    clearPreview();
    Text1->setText(kRootName);
    m_opened.clear();
}

void Form1::mnuSetPass() {
    if (!m_session.isOpen())
        return;
    auto isOld = [&](const QString& typed) { return m_session.prove(typed); };
    auto save = [&](const QString& password) {
        // The whole container is re-keyed for the new password: minutes for a large one.
        progress().open(QStringLiteral("Setting Password..."));
        const StoreResult r = m_session.setPassword(password, &progress());
        progress().close();
        if (!r.ok()) {
            m_prompts.showError(
                QStringLiteral("The password could not be set; the container keeps its old one.\n%1").arg(r.message),
                QStringLiteral("Error"));
            return false;
        }
        return true;
    };
    Form3 dialog(m_prompts, isOld, save, this);
    dialog.exec();
    WipeBoxes({dialog.Text1, dialog.Text2, dialog.Text3});
}

void Form1::mnuExit() {
    close();
}

void Form1::mnuCTemp() {
    offerChangedCopies();
    AskToDropKeptCopies(m_prompts, m_opened, m_session.path());
    m_opened.clear();
}

void Form1::closeEvent(QCloseEvent* event) {
    // Storing changed copies lets events run between pieces: no command may start under it.
    auto scope = m_guard.enter(QStringLiteral("Exit"));
    leaveContainer();
    Databases::CloseAll();
    m_opened.clear();
    event->accept();
}
