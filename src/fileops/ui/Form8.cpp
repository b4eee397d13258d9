/*
 * Builds the non-modal Properties dialog: a framed group of four caption labels with four value
 * labels beside them, and an OK button that closes it. Every place is given in twips and turned
 * into pixels by Twips. MakeProp only sets the value texts, so calling it again on the same dialog
 * refreshes them.
 */
#include "Form8.h"

#include "fileops/Properties.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {
// Places are in twips, 15 to a pixel.
QRect Twips(int left, int top, int width, int height) {
    // Each value is divided separately and truncated: 255 twips gives 17 pixels, and 3990 by 3360
    // gives 266 by 224.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QLabel* AddLabel(QWidget* parent, const char* name, const QRect& place, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    // Captions and values are both top-aligned, so a single-line caption sits level with the first
    // line of a wrapped value such as the path.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
} // namespace

Form8::Form8(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Properties"));
    setModal(false);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    // The rectangle starts at the origin, so only its width and height matter.
    setFixedSize(Twips(0, 0, 3990, 3360).size());
    Frame1 = new QGroupBox(QStringLiteral("File Information"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips(120, 120, 3735, 2655));
    // Captions first, so the values (which start where a long caption ends) are drawn over them.
    AddLabel(Frame1, "Label1", Twips(120, 360, 975, 255), QStringLiteral("Name :"));
    AddLabel(Frame1, "Label2", Twips(120, 600, 1095, 255), QStringLiteral("Path :"));
    AddLabel(Frame1, "Label3", Twips(120, 1800, 1095, 255), QStringLiteral("File Count :"));
    AddLabel(Frame1, "Label4", Twips(120, 2040, 975, 255), QStringLiteral("Size :"));
    LabP1 = AddLabel(Frame1, "LabP1", Twips(720, 360, 2895, 255), QString());
    LabP2 = AddLabel(Frame1, "LabP2", Twips(600, 600, 3015, 975), QString());
    LabP2->setWordWrap(true);
    LabP3 = AddLabel(Frame1, "LabP3", Twips(960, 1800, 2655, 255), QStringLiteral("0"));
    LabP4 = AddLabel(Frame1, "LabP4", Twips(600, 2040, 3015, 255), QStringLiteral("0"));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Twips(2520, 2880, 975, 375));
    // No delete-on-close flag is set, so close() hides the dialog and keeps the object and its
    // labels.
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
}

void Form8::MakeProp(const QString& iFileName, const QString& iPath, qint64 iFileCount, qint64 iFileSize) {
    LabP1->setText(iFileName);
    LabP2->setText(iPath);
    LabP3->setText(QString::number(iFileCount));
    LabP4->setText(SizeText(iFileSize));
}
