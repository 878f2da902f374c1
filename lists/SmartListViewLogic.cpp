/*
 * Holds the rules of an editable list with no widgets involved: values convert between kinds,
 * cells get their text, an editor is picked, and a key press becomes a decision about where to go.
 * TSmartListValue carries the data; BuildValueStr turns it into cell text by way of its As...
 * conversions and the date functions, which take their format from RegionalSettings. Navigation
 * asks a TNavigationGrid about cells and returns a TNavDecision that the caller carries out, so
 * nothing here moves a selection. The functions keep no state between calls. A date of 0 stands
 * for no date throughout: a date text that can't be read becomes 0, and 0 is shown as blank.
 */
#include "SmartListViewLogic.h"

#include "SmartListViewCommons.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "tripmodel/SmartListDictionary.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------
// TSmartListValue

TSmartListValue TSmartListValue::Bool(bool AValue)
{
    TSmartListValue v;
    v.FKind = vkBool;
    v.FInt = AValue ? 1 : 0;
    return v;
}

TSmartListValue TSmartListValue::Int(std::int64_t AValue)
{
    TSmartListValue v;
    v.FKind = vkInt;
    v.FInt = AValue;
    return v;
}

TSmartListValue TSmartListValue::Float(double AValue)
{
    TSmartListValue v;
    v.FKind = vkFloat;
    v.FFloat = AValue;
    return v;
}

TSmartListValue TSmartListValue::Curr(Currency AValue)
{
    TSmartListValue v;
    v.FKind = vkCurr;
    // The raw count goes into the integer field, so money is compared and tested for zero exactly,
    // with no trip through a double.
    v.FInt = AValue.Raw;
    return v;
}

TSmartListValue TSmartListValue::DateTime(TDateTime AValue)
{
    TSmartListValue v;
    v.FKind = vkDateTime;
    v.FFloat = AValue;
    return v;
}

TSmartListValue TSmartListValue::Text(const QString &AValue)
{
    TSmartListValue v;
    v.FKind = vkText;
    v.FText = AValue;
    return v;
}

// Numbers are true when not zero, tested before any rounding: a float of 0.4 is true here although
// AsInt gives 0. A text is true as "true" in any letter case, as the yes word in its exact case,
// or as a number other than 0.
bool TSmartListValue::AsBool() const
{
    switch (FKind) {
    case vkBool:
    case vkInt:
    case vkCurr:
        return FInt != 0;
    case vkFloat:
    case vkDateTime:
        return FFloat != 0;
    case vkText: {
        const QString t = FText.trimmed();
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == BoolToYesNoText(true)
               || TSmartListViewCommons::StrToIntEx(t) != 0;
    }
    case vkEmpty:
        break;
    }
    return false;
}

std::int64_t TSmartListValue::AsInt() const
{
    switch (FKind) {
    case vkBool:
    case vkInt:
        return FInt;
    case vkCurr:
        // Drops to whole units, halves away from zero: 2.50 gives 3 and -2.50 gives -3.
        return std::llround(double(FInt) / Currency::Scale);
    case vkFloat:
    case vkDateTime:
        // llround has no defined result for NaN or infinity, so those count as 0.
        return std::isfinite(FFloat) ? std::int64_t(std::llround(FFloat)) : 0;
    case vkText:
        return TSmartListViewCommons::StrToIntEx(FText);
    case vkEmpty:
        break;
    }
    return 0;
}

double TSmartListValue::AsFloat() const
{
    switch (FKind) {
    case vkBool:
    case vkInt:
        return double(FInt);
    case vkCurr:
        return Currency::FromRaw(FInt).ToDouble();
    case vkFloat:
    case vkDateTime:
        return FFloat;
    case vkText:
        return TSmartListViewCommons::StrToDoubleEx(FText);
    case vkEmpty:
        break;
    }
    return 0;
}

