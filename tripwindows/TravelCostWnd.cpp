/*
 * Runs two dialogs for one travel leg: the mileage allowance and the route. The first works like a
 * small calculator, with Recalculate copying the controls into FState and showing the cost after
 * each change. The second has nothing to calculate, so its texts go into FState only on OK. Both
 * take their TTravel from RowObject and leave the controls alone when there is none.
 */
#include "TravelCostWnd.h"

#include "shell/GuardedApplication.h"
#include "tripmodel/Tvdata.h"
#include "windows/ColumnTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TTravelCostWnd::TTravelCostWnd(QWidget *AOwner) : TCostEditDialog(AOwner)
{
    setObjectName(QStringLiteral("TravelCostWnd"));
    setWindowTitle(QStringLiteral("Kilometrówka"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    CBCarType = new QComboBox(this);
    CBCarType->setObjectName(QStringLiteral("CBCarType"));
    // The position of an entry is its meaning: CarTypeIndex and SelectCarType work with the index,
    // so entries must not be reordered on their own.
    CBCarType->addItems({QStringLiteral("motorower"), QStringLiteral("motocykl"), QStringLiteral("samochód do 900 cm3"),
                         QStringLiteral("samochód powyżej 900 cm3")});
    CBCarType->setCurrentIndex(3);
    AddRow(grid, 0, "LCarType", QStringLiteral("Rodzaj pojazdu:"), CBCarType);
    ERate = NewEdit("ERate");
    AddRow(grid, 1, "LRate", QStringLiteral("Stawka za km:"), ERate);
    EDistance = NewEdit("EDistance");
    AddRow(grid, 2, "LDistance", QStringLiteral("Przejechane km:"), EDistance);
    ECost = NewAmountEdit("ECost");
    AddRow(grid, 3, "LCost", QStringLiteral("Kwota ryczałtu:"), ECost);
    layout->addLayout(grid);
    AddButtons(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ConnectCommand(ERate, &QLineEdit::textChanged, this, &TTravelCostWnd::ERateChange);
    ConnectCommand(EDistance, &QLineEdit::textChanged, this, &TTravelCostWnd::ERateChange);
    // activated fires only for a choice by the user. With currentIndexChanged, the setCurrentIndex
    // in FormShow would count as a choice too, and SelectCarType could replace the rate just
    // loaded.
    ConnectCommand(CBCarType, &QComboBox::activated, this, &TTravelCostWnd::CBCarTypeSelect);
}

void TTravelCostWnd::FormShow()
{
    TTravel *travel = RowObject<TTravel>();
    if (!travel)
        return;
    // Without the flag, setting the rate would run Recalculate and copy the distance of the
    // previous row over the one just loaded.
    FLoading = true;
    FState.Load(travel);
    CBCarType->setCurrentIndex(FState.CarTypeIndex);
    ERate->setText(FState.Rate);
    EDistance->setText(FState.Distance);
    FLoading = false;
    Recalculate();
    // The kilometres are what the user comes to type; the vehicle and the rate keep their last.
    EDistance->setFocus(Qt::TabFocusReason);
}

void TTravelCostWnd::Recalculate()
{
    FState.CarTypeIndex = CBCarType->currentIndex();
    FState.Rate = ERate->text();
    FState.Distance = EDistance->text();
    ECost->setText(FState.ShownCost());
}

void TTravelCostWnd::ERateChange()
{
    if (!FLoading)
        Recalculate();
}

void TTravelCostWnd::CBCarTypeSelect(int AIndex)
{
    // The new rate must reach ERate before Recalculate runs, because Recalculate reads the rate
    // back from the edit and would otherwise restore the old one.
    FState.SelectCarType(AIndex);
    // The change of the rate recalculates.
    ERate->setText(FState.Rate);
    // Still needed when the new rate reads the same as the old: setText then emits no textChanged.
    Recalculate();
}

void TTravelCostWnd::BOKClick()
{
    StoreAmount<TTravel>(FState, [this] { Recalculate(); });
}

// ---------------------------------------------------------------------------------------

TTravelRouteEditWnd::TTravelRouteEditWnd(QWidget *AOwner) : TCostEditDialog(AOwner)
{
    setObjectName(QStringLiteral("TravelRouteEditWnd"));
    setWindowTitle(QStringLiteral("Trasa przejazdu"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    EFrom = NewEdit("EFrom");
    EVia = NewEdit("EVia");
    ETo = NewEdit("ETo");
    for (QLineEdit *e : {EFrom, EVia, ETo}) {
        // These edits hold place names, so they are aligned left and made wider than the number
        // fields built with the same helper.
        e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        e->setMinimumWidth(280);
    }
    AddRow(grid, 0, "LFrom", QStringLiteral("Skąd:"), EFrom);
    AddRow(grid, 1, "LVia", QStringLiteral("Przez:"), EVia);
    AddRow(grid, 2, "LTo", QStringLiteral("Dokąd:"), ETo);
    layout->addLayout(grid);
    AddButtons(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// No loading flag is needed here, since no handler listens to the three edits.
void TTravelRouteEditWnd::FormShow()
{
    TTravel *travel = RowObject<TTravel>();
    if (!travel)
        return;
    FState.Load(travel);
    EFrom->setText(FState.From);
    EVia->setText(FState.Via);
    ETo->setText(FState.To);
    TieToColumn(EFrom, travel->From);
    TieToColumn(EVia, travel->Via);
    TieToColumn(ETo, travel->To);
    EFrom->setFocus();
}

void TTravelRouteEditWnd::BOKClick()
{
    TTravel *travel = RowObject<TTravel>();
    if (!travel) {
        reject();
        return;
    }
    // Asked before anything is read: a refusal leaves the dialog open and the leg unchanged.
    if (!ConfirmColumnTexts(this))
        return;
    FState.From = EFrom->text();
    FState.Via = EVia->text();
    FState.To = ETo->text();
    // Store takes the entries to the leg and returns the text that the list cell then shows.
    WriteCell(TSmartListValue::Text(FState.Store(travel)));
    accept();
}
