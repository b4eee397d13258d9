// Form1's window: its controls and their layout, the command dispatch, the file list's gestures, About.
#include "Form1.h"

#include "fileops/ui/Form8.h"
#include "fileops/ui/ProgressWindow.h"
#include "pictures/ui/PictureBox.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MenuImages.h"
#include "shell/Readme.h"
#include "shell/ui/FindWindow.h"
#include "shell/ui/Form7.h"
#include "shell/ui/ImageLists.h"
#include "shell/ui/ListThumbnails.h"
#include "store/ItemSearch.h"
#include "store/TreeKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace {
constexpr int kToolbarHeight = 40;
constexpr int kStatusBarHeight = 25;
constexpr int kLineTop = 80;

// A negative side is refused and keeps its last size, so a narrow window leaves a control as it was.
void ResizeKeeping(QWidget* control, int width, int height) {
    control->resize(width < 0 ? control->width() : width, height < 0 ? control->height() : height);
}

// A one-pixel vertical line from the common top down to `bottom`; none when the window is too low for it.
void PlaceLine(QFrame* line, int x, int bottom) {
    line->setGeometry(x, kLineTop, 1, qMax(0, bottom - kLineTop));
}

// What the status bar says to a command refused while `running` works on the container.
QString WaitMessage(const QString& running) {
    return QStringLiteral("Wait until %1 has finished.").arg(running);
}

QFrame* MakeLine(QWidget* parent, const char* name, const QColor& color) {
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}
} // namespace