// Money, integers and money texts convert directly. Only the remaining kinds go through AsFloat,
// where a double could cost precision on a large amount.
Currency TSmartListValue::AsCurr() const
{
    switch (FKind) {
    case vkCurr:
        return Currency::FromRaw(FInt);
    case vkBool:
    case vkInt:
        return Currency::FromUnits(FInt);
    case vkText:
        return TSmartListViewCommons::StrToCurrEx(FText);
    default:
        break;
    }
    // An amount that FromDouble refuses becomes zero money, so callers needn't handle an exception
    // for it.
    try {
        return Currency::FromDouble(AsFloat());
    } catch (const EConvertError &) {
        return Currency();
    }
}

TDateTime TSmartListValue::AsDateTime() const
{
    // A text must be a bare date in the program's order. One with a time after it is refused by
    // the parser and gives 0, which reads as no date.
    if (FKind == vkText) {
        TDateTime d = 0;
        return SmartListLogic::TryShortDateToDateTime(FText, d) ? d : 0;
    }
    return AsFloat();
}

QString TSmartListValue::AsText() const
{
    switch (FKind) {
    case vkEmpty:
        return QString();
    case vkBool:
        return BoolToYesNoText(FInt != 0);
    case vkInt:
        return QString::number(FInt);
    // The number formatter may group the digits; the separators are taken out again so that this
    // stays the plain form. BuildValueStr formats numbers itself and keeps the grouping.
    case vkFloat:
        return QString::fromUtf8(FloatToNumberText(FFloat, -1, true, false))
            .remove(RegionalSettings().ThousandSeparator);
    case vkCurr:
        return QString::fromUtf8(CurrToNumberText(Currency::FromRaw(FInt), -1, true, false))
            .remove(RegionalSettings().ThousandSeparator);
    case vkDateTime: {
        if (FFloat == 0)
            return QString();
        QString text = SmartListLogic::ShortDateText(FFloat);
        // A whole number of days has no time part and shows the date alone; a fraction, as in
        // 45000.5, adds the hour and minute, here 12:00.
        if (FFloat != std::floor(FFloat))
            text += u' ' + SmartListLogic::HourMinuteText(FFloat);
        return text;
    }
    case vkText:
        return FText;
    }
    return QString();
}

// Tested in order: empty, two texts, two numbers, then a text against a number. Empty therefore
// differs from 0 and from an empty text. In the mixed case the spelling counts: the integer 5
// equals "5" but not "05".
bool operator==(const TSmartListValue &A, const TSmartListValue &B)
{
    if (A.FKind == TSmartListValue::vkEmpty || B.FKind == TSmartListValue::vkEmpty)
        return A.FKind == B.FKind;
    if (A.FKind == TSmartListValue::vkText && B.FKind == TSmartListValue::vkText)
        return A.FText == B.FText;
    if (A.IsNumeric() && B.IsNumeric()) {
        // Two values of one integer-based kind compare their stored counts, because a double can't
        // tell large 64-bit integers apart. Different kinds meet as doubles, so true equals 1, and
        // 2.00 in money equals the integer 2.
        if (A.FKind == B.FKind && A.FKind != TSmartListValue::vkFloat && A.FKind != TSmartListValue::vkDateTime)
            return A.FInt == B.FInt;
        return A.AsFloat() == B.AsFloat();
    }
    // A text against a number: as the text of the number.
    return A.AsText() == B.AsText();
}

