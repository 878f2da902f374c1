#pragma once

// The GUI-free rules of the editable list control: the value type, the cell texts, the
// choice of editors, where the keyboard moves, the bit-set dialog's writes, the hour and
// minute fields and the date texts of the program's date format.

#include "core/Currency.h"
#include "core/Systypes.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class TSmartListDictionary;

enum TDataType {
    dtStr,
    dtText,
    dtBool,
    dtInt,
    dtBitSet,
    dtFloat,
    dtCurr,
    dtDateTime,
    dtDate,
    dtTime,
    dtActions,
    dtCheck
};
enum TEditMode {
    emEdit,
    emCombo,
    emComboList,
    emCheckBox,
    emDateTime
};
enum TNavigationMode {
    nmControls,
    nmGrid
};

// One value of an item: empty, boolean, integer, floating point, money, date-time or text.
class TSmartListValue
{
public:
    enum TKind {
        vkEmpty,
        vkBool,
        vkInt,
        vkFloat,
        vkCurr,
        vkDateTime,
        vkText
    };

    TSmartListValue() = default;
    static TSmartListValue Bool(bool AValue);
    static TSmartListValue Int(std::int64_t AValue);
    static TSmartListValue Float(double AValue);
    static TSmartListValue Curr(Currency AValue);
    static TSmartListValue DateTime(TDateTime AValue);
    static TSmartListValue Text(const QString &AValue);

    TKind Kind() const { return FKind; }
    bool IsEmpty() const { return FKind == vkEmpty; }
    bool AsBool() const;
    std::int64_t AsInt() const;
    double AsFloat() const;
    Currency AsCurr() const;
    TDateTime AsDateTime() const;
    // The plain text form: numbers with the regional decimal separator, booleans as the
    // yes/no words, dates as the program's short date (with "hh:nn" when there is a time).
    QString AsText() const;

    // Numbers of any kind compare by value, texts by text; empty equals only empty.
    friend bool operator==(const TSmartListValue &A, const TSmartListValue &B);

private:
    bool IsNumeric() const { return FKind != vkEmpty && FKind != vkText; }

    TKind FKind = vkEmpty;
    std::int64_t FInt = 0; // booleans, integers and the raw money count
    double FFloat = 0;     // floating point and date-time
    QString FText;
};