Form1::Form1(Prompts& prompts, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), IL1(MakeIL1()), IL2(MakeIL2()), m_prompts(prompts), m_desktop(desktop),
      m_progress(std::make_unique<ProgressWindow>(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kRootName);
    buildControls();
    buildToolbar();
    buildMenus();
    registerCommands();
    CreateMenu();
    resize(744, 476);
    // Centred when the maximized window is restored.
    if (const QScreen* screen = this->screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

Form1::~Form1() = default;

ProgressView& Form1::progress() const {
    return *m_progress;
}

void Form1::buildControls() {
    // The central widget is the window's inner area; the toolbar and status bar are laid out inside it, so
    // every place below counts from its top-left corner.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);
    Label1 = new QLabel(client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("QLabel#Label1 { background: white; border: 1px solid palette(dark); }"));
    Label1->move(8, 72);
    Toolbar1 = new QToolBar(client);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Text1 = new QLineEdit(kRootName, client);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(TahomaFont());
    Text1->setGeometry(8, 48, 0, 19);
    LV1 = new FileList(IL1, client);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setFrameShape(QFrame::NoFrame);
    LV1->move(10, 74);
    m_thumbnails = std::make_unique<ListThumbnails>(*LV1, m_guard);
    Line2 = MakeLine(client, "Line2", Qt::black);
    Line1 = MakeLine(client, "Line1", QColor(0xC0, 0xC0, 0xC0));
    PF1 = new QWidget(client);
    PF1->setObjectName(QStringLiteral("PF1"));
    PF1->setGeometry(0, kLineTop, 187, 147);
    I1 = new PictureBox(PF1);
    I1->setObjectName(QStringLiteral("I1"));
    I1->setGeometry(0, 0, 187, 147);
    connectPreview();
    SB1 = new QStatusBar(client);
    SB1->setObjectName(QStringLiteral("SB1"));
    client->installEventFilter(this);
    nameForKeyboard();

    connect(Text1, &QLineEdit::returnPressed, this, [this] { runCommand(QStringLiteral("Command6")); });
    connect(LV1, &FileList::Backspace, this, [this] { runCommand(QStringLiteral("Command2")); });
    connect(LV1, &FileList::RightButtonUp, this, &Form1::showEditMenu);
}

void Form1::nameForKeyboard() {
    Text1->setToolTip(QStringLiteral("Current folder"));
    Text1->setAccessibleName(Text1->toolTip());
    LV1->setAccessibleName(QStringLiteral("Folder contents"));
    I1->setAccessibleName(QStringLiteral("Picture preview"));
    // Tab walks the window as the eye does: path box, list, preview.
    I1->setFocusPolicy(Qt::TabFocus);
    setTabOrder(Text1, LV1);
    setTabOrder(LV1, I1);
}

void Form1::Form_Resize() {
    const int W = centralWidget()->width();
    const int H = centralWidget()->height();
    Toolbar1->setGeometry(0, 0, W, kToolbarHeight);
    SB1->setGeometry(0, H - kStatusBarHeight, W, kStatusBarHeight);
    ResizeKeeping(Label1, W - 18, H - 98);
    ResizeKeeping(Text1, W - 18, Text1->height());
    ResizeKeeping(LV1, W - 234, H - 102);
    PlaceLine(Line2, W - 212, H - 29);
    PlaceLine(Line1, W - 211, H - 29);
    PF1->move(W - 203, PF1->y());
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        Form_Resize();
    return QMainWindow::eventFilter(watched, event);
}

bool Form1::event(QEvent* event) {
    // Closing locks the container, which must wait until the command working on it has ended.
    if (event->type() == QEvent::Close && m_guard.busy()) {
        event->ignore();
        m_closeWhenIdle = true;
        return true;
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void Form1::addCommand(const QString& name, void (Form1::*handler)(), Access access) {
    m_commands.insert(name, {[this, handler] { (this->*handler)(); }, access});
}

void Form1::registerCommands() {
    addCommand(QStringLiteral("mnuNew"), &Form1::mnuNew, Access::Changes);
    addCommand(QStringLiteral("mnuOpen"), &Form1::mnuOpen, Access::Changes);
    addCommand(QStringLiteral("mnuClose"), &Form1::mnuClose, Access::Changes);
    addCommand(QStringLiteral("mnuSetPass"), &Form1::mnuSetPass, Access::Changes);
    addCommand(QStringLiteral("mnuCTemp"), &Form1::mnuCTemp, Access::Changes);
    addCommand(QStringLiteral("Command1"), &Form1::Command1_Click, Access::Changes);
    addCommand(QStringLiteral("mnuIns"), &Form1::mnuIns, Access::Changes);
    // Exit is refused by the window itself while a command runs (see event()).
    addCommand(QStringLiteral("mnuExit"), &Form1::mnuExit, Access::Looks);
    addCommand(QStringLiteral("Command2"), &Form1::Command2_Click, Access::Looks);
    addCommand(QStringLiteral("Command6"), &Form1::Command6_Click, Access::Looks);
    addCommand(QStringLiteral("mnuAbout"), &Form1::mnuAbout, Access::Looks);
    registerFileCommands();
    registerPictureCommands();
    registerEditCommands();
    registerUtilityCommands();
    registerFindCommands();
}

void Form1::runCommand(const QString& name) {
    const auto found = m_commands.constFind(name);
    if (found == m_commands.cend())
        return;
    const Command command = *found;
    if (command.access == Access::Looks)
        command.run();
    else
        runExclusive(m_captions.value(name, name), command.run);
}

bool Form1::runExclusive(const QString& caption, const std::function<void()>& work) {
    {
        auto scope = m_guard.enter(caption);
        if (!scope) {
            QApplication::beep();
            SB1->showMessage(WaitMessage(m_guard.running()));
            return false;
        }
        // The work may change the container: nothing else reads it meanwhile.
        m_thumbnails->stop();
        if (m_names)
            m_names->pauseBuilding();
        work();
        if (m_names)
            m_names->resumeBuilding();
    }
    // The refusals it caused no longer hold.
    if (SB1->currentMessage() == WaitMessage(caption))
        SB1->clearMessage();
    if (std::exchange(m_closeWhenIdle, false))
        close();
    return true;
}

void Form1::showEditMenu(const QPoint& globalPos) {
    menu(QStringLiteral("mnuEdit"))->popup(globalPos);
}

void Form1::clearPreview() {
    I1->clear();
}

void Form1::mnuAbout() {
    Form7 about(m_desktop, ReadmePath(QCoreApplication::applicationDirPath()), this);
    about.exec();
}
