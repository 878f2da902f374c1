/*
 * Turns the dates found in a column into a combo box of months or quarters, and gives the first
 * and last day of the chosen entry as the two filter values. Dates go from LoadValues through
 * LoadMonths and EntryDates to FillMonths or FillQuarters, which drop duplicates, sort and fill
 * the box. Item i of the box stands for element i of FMonths or FQuarters, so box and vector must
 * be refilled together. The period window overrides ChosenPeriod, EntryIndex and LoadMonths, and
 * the inherited methods reach quarters through them.
 */
#include "ListMonthFilterWnd.h"

#include "FilterDates.h"

#include "bindings/Guitransl.h"
#include "core/Dbappcommonsdateutils.h"
#include "shell/GuardedApplication.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

using FilterDates::NextMonthStart;
using FilterDates::ReadDate;
using FilterDates::TodayDate;

QString MonthName(int AMonth)
{
    return QString::fromUtf8(GTL_GetListItem2("PERIODFILTERS", "Months", AMonth));
}

QString QuarterName(int AQuarter)
{
    return QString::fromUtf8(GTL_GetListItem2("PERIODFILTERS", "Quarters", AQuarter));
}

// The text of a period's entry: the name of part APart of year AYear, or of the "all" entry.
QString EntryText(QString (*AName)(int), int APart, int AYear)
{
    // The year is padded to four digits, so 987 shows as "0987". The "all" entry shows no year,
    // although it stores one.
    return APart == 0 ? AName(0) : AName(APart) + QStringLiteral(" %1").arg(AYear, 4, 10, QLatin1Char('0'));
}

template <class T>
void SortByBegin(std::vector<T> &AEntries)
{
    // The "all" entry begins on 31 December 1899, so it comes first as long as no other entry
    // begins before that day. ProvisionalChoice counts on this.
    std::stable_sort(AEntries.begin(), AEntries.end(), [](const T &a, const T &b) { return a.Begin < b.Begin; });
}

} // namespace

// ---------------------------------------------------------------------------------------
// TListMonthFilterWnd

TListMonthFilterWnd::TListMonthFilterWnd(QWidget *AOwner) : TListCheckFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListMonthFilterWnd"));
    CBMonths = new QComboBox(this);
    CBMonths->setObjectName(QStringLiteral("CBMonths"));
    CBMonths->setMaxVisibleItems(16);
    // A filter box is never narrower than its longest item.
    CBMonths->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CBMonths->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    AddControl(CBMonths, 1);
    AddCheckButton();
    LDescription->setBuddy(CBMonths);

    ConnectCommand(CBMonths, &QComboBox::activated, this, &TListMonthFilterWnd::CBMonthsSelect);
}

TListMonthFilterWnd::TMonth TListMonthFilterWnd::MonthEntry(int AMonth, int AYear)
{
    TMonth entry;
    entry.Month = static_cast<std::uint16_t>(AMonth);
    entry.Year = static_cast<std::uint16_t>(AYear);
    entry.Begin = EncodeDate(AYear, AMonth, 1);
    // The day before the next month's first, so leap years need no case of their own: for February
    // 2024, 1 March minus 1 is 29 February.
    entry.End = NextMonthStart(AMonth, AYear) - 1;
    return entry;
}

TListMonthFilterWnd::TMonth TListMonthFilterWnd::AllMonthsEntry()
{
    TMonth entry;
    // Month 0 with this year is also the key by which a reload finds the entry again; no real
    // month has number 0.
    entry.Month = 0;
    entry.Year = 1899;
    entry.Begin = 1; // 31 December 1899
    entry.End = EncodeDate(2100, 1, 1);
    return entry;
}

// The pointer leads into FMonths and is good only until the vector is next refilled.
TListMonthFilterWnd::TMonth *TListMonthFilterWnd::ChosenMonth()
{
    const int index = CBMonths->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= FMonths.size())
        return nullptr;
    return &FMonths[static_cast<std::size_t>(index)];
}

std::uint32_t TListMonthFilterWnd::GetValueCount()
{
    return 2;
}

