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

// Help > About: the program's name, the names of what it is built on, OK, and a link to the maker's site.
class Form7 : public QDialog {
    Q_OBJECT
public:
    Form7(Desktop& desktop, QWidget* parent = nullptr);

    // The link label's click: opens the maker's site with the desktop's browser.
    void Label2_Click();

    QLabel* Label1;    // the program's name
    FadingNames* PIC1; // the fading names
    QLabel* Label2;    // the link
    QPushButton* Command1;
    QTimer* Timer1;

private:
    Desktop& m_desktop;
};

// The maker's web site, opened by the About box's link.
extern const QString kMakerSite;
