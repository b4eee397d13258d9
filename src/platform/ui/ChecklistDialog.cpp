/*
 * Builds the checklist question as a message-style dialog: a question icon beside the wrapped
 * text, a list of checkable rows all checked at first, and Yes and No buttons wired to accept and
 * reject. After the dialog closes, checkedRows reads back the positions of the rows left checked.
 */
#include "ChecklistDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

ChecklistDialog::ChecklistDialog(const QString& text, const QString& title, const QStringList& items, QWidget* parent)
    : QDialog(parent), List1(new QListWidget(this)) {
    setWindowTitle(title);
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(side, side));
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(label, 1);

    List1->setObjectName(QStringLiteral("List1"));
    for (const QString& item : items) {
        auto* row = new QListWidgetItem(item, List1);
        // Rows cannot be selected; only their check boxes change.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    buttons->button(QDialogButtonBox::Yes)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(List1);
    layout->addWidget(buttons);
    // Tall enough for the items, up to ten rows; a longer list scrolls.
    const int rows = std::clamp(int(items.size()), 1, 10);
    List1->setMinimumHeight(rows * List1->sizeHintForRow(0) + 2 * List1->frameWidth());
    resize(480, minimumSizeHint().height());
}

QList<int> ChecklistDialog::checkedRows() const {
    QList<int> rows;
    // Positions match the order of the items given to the constructor, because rows are added in
    // that order and never moved.
    for (int row = 0; row < List1->count(); ++row) {
        if (List1->item(row)->checkState() == Qt::Checked)
            rows << row;
    }
    return rows;
}