namespace SmartListLogic {

// ---------------------------------------------------------------------------------------
// Dates

QString ShortDateFormat()
{
    return RegionalSettings().ShortDateFormat;
}

// Reads the pattern as runs of one letter, in either case, and the length of a run picks the form.
// For 5 March 2023 "d.m.yy" gives 5.3.23 and "dd-mm-yyyy" gives 05-03-2023. Characters without a
// rule here are copied out.
QString FormatDatePattern(const QString &APattern, TDateTime AValue)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDateTime(AValue, year, month, day, hour, minute, second, msec);
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < APattern.size();) {
        const QChar c = APattern.at(i);
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < APattern.size() && APattern.at(i + run).toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case u'y':
            out += run <= 2 ? PaddedNumber(year % 100, 2) : PaddedNumber(year, 4);
            break;
        case u'd':
            out += PaddedNumber(day, run >= 2 ? 2 : 1);
            break;
        case u'h':
            out += PaddedNumber(hour, run >= 2 ? 2 : 1);
            break;
        case u'n':
            out += PaddedNumber(minute, run >= 2 ? 2 : 1);
            break;
        case u'm':
            // An m run means minutes straight after an hour and the month elsewhere. From three
            // letters on it is the month's name, cut from MonthYearText up to the first space, so
            // this depends on that function putting the name first.
            if (afterHour)
                out += PaddedNumber(minute, run >= 2 ? 2 : 1);
            else if (run >= 3)
                out += MonthYearText(AValue).section(u' ', 0, 0);
            else
                out += PaddedNumber(month, run >= 2 ? 2 : 1);
            break;
        default:
            out += QString(run, c);
            break;
        }
        // Only letters change the flag, so the colon in "hh:mm" leaves it set and mm is read as
        // minutes. The minutes then clear it, and a later mm is the month again.
        if (lower.isLetter())
            afterHour = lower == u'h';
        i += run;
    }
    return out;
}

QString ShortDateText(TDateTime AValue)
{
    return FormatDatePattern(ShortDateFormat(), AValue);
}

// Hours and minutes have two digits whatever the pattern says, and seconds are dropped, not
// rounded: 9:05:59 gives 09 and 05 around the regional separator.
QString HourMinuteText(TDateTime AValue)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(AValue, hour, minute, second, msec);
    return QString::number(hour).rightJustified(2, u'0') + RegionalSettings().TimeSeparator
           + QString::number(minute).rightJustified(2, u'0');
}

QString MonthYearText(TDateTime AValue)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(AValue, year, month, day);
    // A month outside 1 to 12 has no name, and the check also keeps the index month - 1 within the
    // twelve names.
    if (month < 1 || month > 12)
        return QString();
    return RegionalSettings().MonthNames.value(month - 1) + u' ' + QString::number(year);
}

bool TryShortDateToDateTime(const QString &AText, TDateTime &ADate)
{
    const TRegionalSettings regional = RegionalSettings();
    const QString format = regional.ShortDateFormat.toLower();
    // The order of the fields is the order in which d, m and y first appear in the pattern:
    // "yyyy-mm-dd" gives y, m, d. A pattern that lacks one of them falls back to day, month, year.
    QList<QChar> order;
    for (const QChar c : format)
        if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c))
            order.append(c);
    if (order.size() != 3)
        order = {u'd', u'm', u'y'};
    const QChar separator = regional.DateSeparator();
    const auto isSeparator = [separator](QChar c) { return c == separator || c == u'.' || c == u'-' || c == u'/'; };
    // Three runs of plain digits with one separator between each; a sign, a letter or a digit
    // of another script is no part of a day.
    const QString text = AText.trimmed();
    // The list starts with one empty part, and a separator opens the next part only when the
    // current one has digits and fewer than three exist. That refuses a leading separator, two in
    // a row and a fourth part. A trailing one, as in "1-2-", leaves an empty last part for the
    // check after the loop.
    QList<QString> parts{QString()};
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            parts.last() += c;
        else if (isSeparator(c) && !parts.last().isEmpty() && parts.size() < 3)
            parts.append(QString());
        else
            return false;
    }
    if (parts.size() != 3 || parts.last().isEmpty())
        return false;
    int day = 0, month = 0, year = 0;
    bool shortYear = false;
    // Each part goes to the field its position has in the pattern. The limits of four digits for a
    // year and two for a day or month also keep toInt from overflowing.
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts.at(i);
        if (order[i] == u'y') {
            if (part.size() > 4)
                return false;
            year = part.toInt();
            shortYear = part.size() <= 2;
        } else if (part.size() > 2) {
            return false;
        } else if (order[i] == u'd') {
            day = part.toInt();
        } else {
            month = part.toInt();
        }
    }
    // Only a year typed with one or two digits is short for one of 1950 to 2049; one typed with
    // more digits is the year typed, 0099 too.
    if (shortYear)
        year += year < 50 ? 2000 : 1900;
    // Encoded into a local first, so that the caller's date changes only when the three numbers
    // make a real day.
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        return false;
    ADate = date;
    return true;
}

