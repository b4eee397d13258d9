/*
 * Builds the main window's path box, icon list and menus, and fills the list with the names of a
 * folder's children in the open container. Each menu entry gets its design name as object name, is
 * registered in m_actions under that name, and is connected to a member handler. LoadLV does
 * nothing until a container is open and its password is accepted or entered.
 */
#include "Form1.h"

#include "store/ModDataBase.h"
#include "store/TreeKeys.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QVBoxLayout>

Form1::Form1(Prompts& prompts, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), m_prompts(prompts), m_desktop(desktop) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kRootName);
    auto* central = new QWidget(this);
    Text1 = new QLineEdit(kRootName, central);
    Text1->setObjectName(QStringLiteral("Text1"));
    LV1 = new QListWidget(central);
    LV1->setObjectName(QStringLiteral("LV1"));
    // Icon mode with extended selection lets several items be picked with Shift and Ctrl.
    LV1->setViewMode(QListView::IconMode);
    LV1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(Text1);
    layout->addWidget(LV1);
    setCentralWidget(central);
    buildMenus();
    resize(744, 476);
}

Form1::~Form1() = default;

QAction* Form1::addEntry(QMenu* menu, const QString& name, const QString& caption, void (Form1::*handler)(),
                         const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    // The object name is what lookups by design name, such as findChild, match.
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    // A second entry with the same name would replace the first in the map.
    m_actions.insert(name, action);
    return action;
}

void Form1::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    addEntry(file, QStringLiteral("mnuNew"), QStringLiteral("New Computer"), &Form1::mnuNew);
    addEntry(file, QStringLiteral("mnuOpen"), QStringLiteral("Open Computer"), &Form1::mnuOpen,
             QKeySequence(Qt::CTRL | Qt::Key_O));
    addEntry(file, QStringLiteral("mnuClose"), QStringLiteral("Close Computer"), &Form1::mnuClose);
    // The separator is a menu entry of its own, so it counts when entries are numbered by
    // position.
    file->addSeparator();
    addEntry(file, QStringLiteral("mnuExit"), QStringLiteral("Exit"), &Form1::mnuExit);
    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    addEntry(tools, QStringLiteral("mnuSetPass"), QStringLiteral("Set Password"), &Form1::mnuSetPass);
    addEntry(tools, QStringLiteral("mnuCTemp"), QStringLiteral("Clear Temp"), &Form1::mnuCTemp);
}

void Form1::LoadLV(const QString& iFolder) {
    if (m_container.isEmpty())
        return;
    // The prompt is shown only when the stored check fails. If the answer is wrong, the function
    // returns before the list is cleared, so the earlier items stay shown.
    if (!passwordAccepted() && !askPassword())
        return;
    LV1->clear();
    QStringList paths, types;
    ListChildren(iFolder, paths, types, m_container);
    for (const QString& path : paths) {
        // Children end at the first empty path; nothing after it is listed.
        if (path.isEmpty())
            break;
        // Items carry only the name, with no picture.
        LV1->addItem(NameOf(path));
    }
}

void Form1::clearPreview() {}
