/*
 * Moves an exchange rate between a trip's summary and its edit window, and supplies the currency
 * picker and the summary grid. TExchangeRateDialog works on the record behind one grid column:
 * Load copies it into text fields, Download replaces them from the rate tables through FindRate,
 * and Store writes them back and rebuilds the summary. Store checks nothing itself, so Validate
 * and then ValidateTotals have to pass first. The picker helpers filter and sort pointers to the
 * list's currencies, while BuildSummaryGrid fixes the columns once and their cells read the
 * records live.
 */
#include "ExchangeRates.h"

#include "bindings/Currexchngrates.h"
#include "base/Exception.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "tripmodel/Tvdata.h"

#include <QCollator>

#include <algorithm>

namespace Triprules {

TDateTime FirstDownloadDate()
{
    return EncodeDate(2009, 1, 1);
}

// The library entry point may be unset, which counts as no tables. FindRate makes its other calls
// only for tables below this count, so a count of 0 also keeps them from being reached.
std::uint32_t TLibraryRateTables::TableCount()
{
    return CER_GetTableCount ? CER_GetTableCount() : 0;
}

std::int32_t TLibraryRateTables::FindCurrencyByCode(std::uint32_t ATable, const QByteArray &ACode)
{
    return CER_FindCurrencyByCode(ATable, ACode.constData());
}

double TLibraryRateTables::Rate(std::uint32_t ATable, std::uint32_t AIndex)
{
    return CER_GetCurrencyRate(ATable, AIndex);
}

std::uint32_t TLibraryRateTables::Denominator(std::uint32_t ATable, std::uint32_t AIndex)
{
    return CER_GetCurrencyDenominator(ATable, AIndex);
}

// Stops at the first table that lists the code, so a currency present in two tables takes its rate
// from the lower index. With no match the result keeps its defaults: Found false, rate 0,
// denominator 1.
TFoundRate FindRate(TRateTables &ATables, const QByteArray &ACode)
{
    TFoundRate found;
    const std::uint32_t count = ATables.TableCount();
    for (std::uint32_t table = 0; table < count; ++table) {
        const std::int32_t index = ATables.FindCurrencyByCode(table, ACode);
        // Index 0 is a valid hit; only a negative one means that the table lacks the code.
        if (index < 0)
            continue;
        found.Found = true;
        found.Rate = ATables.Rate(table, static_cast<std::uint32_t>(index));
        found.Denominator = ATables.Denominator(table, static_cast<std::uint32_t>(index));
        // A denominator of 0 cannot be a number of units, so it is read as 1.
        if (found.Denominator == 0)
            found.Denominator = 1;
        break;
    }
    return found;
}

// A denominator of 100 and the code HUF give "PLN : 100 HUF". An empty code leaves the text ending
// in a space after the number.
QString RateLabel(std::uint32_t ADenominator, const QByteArray &ACode)
{
    return QStringLiteral("PLN : ") + QString::number(ADenominator) + u' ' + QString::fromUtf8(ACode);
}

QString RateText(double ARate)
{
    // Written with the separators that OK reads it back with, so an unchanged rate stays
    // the same number.
    return QString::fromUtf8(FloatToNumberText(ARate, 4, true, false));
}

TExchangeRateDialog::TExchangeRateDialog(TRateTables &ATables, TTablesUpdater AUpdater)
    : FTables(ATables), FUpdater(std::move(AUpdater))
{
}

// Grid column 1 is record 0, because column 0 holds the captions. Records marked deleted are not
// counted, which matches the column order of BuildSummaryGrid.
TTripSummaryRecord *TExchangeRateDialog::Record(std::int32_t AColumn) const
{
    if (!FSummary)
        return nullptr;
    return FSummary->NotDeletedRecord(AColumn - 1);
}

// Without a record every field stays as it was. A currency that the list does not hold leaves
// FCurrency null, and the label then carries no code.
void TExchangeRateDialog::Load(std::int32_t AColumn, TCurrenciesList *ACurrencies)
{
    TTripSummaryRecord *record = Record(AColumn);
    if (!record)
        return;
    FCurrency = ACurrencies ? dynamic_cast<TCurrency *>(ACurrencies->FindItemById(record->CurrencyId)) : nullptr;
    Rate = RateText(record->ExchangeRate);
    Date = record->ExchangeRateDate;
    FDenominator = record->Denominator;
    Label = RateLabel(FDenominator, FCurrency ? FCurrency->Iso.Value() : QByteArray());
}

// The fields change only after every step has succeeded, so each early return keeps the rate,
// denominator and label consistent with one another.
void TExchangeRateDialog::Download(TRulesPrompter &APrompter)
{
    // 1 January 2009 itself is accepted; only earlier days are refused.
    if (Date < FirstDownloadDate()) {
        APrompter.ShowError({"EXCHANGERATEWND", "ErrorDateTooEarly", {}});
        return;
    }
    try {
        // A false result ends quietly because the updater has already told the user; only an
        // exception still needs its message shown here.
        if (!FUpdater || !FUpdater(Date))
            return;
    } catch (const Exception &e) {
        APrompter.ShowErrorText(e.Message());
        return;
    }
    const QByteArray code = FCurrency ? FCurrency->Iso.Value() : QByteArray();
    const TFoundRate found = FindRate(FTables, code);
    if (!found.Found) {
        APrompter.ShowError({"EXCHANGERATEWND", "ErrorCurrencyNotFound", {}});
        return;
    }
    // Rate and denominator belong together: 1.25 for 100 units is not 1.25 for one, so both are
    // replaced along with the label.
    Rate = RateText(found.Rate);
    FDenominator = found.Denominator;
    Label = RateLabel(FDenominator, code);
}

// Looks only at whether the text reads as a number. Zero and negative rates pass here; IsRateUnset
// is what reports them later.
TRulesMessage TExchangeRateDialog::Validate() const
{
    double rate = 0;
    if (!TryTypedStrToFloat(Rate, rate))
        return {"EXCHANGERATEWND", "ErrorRateNotNumber", "ERate"};
    return {};
}

// Tries the typed rate on the whole trip without touching the record, so a refusal leaves nothing
// to undo. Without a record or a parent trip there are no totals to check and the message is
// empty.
TRulesMessage TExchangeRateDialog::ValidateTotals(std::int32_t AColumn) const
{
    TTripSummaryRecord *record = Record(AColumn);
    auto *trip = FSummary ? dynamic_cast<TTrip *>(FSummary->GetParent()) : nullptr;
    if (!record || !trip)
        return {};
    // The rate in hand stands for the record's in the trip's totals.
    TTotalsChange change;
    // The change is keyed by currency and carries the denominator too, since a downloaded rate may
    // refer to a different number of units than the stored one.
    change.RateCurrency = record->CurrencyId;
    change.Rate = TolerantStrToFloat(Rate);
    change.Denominator = FDenominator;
    if (TripTotalsWithinLimit(trip, change))
        return {};
    const QString unit = QString::number(FDenominator) + u' ' + QString::fromUtf8(CurrencyCode(record->CurrencyId));
    return {"EXCHANGERATEWND", "ErrorTotalsRange", "ERate",
            {LeastAmountText(), GreatestAmountText(), RateText(change.Rate), unit}};
}

// Returns the parsed rate even when the column has no record, and the summary is rebuilt in that
// case as well.
double TExchangeRateDialog::Store(std::int32_t AColumn)
{
    const double rate = TolerantStrToFloat(Rate);
    TTripSummaryRecord *record = Record(AColumn);
    if (record) {
        record->ExchangeRate = TolerantStrToFloat(Rate);
        record->ExchangeRateDate = Date;
        record->Denominator = FDenominator;
    }
    // Has to follow the record's update, so that the rebuild works with the new rate and
    // denominator.
    if (FSummary)
        FSummary->RebuildSummary();
    return rate;
}

// ---------------------------------------------------------------------------------------
// Currency picker

bool CurrencyInRange(const QByteArray &ATableLetter, std::int32_t ARange)
{
    // The empty letter is tested before the range, so a currency without a table passes for every
    // range.
    if (ARange == 0 || ATableLetter.isEmpty())
        return true;
    if (ARange == 1)
        return ATableLetter == "A";
    if (ARange == 2)
        return ATableLetter == "B";
    return false;
}

std::int32_t RangeForCurrency(const QByteArray &ATableLetter)
{
    return ATableLetter.isEmpty() || ATableLetter == "A" ? 1 : 2;
}

// The result borrows the list's pointers and holds no nulls, which SortCurrencies relies on when
// it reads both sides of a comparison.
std::vector<TCurrency *> CurrenciesInRange(TCurrenciesList *ACurrencies, std::int32_t ARange)
{
    std::vector<TCurrency *> shown;
    if (!ACurrencies)
        return shown;
    const std::int32_t count = ACurrencies->GetItemCount();
    for (std::int32_t i = 0; i < count; ++i) {
        TCurrency *currency = ACurrencies->GetItem(i);
        if (currency && CurrencyInRange(currency->Table.Value(), ARange))
            shown.push_back(currency);
    }
    return shown;
}

// The sort is stable, so currencies with equal text keep their previous order. Any column other
// than 1 sorts by the Polish name.
void SortCurrencies(std::vector<TCurrency *> &ACurrencies, std::int32_t AColumn)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::stable_sort(ACurrencies.begin(), ACurrencies.end(), [&](TCurrency *a, TCurrency *b) {
        const QString left = AColumn == 1 ? QString(a->Iso) : QString(a->NamePl);
        const QString right = AColumn == 1 ? QString(b->Iso) : QString(b->NamePl);
        return collator.compare(left, right) < 0;
    });
}