// ---------------------------------------------------------------------------------------
// Cell texts

QString MakeSingleLine(const QString &AText)
{
    QString text = AText;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return text;
}

// The order of the tests matters. Action and check cells have no text even in grid mode, and grid
// mode returns the plain text before any dictionary or digit count is applied.
QString BuildValueStr(const TSmartListValue &AValue, TDataType ADataType, std::int32_t ADigits,
                      const TSmartListDictionary *ADictionary, bool AGridMode)
{
    if (ADataType == dtActions || ADataType == dtCheck)
        return QString();
    // A word in place of a number (a total that could not be made) is shown as it stands.
    if (AGridMode || ADataType == dtStr
        || ((ADataType == dtFloat || ADataType == dtCurr) && AValue.Kind() == TSmartListValue::vkText))
        return MakeSingleLine(AValue.AsText());
    const bool hasEntries = ADictionary && ADictionary->GetCount() > 0;
    switch (ADataType) {
    case dtText:
        return AValue.AsText();
    case dtBool:
        // An empty boolean shows as "NIE", while an empty number or date stays blank.
        return AValue.IsEmpty() || !AValue.AsBool() ? QStringLiteral("NIE") : QStringLiteral("TAK");
    case dtInt:
        if (AValue.IsEmpty())
            return QString();
        // With a dictionary an id it doesn't know is blank, not shown as a number. A dictionary
        // without entries counts as none, and then the number itself appears.
        if (hasEntries) {
            const int index = ADictionary->IndexOf(std::int32_t(AValue.AsInt()));
            return index < 0 ? QString() : ADictionary->GetCaptions(index);
        }
        return QString::number(AValue.AsInt());
    case dtBitSet:
        if (AValue.IsEmpty())
            return QString();
        if (hasEntries)
            return ADictionary->GetBitSetCaption(std::uint32_t(AValue.AsInt()));
        return QString::number(AValue.AsInt());
    case dtFloat:
        if (AValue.IsEmpty())
            return QString();
        return QString::fromUtf8(FloatToNumberText(AValue.AsFloat(), ADigits, true, false));
    case dtCurr:
        if (AValue.IsEmpty())
            return QString();
        return QString::fromUtf8(CurrToNumberText(AValue.AsCurr(), ADigits, true, false));
    case dtDateTime: {
        // The time is shown for a whole day too, as 00:00, unlike in AsText, which leaves it out.
        const TDateTime d = AValue.AsDateTime();
        return d == 0 ? QString() : ShortDateText(d) + u' ' + HourMinuteText(d);
    }
    case dtDate: {
        const TDateTime d = AValue.AsDateTime();
        return d == 0 ? QString() : ShortDateText(d);
    }
    case dtTime: {
        // A value of exactly 0 is no time and stays blank; midnight on an actual day is shown.
        const TDateTime d = AValue.AsDateTime();
        return d == 0 ? QString() : HourMinuteText(d);
    }
    default:
        break;
    }
    return QString();
}

// ---------------------------------------------------------------------------------------
// Editors

bool InSelectionControlMode(TEditMode AEditMode)
{
    return AEditMode == emCombo || AEditMode == emComboList || AEditMode == emCheckBox || AEditMode == emDateTime;
}

