#pragma once

#include "shell/Settings.h"
#include "store/UserPassword.h"

#include <QMainWindow>
#include <QMap>

class Desktop;
class Prompts;
class QAction;
class QLineEdit;
class QListWidget;
class QMenu;

// The main window: the open container's folders in a list under a path box, with the commands around them.
// It owns the program-wide values of a run.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    Form1(Prompts& prompts, Desktop& desktop, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up after the window exists: settings file, temporary folder, the command-line container, settings.
    void Form_Load(const QString& commandLineContainer);

    // ---- Program-wide values
    const QString& currentContainer() const { return m_container; }
    const QString& settingsFile() const { return m_settingsFile; }
    const QString& tempFolder() const { return m_tempFolder; }
    const Settings& settings() const { return m_settings; }
    // The menu entry of the given design name ("mnuNew", ...), for the menus, the toolbar and tests.
    QAction* action(const QString& name) const { return m_actions.value(name); }

    // ---- Containers and the user password
    void mnuNew();
    void mnuOpen();
    void mnuClose();
    void mnuSetPass();
    void mnuExit();
    void mnuCTemp();
    void OpenComputer(const QString& DBaseAddress);

    // ---- Folder view
    void LoadLV(const QString& iFolder);

    // ---- Controls
    QLineEdit* Text1;
    QListWidget* LV1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, void (Form1::*handler)(),
                      const QKeySequence& shortcut = {});
    void updateCaption();
    void clearPreview();
    // Whether the entered password is the open container's password; hashes at most once per password.
    bool passwordAccepted();
    // Shows the password prompt; true when the entered password is then right.
    bool askPassword();
    // What the chosen file is, as a message for the user; empty when it opened.
    void reportUnopenable(const QString& path, int state);

    Prompts& m_prompts;
    Desktop& m_desktop;
    QMap<QString, QAction*> m_actions;

    QString m_container;       // current container path; empty while none is open
    QString m_enteredPassword; // what the user last entered for, or set on, the open container
    PasswordCheck m_passwordCheck;
    QString m_settingsFile;
    QString m_tempFolder;
    Settings m_settings;
};