// ---------------------------------------------------------------------------------------
// Summary grid

QByteArray SummaryRowKey(std::int32_t ARow)
{
    // The order has to match the cases of TSummaryGrid::Value: a key moved here without its case
    // would put a caption beside another row's amount.
    static const char *const keys[SummaryRowCount] = {
        "TRIPSUMMARYRECORD_EXCHANGERATE",
        "TRIPSUMMARYRECORD_STAYSINVOICEDCOST",
        "TRIPSUMMARYRECORD_STAYSCALCULATEDCOST",
        "TRIPSUMMARYRECORD_TRAVELSINVOICEDCOST",
        "TRIPSUMMARYRECORD_TRAVELSCALCULATEDCOST",
        "TRIPSUMMARYRECORD_ALLOWANCES",
        "TRIPSUMMARYRECORD_LOCALTRAVELSINVOICEDCOST",
        "TRIPSUMMARYRECORD_LOCALTRAVELSCALCULATEDCOST",
        "TRIPSUMMARYRECORD_GENERICEXPENSES",
        "TRIPSUMMARYRECORD_TOTALCOST",
        "TRIPSUMMARYRECORD_DOWNPAYMENTS",
        "TRIPSUMMARYRECORD_COSTSTOREFUND",
        "TRIPSUMMARYRECORD_DOWNPAYMENTSTORETURN",
    };
    if (ARow < 0 || ARow >= SummaryRowCount)
        return QByteArray();
    return keys[ARow];
}

