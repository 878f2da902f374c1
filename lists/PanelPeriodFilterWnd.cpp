/*
 * Shows a tree of periods and hands out the first and last day of the chosen one as the two values
 * of a date range. LoadValues gathers the years found in a column, together with the current one,
 * and BuildTree makes the whole tree on its first call and then just adds or drops year nodes. A
 * node carries a pointer to a TPeriod registered in FPeriods, and the selection is read back
 * through that pointer. FUpdating is raised while the code itself changes the selection or removes
 * nodes, so that TreeViewChange does not report those changes.
 */
#include "PanelPeriodFilterWnd.h"

#include "FilterDates.h"

#include "bindings/Guitransl.h"
#include "shell/GuardedApplication.h"
#include "core/Datacore2Select.h"
#include "core/Dbappcommonsdateutils.h"

#include <QPalette>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using FilterDates::NextMonthStart;
using FilterDates::ReadDate;
using FilterDates::TodayDate;

// Monday 1 to Sunday 7.
int Weekday(TDateTime ADate)
{
    return DateTimeToQDate(ADate).dayOfWeek();
}

QString Text(const char *AKey)
{
    return QString::fromUtf8(GTL_LngStr("PERIODFILTERS", AKey));
}

} // namespace

TPanelPeriodFilterWnd::TPanelPeriodFilterWnd(QWidget *AOwner) : TListFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("PanelPeriodFilterWnd"));
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setColumnCount(1);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView->setAllColumnsShowFocus(true);
    // The chosen period stays marked while the focus is elsewhere.
    QPalette palette = TreeView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    TreeView->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView);
    // The signal also comes when the code changes the selection, which is why TreeViewChange looks
    // at FUpdating first.
    ConnectCommand(TreeView, &QTreeWidget::itemSelectionChanged, this, &TPanelPeriodFilterWnd::TreeViewChange);
}

// ---- periods

TPanelPeriodFilterWnd::TPeriod TPanelPeriodFilterWnd::YearPeriod(int AYear)
{
    return TPeriod{EncodeDate(AYear, 1, 1), EncodeDate(AYear, 12, 31), pkYear};
}

TPanelPeriodFilterWnd::TPeriod TPanelPeriodFilterWnd::QuarterPeriod(int AQuarter, int AYear)
{
    // Quarter n covers months 3n - 2 to 3n: quarter 2 runs from month 4 to month 6, and its last
    // day is the day before July starts.
    return TPeriod{EncodeDate(AYear, 3 * AQuarter - 2, 1), NextMonthStart(3 * AQuarter, AYear) - 1, pkQuarter};
}

TPanelPeriodFilterWnd::TPeriod TPanelPeriodFilterWnd::MonthPeriod(int AMonth, int AYear)
{
    // The day before the next month's start is the last day of this one, whatever its length and
    // in leap years too.
    return TPeriod{EncodeDate(AYear, AMonth, 1), NextMonthStart(AMonth, AYear) - 1, pkMonth};
}

