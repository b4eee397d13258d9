/*
 * Shows the About box: the program's name and version, a fading series of component names, a
 * README link and OK. A 250 ms timer owned by the dialog drives FadingNames::Timer1_Timer, which
 * advances one tick counter across all names and repaints. paintEvent derives both the current
 * name and its opacity from that counter alone. The link label calls Label2_Click, which opens the
 * README through the desktop only when a path was given.
 */
#include "Form7.h"

#include "BuildInfo.h"
#include "open/ShellOpen.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QStringList kNames = {
    QStringLiteral("Qt"),
    QStringLiteral("SQLCipher"),
    QStringLiteral("SQLite"),
    QStringLiteral("libsodium"),
    QStringLiteral("libjpeg-turbo"),
    QStringLiteral("OpenSSL"),
    QStringLiteral("Adwaita icons"),
};
// The ticks spent fading in, and again fading out, out of kTicksPerName per name.
constexpr int kFadeTicks = 4;
} // namespace

FadingNames::FadingNames(QStringList names, QWidget* parent) : QWidget(parent), m_names(std::move(names)) {
    setMinimumSize(240, 36);
}

double FadingNames::opacity() const {
    // With 12 ticks per name and 4 fade ticks: steps 0–3 give 0.25, 0.5, 0.75 and 1. Steps 4–7
    // stay at 1. Steps 8–11 give 0.75, 0.5, 0.25 and 0, so each name ends fully transparent before
    // the next begins.
    const int step = m_tick % kTicksPerName;
    if (step < kFadeTicks)
        return double(step + 1) / kFadeTicks;
    if (step >= kTicksPerName - kFadeTicks)
        return double(kTicksPerName - 1 - step) / kFadeTicks;
    return 1.0;
}

void FadingNames::Timer1_Timer() {
    // An empty list returns here, which also keeps the modulo below from dividing by zero.
    if (m_names.isEmpty())
        return;
    // The counter wraps after the last name's last step: with 7 names it runs 0 to 83, and 83 + 1
    // goes back to 0.
    m_tick = (m_tick + 1) % (kTicksPerName * int(m_names.size()));
    update();
}

void FadingNames::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(opacity());
    QFont big = font();
    // Names are drawn at 1.4 times the widget's own font size.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    painter.setFont(big);
    painter.drawText(rect(), Qt::AlignCenter, currentName());
}

Form7::Form7(Desktop& desktop, const QString& readme, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_desktop(desktop), m_readme(readme) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("About Kistana"));
    Label1 = new QLabel(QStringLiteral("Kistana"), this);
    QFont title = Label1->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 2);
    Label1->setFont(title);
    Label1->setAlignment(Qt::AlignCenter);
    Label3 = new QLabel(QStringLiteral("Version %1").arg(QLatin1String(kProgramVersion)), this);
    Label3->setAlignment(Qt::AlignCenter);
    auto* builtOn = new QLabel(QStringLiteral("Built on"), this);
    builtOn->setAlignment(Qt::AlignCenter);
    PIC1 = new FadingNames(kNames, this);
    Label2 = new QLabel(m_readme.isEmpty() ? QStringLiteral("The README is not installed.")
                                           : QStringLiteral("<a href=\"readme\">Read the README</a>"),
                        this);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addWidget(builtOn);
    layout->addWidget(PIC1);
    layout->addWidget(Label2);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Timer1 = new QTimer(this);
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, PIC1, &FadingNames::Timer1_Timer);
    // The timer starts at construction and is a child of the dialog, so the names move as soon as
    // the box is shown and stop with it.
    Timer1->start();
    connect(Label2, &QLabel::linkActivated, this, &Form7::Label2_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void Form7::Label2_Click() {
    if (!m_readme.isEmpty())
        ShellOpen(m_desktop, m_readme);
}