// An invalid variant answers a row or column outside the grid. Rows 9, 11 and 12 are worked out by
// the record on each call; the other amounts are read from its Totals.
QVariant TSummaryGrid::Value(std::int32_t ARow, std::size_t AColumn) const
{
    if (AColumn >= Columns.size() || ARow < 0 || ARow >= SummaryRowCount)
        return QVariant();
    TTripSummaryRecord *r = Columns[AColumn].Record;
    using T = TTripSummaryRecord;
    switch (ARow) {
    case 0:
        return QVariant(static_cast<double>(r->ExchangeRate));
    case 1:
        return QVariant::fromValue(r->Totals[T::tsStaysInvoicedCost]);
    case 2:
        return QVariant::fromValue(r->Totals[T::tsStaysCalculatedCost]);
    case 3:
        return QVariant::fromValue(r->Totals[T::tsTravelsInvoicedCost]);
    case 4:
        return QVariant::fromValue(r->Totals[T::tsTravelsCalculatedCost]);
    case 5:
        return QVariant::fromValue(r->Totals[T::tsAllowances]);
    case 6:
        return QVariant::fromValue(r->Totals[T::tsLocalTravelsInvoicedCost]);
    case 7:
        return QVariant::fromValue(r->Totals[T::tsLocalTravelsCalculatedCost]);
    case 8:
        return QVariant::fromValue(r->Totals[T::tsGenericExpenses]);
    case 9:
        return QVariant::fromValue(r->TotalCost());
    case 10:
        return QVariant::fromValue(r->Totals[T::tsDownpayments]);
    case 11:
        return QVariant::fromValue(r->CostToRefund());
    // Only row 12 gets here, because the check at the top has turned away everything outside 0 to
    // 12.
    default:
        return QVariant::fromValue(r->DownpaymentsToReturn());
    }
}

// An editable rate such as 4.2567 needs all four digits in row 0; the PLN column and the amount
// rows get two.
std::int32_t TSummaryGrid::Digits(std::int32_t ARow, std::size_t AColumn) const
{
    if (ARow == 0 && RateRowVisible && AColumn < Columns.size() && Columns[AColumn].RateEditable)
        return 4;
    return 2;
}

bool IsRateUnset(TTripSummaryRecord *ARecord, std::uint32_t APlnId)
{
    if (!ARecord || static_cast<std::uint32_t>(ARecord->CurrencyId) == APlnId)
        return false;
    const double rate = ARecord->ExchangeRate;
    // The comparison with 1.0 is exact: 1 counts as unset, while 1.0001 and 0.0312 count as set.
    return rate <= 0 || rate == 1.0;
}

bool HasUnsetRates(TTripSummary *ASummary, std::uint32_t APlnId)
{
    if (!ASummary)
        return false;
    // A null record marks the end of the list, so the loop needs no count.
    for (std::int32_t n = 0; TTripSummaryRecord *record = ASummary->NotDeletedRecord(n); ++n)
        if (IsRateUnset(record, APlnId))
            return true;
    return false;
}

TSummaryGrid BuildSummaryGrid(TTripSummary *ASummary, std::uint32_t APlnId)
{
    TSummaryGrid grid;
    if (!ASummary)
        return grid;
    for (std::int32_t n = 0;; ++n) {
        TTripSummaryRecord *record = ASummary->NotDeletedRecord(n);
        if (!record)
            break;
        TSummaryColumn column;
        // The column keeps a plain pointer, so the grid may be used only as long as the summary's
        // records exist.
        column.Record = record;
        column.Code = CurrencyCode(record->CurrencyId);
        grid.Columns.push_back(column);
    }
    grid.RateRowVisible = !ASummary->IsPLNOnly();
    // With PLN alone there is no rate to show, and both flags of each column stay false.
    if (grid.RateRowVisible) {
        for (TSummaryColumn &column : grid.Columns) {
            column.RateEditable = static_cast<std::uint32_t>(column.Record->CurrencyId) != APlnId;
            column.RateUnset = IsRateUnset(column.Record, APlnId);
        }
    }
    return grid;
}

} // namespace Triprules
