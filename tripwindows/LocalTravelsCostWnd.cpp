/*
 * Edits the lump sum of one local-travel row from a daily rate, a number of days and a fraction,
 * and shows the resulting amount at once. FormShow loads the row into FState and the widgets;
 * after that each edit runs Recalculate, which copies the texts back into FState and shows the
 * amount it works out. BOKClick hands FState to StoreAmount.
 */
#include "LocalTravelsCostWnd.h"

#include "shell/GuardedApplication.h"
#include "tripmodel/Tvdata.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TLocalTravelsCostWnd::TLocalTravelsCostWnd(QWidget *AOwner) : TCostEditDialog(AOwner)
{
    setObjectName(QStringLiteral("LocalTravelsCostWnd"));
    setWindowTitle(QStringLiteral("Ryczałt za przejazdy miejscowe"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    ERate = NewEdit("ERate");
    AddRow(grid, 0, "LRate", QStringLiteral("Dieta dobowa:"), ERate);
    QWidget *days = NewCountField("EDays", EDays, "UDDays", UDDays);
    // The field is a composite widget, so the label's buddy is set to the edit inside it.
    AddRow(grid, 1, "LDays", QStringLiteral("Doby:"), days)->setBuddy(EDays);
    CBFraction = NewFractionCombo();
    AddRow(grid, 2, "LFraction", QStringLiteral("Część diety:"), CBFraction);
    EAmount = NewAmountEdit("EAmount");
    AddRow(grid, 3, "LAmount", QStringLiteral("Kwota ryczałtu:"), EAmount);
    layout->addLayout(grid);
    AddButtons(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ConnectCommand(ERate, &QLineEdit::textChanged, this, &TLocalTravelsCostWnd::ERateChange);
    ConnectCommand(EDays, &QLineEdit::textChanged, this, &TLocalTravelsCostWnd::ERateChange);
    ConnectCommand(CBFraction, &QComboBox::editTextChanged, this, &TLocalTravelsCostWnd::ERateChange);
    ConnectCommand(CBFraction, &QComboBox::activated, this, &TLocalTravelsCostWnd::CBFractionSelect);
}

void TLocalTravelsCostWnd::FormShow()
{
    TLocalTravel *travel = RowObject<TLocalTravel>();
    if (!travel)
        return;
    // The setters below emit change signals. Unguarded, setting ERate would run Recalculate, which
    // would overwrite the loaded days and fraction in FState with the old widget texts before they
    // are shown.
    FLoading = true;
    FState.TripType = FTripType;
    CBFraction->clear();
    CBFraction->addItems(FState.FractionItems());
    FState.Load(travel);
    ERate->setText(FState.Rate);
    EDays->setText(FState.Days);
    CBFraction->setEditText(FState.Fraction);
    FLoading = false;
    Recalculate();
    ERate->setFocus();
    ERate->selectAll();
}

void TLocalTravelsCostWnd::Recalculate()
{
    FState.Rate = ERate->text();
    FState.Days = EDays->text();
    FState.Fraction = CBFraction->currentText();
    EAmount->setText(FState.ShownAmount());
}

void TLocalTravelsCostWnd::ERateChange()
{
    if (!FLoading)
        Recalculate();
}

// Needs no FLoading test: Qt emits activated only when the user picks an item, not when code
// changes the combo.
void TLocalTravelsCostWnd::CBFractionSelect()
{
    Recalculate();
}

void TLocalTravelsCostWnd::BOKClick()
{
    StoreAmount<TLocalTravel>(FState, [this] { Recalculate(); });
}
