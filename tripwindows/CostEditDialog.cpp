/*
 * Holds the common life cycle of the dialogs that edit one cell of a list row. Showing the dialog
 * notes the row's window and then runs the derived FormShow; hiding it forgets the row. In
 * between, RowAlive guards the access to the row, and a result passes CellRefusal before WriteCell
 * puts it into the cell. The rest builds the shared controls, among them the up-down that steps
 * the number in an edit.
 */
#include "CostEditDialog.h"

#include "rules/ItemDialogs.h"
#include "shell/GuardedApplication.h"
#include "windows/DialogParts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TUpDown::TUpDown(QLineEdit *ABuddy, QWidget *AParent) : QWidget(AParent), FBuddy(ABuddy)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FUp = new QToolButton(this);
    FUp->setArrowType(Qt::UpArrow);
    FDown = new QToolButton(this);
    FDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {FUp, FDown}) {
        // Without focus of their own the arrows leave the cursor in the edit, and auto-repeat
        // keeps stepping while an arrow is held down.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(18, 12);
        layout->addWidget(b);
    }
    ConnectCommand(FUp, &QToolButton::clicked, this, [this] { Step(1); });
    ConnectCommand(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
    FBuddy->installEventFilter(this);
}

// The edit's text is the only store of the number. It is read anew each time and limited to
// Min..Max, so Min must not exceed Max, as std::clamp requires.
int TUpDown::Position() const
{
    const std::int32_t typed = Triprules::StoredCount(FBuddy->text());
    return std::clamp<int>(typed, Min, Max);
}

void TUpDown::SetPosition(int AValue)
{
    // setText emits textChanged but not textEdited, so a dialog that must notice the arrows has to
    // listen to the former.
    FBuddy->setText(QString::number(std::clamp(AValue, Min, Max)));
}

void TUpDown::Step(int ADelta)
{
    // Both ends stop the stepping: with Min 1, a step down from 1 asks for 0 and is put back to 1.
    SetPosition(Position() + ADelta);
}

// Watches the key presses of the edit. Up and Down are consumed here and never reach the edit;
// other keys go on to it.
bool TUpDown::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FBuddy && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------------------

TCostEditDialog::TCostEditDialog(QWidget *AOwner) : TSmartListEditDialog(AOwner), FPrompter(this)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void TCostEditDialog::BCancelClick()
{
    reject();
}

void TCostEditDialog::showEvent(QShowEvent *AEvent)
{
    // Has to come before FormShow: RowAlive is false while FRowBar is null, and the derived
    // dialogs read their row in FormShow.
    FRowBar = Item ? Item->Bar() : nullptr;
    FormShow();
    TSmartListEditDialog::showEvent(AEvent);
}

void TCostEditDialog::hideEvent(QHideEvent *AEvent)
{
    TSmartListEditDialog::hideEvent(AEvent);
    // The row is the dialog's only while it is open: the window lives on, the row may not.
    if (!AEvent->spontaneous()) {
        Item = nullptr;
        Column = nullptr;
        FRowBar = nullptr;
    }
}

// Item is a plain pointer and does not notice the row's deletion, whereas FRowBar is a QPointer
// that turns null with the row's window. The test reads no member of Item, so it works after the
// row is gone.
bool TCostEditDialog::RowAlive() const
{
    return Item && Column && FRowBar;
}

// Does nothing when the row is gone. It must run before accept(), because closing the dialog
// clears Item and Column.
void TCostEditDialog::WriteCell(const TSmartListValue &AValue)
{
    if (RowAlive())
        Item->SetValues(Column->Index(), AValue);
}

// An empty text means no objection, and also stands for a missing row, so callers test the row
// themselves first.
QString TCostEditDialog::CellRefusal(const TSmartListValue &AValue) const
{
    if (!RowAlive())
        return QString();
    TSmartListView *list = Item->List();
    // A value equal to the one in the cell is not checked, so confirming an unchanged cell is not
    // refused.
    if (!list || !list->OnValueCheck || Item->GetValues(Column->Index()) == AValue)
        return QString();
    return list->OnValueCheck(list, Item, Column->Index(), AValue);
}

QLineEdit *TCostEditDialog::NewEdit(const char *AName, bool AReadOnly)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(AName));
    SetNavyText(edit);
    edit->setReadOnly(AReadOnly);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMinimumWidth(110);
    return edit;
}

namespace {

// The drop-down completes a typed fraction in place, and its completion would take the first
// Enter only to accept itself: Enter takes the text as the field shows it and goes on to the
// dialog's default button at once, as in every other field.
class TFractionCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent *AEvent) override
    {
        if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && lineEdit())
            lineEdit()->deselect();
        QComboBox::keyPressEvent(AEvent);
    }
};

} // namespace

QComboBox *TCostEditDialog::NewFractionCombo()
{
    auto *combo = new TFractionCombo(this);
    combo->setObjectName(QStringLiteral("CBFraction"));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    SetNavyText(combo);
    return combo;
}

QLineEdit *TCostEditDialog::NewAmountEdit(const char *AName)
{
    QLineEdit *edit = NewEdit(AName, true);
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
    return edit;
}

// Hands back the edit and the up-down through the references and returns the widget that holds
// both. The edit comes first because the up-down installs its event filter on it.
QWidget *TCostEditDialog::NewCountField(const char *AEditName, QLineEdit *&AEdit, const char *AUpDownName,
                                        TUpDown *&AUpDown)
{
    AEdit = NewEdit(AEditName);
    AUpDown = new TUpDown(AEdit, this);
    AUpDown->setObjectName(QString::fromLatin1(AUpDownName));
    auto *field = new QWidget(this);
    auto *layout = new QHBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(AEdit, 1);
    layout->addWidget(AUpDown);
    return field;
}

QLabel *TCostEditDialog::AddRow(QGridLayout *AGrid, int ARow, const char *ALabelName, const QString &ACaption,
                                QWidget *AField)
{
    auto *label = new QLabel(ACaption, this);
    label->setObjectName(QString::fromLatin1(ALabelName));
    label->setBuddy(AField);
    AGrid->addWidget(label, ARow, 0);
    AGrid->addWidget(AField, ARow, 1);
    return label;
}

void TCostEditDialog::AddButtons(QBoxLayout *ALayout)
{
    ALayout->addLayout(NewOkCancelRow(this, BOK, "BOK", QStringLiteral("OK"), BCancel));
    // BOKClick is pure virtual here; the lambda calls it at the click, when the derived dialog's
    // version is in place.
    ConnectCommand(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TCostEditDialog::BCancelClick);
}
