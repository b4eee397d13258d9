#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

// The Properties window: the selected item's name, the current folder's path, and the count and total stored size
// of the files among the selected items and beneath them. Not modal; "OK" closes it.
class Form8 : public QDialog {
    Q_OBJECT
public:
    explicit Form8(QWidget* parent = nullptr);

    // Fills the four value labels: the name, the path, the file count in decimal and the size as SizeText writes it.
    void MakeProp(const QString& iFileName, const QString& iPath, qint64 iFileCount, qint64 iFileSize);

    QGroupBox* Frame1;
    QLabel* LabP1; // name
    QLabel* LabP2; // path, wrapped
    QLabel* LabP3; // file count
    QLabel* LabP4; // size
    QPushButton* Command1;
};
