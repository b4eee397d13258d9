#pragma once

#include <QDialog>

class Processes;
class QLineEdit;
class QPushButton;

// The Run dialog: starts the program that the typed command line names, without a shell, and closes whether or
// not it started. No control box; Enter runs.
class Form11 : public QDialog {
    Q_OBJECT
public:
    explicit Form11(Processes& processes, QWidget* parent = nullptr);

    void Command1_Click(); // Run
    void Command2_Click(); // Exit

    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    Processes& m_processes;
};
