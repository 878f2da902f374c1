#include "StayCostWnds.h"

#include "tripmodel/Tvdata.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A count edit with its up-down, as one field of a grid row.
QWidget *CountField(QWidget *AParent, QLineEdit *AEdit, TUpDown *AUpDown)
{
    auto *field = new QWidget(AParent);
    auto *layout = new QHBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(AEdit, 1);
    layout->addWidget(AUpDown);
    return field;
}

void MakeBold(QLineEdit *AEdit)
{
    QFont bold = AEdit->font();
    bold.setBold(true);
    AEdit->setFont(bold);
}

} // namespace

TLumpSumStayCostWnd::TLumpSumStayCostWnd(QWidget *AOwner, bool AForeign) : TCostEditDialog(AOwner)
{
    FState.Foreign = AForeign;
    setObjectName(AForeign ? QStringLiteral("ForeignStayCostWnd") : QStringLiteral("DomesticStayCostWnd"));
    setWindowTitle(QStringLiteral("Ryczałt za noclegi"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    EBase = NewEdit(AForeign ? "ELimit" : "ERate");
    AddRow(grid, 0, AForeign ? "LLimit" : "LRate", AForeign ? QStringLiteral("Limit:") : QStringLiteral("Stawka diety:"),
           EBase);
    ENights = NewEdit("ENights");
    UDNights = new TUpDown(ENights, this);
    UDNights->setObjectName(QStringLiteral("UDNights"));
    AddRow(grid, 1, "LNights", QStringLiteral("Noclegi:"), CountField(this, ENights, UDNights))->setBuddy(ENights);
    CBFraction = NewFractionCombo();
    CBFraction->addItems(FState.FractionItems());
    AddRow(grid, 2, "LFraction", AForeign ? QStringLiteral("Część limitu:") : QStringLiteral("Część diety:"),
           CBFraction);
    EAmount = NewEdit("EAmount", true);
    MakeBold(EAmount);
    AddRow(grid, 3, "LAmount", QStringLiteral("Kwota ryczałtu:"), EAmount);
    layout->addLayout(grid);
    AddButtons(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(EBase, &QLineEdit::textChanged, this, &TLumpSumStayCostWnd::BaseChange);
    connect(ENights, &QLineEdit::textChanged, this, &TLumpSumStayCostWnd::BaseChange);
    connect(CBFraction, &QComboBox::editTextChanged, this, &TLumpSumStayCostWnd::BaseChange);
    connect(CBFraction, &QComboBox::activated, this, &TLumpSumStayCostWnd::CBFractionSelect);
}

void TLumpSumStayCostWnd::FormShow()
{
    TStay *stay = RowObject<TStay>();
    if (!stay)
        return;
    FLoading = true;
    FState.Load(stay);
    EBase->setText(FState.Base);
    ENights->setText(FState.Nights);
    CBFraction->setEditText(FState.Fraction);
    FLoading = false;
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

void TLumpSumStayCostWnd::CBFractionSelect()
{
    Recalculate();
}

void TLumpSumStayCostWnd::BOKClick()
{
    TStay *stay = RowObject<TStay>();
    if (!stay) {
        reject();
        return;
    }
    Recalculate();
    Currency amount;
    Triprules::TRulesMessage error;
    if (!FState.Store(stay, amount, error)) {
        FPrompter.ShowError(error);
        return;
    }
    WriteCell(TSmartListValue::Curr(amount));
    accept();
}

TDomesticStayCostWnd::TDomesticStayCostWnd(QWidget *AOwner) : TLumpSumStayCostWnd(AOwner, false)
{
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
    ENights = NewEdit("ENights");
    UDNights = new TUpDown(ENights, this);
    UDNights->setObjectName(QStringLiteral("UDNights"));
    AddRow(grid, 1, "LNights", QStringLiteral("Ilość:"), CountField(this, ENights, UDNights))->setBuddy(ENights);
    EAmount = NewEdit("EAmount", true);
    MakeBold(EAmount);
    AddRow(grid, 2, "LAmount", QStringLiteral("Koszt:"), EAmount);
    layout->addLayout(grid);
    AddButtons(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(EPrice, &QLineEdit::textChanged, this, &TInvoicedStayCostWnd::EPriceChange);
    connect(ENights, &QLineEdit::textChanged, this, &TInvoicedStayCostWnd::EPriceChange);
}

void TInvoicedStayCostWnd::FormShow()
{
    TStay *stay = RowObject<TStay>();
    if (!stay)
        return;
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

void TInvoicedStayCostWnd::EPriceChange()
{
    if (!FLoading)
        Recalculate();
}

void TInvoicedStayCostWnd::BOKClick()
{
    TStay *stay = RowObject<TStay>();
    if (!stay) {
        reject();
        return;
    }
    Recalculate();
    Currency amount;
    Triprules::TRulesMessage error;
    if (!FState.Store(stay, amount, error)) {
        FPrompter.ShowError(error);
        return;
    }
    WriteCell(TSmartListValue::Curr(amount));
    accept();
}
