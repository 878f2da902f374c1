/*
 * Runs the dialogs that work out the cost of one stay, either as a lump sum or from invoiced
 * nights. In both, FormShow loads the stay into FState and fills the controls, each edit goes
 * through Recalculate, which copies the controls back into FState and shows the resulting amount,
 * and BOKClick hands FState to the base dialog's StoreAmount. FState holds the entries as texts,
 * and the amount shown comes from it.
 */
#include "StayCostWnds.h"

#include "shell/GuardedApplication.h"
#include "tripmodel/Tvdata.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// AForeign selects names and captions only; the layout and the handlers are the same for a rate
// and for a limit.
TLumpSumStayCostWnd::TLumpSumStayCostWnd(QWidget *AOwner, bool AForeign) : TCostEditDialog(AOwner)
{
    // Set first, before FState is asked for its fraction items below.
    FState.Foreign = AForeign;
    setObjectName(AForeign ? QStringLiteral("ForeignStayCostWnd") : QStringLiteral("DomesticStayCostWnd"));
    setWindowTitle(QStringLiteral("Ryczałt za noclegi"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    EBase = NewEdit(AForeign ? "ELimit" : "ERate");
    AddRow(grid, 0, AForeign ? "LLimit" : "LRate",
           AForeign ? QStringLiteral("Limit:") : QStringLiteral("Stawka diety:"), EBase);
    // NewCountField fills in ENights and UDNights. The call on the left of -> is completed before
    // setBuddy's argument is read, so the buddy is the new edit and not nullptr.
    AddRow(grid, 1, "LNights", QStringLiteral("Noclegi:"), NewCountField("ENights", ENights, "UDNights", UDNights))
        ->setBuddy(ENights);
    CBFraction = NewFractionCombo();
    CBFraction->addItems(FState.FractionItems());
    AddRow(grid, 2, "LFraction", AForeign ? QStringLiteral("Część limitu:") : QStringLiteral("Część diety:"),
           CBFraction);
    EAmount = NewAmountEdit("EAmount");
    AddRow(grid, 3, "LAmount", QStringLiteral("Kwota ryczałtu:"), EAmount);
    layout->addLayout(grid);
    AddButtons(layout);
    // Ties the window to its layout's size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ConnectCommand(EBase, &QLineEdit::textChanged, this, &TLumpSumStayCostWnd::BaseChange);
    ConnectCommand(ENights, &QLineEdit::textChanged, this, &TLumpSumStayCostWnd::BaseChange);
    ConnectCommand(CBFraction, &QComboBox::editTextChanged, this, &TLumpSumStayCostWnd::BaseChange);
    ConnectCommand(CBFraction, &QComboBox::activated, this, &TLumpSumStayCostWnd::CBFractionSelect);
}

void TLumpSumStayCostWnd::FormShow()
{
    TStay *stay = RowObject<TStay>();
    if (!stay)
        return;
    // setText emits textChanged. Unguarded, filling EBase would run Recalculate while ENights
    // still shows the previous row: with "3" just loaded and "1" still on screen, FState.Nights
    // would fall back to "1" and be shown so.
    FLoading = true;
    FState.Load(stay);
    EBase->setText(FState.Base);
    ENights->setText(FState.Nights);
    CBFraction->setEditText(FState.Fraction);
    FLoading = false;
    // The handlers were muted during the filling, so the amount has to be worked out once here.
    Recalculate();
    EBase->setFocus();
    EBase->selectAll();
}

void TLumpSumStayCostWnd::Recalculate()
{
    FState.Base = EBase->text();
    FState.Nights = ENights->text();
    FState.Fraction = CBFraction->currentText();
    EAmount->setText(FState.ShownAmount());
}

void TLumpSumStayCostWnd::BaseChange()
{
    if (!FLoading)
        Recalculate();
}

// Needs no FLoading check: activated comes only from a choice by the user, not from setEditText in
// FormShow.
void TLumpSumStayCostWnd::CBFractionSelect()
{
    Recalculate();
}

// Recalculate goes along as a callback, so the shared code can bring FState and the shown amount
// up to date from the controls.
void TLumpSumStayCostWnd::BOKClick()
{
    StoreAmount<TStay>(FState, [this] { Recalculate(); });
}

TDomesticStayCostWnd::TDomesticStayCostWnd(QWidget *AOwner) : TLumpSumStayCostWnd(AOwner, false)
{
    // A second name for the same edit, not another control.
    ERate = EBase;
}

TForeignStayCostWnd::TForeignStayCostWnd(QWidget *AOwner) : TLumpSumStayCostWnd(AOwner, true)
{
    ELimit = EBase;
}

// ---------------------------------------------------------------------------------------

TInvoicedStayCostWnd::TInvoicedStayCostWnd(QWidget *AOwner) : TCostEditDialog(AOwner)
{
    setObjectName(QStringLiteral("InvoicedStayCostWnd"));
    setWindowTitle(QStringLiteral("Noclegi wg rachunków"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    EPrice = NewEdit("EPrice");
    AddRow(grid, 0, "LPrice", QStringLiteral("Cena jedn.:"), EPrice);
    // As in the lump-sum dialog, the buddy is the edit inside the count field, so it is set on the
    // returned label.
    AddRow(grid, 1, "LNights", QStringLiteral("Ilość:"), NewCountField("ENights", ENights, "UDNights", UDNights))
        ->setBuddy(ENights);
    EAmount = NewAmountEdit("EAmount");
    AddRow(grid, 2, "LAmount", QStringLiteral("Koszt:"), EAmount);
    layout->addLayout(grid);
    AddButtons(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ConnectCommand(EPrice, &QLineEdit::textChanged, this, &TInvoicedStayCostWnd::EPriceChange);
    ConnectCommand(ENights, &QLineEdit::textChanged, this, &TInvoicedStayCostWnd::EPriceChange);
}

void TInvoicedStayCostWnd::FormShow()
{
    TStay *stay = RowObject<TStay>();
    if (!stay)
        return;
    // Guards the same trap as in the lump-sum dialog: filling EPrice must not copy an old ENights
    // over the loaded count.
    FLoading = true;
    FState.Load(stay);
    EPrice->setText(FState.Price);
    ENights->setText(FState.Nights);
    FLoading = false;
    Recalculate();
    EPrice->setFocus();
    EPrice->selectAll();
}

void TInvoicedStayCostWnd::Recalculate()
{
    FState.Price = EPrice->text();
    FState.Nights = ENights->text();
    EAmount->setText(FState.ShownAmount());
}

// Serves both the price and the number of nights.
void TInvoicedStayCostWnd::EPriceChange()
{
    if (!FLoading)
        Recalculate();
}

void TInvoicedStayCostWnd::BOKClick()
{
    StoreAmount<TStay>(FState, [this] { Recalculate(); });
}
