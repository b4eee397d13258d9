#pragma once

#include <QDialog>
#include <functional>

class Prompts;
class QLineEdit;
class QPushButton;

// Set Password: sets, changes or removes the user password of the open container.
class Form3 : public QDialog {
    Q_OBJECT
public:
    // `isOld` tells whether a text is the container's present password; `save` stores a new one and says
    // whether it could.
    Form3(Prompts& prompts, std::function<bool(const QString&)> isOld, std::function<bool(const QString&)> save,
          QWidget* parent = nullptr);

    void Command1_Click(); // Set
    void Command2_Click(); // Cancel

    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    Prompts& m_prompts;
    std::function<bool(const QString&)> m_isOld;
    std::function<bool(const QString&)> m_save;
};
