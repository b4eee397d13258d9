// Form1's toolbar and menu bar, and the pictures beside the menu entries.
#include "Form1.h"

#include "platform/ui/MenuImages.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
// One toolbar button: its tag, tooltip, picture of IL1 and the command it runs. No tooltip: a separator.
struct ToolbarButton {
    const char* tag;
    const char* tooltip;
    int picture;
    const char* command;
};

const ToolbarButton kToolbar[] = {
    {"1", "New Computer", 11, "mnuNew"},
    {"2", "Open Computer", 12, "mnuOpen"},
    {"3", "New Folder", 13, "Command1"},
    {"4", "Up", 14, "Command2"},
    {"5", nullptr, 0, nullptr},
    {"6", "Add File", 15, "Command3"},
    {"7", "Export", 29, "Command10"},
    {"8", nullptr, 0, nullptr},
    {"9", "Set Password", 17, "mnuSetPass"},
    // The menu entry stays disabled; this button is the way to the Program Access dialog.
    {"10", "Set Program Access", 18, "mnuSetAcc"},
    {"11", nullptr, 0, nullptr},
    {"12", "Cut", 19, "Command9"},
    {"13", "Copy", 20, "Command7"},
    {"14", "Paste", 21, "Command8"},
    {"15", "Delete", 22, "Command4"},
    {"", nullptr, 0, nullptr},
    {"17", "Format", 25, "Command5"},
};

enum class Start { Enabled, Disabled, Hidden };

// One entry of the menu bar. A caption of "-" is a separator.
struct MenuEntry {
    const char* caption;
    const char* name;
    const char* command; // the command it runs, by design name
    QKeySequence shortcut;
    Start start = Start::Enabled;
};

struct TopMenu {
    const char* caption; // with its mnemonic: Alt and the letter after "&" open the menu
    const char* name;
    QList<MenuEntry> entries;
};

const MenuEntry kSeparator{"-", nullptr, nullptr, {}};

const QList<TopMenu>& MenuBar() {
    static const QList<TopMenu> menus = {
        {"&File",
         "mnuFile",
         {
             {"Add File", "mnuAddFile", "Command3", {}},
             {"Import", "mnuImport", "mnuImport", {}},
             {"Export", "mnuExport", "Command10", QKeySequence(Qt::CTRL | Qt::Key_E)},
             kSeparator,
             {"New Computer", "mnuNew", "mnuNew", {}},
             {"Open Computer", "mnuOpen", "mnuOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
             {"Close Computer", "mnuClose", "mnuClose", {}},
             kSeparator,
             {"Exit", "mnuExit", "mnuExit", {}},
         }},
        {"&Edit",
         "mnuEdit",
         {
             {"New Folder", "mnuNewFolder", "Command1", {}},
             kSeparator,
             {"Cut", "mnuCut", "Command9", QKeySequence(Qt::CTRL | Qt::Key_X)},
             {"Copy", "mnuCopy", "Command7", QKeySequence(Qt::CTRL | Qt::Key_C)},
             {"Paste", "mnuPaste", "Command8", QKeySequence(Qt::CTRL | Qt::Key_V)},
             {"Paste from windows", "mnuPasteWin", "mnuPasteWin", QKeySequence(Qt::CTRL | Qt::Key_Z)},
             kSeparator,
             {"Delete", "mnuDelete", "Command4", QKeySequence(Qt::Key_Delete)},
             kSeparator,
             {"Select All", "mnuSelectAll", "mnuSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
             {"Properties", "mnuProp", "mnuProp", {}},
             kSeparator,
             {"Find...", "mnuFind", "mnuFind", QKeySequence(Qt::CTRL | Qt::Key_F)},
         }},
        {"&View",
         "mnuView",
         {
             {"Thumbnails", "mnuThumbs", "mnuThumbs", {}},
         }},
        {"&Pictures",
         "mnuPictures",
         {
             {"Zoom in", "mnuZoomin", "mnuZoomin", QKeySequence(Qt::CTRL | Qt::Key_I)},
             {"Zoom out", "mnuZoomout", "mnuZoomout", QKeySequence(Qt::CTRL | Qt::Key_U)},
             {"Reset", "mnuResetPic", "mnuResetPic", QKeySequence(Qt::CTRL | Qt::Key_R)},
         }},
        {"&Tools",
         "mnuTools",
         {
             {"Set Password", "mnuSetPass", "mnuSetPass", {}},
             {"Set Program Access", "mnuSetAcc", "mnuSetAcc", {}, Start::Disabled},
             {"Display Images", "mnuDispIm", "mnuDispIm", {}},
             kSeparator,
             {"Convert To Jpeg", "mnuConvJpeg", "mnuConvJpeg", {}, Start::Disabled},
             {"Play Pictures", "mnuPlay", "mnuPlay", QKeySequence(Qt::Key_F5)},
             kSeparator,
             {"Defragment", "mnuDefrag", "mnuDefrag", {}},
             {"Check Container", "mnuCheck", "mnuCheck", {}},
             {"Format", "mnuFormat", "Command5", {}},
             {"Clear Temp", "mnuCTemp", "mnuCTemp", {}},
             kSeparator,
             {"Settings", "mnuSets", "mnuSets", {}},
             {"Insert 200 Folder", "mnuIns", "mnuIns", {}, Start::Hidden},
             {"Convert", "mnuConvert", "mnuConvert", {}, Start::Hidden},
         }},
        {"&Utility",
         "mnuUtility",
         {
             {"Run", "mnuRuner", "mnuRuner", {}},
             {"Scan Clipboard", "mnuCLS", "mnuCLS", {}},
             {"Add Phone Book Entry", "mnuPB", "mnuPB", {}},
         }},
        {"&Help",
         "mnuHelp",
         {
             {"About ...", "mnuAbout", "mnuAbout", {}},
         }},
    };
    return menus;
}

// Picture keys set by position: the visible entries of the menu bar counted from 1, menus and separators
// included (Find and the View menu, which have none, counted too).
const std::pair<int, const char*> kKeysByPosition[] = {
    {2, "L44"},  // Add File
    {3, "L45"},  // Import
    {4, "L46"},  // Export
    {6, "L47"},  // New Computer
    {7, "L48"},  // Open Computer
    {8, "L49"},  // Close Computer
    {12, "L50"}, // New Folder
    {14, "L51"}, // Cut
    {15, "L52"}, // Copy
    {16, "L53"}, // Paste
    {17, "L54"}, // Paste from windows
    {19, "L9"},  // Delete
    {21, "L55"}, // Select All
    {22, "L56"}, // Properties
    {28, "L57"}, // Zoom in
    {29, "L58"}, // Zoom out
    {30, "L59"}, // Reset
    {32, "L40"}, // Set Password
    {33, "L1"},  // Set Program Access
    {36, "L60"}, // Convert To Jpeg
    {37, "L61"}, // Play Pictures
    {39, "L62"}, // Defragment
    {40, "L68"}, // Check Container
    {41, "L63"}, // Format
    {42, "L64"}, // Clear Temp
    {44, "L42"}, // Settings
    {46, "L20"}, // Run
    {48, "L66"}, // Add Phone Book Entry
    {50, "L67"}, // About
};
} // namespace

void Form1::buildToolbar() {
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(IL1.side(), IL1.side()));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolbarButton& button : kToolbar) {
        QAction* action =
            button.tooltip ? Toolbar1->addAction(IL1.picture(button.picture), QString()) : Toolbar1->addSeparator();
        action->setData(QString::fromLatin1(button.tag));
        if (!button.tooltip)
            continue;
        // A button shows only its picture: without a name of its own a screen reader says just "button".
        action->setToolTip(QString::fromLatin1(button.tooltip));
        Toolbar1->widgetForAction(action)->setAccessibleName(action->toolTip());
        m_captions.insert(QLatin1String(button.command), action->toolTip());
    }
    connect(Toolbar1, &QToolBar::actionTriggered, this, &Form1::Toolbar1_ButtonClick);
}