TPanelPeriodFilterWnd::TPeriod TPanelPeriodFilterWnd::SpecialPeriod(std::int32_t AKind, TDateTime AToday)
{
    // The time of day is cut off first, so that the bounds are whole days.
    const TDateTime t = DateOf(AToday);
    int y = 0, m = 0, d = 0;
    DecodeDate(t, y, m, d);
    // Months 1 to 3 give 1, months 4 to 6 give 2, and month 12 gives (12 + 2) / 3 = 4.
    const int q = (m + 2) / 3;
    TPeriod p;
    p.Kind = AKind;
    switch (AKind) {
    case pkCurrentYear:
        p.Begin = EncodeDate(y, 1, 1);
        p.End = EncodeDate(y, 12, 31);
        break;
    case pkCurrentQuarter:
        p.Begin = EncodeDate(y, 3 * q - 2, 1);
        // Quarters 1 and 4 end with March and December, which have 31 days; quarters 2 and 3 end
        // with June and September, which have 30.
        p.End = EncodeDate(y, 3 * q, q == 1 || q == 4 ? 31 : 30);
        break;
    case pkCurrentMonth:
        p.Begin = EncodeDate(y, m, 1);
        p.End = NextMonthStart(m, y) - 1;
        break;
    case pkCurrentWeek: {
        const int w = Weekday(t);
        // Weeks run from Monday to Sunday. On a Wednesday w is 3, so the week begins at t - 2 and
        // ends at t + 4.
        p.Begin = t - w + 1;
        p.End = t + 7 - w;
        break;
    }
    case pkToday:
        p.Begin = t;
        p.End = t;
        break;
    case pkPastYear:
        p.Begin = EncodeDate(y - 1, 1, 1);
        p.End = EncodeDate(y - 1, 12, 31);
        break;
    case pkPastQuarter:
        // In the first quarter the previous one lies in the year before, which the month
        // arithmetic below would miss.
        if (q == 1) {
            p.Begin = EncodeDate(y - 1, 10, 1);
            p.End = EncodeDate(y - 1, 12, 31);
        } else {
            // In quarter 3 this gives month 4 as the first and month 6 as the last. Just the first
            // quarter, seen from quarter 2, ends on a 31st.
            p.Begin = EncodeDate(y, 3 * q - 5, 1);
            p.End = EncodeDate(y, 3 * q - 3, q == 2 ? 31 : 30);
        }
        break;
    case pkPastMonth:
        p.Begin = m == 1 ? EncodeDate(y - 1, 12, 1) : EncodeDate(y, m - 1, 1);
        // The day before this month's first day is right in January too, with no case of its own.
        p.End = EncodeDate(y, m, 1) - 1;
        break;
    case pkPastWeek: {
        // Going back seven days first leaves the same week arithmetic as for the current week.
        const TDateTime past = t - 7;
        const int wp = Weekday(past);
        p.Begin = past - wp + 1;
        p.End = past + 7 - wp;
        break;
    }
    case pkYesterday:
        p.Begin = t - 1;
        p.End = t - 1;
        break;
    default:
        // Kinds not counted from today, among them pkYear, pkQuarter and pkMonth, end here as well
        // and come back marked pkAll, with a range up to the first day of 2100.
        p.Kind = pkAll;
        p.Begin = 0;
        p.End = EncodeDate(2100, 1, 1);
        break;
    }
    return p;
}

// ---- the tree

TPanelPeriodFilterWnd::TPeriod *TPanelPeriodFilterWnd::NewPeriod(const TPeriod &APeriod)
{
    // The period lives in FPeriods, apart from its node: deleting a node leaves the period there,
    // and several nodes may share one.
    auto *period = new TPeriod(APeriod);
    FPeriods.Add(period);
    return period;
}

QTreeWidgetItem *TPanelPeriodFilterWnd::AddNode(QTreeWidgetItem *AParent, const QString &AText, TPeriod *APeriod)
{
    auto *node = AParent != nullptr ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(TreeView);
    node->setText(0, AText);
    // The pointer is stored as an integer in the node's user data; PeriodOf must turn it back with
    // the same type.
    node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(APeriod)));
    return node;
}

TPanelPeriodFilterWnd::TPeriod *TPanelPeriodFilterWnd::PeriodOf(QTreeWidgetItem *ANode) const
{
    if (ANode == nullptr)
        return nullptr;
    return reinterpret_cast<TPeriod *>(ANode->data(0, Qt::UserRole).value<quintptr>());
}

QTreeWidgetItem *TPanelPeriodFilterWnd::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = TreeView->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TPanelPeriodFilterWnd::Select(QTreeWidgetItem *ANode)
{
    // The earlier value is restored, not plain false, so a call from inside another guarded change
    // does not end that guard.
    const bool was = FUpdating;
    FUpdating = true;
    TreeView->clearSelection();
    if (ANode != nullptr) {
        TreeView->setCurrentItem(ANode);
        ANode->setSelected(true);
    }
    FUpdating = was;
}

// The twelve months come first and then the four quarters, each with its own period; both lists of
// names are read from index 1.
QTreeWidgetItem *TPanelPeriodFilterWnd::AddYear(QTreeWidgetItem *AParent, std::uint16_t AYear)
{
    QTreeWidgetItem *year = AddNode(AParent, QString::number(AYear), NewPeriod(YearPeriod(AYear)));
    for (int m = 1; m <= 12; ++m)
        AddNode(year, QString::fromUtf8(GTL_GetListItem2("PERIODFILTERS", "Months", m)),
                NewPeriod(MonthPeriod(m, AYear)));
    for (int q = 1; q <= 4; ++q)
        AddNode(year, QString::fromUtf8(GTL_GetListItem2("PERIODFILTERS", "Quarters", q)),
                NewPeriod(QuarterPeriod(q, AYear)));
    return year;
}