namespace SmartListLogic {

// The program's short date pattern (the language's NUMBERS/DateFormat, else "dd-mm-yyyy").
QString ShortDateFormat();
QString FormatDatePattern(const QString &APattern, TDateTime AValue);
QString ShortDateText(TDateTime AValue);
QString HourMinuteText(TDateTime AValue);
// "marzec 2023": the month name of the language and the year.
QString MonthYearText(TDateTime AValue);
// Reads a date typed in the order of the short date pattern: day, month and year in the
// digits 0-9, joined by the pattern's separator, ".", "-" or "/". A year of one or two digits
// is one of 1950 to 2049 (00-49 the 2000s, 50-99 the 1900s); one of three or four digits is
// that year. False, ADate untouched, when the text is no day.
bool TryShortDateToDateTime(const QString &AText, TDateTime &ADate);

// The text a cell shows for a value (grid mode: the plain text in one line).
QString BuildValueStr(const TSmartListValue &AValue, TDataType ADataType, std::int32_t ADigits,
                      const TSmartListDictionary *ADictionary, bool AGridMode);
QString MakeSingleLine(const QString &AText);

enum TEditorKind {
    ekNone,
    ekActions,
    ekEdit,
    ekStringCombo,   // drop-down with the column's string values, free text allowed
    ekBoolCombo,     // "TAK", "NIE", no free text
    ekDictCombo,     // the dictionary's captions, free text allowed
    ekDictComboList, // the dictionary's captions, no free text
    ekMemo,
    ekCheckBox,
    ekDateFrame,
    ekDateTimeFrame,
};
TEditorKind ChooseEditorKind(TDataType ADataType, bool AEditable, TEditMode ACellEditMode, TEditMode AColumnEditMode,
                             bool ACanSelect);
bool InSelectionControlMode(TEditMode AEditMode);

// Where a move lands. Item and column indexes.
struct TCellPos
{
    int Item = -1;
    int Column = -1;
    friend bool operator==(const TCellPos &, const TCellPos &) = default;
};

// What the navigation rules need to know of a list.
class TNavigationGrid
{
public:
    virtual ~TNavigationGrid() = default;
    virtual int ItemCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual TDataType ColumnDataType(int AColumn) const = 0;
    virtual TEditMode ColumnEditMode(int AColumn) const = 0;
    virtual bool CellEditable(TCellPos ACell) const = 0;
    virtual bool CellCanSelect(TCellPos ACell) const = 0;
    virtual bool CellCanFocus(TCellPos ACell) const = 0;
    // A date, time or actions cell whose buttons take the keys (the "..." that opens the
    // calendar, the row's actions): Tab stops there, the grid's other keys pass it.
    virtual bool CellHasButtonStops(TCellPos ACell) const = 0;
};

std::optional<TCellPos> FindNextEditableRightwards(const TNavigationGrid &AGrid, TCellPos ACell);
std::optional<TCellPos> FindNextEditableLeftwards(const TNavigationGrid &AGrid, TCellPos ACell);
std::optional<TCellPos> FindNextEditableUpwards(const TNavigationGrid &AGrid, TCellPos ACell);
std::optional<TCellPos> FindNextEditableDownwards(const TNavigationGrid &AGrid, TCellPos ACell);

enum TNavAction {
    naNone,
    naSelectOrFocus, // selected (the list takes the focus) when it can be, else focused
    naGoTo,          // the same, then scrolled into view
    naStartEditing,
    naWantNewItem,
    naWantToExit,
    naDefocus,
};

struct TNavDecision
{
    TNavAction Action = naNone;
    TCellPos Target;
    friend bool operator==(const TNavDecision &, const TNavDecision &) = default;
};

// What the owner listens to and how the list behaves past its last cell.
struct TNavListeners
{
    bool WantNewItem = false;
    bool WantToExit = false;
    bool AutoDefocus = true;
};

// Tab (or Backtab: Shift plays no part) without Ctrl from the cell AFrom: on to the next
// editable cell or cell with button stops of the row, else the first of the next row.
TNavDecision TabDecision(const TNavigationGrid &AGrid, TCellPos AFrom, const TNavListeners &AListeners);

enum TGridKey {
    gkEnter,
    gkF2,
    gkRight,
    gkLeft,
    gkDown,
    gkUp,
    gkHome,
    gkEnd,
    gkPageDown,
    gkPageUp,
    gkTab
};
// The grid's key rules for the selected cell ASelected.
TNavDecision GridKeyDecision(const TNavigationGrid &AGrid, TCellPos ASelected, TGridKey AKey, bool ACtrl,
                             int AItemsPerPage, const TNavListeners &AListeners);

// The header check box: checked only when there are items and all are checked.
bool HeaderChecked(int AItemCount, int ACheckedCount);

// The bit-set dialog: an entry is selected when its id shares a bit with the value.
bool BitSetEntrySelected(std::int64_t AValue, std::int32_t AId);
// The values the dialog writes in turn for the selected ids: 0, then the running sums.
QList<std::int64_t> BitSetWrites(const QList<std::int32_t> &ASelectedIds);

// The hour and minute fields of the date-and-time window.
QString IntToStrEx(int AValue);
struct TTimeFieldsCheck
{
    QString HoursText; // the fields as rewritten before the check
    QString MinutesText;
    int Hours = 0;
    int Minutes = 0;
    enum TError {
        teNone,
        teHours,
        teMinutes
    } Error = teNone;
};
TTimeFieldsCheck CheckTimeFields(const QString &AHoursText, const QString &AMinutesText);

} // namespace SmartListLogic
