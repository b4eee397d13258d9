// Form1's pictures: the preview pane, Display Images, Convert To Jpeg, the full-screen viewer and Settings.
#include "Form1.h"

#include "fileops/CommandContext.h"
#include "pictures/ConvertToJpeg.h"
#include "pictures/PictureItems.h"
#include "pictures/StoredPicture.h"
#include "pictures/ui/Form10.h"
#include "pictures/ui/Form9.h"
#include "pictures/ui/PictureBox.h"
#include "platform/ui/MenuImages.h"
#include "store/ModDataBase.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

namespace {
// The check picture that marks Display Images as on.
const QString kOnKey = QStringLiteral("L28");
} // namespace

// The zoom, reset, Display Images and Settings commands register as Access::Looks. Convert To Jpeg
// writes into the container, so it registers as Access::Changes.
void Form1::registerPictureCommands() {
    addCommand(QStringLiteral("mnuZoomin"), &Form1::mnuZoomin, Access::Looks);
    addCommand(QStringLiteral("mnuZoomout"), &Form1::mnuZoomout, Access::Looks);
    addCommand(QStringLiteral("mnuResetPic"), &Form1::mnuResetPic, Access::Looks);
    addCommand(QStringLiteral("mnuDispIm"), &Form1::mnuDispIm, Access::Looks);
    addCommand(QStringLiteral("mnuSets"), &Form1::mnuSets, Access::Looks);
    addCommand(QStringLiteral("mnuConvJpeg"), &Form1::mnuConvJpeg, Access::Changes);
    // The viewer reads the container while it is open: no command may change it meanwhile.
    addCommand(QStringLiteral("mnuPlay"), &Form1::mnuPlay, Access::Changes);
    // The preview loads only on the list's click signal, which a mouse click emits; moving the
    // selection with the keyboard does not go through this connection.
    connect(LV1, &QAbstractItemView::clicked, this, &Form1::LV1ClickEv);
}

void Form1::connectPreview() {
    PF1->setAutoFillBackground(true);
    PF1->setBackgroundRole(QPalette::Base);
    // To drag the picture, Press records where the button went down. I1 is moved only when Move
    // returns true, to the top-left that m_preview now holds.
    connect(I1, &PictureBox::MouseDown, this,
            [this](Qt::MouseButton button, QPointF position) { m_preview.Press(button, position); });
    connect(I1, &PictureBox::MouseMove, this, [this](Qt::MouseButtons buttons, QPointF position) {
        if (m_preview.Move(buttons, position))
            I1->move(m_preview.imageRect().topLeft().toPoint());
    });
    connect(I1, &PictureBox::RightButtonUp, this,
            [this](const QPoint& globalPos) { menu(QStringLiteral("mnuPictures"))->popup(globalPos); });
}

// Display Images keeps no flag of its own: its on state is the menu entry's icon key, so the check
// picture and the state cannot disagree.
bool Form1::previewing() const {
    return m_Menus->getIcon(QStringLiteral("mnuDispIm")) == kOnKey;
}

// Call this after any change to m_preview's fit or zoom. The pane takes m_preview's height, and I1
// takes the drawn rectangle's place and size, so the widget matches what m_preview computed.
void Form1::showPreview() {
    const QRectF drawn = m_preview.imageRect();
    PF1->resize(PF1->width(), int(m_preview.paneHeight()));
    I1->setGeometry(QRect(drawn.topLeft().toPoint(), drawn.size().toSize()));
    I1->setPicture(P1);
}

void Form1::LV1ClickEv() {
    if (!m_session.isOpen() || !previewing())
        return;
    const QString name = LV1->selectedText();
    const QString itemPath = Text1->text() + QLatin1Char('\\') + name;
    // Container paths join folder and name with a backslash, e.g. "\Photos" and "a.bmp" give
    // "\Photos\a.bmp". An empty selection or a child that is not a file leaves the preview as it
    // was.
    if (name.isEmpty() || GetChildType(Text1->text(), itemPath, m_session.path()) != QLatin1String("File"))
        return;
    // This is set before the picture test, so clicking a name that is not a picture still updates
    // Convert To Jpeg.
    action(QStringLiteral("mnuConvJpeg"))->setEnabled(IsBmpName(name));
    if (!IsPictureName(name))
        return clearPreview();
    const StoredPicture stored = LoadStoredPicture(itemPath, m_session.path(), m_tempFolder);
    // A picture flagged too large changes nothing, not even the preview already shown.
    if (stored.tooLarge)
        return;
    // A picture that does not load leaves the one held before, shown again.
    if (!stored.image.isNull())
        P1 = stored.image;
    // Fit sizes the preview to P1 as it now stands, which is the earlier picture when the new one
    // did not load.
    m_preview.Fit(P1.size());
    showPreview();
}

void Form1::mnuZoomin() {
    if (m_preview.ZoomIn())
        showPreview();
}

void Form1::mnuZoomout() {
    if (m_preview.ZoomOut())
        showPreview();
}

void Form1::mnuResetPic() {
    m_preview.Reset();
    showPreview();
}

void Form1::mnuDispIm() {
    // The icon flips first, so previewing() below reads the new state. Turning on just returns,
    // and the preview appears on the next click. Turning off clears the pane, drops the held
    // picture and disables Convert To Jpeg.
    m_Menus->setIcon(QStringLiteral("mnuDispIm"), previewing() ? QString() : kOnKey);
    if (previewing())
        return;
    clearPreview();
    P1 = QImage();
    action(QStringLiteral("mnuConvJpeg"))->setEnabled(false);
}

void Form1::mnuConvJpeg() {
    if (!m_session.isOpen())
        return;
    // I1 is hidden during the conversion. The list reloads afterwards because converting can
    // change the folder's items.
    I1->hide();
    ConvertToJpeg(commandContext(), LV1->selectedTexts(), m_tempFolder);
    clearPreview();
    I1->show();
    LoadLV(Text1->text());
}

void Form1::mnuPlay() {
    if (!m_session.isOpen())
        return;
    const QModelIndexList selected = LV1->selectionModel()->selectedIndexes();
    // Playing starts at the first selected row. min_element compares QModelIndex by row first, and
    // m_slides counts from 1: rows 3 and 5 selected start at position 4.
    if (!selected.isEmpty())
        m_slides.setIndex(std::min_element(selected.begin(), selected.end())->row() + 1);
    const QString folder = Text1->text();
    // The viewer reads LV1 live through these: the item count, the path at a 1-based position
    // (position 1 is row 0), and the loaded picture.
    Form10::Items items{
        [this] { return LV1->count(); },
        [this, folder](int position) { return folder + QLatin1Char('\\') + LV1->text(position - 1); },
        [this](const QString& itemPath) { return LoadStoredPicture(itemPath, m_session.path(), m_tempFolder); }};
    Form10 viewer(m_slides, std::move(items), m_settings.PlayInterval, this);
    if (const QString name = LV1->selectedText(); !name.isEmpty())
        viewer.ShowSlidePicture(folder + QLatin1Char('\\') + name);
    viewer.exec();
}

void Form1::mnuSets() {
    Form9 dialog(m_settings, m_settingsFile, m_prompts, this);
    dialog.exec();
}