void Form1::Toolbar1_ButtonClick(QAction* button) {
    const QString tag = button->data().toString();
    for (const ToolbarButton& known : kToolbar)
        if (known.command && tag == QLatin1String(known.tag))
            runCommand(QString::fromLatin1(known.command));
}

QAction* Form1::addEntry(QMenu* menu, const QString& name, const QString& caption, const QString& command,
                         const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    m_actions.insert(name, action);
    if (!m_captions.contains(command))
        m_captions.insert(command, caption);
    return action;
}

void Form1::buildMenus() {
    for (const TopMenu& top : MenuBar()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(top.caption));
        menu->setObjectName(QLatin1String(top.name));
        menu->menuAction()->setObjectName(QLatin1String(top.name));
        m_menus.insert(QLatin1String(top.name), menu);
        for (const MenuEntry& entry : top.entries) {
            if (!entry.name) {
                menu->addSeparator();
                continue;
            }
            QAction* action = addEntry(menu, QLatin1String(entry.name), QString::fromLatin1(entry.caption),
                                       QLatin1String(entry.command), entry.shortcut);
            action->setEnabled(entry.start != Start::Disabled);
            action->setVisible(entry.start != Start::Hidden);
        }
    }
}

void Form1::CreateMenu() {
    m_Menus = std::make_unique<MenuImages>();
    ModifyMenu();
}

void Form1::ModifyMenu() {
    m_Menus->setImageList(&IL2);
    m_Menus->attach(this, true);
    m_Menus->setIcon(QStringLiteral("mnuDispIm"), QStringLiteral("L28"));
    m_Menus->setIcon(QStringLiteral("mnuExit"), QStringLiteral("L9"));
    // Scanning the clipboard starts off (its timer is stopped), so its switch starts without the check picture.
    m_Menus->setIcon(QStringLiteral("mnuCLS"), QString());
    for (const auto& [position, key] : kKeysByPosition)
        m_Menus->setIcon(position, QLatin1String(key));
    m_Menus->setDrawing(1);
}
