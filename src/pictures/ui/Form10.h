#pragma once

#include "pictures/SlideShow.h"
#include "pictures/StoredPicture.h"
#include "pictures/StretchedPicture.h"

#include <QDialog>
#include <functional>

class QTimer;

// The full-screen viewer: a borderless black window over the whole screen that shows the items of the file list one
// at a time, shrunk to fit and centred, with keys to step, zoom and move, and a timed slide show.
class Form10 : public QDialog {
    Q_OBJECT
public:
    // The items it steps through, read afresh on every step.
    struct Items {
        std::function<int()> count;                        // how many the file list holds
        std::function<QString(int)> itemPath;              // the item path of the list's item at a 1-based position
        std::function<StoredPicture(const QString&)> load; // reads an item as a picture
    };
    // `state` is the viewer's module state, kept by the caller between openings; `playInterval` the slide show's
    // interval in milliseconds. The window opens sized to its screen with the slide show stopped.
    Form10(SlideShow& state, Items items, int playInterval, QWidget* parent = nullptr);

    // Shows the item `itemPath`: an item over the size limit leaves the screen black; one that does not load prints
    // its name line and shows the previous picture again.
    void ShowSlidePicture(const QString& itemPath);
    // The line printed for an item that did not load; empty when none is.
    const QString& nameLine() const { return m_nameLine; }
    // The picture last loaded, at its natural size.
    const QImage& picture() const { return m_P1.picture(); }
    // Where the picture is drawn, in the window's pixels.
    QRectF drawnRect() const { return m_state.drawnRect(); }
    // Whether the screen shows the picture (false after an item over the size limit).
    bool showsPicture() const { return m_showPicture; }

    QTimer* Timer1;      // the slide show: each tick runs Timer1_Timer
    void Timer1_Timer(); // the next item, as Page Down

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Step(SlideKey key);
    // Draws the held picture into the drawn rectangle again, without the name line.
    void Redraw();

    SlideShow& m_state;
    Items m_items;
    StretchedPicture m_P1;
    QString m_nameLine;
    bool m_showPicture = false;
};