void TPanelPeriodFilterWnd::BuildTree()
{
    // The first call builds everything and leaves the All node selected. Later calls touch the
    // year nodes alone, so the rest of the tree keeps its selection and its open branches.
    if (!FBuilt) {
        FBuilt = true;
        TPeriod *all = NewPeriod(SpecialPeriod(pkAll, 0));
        FAllNode = AddNode(nullptr, Text("All"), all);
        Select(FAllNode);
        // The headings Year and Special share the period of All, so choosing one of them gives the
        // widest range and not an empty one.
        FYearNode = AddNode(nullptr, Text("Year"), all);
        const TDateTime today = TodayDate();
        int ty = 0, tm = 0, td = 0;
        DecodeDate(today, ty, tm, td);
        QTreeWidgetItem *thisYear = nullptr;
        for (std::uint16_t year : FYears) {
            QTreeWidgetItem *node = AddYear(FYearNode, year);
            if (year == ty)
                thisYear = node;
        }
        FYearNode->setExpanded(true);
        if (thisYear != nullptr)
            thisYear->setExpanded(true);
        QTreeWidgetItem *special = AddNode(nullptr, Text("Special"), all);
        const struct
        {
            const char *Key;
            std::int32_t Kind;
        } specials[] = {{"PastYear", pkPastYear},         {"PastQuarter", pkPastQuarter},
                        {"PastMonth", pkPastMonth},       {"PastWeek", pkPastWeek},
                        {"CurrentYear", pkCurrentYear},   {"CurrentQuarter", pkCurrentQuarter},
                        {"CurrentMonth", pkCurrentMonth}, {"CurrentWeek", pkCurrentWeek},
                        {"Yesterday", pkYesterday},       {"Today", pkToday}};
        for (const auto &s : specials) {
            QTreeWidgetItem *node = AddNode(special, Text(s.Key), NewPeriod(SpecialPeriod(s.Kind, today)));
            if (s.Kind == pkToday)
                FTodayNode = node;
        }
        // Sorting goes by the label. LoadValues takes years from 1899 on, so the labels have four
        // digits and their text order is the order of the years.
        FYearNode->sortChildren(0, Qt::AscendingOrder);
        special->setExpanded(true);
        return;
    }
    const bool was = FUpdating;
    FUpdating = true;
    // Backwards, since deleting a child moves the ones behind it to lower indexes.
    for (int i = FYearNode->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *node = FYearNode->child(i);
        int y = 0, m = 0, d = 0;
        // The year comes from the period's first day and not from the label shown.
        DecodeDate(PeriodOf(node)->Begin, y, m, d);
        if (std::find(FYears.begin(), FYears.end(), y) == FYears.end())
            delete node;
    }
    for (std::uint16_t year : FYears) {
        bool present = false;
        for (int i = 0; i < FYearNode->childCount() && !present; ++i) {
            int y = 0, m = 0, d = 0;
            DecodeDate(PeriodOf(FYearNode->child(i))->Begin, y, m, d);
            present = y == year;
        }
        if (!present)
            AddYear(FYearNode, year);
    }
    FYearNode->sortChildren(0, Qt::AscendingOrder);
    FUpdating = was;
}

// Returns 0 both for the widest period and when nothing is selected, so a caller cannot tell these
// two apart.
std::int32_t TPanelPeriodFilterWnd::GetSelectedKind()
{
    const TPeriod *period = PeriodOf(SelectedNode());
    return period != nullptr ? period->Kind : 0;
}

void TPanelPeriodFilterWnd::SelectKind(std::int32_t AKind)
{
    if (AKind == 0)
        return;
    QTreeWidgetItem *last = nullptr;
    // The last match in tree order wins. That matters for the kinds many nodes share, such as
    // pkMonth; a kind found nowhere clears the selection.
    for (QTreeWidgetItemIterator it(TreeView); *it != nullptr; ++it)
        if (const TPeriod *period = PeriodOf(*it); period != nullptr && period->Kind == AKind)
            last = *it;
    Select(last);
    // Select is silent, so the change is reported here, once.
    DoChange();
}

