/*
 * Builds the settings dialog by hand and moves values between it and Settings through
 * SettingsForm. Form_Load turns the held values into control states. Command1_Click gathers the
 * controls back into a SettingsForm, lets PressOk settle it, and has ApplySettings store and write
 * it. The constructor builds the controls before loading them, and fixes the size after both.
 */
#include "Form9.h"

#include "pictures/SettingsForm.h"
#include "platform/Prompts.h"
#include "store/Settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

Form9::Form9(Settings& settings, const QString& settingsFile, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_settingsFile(settingsFile), m_prompts(prompts) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Settings"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    buildControls();
    Form_Load();
    // The size is fixed after the layout is built, so the dialog cannot be resized.
    setFixedSize(307, 360);
}

void Form9::buildControls() {
    SSTab1 = new QTabWidget(this);
    auto* general = new QWidget;
    SSTab1->addTab(general, QStringLiteral("General"));
    Label1 = new QLabel(QStringLiteral("Save jpeg quality :"), general);
    LabPer = new QLabel(QStringLiteral("80"), general);
    Slider1 = new QSlider(Qt::Horizontal, general);
    // Quality runs from 10 to 100; Page Up, Page Down or a click on the groove moves it by five.
    Slider1->setRange(10, 100);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(10);
    Slider1->setPageStep(5);
    Slider1->setSingleStep(1);
    Check1 = new QCheckBox(QStringLiteral("Delete source bmp after convertion."), general);
    Check2 = new QCheckBox(QStringLiteral("Enable max storage :"), general);
    Text1 = new QLineEdit(QStringLiteral("700"), general);
    Label2 = new QLabel(QStringLiteral("MB."), general);
    Label3 = new QLabel(QStringLiteral("Play Pictures Interval :"), general);
    Text2 = new QLineEdit(QStringLiteral("5000"), general);
    Label4 = new QLabel(QStringLiteral("ms."), general);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    // Cancel never becomes the default button, even when it has focus, so Enter keeps pressing OK.
    Command2->setAutoDefault(false);

    auto* grid = new QGridLayout(general);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(LabPer, 0, 1);
    grid->addWidget(Slider1, 1, 0, 1, 3);
    grid->addWidget(Check1, 2, 0, 1, 3);
    grid->addWidget(Check2, 3, 0, 1, 3);
    grid->addWidget(Text1, 4, 0, 1, 2);
    grid->addWidget(Label2, 4, 2);
    grid->addWidget(Label3, 5, 0, 1, 3);
    grid->addWidget(Text2, 6, 0, 1, 2);
    grid->addWidget(Label4, 6, 2);
    grid->setRowStretch(7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    // Each control's object name matches its member name, so it can be found by name, for example
    // with findChild.
    const QList<std::pair<QWidget*, const char*>> names = {
        {SSTab1, "SSTab1"}, {Label1, "Label1"},     {LabPer, "LabPer"},    {Slider1, "Slider1"}, {Check1, "Check1"},
        {Check2, "Check2"}, {Text1, "Text1"},       {Label2, "Label2"},    {Label3, "Label3"},   {Text2, "Text2"},
        {Label4, "Label4"}, {Command1, "Command1"}, {Command2, "Command2"}};
    for (const auto& [control, name] : names)
        control->setObjectName(QLatin1String(name));
}

void Form9::Form_Load() {
    // LoadSettingsForm turns the raw settings into what the controls show; the quality label
    // starts without the percent sign.
    const SettingsForm form =
        LoadSettingsForm(m_settings.JpegQua, m_settings.Delete, m_settings.MaxStorage, m_settings.PlayInterval);
    Check1->setChecked(form.deleteSource);
    LabPer->setText(QualityLabel(form.quality, false));
    Slider1->setValue(form.quality);
    Check2->setChecked(form.limitStorage);
    // The storage field can be edited only while the limit box is checked; the toggled connection
    // below keeps this true afterwards.
    Text1->setEnabled(form.limitStorage);
    Text1->setText(form.storage);
    Text2->setText(form.interval);
    // Connected after loading, so only the user's moves add the "%".
    connect(Slider1, &QSlider::valueChanged, this, [this](int value) { LabPer->setText(QualityLabel(value, true)); });
    connect(Check2, &QCheckBox::toggled, Text1, &QWidget::setEnabled);
    connect(Command1, &QPushButton::clicked, this, &Form9::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form9::Command2_Click);
}

void Form9::Command1_Click() {
    SettingsForm form;
    form.quality = Slider1->value();
    form.deleteSource = Check1->isChecked();
    form.limitStorage = Check2->isChecked();
    form.storage = Text1->text();
    // Both text fields are kept as typed and also read as whole numbers, for PressOk to judge.
    form.storageNumber = ReadWholeNumber(form.storage);
    form.interval = Text2->text();
    form.intervalNumber = ReadWholeNumber(form.interval);
    // The settings take effect even when writing them fails; the error is reported and the dialog
    // still closes as accepted.
    if (const StoreResult r = ApplySettings(PressOk(form), m_settings, m_settingsFile); !r.ok())
        m_prompts.showError(QStringLiteral("The settings are in effect but could not be saved: %1").arg(r.message),
                            QStringLiteral("Error"));
    accept();
}

void Form9::Command2_Click() {
    reject();
}

void Form9::keyPressEvent(QKeyEvent* event) {
    // Esc does not close this dialog: only OK and Cancel do.
    if (event->key() == Qt::Key_Escape)
        return event->accept();
    // Other keys go to QDialog, where Enter still presses the default OK button.
    QDialog::keyPressEvent(event);
}