// The early returns rank the rules: action cells get their buttons even when not editable, a cell
// that can't be edited gets nothing, and a selectable cell gets the plain edit whatever its type.
// Only then does the type decide.
TEditorKind ChooseEditorKind(TDataType ADataType, bool AEditable, TEditMode ACellEditMode, TEditMode AColumnEditMode,
                             bool ACanSelect)
{
    if (ADataType == dtActions)
        return ekActions;
    if (!AEditable)
        return ekNone;
    if ((ADataType == dtStr && AColumnEditMode != emCombo) || ACanSelect)
        return ekEdit;
    switch (ADataType) {
    // Reached only when the column's mode is emCombo, as other string columns have already left
    // with ekEdit. Strings go by the column's mode, booleans and integers by the cell's.
    case dtStr:
        return ekStringCombo;
    case dtText:
        return ekMemo;
    case dtBool:
        return ACellEditMode == emCombo || ACellEditMode == emComboList ? ekBoolCombo : ekCheckBox;
    case dtInt:
        if (ACellEditMode == emComboList)
            return ekDictComboList;
        return ACellEditMode == emCombo ? ekDictCombo : ekEdit;
    case dtFloat:
    case dtCurr:
        return ekEdit;
    case dtDateTime:
        return ekDateTimeFrame;
    case dtDate:
        return ekDateFrame;
    case dtCheck:
        return ekCheckBox;
    // Bit sets and times end here with ekNone unless ACanSelect has already given them the plain
    // edit.
    default:
        break;
    }
    return ekNone;
}

// ---------------------------------------------------------------------------------------
// Navigation

namespace {

// A column whose cells take the keys on buttons, if at all: dates, times and the row's actions.
bool IsButtonColumn(const TNavigationGrid &AGrid, int AColumn)
{
    const TDataType t = AGrid.ColumnDataType(AColumn);
    return t == dtActions || t == dtDate || t == dtTime || t == dtDateTime || AGrid.ColumnEditMode(AColumn) == emDateTime;
}

} // namespace

// The search starts one column past the given cell, so that cell is never the answer, and it stays
// in the row. Columns with buttons are passed over even when their cells are editable; Tab uses
// its own search to stop at them.
std::optional<TCellPos> FindNextEditableRightwards(const TNavigationGrid &AGrid, TCellPos ACell)
{
    for (int c = ACell.Column + 1; c < AGrid.ColumnCount(); ++c) {
        if (IsButtonColumn(AGrid, c))
            continue;
        if (AGrid.CellEditable({ACell.Item, c}))
            return TCellPos{ACell.Item, c};
    }
    return std::nullopt;
}

std::optional<TCellPos> FindNextEditableLeftwards(const TNavigationGrid &AGrid, TCellPos ACell)
{
    for (int c = ACell.Column - 1; c >= 0; --c) {
        if (AGrid.ColumnDataType(c) == dtActions || AGrid.ColumnEditMode(c) == emDateTime)
            continue;
        if (AGrid.CellEditable({ACell.Item, c}))
            return TCellPos{ACell.Item, c};
    }
    return std::nullopt;
}

// Keeps the column and skips rows whose cell can't be edited. There is no wrapping: with nothing
// above, the result is empty and the key does nothing.
std::optional<TCellPos> FindNextEditableUpwards(const TNavigationGrid &AGrid, TCellPos ACell)
{
    for (int i = ACell.Item - 1; i >= 0; --i)
        if (AGrid.CellEditable({i, ACell.Column}))
            return TCellPos{i, ACell.Column};
    return std::nullopt;
}

std::optional<TCellPos> FindNextEditableDownwards(const TNavigationGrid &AGrid, TCellPos ACell)
{
    for (int i = ACell.Item + 1; i < AGrid.ItemCount(); ++i)
        if (AGrid.CellEditable({i, ACell.Column}))
            return TCellPos{i, ACell.Column};
    return std::nullopt;
}