void TPanelPeriodFilterWnd::LoadCurrentYear()
{
    int y = 0, m = 0, d = 0;
    DecodeDate(TodayDate(), y, m, d);
    FYears = {static_cast<std::uint16_t>(y)};
    BuildTree();
}

void TPanelPeriodFilterWnd::ResetTree()
{
    const bool was = FUpdating;
    FUpdating = true;
    // With FBuilt down the next BuildTree starts afresh; the node pointers are cleared because the
    // tree has deleted what they pointed to.
    FBuilt = false;
    FYears.clear();
    TreeView->clear();
    FAllNode = nullptr;
    FTodayNode = nullptr;
    FYearNode = nullptr;
    FUpdating = was;
}

// ---- filter operations

bool TPanelPeriodFilterWnd::IsActive()
{
    // The first top-level node, All, counts as no filter. The headings Year and Special count as
    // active although they cover the same range.
    return TreeView->topLevelItemCount() > 0 && SelectedNode() != nullptr
           && SelectedNode() != TreeView->topLevelItem(0);
}

// Switching on chooses today and switching off chooses All, without a call of FOnChange. Before
// the tree is built both nodes are null and the selection is just cleared.
void TPanelPeriodFilterWnd::SetActive(bool AActive)
{
    Select(AActive ? FTodayNode : TreeView->topLevelItem(0));
}

std::uint32_t TPanelPeriodFilterWnd::GetValueCount()
{
    // The count is fixed because a period has a first and a last day; with two values a matcher
    // for range kinds takes its range path.
    return 2;
}

QByteArray TPanelPeriodFilterWnd::GetValue(std::uint32_t AIndex)
{
    const TPeriod *period = PeriodOf(SelectedNode());
    // With nothing selected both bounds come back as empty texts, while the count stays at two.
    if (period == nullptr)
        return QByteArray();
    if (AIndex == 0)
        return DateToDBString(period->Begin);
    if (AIndex == 1)
        return DateToDBString(period->End);
    return QByteArray();
}

std::uint32_t TPanelPeriodFilterWnd::GetExcludedCount()
{
    return 0;
}

QByteArray TPanelPeriodFilterWnd::GetExcludedValue(std::uint32_t)
{
    return QByteArray();
}

void TPanelPeriodFilterWnd::SetLocked(bool)
{
}

QByteArray TPanelPeriodFilterWnd::GetDescription()
{
    return QByteArray();
}

void TPanelPeriodFilterWnd::SetDescription(const QByteArray &)
{
}

void TPanelPeriodFilterWnd::LoadValues(TSelectResult *AResult, std::int32_t AColumn)
{
    int ty = 0, tm = 0, td = 0;
    DecodeDate(TodayDate(), ty, tm, td);
    // The current year is offered even when no row has a date in it.
    FYears = {static_cast<std::uint16_t>(ty)};
    const std::int32_t index = AResult != nullptr ? AResult->IndexOfColumn(AColumn) : -1;
    // Without the column the tree stays as it was, and FYears holds the current year alone.
    if (index < 0)
        return;
    const std::int32_t count = AResult->GetRecordCount();
    for (std::int32_t i = 0; i < count; ++i) {
        TSelectField *field = AResult->GetRecord(i)->GetField(index);
        // A missing field reads as date 0, so the year test below treats it like any other date.
        const TDateTime d = field != nullptr ? ReadDate(field->Text) : 0;
        int y = 0, m = 0, day = 0;
        DecodeDate(d, y, m, day);
        if (y >= 1899 && std::find(FYears.begin(), FYears.end(), y) == FYears.end())
            FYears.push_back(static_cast<std::uint16_t>(y));
    }
    std::sort(FYears.begin(), FYears.end());
    BuildTree();
}

void TPanelPeriodFilterWnd::SelectValue(const QByteArray &)
{
}

void TPanelPeriodFilterWnd::ClearValue()
{
}

void TPanelPeriodFilterWnd::TreeViewChange()
{
    if (!FUpdating)
        DoChange();
}

// ---------------------------------------------------------------------------------------
// TPanelPeriodFilterFrame

TPanelPeriodFilterFrame::TPanelPeriodFilterFrame(QWidget *AOwner)
    : TListFilterHostFrame(AOwner, QStringLiteral("PanelPeriodFilterFrame"))
{
}
