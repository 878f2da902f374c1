/*
 * Builds and runs the dialog that edits one allowance of a trip, in a domestic and a foreign
 * variant chosen by a constructor flag. FState holds the edited values and the rules, while the
 * window just moves data between it and the controls. FormShow loads the allowance into FState and
 * the controls; after that a change by the user reads the controls into FState again and shows the
 * new amount. Clicks that affect other options also pass through a rule in FState before the boxes
 * are redrawn. OK hands the state to StoreAmount.
 */
#include "AllowanceWnds.h"

#include "shell/GuardedApplication.h"
#include "tripmodel/Tvdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Explanatory text for the user; the calculation does not read it. Domestic trips know just half
// and full rates, which matches the two entries of the fraction list.
const char *const DomesticInfo =
    "Jeżeli podróż trwa nie dłużej niż dobę i wynosi:\n* od 8 do 12 godzin - przysługuje 50% diety,\n* ponad 12 "
    "godzin - przysługuje dieta w pełnej wysokości;\n\nJeżeli podróż trwa dłużej niż dobę, za każdą dobę przysługuje "
    "dieta w pełnej wysokości, a za niepełną, ale rozpoczętą dobę:\n* do 8 godzin - przysługuje 50% diety,\n* ponad 8 "
    "godzin - przysługuje dieta w pełnej wysokości.";
// Foreign trips add a third of the rate for up to 8 hours, hence the extra 1/3 entry in the
// fraction list.
const char *const ForeignInfo =
    "Za każdą dobę podróży przysługuje dieta w pełnej wysokości. Za niepełną dobę podróży:\n* do 8 godzin - "
    "przysługuje 1/3 diety,\n* ponad 8 do 12 godzin - przysługuje 50% diety,\n* ponad 12 godzin - przysługuje dieta w "
    "pełnej wysokości.";

// The parent widget owns the new box and deletes it. The caption is decoded as UTF-8 because it
// contains Polish letters.
QCheckBox *NewCheck(QWidget *AParent, const char *AName, const char *ACaption)
{
    auto *box = new QCheckBox(QString::fromUtf8(ACaption), AParent);
    box->setObjectName(QString::fromLatin1(AName));
    return box;
}

} // namespace

