/*
 * Shows a trip's settlement as a grid of currencies against fixed rows, and lets the exchange
 * rates in its first row be set. SetObjectList accepts the summary, and RedrawList then builds
 * columns and rows from a fresh BuildSummaryGrid, with FRebuilding raised so that its own writes
 * are not reported as changes. Column i of that grid sits in cell i + 1, because cell 0 holds the
 * row's caption. The recalculation button rebuilds the summary first and redraws from the result.
 */
#include "TripSummaryFrm.h"

#include "ExchangeRateWnd.h"
#include "TripDialogs.h"

#include "rules/ExchangeRates.h"
#include "shell/GuardedApplication.h"

#include "base/ScopeExit.h"
#include "bindings/Guitransl.h"
#include "tripmodel/Tvdata.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

const QColor TTripSummaryFrame::UnsetRateColour(255, 190, 190);

// The inherited pick and add buttons are hidden because the rows are fixed by the summary.
// SBRecalculate takes the first place in the strip and runs SBPickClick.
TTripSummaryFrame::TTripSummaryFrame(QWidget *AOwner) : TObjectsFrame(AOwner)
{
    setObjectName(QStringLiteral("TripSummaryFrame"));
    SBPick->setVisible(false);
    BAdd->setVisible(false);
    SBRecalculate = new QToolButton(this);
    SBRecalculate->setObjectName(QStringLiteral("SBRecalculate"));
    SBRecalculate->setText(QStringLiteral("Przelicz"));
    SBRecalculate->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SBRecalculate->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SBRecalculate->setFocusPolicy(Qt::TabFocus);
    SBRecalculate->setMinimumWidth(90);
    ButtonStrip->insertWidget(0, SBRecalculate);
    ConnectCommand(SBRecalculate, &QToolButton::clicked, this, &TTripSummaryFrame::SBPickClick);
}

TTripSummaryFrame::~TTripSummaryFrame()
{
    FList->SetShowColumnHeaders(false);
}

// Null empties the frame and drops its columns. An object that is not a TTripSummary, or whose
// type is not otTripSummaryRecord, is ignored, and the summary held before stays. The frame does
// not own the summary.
void TTripSummaryFrame::SetObjectList(TBasicObjectList *AList)
{
    if (!AList) {
        TObjectsFrame::SetObjectList(nullptr);
        FSummary = nullptr;
        // The currencies' columns were those of the summary that went.
        FList->Columns()->Clear();
        return;
    }
    auto *summary = dynamic_cast<TTripSummary *>(AList);
    if (!summary || AList->GetType() != otTripSummaryRecord)
        return;
    TObjectsFrame::SetObjectList(AList);
    FSummary = summary;
}

void TTripSummaryFrame::SetupColumns()
{
    if (!FSummary)
        return;
    FList->SetShowColumnHeaders(false);
    FList->Columns()->Clear();
    FList->AllowUp = false;
    FList->AllowDown = false;
    FList->AllowDelete = false;
    // Room for the scroll bar is taken off first. With 700 pixels left, the caption column gets
    // 245 and a currency column 140.
    const int width = FList->contentsRect().width() - FList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    TSmartListColumn *captions = FList->Columns()->Add();
    captions->SetCaption(QStringLiteral("Wartość"));
    captions->SetDataType(dtStr);
    captions->Editable = false;
    captions->SetWidth(int(width * 0.35));
    const Triprules::TSummaryGrid grid = Triprules::BuildSummaryGrid(FSummary, CurrencyIdByCode("PLN"));
    for (const Triprules::TSummaryColumn &c : grid.Columns) {
        TSmartListColumn *column = FList->Columns()->Add();
        column->SetCaption(QString::fromLatin1(c.Code));
        column->SetDataType(dtFloat);
        column->SetAlignment(Qt::AlignRight);
        column->Editable = false;
        column->SetWidth(int(width * 0.20));
    }
    FList->SetShowColumnHeaders(true);
}

