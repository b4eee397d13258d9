#pragma once

#include <QDialog>
#include <functional>

class Prompts;
class QLineEdit;
class QPushButton;

// The password prompt shown when a container with a password is opened. The caller decides afterwards,
// from typed(), whether the open goes ahead; OK only keeps a wrong password from closing the prompt.
class Form4 : public QDialog {
    Q_OBJECT
public:
    Form4(Prompts& prompts, std::function<bool(const QString&)> isRight, QWidget* parent = nullptr);
    // What the box held when the prompt closed.
    QString typed() const;

    void Command1_Click(); // OK
    void Command2_Click(); // Cancel

    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Prompts& m_prompts;
    std::function<bool(const QString&)> m_isRight;
};