TAllowanceWnd::TAllowanceWnd(QWidget *AOwner, bool AForeign) : TCostEditDialog(AOwner)
{
    // This flag and the existence of the two foreign boxes must agree, since ReadControls and
    // ShowChecks use those boxes whenever the flag is set.
    FState.Foreign = AForeign;
    setObjectName(AForeign ? QStringLiteral("ForeignAllowanceWnd") : QStringLiteral("DomesticAllowanceWnd"));
    setWindowTitle(QStringLiteral("Dieta"));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *grid = new QGridLayout;
    ERate = NewEdit("ERate");
    AddRow(grid, 0, "LRate", QStringLiteral("Stawka dzienna:"), ERate);
    QWidget *days = NewCountField("EDays", EDays, "UDDays", UDDays);
    // The row holds a container with the edit and its up-down buttons, so the label is pointed at
    // the edit itself.
    AddRow(grid, 1, "LDays", QStringLiteral("Doby (rozpoczęte):"), days)->setBuddy(EDays);
    CBFraction = NewFractionCombo();
    CBFraction->addItems(AForeign ? QStringList{QStringLiteral("100%"), QStringLiteral("50%"), QStringLiteral("1/3")}
                                  : QStringList{QStringLiteral("100%"), QStringLiteral("50%")});
    AddRow(grid, 2, "LFraction", QStringLiteral("Ułamek stawki*:"), CBFraction);
    EAmount = NewAmountEdit("EAmount");
    AddRow(grid, 3, "LAmount", QStringLiteral("Kwota diety:"), EAmount);
    grid->setRowStretch(4, 1);
    top->addLayout(grid);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addSpacing(8);
    top->addWidget(icon);
    LInfo = new QLabel(QString::fromUtf8(AForeign ? ForeignInfo : DomesticInfo), this);
    LInfo->setObjectName(QStringLiteral("LInfo"));
    LInfo->setWordWrap(true);
    LInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    LInfo->setMinimumWidth(340);
    top->addWidget(LInfo, 1);
    layout->addLayout(top);

    auto *misc = new QLabel(QStringLiteral("Dodatkowe opcje:"), this);
    misc->setObjectName(QStringLiteral("LMiscelanous"));
    QFont miscFont = misc->font();
    miscFont.setBold(true);
    misc->setFont(miscFont);
    layout->addSpacing(6);
    layout->addWidget(misc);
    CBBoard = NewCheck(this, "CBBoard", "Delegowany otrzymał częściowe lub pełne bezpłatne wyżywienie w postaci:");
    layout->addWidget(CBBoard);
    auto *meals = new QHBoxLayout;
    meals->addSpacing(22);
    // The percentages in the captions depend on the variant: domestic meals add up to 25 + 50 + 25
    // = 100%, foreign ones to 15 + 30 + 30 = 75%.
    CBBreakfast = NewCheck(this, "CBBreakfast", AForeign ? "śniadania (15%)" : "śniadania (25%)");
    CBDinner = NewCheck(this, "CBDinner", AForeign ? "obiadu (30%)" : "obiadu (50%)");
    CBSupper = NewCheck(this, "CBSupper", AForeign ? "kolacji (30%)" : "kolacji (25%)");
    for (QCheckBox *b : {CBBreakfast, CBDinner, CBSupper}) {
        meals->addWidget(b);
        // The clicked signal comes from the user, not from setChecked, so ShowChecks can set the
        // boxes without starting these handlers again.
        ConnectCommand(b, &QCheckBox::clicked, this, &TAllowanceWnd::CBBreakfastClick);
    }
    meals->addStretch(1);
    layout->addLayout(meals);
    ConnectCommand(CBBoard, &QCheckBox::clicked, this, &TAllowanceWnd::CBBoardClick);
    // A domestic window has neither of these boxes, so code shared by both variants must check
    // before using them.
    if (AForeign) {
        CBHospitalized =
            NewCheck(this, "CBHospitalized",
                     "Delegowany przebywał w szpitalu lub innym zakładzie leczniczym (przysługuje 25% diety)");
        CBDiplomatic = NewCheck(this, "CBDiplomatic",
                                "Delegowany był kurierem dyplomatycznym (dieta zwiększona o 25%; tylko przed 1 marca "
                                "2013 r.)");
        layout->addWidget(CBHospitalized);
        layout->addWidget(CBDiplomatic);
        ConnectCommand(CBHospitalized, &QCheckBox::clicked, this, &TAllowanceWnd::CBHospitalizedClick);
        // Shares the handler of the meals because this option, too, changes the amount but not
        // which boxes are enabled.
        ConnectCommand(CBDiplomatic, &QCheckBox::clicked, this, &TAllowanceWnd::CBBreakfastClick);
    }
    layout->addSpacing(6);
    AddButtons(layout);

    // Unlike clicked, the text signals also fire when the program sets the text, which is why
    // ERateChange has to look at FLoading.
    ConnectCommand(ERate, &QLineEdit::textChanged, this, &TAllowanceWnd::ERateChange);
    ConnectCommand(EDays, &QLineEdit::textChanged, this, &TAllowanceWnd::ERateChange);
    ConnectCommand(CBFraction, &QComboBox::editTextChanged, this, &TAllowanceWnd::ERateChange);
    ConnectCommand(CBFraction, &QComboBox::activated, this, &TAllowanceWnd::CBFractionSelect);
    setTabOrder(ERate, EDays);
    setTabOrder(EDays, CBFraction);
    setTabOrder(CBFraction, CBBoard);
}