void TTripSummaryFrame::ObjectToItem(TSmartListItem *AItem)
{
    // The item's position in the list is the summary row number, so items must be added in row
    // order with none left out.
    const std::int32_t row = AItem->Index();
    if (!FSummary || row < 0 || row >= Triprules::SummaryRowCount)
        return;
    AItem->SetValues(0,
                     TSmartListValue::Text(QString::fromUtf8(GTL_LngStr("DBALIASES", Triprules::SummaryRowKey(row)))));
    const Triprules::TSummaryGrid grid = Triprules::BuildSummaryGrid(FSummary, CurrencyIdByCode("PLN"));
    // Totals past the limits were not made: their cells say so rather than show a 0.
    const bool noTotals = row > 0 && FSummary->TotalsBeyondLimit();
    const TSmartListValue beyond =
        noTotals ? TSmartListValue::Text(GTL_LngStrW("TRIPWND", "TotalsOutOfRange")) : TSmartListValue();
    // The cell count is tested as well as the grid, since the grid is built anew here and may have
    // more columns than the list was laid out with. Row 0 holds rates and is written as a float;
    // the later rows are amounts and go in as Currency.
    for (std::size_t i = 0; i < grid.Columns.size() && int(i) + 1 < AItem->CellCount(); ++i) {
        const QVariant value = grid.Value(row, i);
        AItem->SetValues(int(i) + 1, noTotals   ? beyond
                                     : row == 0 ? TSmartListValue::Float(value.toDouble())
                                                : TSmartListValue::Curr(value.value<Currency>()));
    }
}

// Nothing is copied back from the cells here, so the item is accepted as it is.
bool TTripSummaryFrame::ItemToObject(TSmartListItem *, bool)
{
    return true;
}

void TTripSummaryFrame::MarkUnsetRates(TSmartListItem *ARateRow)
{
    if (!FSummary || !ARateRow || ARateRow->CellCount() == 0)
        return;
    // The captions' cell is never marked: it keeps the list's own background.
    const QColor normal = ARateRow->Cells(0)->Color();
    const Triprules::TSummaryGrid grid = Triprules::BuildSummaryGrid(FSummary, CurrencyIdByCode("PLN"));
    // Writing the normal colour matters as much as the mark: it clears the cell of a rate that has
    // been set since the last pass.
    for (std::size_t i = 0; i < grid.Columns.size() && int(i) + 1 < ARateRow->CellCount(); ++i)
        if (grid.Columns[i].RateEditable)
            ARateRow->Cells(int(i) + 1)->SetColor(grid.Columns[i].RateUnset ? UnsetRateColour : normal);
}

void TTripSummaryFrame::ListValueChanged(TSmartListView *, TSmartListItem *AItem, int AColumn)
{
    // A rate set in the exchange-rate window takes its mark away at once.
    if (!FRebuilding && AItem && AItem->Index() == 0)
        MarkUnsetRates(AItem);
    if (OnCellChanged && !FRebuilding)
        OnCellChanged(this, ItemObject(AItem), AColumn);
}

void TTripSummaryFrame::RedrawList()
{
    FList->BeginUpdate();
    FRebuilding = true;
    // Runs on the early return below and on an exception too, so the list cannot stay locked or
    // the frame silent about later changes.
    const TScopeExit end([this] {
        FRebuilding = false;
        FList->EndUpdate();
    });
    FList->Clear();
    if (!FSummary) {
        FList->Columns()->Clear();
        return;
    }
    SetupColumns();
    const Triprules::TSummaryGrid grid = Triprules::BuildSummaryGrid(FSummary, CurrencyIdByCode("PLN"));
    const bool haveColumns = FList->Columns()->Count() > 0;
    for (std::int32_t row = 0; haveColumns && row < Triprules::SummaryRowCount; ++row) {
        TSmartListItem *item = FList->Items()->Add();
        if (row > 0) {
            ObjectToItem(item);
            continue;
        }
        // The hidden rate row is still added. Without it the next row would get index 0, and
        // ObjectToItem would fill it with the rates.
        if (!grid.RateRowVisible) {
            item->SetVisible(false);
            continue;
        }
        for (std::size_t i = 0; i < grid.Columns.size() && int(i) + 1 < item->CellCount(); ++i) {
            if (!grid.Columns[i].RateEditable)
                continue;
            TSmartListCell *cell = item->Cells(int(i) + 1);
            cell->SetShowEditButton(true);
            cell->SetEditButtonPicture(3);
            cell->SetDigits(grid.Digits(row, i));
            cell->SetEditDialog(ExchangeRateWnd());
        }
        // A rate nobody set would settle the currency at 1 PLN: the cell says so.
        MarkUnsetRates(item);
        ObjectToItem(item);
    }
}

// The summary must be rebuilt before the redraw, because RedrawList reads its figures and does not
// recalculate the trip.
void TTripSummaryFrame::SBPickClick()
{
    if (!FSummary)
        return;
    FSummary->RebuildSummary();
    RedrawList();
}