namespace {

// Asks whether a cell can be selected or focused, not whether it can be edited. Home, End, the
// page keys and Tab into a new row can thus land on a cell the arrow searches would pass.
bool Reachable(const TNavigationGrid &AGrid, TCellPos ACell)
{
    return AGrid.CellCanSelect(ACell) || AGrid.CellCanFocus(ACell);
}

// The first cell of an item, or the next editable one rightwards of it.
std::optional<TCellPos> FirstOrRightwards(const TNavigationGrid &AGrid, int AItem)
{
    const TCellPos first{AItem, 0};
    if (Reachable(AGrid, first))
        return first;
    return FindNextEditableRightwards(AGrid, first);
}

// The mirror of FirstOrRightwards: the last cell is tested on its own first, because the search
// leftwards starts beside it.
std::optional<TCellPos> LastOrLeftwards(const TNavigationGrid &AGrid, int AItem)
{
    const TCellPos last{AItem, AGrid.ColumnCount() - 1};
    if (Reachable(AGrid, last))
        return last;
    return FindNextEditableLeftwards(AGrid, last);
}

// Turns a search without a result into the default decision, naNone, so callers needn't test for
// it.
TNavDecision Decide(TNavAction AAction, std::optional<TCellPos> ATarget)
{
    if (!ATarget)
        return {};
    return {AAction, *ATarget};
}

// As the arrow keys' search, but a cell whose buttons take the keys is a stop too: without
// it a keyboard could set no date and delete no row.
bool IsTabStop(const TNavigationGrid &AGrid, TCellPos ACell)
{
    // In a button column only the button stops count; whether the cell is editable isn't asked.
    if (IsButtonColumn(AGrid, ACell.Column))
        return AGrid.CellHasButtonStops(ACell);
    return AGrid.CellEditable(ACell);
}

std::optional<TCellPos> NextTabStopRightwards(const TNavigationGrid &AGrid, TCellPos ACell)
{
    for (int c = ACell.Column + 1; c < AGrid.ColumnCount(); ++c)
        if (IsTabStop(AGrid, {ACell.Item, c}))
            return TCellPos{ACell.Item, c};
    return std::nullopt;
}

} // namespace

TNavDecision TabDecision(const TNavigationGrid &AGrid, TCellPos AFrom, const TNavListeners &AListeners)
{
    if (const auto next = NextTabStopRightwards(AGrid, AFrom))
        return {naSelectOrFocus, *next};
    // Past the last row the first option that is set wins: a new item, then leaving the list, then
    // dropping the focus. With none of them Tab does nothing. The test also holds for an empty
    // list with no cell selected, where -1 is compared with -1.
    if (AFrom.Item >= AGrid.ItemCount() - 1) {
        if (AListeners.WantNewItem)
            return {naWantNewItem, {}};
        if (AListeners.WantToExit)
            return {naWantToExit, {}};
        if (AListeners.AutoDefocus)
            return {naDefocus, {}};
        return {};
    }
    // The first cell of the next row is tested here because NextTabStopRightwards begins one
    // column after the cell it is given. Only this one row is searched.
    const TCellPos first{AFrom.Item + 1, 0};
    if (Reachable(AGrid, first) || AGrid.CellHasButtonStops(first))
        return {naSelectOrFocus, first};
    return Decide(naSelectOrFocus, NextTabStopRightwards(AGrid, first));
}