QByteArray TListMonthFilterWnd::GetValue(std::uint32_t AIndex)
{
    TDateTime begin = 0, end = 0;
    // ChosenPeriod is virtual, so the same code gives a quarter's bounds in the period window.
    // With nothing chosen both values are empty.
    if (!ChosenPeriod(begin, end))
        return QByteArray();
    if (AIndex == 0)
        return DateToDBString(begin);
    if (AIndex == 1)
        return DateToDBString(end);
    return QByteArray();
}

bool TListMonthFilterWnd::ChosenPeriod(TDateTime &ABegin, TDateTime &AEnd)
{
    const TMonth *month = ChosenMonth();
    if (month == nullptr)
        return false;
    ABegin = month->Begin;
    AEnd = month->End;
    return true;
}

int TListMonthFilterWnd::EntryIndex(int AMonth, int AYear)
{
    for (std::size_t i = 0; i < FMonths.size(); ++i)
        if (FMonths[i].Month == AMonth && FMonths[i].Year == AYear)
            return static_cast<int>(i);
    return -1;
}

void TListMonthFilterWnd::LoadValues(TSelectResult *AResult, std::int32_t AColumn)
{
    QStringList dates;
    LoadColumnValues(AResult, AColumn, dates);
    LoadMonths(dates);
}

// A text that reads as 0 is skipped, which also rules out 30 December 1899, the day numbered zero.
std::vector<TDateTime> TListMonthFilterWnd::EntryDates(const QStringList &ADates)
{
    std::vector<TDateTime> dates;
    dates.reserve(static_cast<std::size_t>(ADates.size()) + 1);
    // A day before the first of the stored range (an earlier build's) has no month to offer:
    // the entries count their years from 1.
    for (const QString &text : ADates)
        if (const TDateTime d = ReadDate(text); d != 0 && IsDateTimeInRange(d))
            dates.push_back(d);
    // Today is added without a duplicate test; the Fill methods merge it with a period already
    // there.
    if (FAddCurrentMonth)
        dates.push_back(TodayDate());
    return dates;
}

void TListMonthFilterWnd::LoadMonths(const QStringList &ADates)
{
    const TMonth *chosen = ChosenMonth();
    const bool remembered = chosen != nullptr;
    // Copied, because FillMonths clears the vector that the pointer leads into.
    const TMonth previous = remembered ? *chosen : TMonth();
    FillMonths(EntryDates(ADates));
    // The class name makes this search FMonths, whatever a derived window's EntryIndex does.
    const int index = remembered ? TListMonthFilterWnd::EntryIndex(previous.Month, previous.Year) : -1;
    // When the chosen month is gone the first entry is taken, or -1 in an empty box.
    // setCurrentIndex does not emit activated, so CBMonthsSelect does not run.
    CBMonths->setCurrentIndex(index >= 0 ? index : CBMonths->count() > 0 ? 0 : -1);
}

void TListMonthFilterWnd::FillMonths(const std::vector<TDateTime> &ADates)
{
    FMonths.clear();
    if (FAddAllEntry)
        FMonths.push_back(AllMonthsEntry());
    for (const TDateTime d : ADates) {
        int y = 0, m = 0, day = 0;
        DecodeDate(d, y, m, day);
        // Dates of 2 May and 17 May 2024 give a single entry, May 2024.
        if (std::none_of(FMonths.begin(), FMonths.end(), [&](const TMonth &e) { return e.Month == m && e.Year == y; }))
            FMonths.push_back(MonthEntry(m, y));
    }
    // Sorting must come before the items are added, since the box's index is used directly on the
    // vector.
    SortByBegin(FMonths);
    CBMonths->clear();
    for (const TMonth &e : FMonths)
        CBMonths->addItem(EntryText(MonthName, e.Month, e.Year));
}
// A day anywhere in the period will do: "2024-05-17" chooses May 2024, or the second quarter when
// quarters are listed. A period not among the entries leaves the choice as it was and reports
// nothing.
void TListMonthFilterWnd::SelectValue(const QByteArray &AValue)
{
    const TDateTime d = ReadDate(QString::fromUtf8(AValue));
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    const int index = EntryIndex(m, y);
    if (index < 0)
        return;
    CBMonths->setCurrentIndex(index);
    DoChange();
}

void TListMonthFilterWnd::ClearValue()
{
    CBMonths->setCurrentIndex(-1);
}

