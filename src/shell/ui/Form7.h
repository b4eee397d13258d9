#pragma once

#include <QDialog>
#include <QStringList>

class Desktop;
class QLabel;
class QPushButton;
class QTimer;

// The names of the About box, one at a time, each fading in, staying and fading out on a 250 ms tick.
class FadingNames : public QWidget {
    Q_OBJECT
public:
    FadingNames(QStringList names, QWidget* parent = nullptr);
    QString currentName() const { return m_names.value(m_tick / kTicksPerName); }
    // How opaque the name is drawn, from 0 to 1.
    double opacity() const;
    // One tick of the fade: the next step of the current name, or the next name.
    void Timer1_Timer();

    static constexpr int kTicksPerName = 12; // 4 fading in, 4 staying, 4 fading out

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_names;
    int m_tick = 0; // ticks since the first name began, over all names
};

// Help > About: the program's name and version, the names of what it is built on, OK, and a link to the README.
class Form7 : public QDialog {
    Q_OBJECT
public:
    // `readme` is the installed README's path; empty when there is none, and the box then says so instead of
    // showing a link.
    Form7(Desktop& desktop, const QString& readme, QWidget* parent = nullptr);

    // The link label's click: opens the README with the desktop's program for it. A local file only, so the link
    // works offline and never leads to an address nobody checked.
    void Label2_Click();

    QLabel* Label1;    // the program's name
    QLabel* Label3;    // its version
    FadingNames* PIC1; // the fading names
    QLabel* Label2;    // the link
    QPushButton* Command1;
    QTimer* Timer1;

private:
    Desktop& m_desktop;
    QString m_readme;
};
