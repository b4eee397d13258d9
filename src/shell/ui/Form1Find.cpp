// Form1's Find and thumbnails: searching the container by name, going to an item found, and the View menu's
// thumbnails.
#include "Form1.h"

#include "platform/Prompts.h"
#include "shell/ui/FindWindow.h"
#include "shell/ui/ListThumbnails.h"
#include "store/ItemSearch.h"
#include "store/Settings.h"
#include "store/TreeKeys.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

void Form1::registerFindCommands() {
    addCommand(QStringLiteral("mnuFind"), &Form1::mnuFind, Access::Looks);
    addCommand(QStringLiteral("mnuThumbs"), &Form1::mnuThumbs, Access::Looks);
    action(QStringLiteral("mnuThumbs"))->setCheckable(true);
}

void Form1::mnuFind() {
    if (!m_session.isOpen() || (!m_session.passwordProven() && !askPassword()))
        return;
    const QString part =
        m_prompts.inputText(QStringLiteral("Find the items whose name holds:"), QStringLiteral("Find"), QString());
    if (part.isEmpty())
        return;
    if (!m_names)
        m_names = std::make_unique<NameIndex>(m_session.path());
    // The names may still be being read since the container opened: what is left of that is waited for here.
    const bool waiting = m_names->building();
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList unreadable;
    std::vector<ChildEntry> found = m_names->find(NamePart(part), [&](const QString& folder, const StoreResult& error) {
        unreadable << folder + ": " + error.message;
    });
    if (waiting)
        QApplication::restoreOverrideCursor();
    if (!m_find) {
        // A window of its own, not kept above the main window, so the item it goes to is not hidden behind it.
        m_find = std::make_unique<FindWindow>();
        connect(m_find.get(), &FindWindow::opened, this, &Form1::goToItem);
    }
    m_find->showFound(part, std::move(found));
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
    // What could not be searched must not pass for nothing found.
    if (!unreadable.isEmpty())
        m_prompts.showError(QStringLiteral("These folders could not be searched:\n") +
                                unreadable.join(QLatin1Char('\n')),
                            QStringLiteral("Find"));
}

void Form1::goToItem(const QString& itemPath) {
    const auto folder = ParentOf(itemPath);
    if (!m_session.isOpen() || !folder)
        return;
    clearPreview();
    Text1->setText(*folder);
    LoadLV(*folder);
    const QString name = NameOf(itemPath);
    for (int row = 0; row < LV1->count(); ++row) {
        if (LV1->text(row) != name)
            continue;
        const QModelIndex item = LV1->model()->index(row, 0);
        LV1->setCurrentIndex(item);
        LV1->scrollTo(item);
        break;
    }
    raise();
    activateWindow();
    LV1->setFocus();
}

void Form1::mnuThumbs() {
    m_settings.Thumbnails = !m_settings.Thumbnails;
    applyThumbnails();
    if (StoreResult r = WriteSetting(QStringLiteral("Thumbnails"), m_settings.Thumbnails ? "1" : "0", m_settingsFile);
        !r.ok())
        m_prompts.showError(QStringLiteral("The setting could not be kept: %1").arg(r.message),
                            QStringLiteral("Error"));
}

void Form1::applyThumbnails() {
    action(QStringLiteral("mnuThumbs"))->setChecked(m_settings.Thumbnails);
    m_thumbnails->setEnabled(m_settings.Thumbnails);
}