void TListMonthFilterWnd::SetAddCurrentMonth(bool AValue)
{
    // EntryDates reads the flag at the next load; nothing is rebuilt in this method.
    FAddCurrentMonth = AValue;
    DoChange();
}

void TListMonthFilterWnd::SetAddAllEntry(bool AValue)
{
    // Takes effect when the entries are next filled, for months and quarters alike.
    FAddAllEntry = AValue;
    DoChange();
}

void TListMonthFilterWnd::SelectCurrentMonth()
{
    int y = 0, m = 0, day = 0;
    DecodeDate(TodayDate(), y, m, day);
    // Today's period is found only if it occurs in the loaded dates or FAddCurrentMonth put it
    // there; otherwise the choice stays.
    const int index = EntryIndex(m, y);
    if (index < 0)
        return;
    CBMonths->setCurrentIndex(index);
    if (IsActive())
        DoChange();
}

void TListMonthFilterWnd::ResetMonths()
{
    // With no dates only the entries that the two flags ask for remain.
    LoadMonths(QStringList());
}

void TListMonthFilterWnd::CBMonthsSelect()
{
    if (IsActive())
        DoChange();
}

// ---------------------------------------------------------------------------------------
// TListPeriodFilterWnd

TListPeriodFilterWnd::TListPeriodFilterWnd(QWidget *AOwner) : TListMonthFilterWnd(AOwner)
{
    setObjectName(QStringLiteral("ListPeriodFilterWnd"));
    SBPeriodType = new QToolButton(this);
    SBPeriodType->setObjectName(QStringLiteral("SBPeriodType"));
    SBPeriodType->setCheckable(true);
    SBPeriodType->setAutoRaise(true);
    SBPeriodType->setFocusPolicy(Qt::TabFocus);
    SBPeriodType->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    FRow->insertWidget(1, SBPeriodType);
    AddLockable(SBPeriodType);
    ConnectCommand(SBPeriodType, &QToolButton::clicked, this, &TListPeriodFilterWnd::SBPeriodTypeClick);
}

TListPeriodFilterWnd::TQuarter TListPeriodFilterWnd::QuarterEntry(int AQuarter, int AYear)
{
    TQuarter entry;
    entry.Quarter = static_cast<std::uint16_t>(AQuarter);
    entry.Year = static_cast<std::uint16_t>(AYear);
    // Quarter q runs from month 3q - 2 to month 3q: quarter 2 begins on 1 April and ends the day
    // before 1 July.
    entry.Begin = EncodeDate(AYear, 3 * AQuarter - 2, 1);
    entry.End = NextMonthStart(3 * AQuarter, AYear) - 1;
    return entry;
}

bool TListPeriodFilterWnd::ChosenPeriod(TDateTime &ABegin, TDateTime &AEnd)
{
    if (FPeriodType != 1)
        return TListMonthFilterWnd::ChosenPeriod(ABegin, AEnd);
    const int index = CBMonths->currentIndex();
    // After a switch to quarters the box still lists months until LoadMonths runs, while FQuarters
    // is empty; this test then gives no period.
    if (index < 0 || static_cast<std::size_t>(index) >= FQuarters.size())
        return false;
    const TQuarter &quarter = FQuarters[static_cast<std::size_t>(index)];
    ABegin = quarter.Begin;
    AEnd = quarter.End;
    return true;
}

