#pragma once

// Month and period filters: the months (or quarters) that occur in the list's rows, of which
// the chosen one gives the first and the last day of its period.

#include "core/Systypes.h"
#include "lists/ListCheckFilterWnd.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

class QComboBox;
class QToolButton;

class TListMonthFilterWnd : public TListCheckFilterBaseFrame
{
    Q_OBJECT

public:
    struct TMonth
    {
        std::uint16_t Month = 0; // 0: the "all" entry
        std::uint16_t Year = 0;
        TDateTime Begin = 0;
        TDateTime End = 0;
    };

    explicit TListMonthFilterWnd(QWidget *AOwner = nullptr);

    std::uint32_t GetValueCount() override;
    QByteArray GetValue(std::uint32_t AIndex) override;
    void LoadValues(TSelectResult *AResult, std::int32_t AColumn) override;
    void SelectValue(const QByteArray &AValue) override;
    void ClearValue() override;

    // Rebuilds the entries from date texts ("yyyy-mm-dd..."), keeping the chosen one.
    virtual void LoadMonths(const QStringList &ADates);
    virtual void SetAddCurrentMonth(bool AValue);
    virtual void SetAddAllEntry(bool AValue);
    virtual void SelectCurrentMonth();
    virtual void ResetMonths();

    // The entry of month AMonth of AYear, and the "all" entry.
    static TMonth MonthEntry(int AMonth, int AYear);
    static TMonth AllMonthsEntry();

    QComboBox *CBMonths;

    std::vector<TMonth> FMonths;
    bool FAddCurrentMonth = false;
    bool FAddAllEntry = false;

public slots:
    void CBMonthsSelect();

protected:
    // The entry chosen in the combo box when it is one of FMonths, else null.
    TMonth *ChosenMonth();
    // The first and the last day of the chosen entry; false when none is chosen.
    virtual bool ChosenPeriod(TDateTime &ABegin, TDateTime &AEnd);
    // The index of the entry that holds month AMonth of AYear, -1 when none does.
    virtual int EntryIndex(int AMonth, int AYear);
    // The dates of ADates (with today's when asked for) that read as dates.
    std::vector<TDateTime> EntryDates(const QStringList &ADates);
    // Rebuilds FMonths from ADates, with the "all" entry when asked for, and the combo box's
    // items from them.
    void FillMonths(const std::vector<TDateTime> &ADates);
};

class TListPeriodFilterWnd : public TListMonthFilterWnd
{
    Q_OBJECT

public:
    struct TQuarter
    {
        std::uint16_t Quarter = 0; // 0: the "all" entry
        std::uint16_t Year = 0;
        TDateTime Begin = 0;
        TDateTime End = 0;
    };

    explicit TListPeriodFilterWnd(QWidget *AOwner = nullptr);

    void LoadMonths(const QStringList &ADates) override;
    // 0 months, 1 quarters.
    virtual void SetPeriodType(std::int32_t AType);

    static TQuarter QuarterEntry(int AQuarter, int AYear);

    QToolButton *SBPeriodType;

    std::vector<TQuarter> FQuarters;
    std::int32_t FPeriodType = 0;
    std::int32_t FPrevPeriodType = 0;
    TNotifyEvent FOnPeriodTypeChange;

public slots:
    void SBPeriodTypeClick();

protected:
    bool ChosenPeriod(TDateTime &ABegin, TDateTime &AEnd) override;
    int EntryIndex(int AMonth, int AYear) override;

private:
    void ProvisionalChoice();
    // FQuarters and the combo box's items from ADates, as FillMonths for months.
    void FillQuarters(const std::vector<TDateTime> &ADates);
    int QuarterIndex(int AQuarter, int AYear);
};

// Places a month filter window in a list window's filter panel.
class TListMonthFilterFrame : public TListFilterHostFrame<TListMonthFilterWnd>
{
    Q_OBJECT

public:
    explicit TListMonthFilterFrame(QWidget *AOwner = nullptr);
};