// Only decides; the caller carries the move out. Ctrl matters just for Home, End and the page
// keys. Moves made here are naGoTo, which also scrolls, while Tab hands back naSelectOrFocus.
TNavDecision GridKeyDecision(const TNavigationGrid &AGrid, TCellPos S, TGridKey AKey, bool ACtrl, int AItemsPerPage,
                             const TNavListeners &AListeners)
{
    const int count = AGrid.ItemCount();
    switch (AKey) {
    case gkEnter:
    case gkF2:
        return {naStartEditing, S};
    case gkRight:
        return Decide(naGoTo, FindNextEditableRightwards(AGrid, S));
    case gkLeft:
        return Decide(naGoTo, FindNextEditableLeftwards(AGrid, S));
    case gkDown:
        return Decide(naGoTo, FindNextEditableDownwards(AGrid, S));
    case gkUp:
        return Decide(naGoTo, FindNextEditableUpwards(AGrid, S));
    case gkHome:
        // The count is checked first so that the grid isn't asked about a row that an empty list
        // doesn't have.
        if (ACtrl)
            return count > 0 ? Decide(naGoTo, FirstOrRightwards(AGrid, 0)) : TNavDecision{};
        // Without Ctrl, Home acts only when there is an editable cell to the left; otherwise the
        // selection stays where it is, even if the first cell could be reached. End does the same
        // to the right.
        if (!FindNextEditableLeftwards(AGrid, S))
            return {};
        return Decide(naGoTo, FirstOrRightwards(AGrid, S.Item));
    case gkEnd:
        if (ACtrl)
            return count > 0 ? Decide(naGoTo, LastOrLeftwards(AGrid, count - 1)) : TNavDecision{};
        if (!FindNextEditableRightwards(AGrid, S))
            return {};
        return Decide(naGoTo, LastOrLeftwards(AGrid, S.Item));
    case gkPageDown:
    case gkPageUp: {
        // A negative page size turns the page keys off, with Ctrl as well.
        if (AItemsPerPage < 0)
            return {};
        int target = 0;
        if (AKey == gkPageDown) {
            if (S.Item >= count - 1)
                return {};
            // The target is held to the last row: with 12 rows, 5 to a page, row 8 would give 13
            // and becomes 11. Going up from row 3 would give -2 and becomes 0.
            target = ACtrl ? count - 1 : std::min(S.Item + AItemsPerPage, count - 1);
        } else {
            if (S.Item <= 0)
                return {};
            target = ACtrl ? 0 : std::max(S.Item - AItemsPerPage, 0);
        }
        const TCellPos cell{target, S.Column};
        // The column is kept when the target cell can be reached. Otherwise the nearest editable
        // cell to the left in the target row is taken, and one to the right only if the left has
        // none.
        if (Reachable(AGrid, cell))
            return {naGoTo, cell};
        if (const auto left = FindNextEditableLeftwards(AGrid, cell))
            return {naGoTo, *left};
        return Decide(naGoTo, FindNextEditableRightwards(AGrid, cell));
    }
    case gkTab:
        return TabDecision(AGrid, S, AListeners);
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Check marks, bit sets, time fields

bool HeaderChecked(int AItemCount, int ACheckedCount)
{
    // Without the first test an empty list would count as fully checked, 0 being equal to 0.
    return AItemCount > 0 && ACheckedCount == AItemCount;
}

bool BitSetEntrySelected(std::int64_t AValue, std::int32_t AId)
{
    // One common bit is enough: value 5 and id 6 share bit 4, so the entry is selected. An id of 0
    // shares none and never is.
    return (AValue & std::int64_t(AId)) > 0;
}

// The ids 1 and 4 give 0, 1, 5, and no ids give just the 0 that clears the value. Since the ids
// are added, the last sum equals their combined bits only while no two of them share a bit.
QList<std::int64_t> BitSetWrites(const QList<std::int32_t> &ASelectedIds)
{
    QList<std::int64_t> writes{0};
    std::int64_t value = 0;
    for (const std::int32_t id : ASelectedIds) {
        value += id;
        writes.append(value);
    }
    return writes;
}

// 5 gives "05" and 12 gives "12". A negative number would get the zero too, so the sign has to be
// tested before calling.
QString IntToStrEx(int AValue)
{
    return AValue <= 9 ? QStringLiteral("0") + QString::number(AValue) : QString::number(AValue);
}

// Both fields are parsed and rewritten even when one is out of range, so the caller gets the text
// that was actually checked: "7" and "5" come back as "7" and "05", the hour without a zero.
TTimeFieldsCheck CheckTimeFields(const QString &AHoursText, const QString &AMinutesText)
{
    TTimeFieldsCheck r;
    r.Hours = TSmartListViewCommons::StrToIntEx(AHoursText);
    r.Minutes = TSmartListViewCommons::StrToIntEx(AMinutesText);
    r.HoursText = QString::number(r.Hours);
    // "0-1" would read back as 1: a negative minute keeps its sign and is refused.
    r.MinutesText = r.Minutes < 0 ? QString::number(r.Minutes) : IntToStrEx(r.Minutes);
    // One error is reported at a time, the hour first: 25 and 70 give teHours, and the minutes
    // show up as wrong only once the hour is within 0 to 23.
    if (r.Hours < 0 || r.Hours >= 24)
        r.Error = TTimeFieldsCheck::teHours;
    else if (r.Minutes < 0 || r.Minutes >= 60)
        r.Error = TTimeFieldsCheck::teMinutes;
    return r;
}

} // namespace SmartListLogic