// Copies the controls into FState, overwriting what it held. A change made in FState alone is
// therefore lost on the next call unless it has been shown first.
void TAllowanceWnd::ReadControls()
{
    FState.Rate = ERate->text();
    FState.Days = EDays->text();
    FState.Fraction = CBFraction->currentText();
    FState.Board = CBBoard->isChecked();
    FState.Breakfast = CBBreakfast->isChecked();
    FState.Dinner = CBDinner->isChecked();
    FState.Supper = CBSupper->isChecked();
    if (FState.Foreign) {
        FState.Hospitalized = CBHospitalized->isChecked();
        FState.Diplomatic = CBDiplomatic->isChecked();
    }
}

// Writes just the check boxes back, because the rules run after a click are shown through these
// alone; the texts stay as the user typed them.
void TAllowanceWnd::ShowChecks()
{
    CBBoard->setChecked(FState.Board);
    CBBreakfast->setChecked(FState.Breakfast);
    CBDinner->setChecked(FState.Dinner);
    CBSupper->setChecked(FState.Supper);
    if (FState.Foreign) {
        CBHospitalized->setChecked(FState.Hospitalized);
        CBDiplomatic->setChecked(FState.Diplomatic);
    }
}

void TAllowanceWnd::FormShow()
{
    TAllowance *allowance = RowObject<TAllowance>();
    if (!allowance)
        return;
    // Without this flag, setting the rate would start Recalculate at once, and ReadControls would
    // replace the loaded days and fraction with the old contents of controls not yet filled.
    FLoading = true;
    FState.Load(allowance);
    ERate->setText(FState.Rate);
    EDays->setText(FState.Days);
    CBFraction->setEditText(FState.Fraction);
    ShowChecks();
    FLoading = false;
    // The handlers were silent during loading, so the amount and the enabled options are brought
    // up to date here.
    Recalculate();
    UpdateOptions();
    ERate->setFocus();
    ERate->selectAll();
}

void TAllowanceWnd::Recalculate()
{
    ReadControls();
    EAmount->setText(FState.ShownAmount());
}

// Asks FState which boxes make sense with the current choices. It reads the controls first, so it
// also works right after loading.
void TAllowanceWnd::UpdateOptions()
{
    ReadControls();
    CBBoard->setEnabled(FState.BoardEnabled());
    for (QCheckBox *b : {CBBreakfast, CBDinner, CBSupper})
        b->setEnabled(FState.MealsEnabled());
    // The pointer is tested because a domestic window has no such box.
    if (CBHospitalized)
        CBHospitalized->setEnabled(FState.HospitalizedEnabled());
}

void TAllowanceWnd::ERateChange()
{
    if (!FLoading)
        Recalculate();
}

void TAllowanceWnd::CBFractionSelect()
{
    Recalculate();
}

// The order matters. FState first takes over the click, then applies its rule, and ShowChecks must
// put the result into the boxes before UpdateOptions and Recalculate, since both read the boxes
// again and would otherwise undo the rule.
void TAllowanceWnd::CBBoardClick()
{
    ReadControls();
    FState.BoardClicked();
    ShowChecks();
    UpdateOptions();
    Recalculate();
}

// Follows the same order as CBBoardClick, for the same reason, with the rule for a stay in
// hospital.
void TAllowanceWnd::CBHospitalizedClick()
{
    ReadControls();
    FState.HospitalizedClicked();
    ShowChecks();
    UpdateOptions();
    Recalculate();
}

void TAllowanceWnd::CBBreakfastClick()
{
    Recalculate();
}

void TAllowanceWnd::BOKClick()
{
    // StoreAmount receives ReadControls as a callback, so it can refresh FState from the controls
    // itself.
    StoreAmount<TAllowance>(FState, [this] { ReadControls(); });
}

// ---------------------------------------------------------------------------------------

TDomesticAllowanceWnd::TDomesticAllowanceWnd(QWidget *AOwner) : TAllowanceWnd(AOwner, false)
{
}

TForeignAllowanceWnd::TForeignAllowanceWnd(QWidget *AOwner) : TAllowanceWnd(AOwner, true)
{
}