int TListPeriodFilterWnd::EntryIndex(int AMonth, int AYear)
{
    if (FPeriodType != 1)
        return TListMonthFilterWnd::EntryIndex(AMonth, AYear);
    // May gives (5 - 1) / 3 + 1 = 2. Month 0 would give 1, so the "all" entry cannot be looked up
    // this way; LoadMonths calls QuarterIndex directly.
    return QuarterIndex((AMonth - 1) / 3 + 1, AYear);
}
void TListPeriodFilterWnd::LoadMonths(const QStringList &ADates)
{
    // The chosen entry is kept only while the type stayed what the combo box shows.
    bool remembered = false;
    int previousPart = 0, previousYear = 0;
    const int current = CBMonths->currentIndex();
    if (FPeriodType == FPrevPeriodType && current >= 0) {
        const auto i = static_cast<std::size_t>(current);
        if (FPeriodType == 0 && i < FMonths.size()) {
            remembered = true;
            previousPart = FMonths[i].Month;
            previousYear = FMonths[i].Year;
        } else if (FPeriodType == 1 && i < FQuarters.size()) {
            remembered = true;
            previousPart = FQuarters[i].Quarter;
            previousYear = FQuarters[i].Year;
        }
    }
    // Both are cleared though only one is refilled, so that after a switch no old periods of the
    // other type are matched with the box's items.
    FMonths.clear();
    FQuarters.clear();
    const std::vector<TDateTime> dates = EntryDates(ADates);
    int index = -1;
    if (FPeriodType == 1) {
        FillQuarters(dates);
        if (remembered)
            index = QuarterIndex(previousPart, previousYear);
    } else {
        FillMonths(dates);
        if (remembered)
            index = TListMonthFilterWnd::EntryIndex(previousPart, previousYear);
    }
    if (index >= 0)
        CBMonths->setCurrentIndex(index);
    else
        ProvisionalChoice();
    // The box now shows this type, so the next load may keep the choice again.
    FPrevPeriodType = FPeriodType;
}

void TListPeriodFilterWnd::FillQuarters(const std::vector<TDateTime> &ADates)
{
    FQuarters.clear();
    if (FAddAllEntry) {
        const TMonth all = AllMonthsEntry();
        // Quarter 0 marks the "all" entry, with the same bounds as in the month list.
        FQuarters.push_back(TQuarter{0, all.Year, all.Begin, all.End});
    }
    for (const TDateTime d : ADates) {
        int y = 0, m = 0, day = 0;
        DecodeDate(d, y, m, day);
        const int q = (m - 1) / 3 + 1;
        if (std::none_of(FQuarters.begin(), FQuarters.end(),
                         [&](const TQuarter &e) { return e.Quarter == q && e.Year == y; }))
            FQuarters.push_back(QuarterEntry(q, y));
    }
    SortByBegin(FQuarters);
    CBMonths->clear();
    for (const TQuarter &e : FQuarters)
        CBMonths->addItem(EntryText(QuarterName, e.Quarter, e.Year));
}

int TListPeriodFilterWnd::QuarterIndex(int AQuarter, int AYear)
{
    for (std::size_t i = 0; i < FQuarters.size(); ++i)
        if (FQuarters[i].Quarter == AQuarter && FQuarters[i].Year == AYear)
            return static_cast<int>(i);
    return -1;
}

void TListPeriodFilterWnd::ProvisionalChoice()
{
    // With "all" sorted first, index 1 is the earliest real period; "all" itself is chosen only
    // when it stands alone.
    if (FAddAllEntry && CBMonths->count() > 1)
        CBMonths->setCurrentIndex(1);
    else
        CBMonths->setCurrentIndex(CBMonths->count() > 0 ? 0 : -1);
}

void TListPeriodFilterWnd::SetPeriodType(std::int32_t AType)
{
    if (AType == FPeriodType)
        return;
    // Noting the old type lets LoadMonths see the switch and drop the choice, whose index belongs
    // to the other list.
    FPrevPeriodType = FPeriodType;
    FPeriodType = AType;
    // setChecked does not emit clicked, so SBPeriodTypeClick does not run as well.
    SBPeriodType->setChecked(AType == 1);
    ProvisionalChoice();
    // The box still holds the old type's entries here; they are replaced only when LoadMonths runs
    // again.
    if (FOnPeriodTypeChange)
        FOnPeriodTypeChange(this);
}

void TListPeriodFilterWnd::SBPeriodTypeClick()
{
    FPrevPeriodType = FPeriodType;
    // A checkable button changes its state before clicked is emitted, so this reads the new type.
    FPeriodType = SBPeriodType->isChecked() ? 1 : 0;
    ProvisionalChoice();
    if (FOnPeriodTypeChange)
        FOnPeriodTypeChange(this);
}

// ---------------------------------------------------------------------------------------
// TListMonthFilterFrame

TListMonthFilterFrame::TListMonthFilterFrame(QWidget *AOwner)
    : TListFilterHostFrame(AOwner, QStringLiteral("ListMonthFilterFrame"))
{
}
