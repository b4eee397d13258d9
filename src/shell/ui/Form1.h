#pragma once

#include "clipboard/ClipboardScan.h"
#include "clipboard/SystemClipboard.h"
#include "fileops/ClipClass.h"
#include "open/OpenedCopies.h"
#include "pictures/PicturePreview.h"
#include "pictures/SlideShow.h"
#include "platform/SystemProcesses.h"
#include "platform/ui/ImageList.h"
#include "shell/CommandGuard.h"
#include "shell/ui/FileList.h"
#include "store/ContainerSession.h"
#include "store/Settings.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <functional>
#include <memory>

struct CommandContext;
class Desktop;
class FindWindow;
class ListThumbnails;
class NameIndex;
class Form8;
class MenuImages;
class PictureBox;
class ProgressView;
class ProgressWindow;
class Prompts;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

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
    const QString& currentContainer() const { return m_session.path(); }
    const QString& settingsFile() const { return m_settingsFile; }
    const QString& tempFolder() const { return m_tempFolder; }
    const Settings& settings() const { return m_settings; }
    // The menu entry of the given design name ("mnuNew", ...), for the menus, the toolbar and tests.
    QAction* action(const QString& name) const { return m_actions.value(name); }
    // A top-level menu by its design name ("mnuFile", "mnuEdit", ...).
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    // The pictures beside the menu entries.
    MenuImages& menuImages() const { return *m_Menus; }
    // The progress window that long operations open, shared by all of them.
    ProgressView& progress() const;
    // Where Run starts programs: the system's unless a test puts its own in place.
    void setProcesses(Processes& processes) { m_processes = &processes; }

    // ---- Commands, by design name. A command that changes the container does not start while another one
    // runs (see CommandGuard); names without a handler yet do nothing.
    void runCommand(const QString& name);
    // Runs `work` as the command the user knows as `caption` that changes the container: refused (false, with a
    // beep and "Wait until <running command> has finished." in the status bar until that one ends) while another
    // one runs. Entry points outside the menus (drops, list gestures) go through here too; a timer that changes
    // the container skips its tick while m_guard is busy instead. A close of the window asked for meanwhile
    // happens when the work ends.
    bool runExclusive(const QString& caption, const std::function<void()>& work);

    // ---- Find and thumbnails
    void mnuFind();   // Find: items whose name holds a part asked for, in a results window
    void mnuThumbs(); // Thumbnails on or off, kept in the settings file
    // Lists the folder of the item at `itemPath` with the item selected.
    void goToItem(const QString& itemPath);
    // The results of the last Find; null until Find first opens it.
    FindWindow* findWindow() const { return m_find.get(); }

    // ---- Containers and the user password
    void mnuNew();
    void mnuOpen();
    void mnuClose();
    void mnuSetPass();
    void mnuExit();
    void mnuCTemp();
    void OpenComputer(const QString& DBaseAddress);
    // A second start of the program handed `DBaseAddress` over (empty for none): the window comes to the front
    // and opens it as Open Computer would, closing and locking the open container first.
    void OpenHanded(const QString& DBaseAddress);

    // ---- Folder view and folders
    void LoadLV(const QString& iFolder);
    void Command6_Click(); // Go: list the folder typed in the path box
    void Command2_Click(); // Up
    void Command1_Click(); // New Folder
    void mnuIns();         // Insert 200 Folder

    // ---- Editing inside the container
    void Command7_Click(); // Copy
    void Command9_Click(); // Cut
    void Command8_Click(); // Paste
    void Command4_Click(); // Delete
    void mnuSelectAll();
    void mnuProp(); // Properties
    // The in-place edit of an item's label: renames the item `oldText` of the current folder, then reloads the list.
    void LV1_AfterLabelEdit(const QString& oldText, const QString& NewString);
    // The item clipboard of Copy, Cut and Paste.
    const ClipClass& clip() const { return m_clip; }
    // The Properties window; null until Properties first opens it.
    Form8* properties() const { return m_form8.get(); }

    // ---- Menu pictures
    void CreateMenu();
    void ModifyMenu();

    // ---- Layout
    void Form_Resize();

    void mnuAbout();

    // ---- Pictures
    // An item click: previews the list's selected item when it is a picture file.
    void LV1ClickEv();
    void mnuZoomin();
    void mnuZoomout();
    void mnuResetPic();
    void mnuDispIm();   // Display Images: previewing on or off
    void mnuConvJpeg(); // Convert To Jpeg: the selected items
    void mnuPlay();     // Play Pictures: the full-screen viewer
    void mnuSets();     // Settings
    // The held picture P1, at its natural size: what the preview draws, zooms and resets.
    const QImage& heldPicture() const { return P1; }
    const PicturePreview& preview() const { return m_preview; }

    // ---- Files in and out
    void Command3_Click();  // Add File
    void mnuImport();       // Import a folder tree
    void Command10_Click(); // Export the selected items
    void mnuCheck();        // Check Container
    // Opens the list's selected item: a folder is entered, a file handed to the desktop (double-click, Enter).
    void LV1_DblClick();
    // Stores files and folders dropped onto the list, in the order given.
    void LV1_OLEDragDrop(const QStringList& paths);

    // ---- Clipboard, phone book, Program Access, Run, Defragment and Format
    void mnuPasteWin();    // Paste from windows: the clipboard's file list, stored as a drop
    void mnuCLS();         // Scan Clipboard on or off
    void Timer1_Timer();   // one tick of the scan
    void mnuPB();          // Add Phone Book Entry
    void mnuSetAcc();      // Program Access
    void mnuRuner();       // Run
    void mnuDefrag();      // Defragment
    void Command5_Click(); // Format

    // ---- Controls
    QToolBar* Toolbar1;
    QLineEdit* Text1;
    QLabel* Label1;
    FileList* LV1;
    QFrame* Line1;
    QFrame* Line2;
    QWidget* PF1;
    PictureBox* I1;
    QStatusBar* SB1;
    ImageList IL1;  // 32 × 32: toolbar and file list
    ImageList IL2;  // 16 × 16: menus
    QTimer* Timer1; // the clipboard scan's tick, running while Scan Clipboard is on

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How a command stands to the guard.
    enum class Access {
        Changes, // changes the container or holds it across a long operation: one at a time
        Looks,   // only moves the view or shows something: always runs
    };
    struct Command {
        std::function<void()> run;
        Access access;
    };
    void addCommand(const QString& name, void (Form1::*handler)(), Access access);
    void registerCommands();
    void registerFileCommands();
    void registerEditCommands();
    // Copy and Cut: the selected items' paths become the clipboard's.
    void takeSelection(int mode);
    void registerUtilityCommands();
    void registerFindCommands();
    // Puts the thumbnails' setting into the View menu and the list.
    void applyThumbnails();
    // What a file command works on: the open container, the current folder, the prompts, the progress window.
    CommandContext commandContext() const;

    void buildControls();
    // Names for screen readers and the Tab order of the controls.
    void nameForKeyboard();
    void buildToolbar();
    void buildMenus();
    QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, const QString& command,
                      const QKeySequence& shortcut = {});
    void Toolbar1_ButtonClick(QAction* button);
    void showEditMenu(const QPoint& globalPos);

    // Shows whether a container is open: its name in the caption, or the list's hint on how to open one.
    void updateCaption();
    // Offers the open container's changed copies back into it, once its password is proven.
    void offerChangedCopies();
    // Offers the changed copies, then locks the open container and forgets it and its password: afterwards no
    // container is open.
    void leaveContainer();
    void clearPreview();
    void registerPictureCommands();
    void connectPreview();
    bool previewing() const;
    // Puts I1 where m_preview says and draws P1 stretched into it.
    void showPreview();
    // Shows the password prompt; true when the password typed into it is then right.
    bool askPassword();

    Prompts& m_prompts;
    Desktop& m_desktop;
    QMap<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, Command> m_commands;
    QHash<QString, QString> m_captions; // command name -> the caption of its first menu entry or toolbar button
    CommandGuard m_guard;
    bool m_closeWhenIdle = false; // the window was asked to close while a command ran
    std::unique_ptr<MenuImages> m_Menus;
    std::unique_ptr<ProgressWindow> m_progress;

    ContainerSession m_session; // the open container and whether its password was proven
    // After m_session, so it lets go of the container before the session locks it.
    std::unique_ptr<ListThumbnails> m_thumbnails;
    std::unique_ptr<FindWindow> m_find;
    std::unique_ptr<NameIndex> m_names; // the open container's names, from its first Find on
    QString m_settingsFile;
    QString m_tempFolder;
    OpenedCopies m_opened; // the copies written for opening, to offer what is saved into them back
    Settings m_settings;
    ClipClass m_clip;
    std::unique_ptr<Form8> m_form8; // shown without owner, like the design's; lives as long as the window

    QImage P1;                     // the held picture
    PicturePreview m_preview{187}; // PF1's fixed width
    SlideShow m_slides;            // the full-screen viewer's state, kept between its openings
    SystemClipboard m_clipboard;
    ClipboardScan m_scan{m_clipboard};
    SystemProcesses m_systemProcesses;
    Processes* m_processes = &m_systemProcesses;
};
