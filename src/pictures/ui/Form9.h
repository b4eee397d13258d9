#pragma once

#include <QDialog>

class Prompts;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
struct Settings;

// The Settings dialog: JPEG quality, deleting converted sources, the storage limit and the slide-show interval. It
// opens on the values held in `settings`; OK puts the edited values into `settings` at once and writes them to the
// settings file `settingsFile` (a failed write is reported through `prompts`); Cancel changes nothing.
class Form9 : public QDialog {
    Q_OBJECT
public:
    Form9(Settings& settings, const QString& settingsFile, Prompts& prompts, QWidget* parent = nullptr);

    void Command1_Click(); // OK
    void Command2_Click(); // Cancel

    QTabWidget* SSTab1;
    QLabel* Label1;
    QLabel* LabPer;
    QSlider* Slider1;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QLineEdit* Text1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Text2;
    QLabel* Label4;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void Form_Load();

    Settings& m_settings;
    QString m_settingsFile;
    Prompts& m_prompts;
};
