#pragma once

#include <QDialog>

class Prompts;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The Program Access dialog: the table of extensions and their programs kept in the settings file, edited through
// the two boxes. Works with or without an open container. Enter sets the pair in the boxes.
class Form6 : public QDialog {
    Q_OBJECT
public:
    // Makes the settings file `settingsFile` and its table when missing (a failure is told) and lists the table.
    Form6(Prompts& prompts, const QString& settingsFile, QWidget* parent = nullptr);

    // Fills the list from the table again.
    void LoadExt();

    void LV1_Click();      // the selected row goes into the boxes
    void Command1_Click(); // Set
    void Command2_Click(); // "...": pick a program file
    void Command3_Click(); // Delete the selected row
    void Command4_Click(); // Close

    QTreeWidget* LV1;
    QLineEdit* Text1; // the extension
    QLineEdit* Text2; // the program
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;

private:
    Prompts& m_prompts;
    QString m_settingsFile;
};
