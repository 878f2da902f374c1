#pragma once

// The period filter of a list window's side panel: a tree of everything, years with their
// months and quarters, and periods counted from today.

#include "core/CommonContainer.h"
#include "core/Systypes.h"
#include "lists/Listfilter.h"

#include <QByteArray>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class TPanelPeriodFilterWnd : public TListFilterBaseFrame
{
    Q_OBJECT

public:
    // What a node stands for.
    enum TPeriodKind {
        pkAll = 0,
        pkCurrentYear = 1,
        pkCurrentQuarter = 2,
        pkCurrentMonth = 3,
        pkCurrentWeek = 4,
        pkToday = 5,
        pkPastYear = 6,
        pkPastQuarter = 7,
        pkPastMonth = 8,
        pkPastWeek = 9,
        pkYesterday = 10,
        pkYear = 11,
        pkQuarter = 12,
        pkMonth = 13,
    };

    struct TPeriod
    {
        TDateTime Begin = 0;
        TDateTime End = 0;
        std::int32_t Kind = 0;
    };

    explicit TPanelPeriodFilterWnd(QWidget *AOwner = nullptr);

    bool IsActive() override;
    void SetActive(bool AActive) override;
    std::uint32_t GetValueCount() override;
    QByteArray GetValue(std::uint32_t AIndex) override;
    std::uint32_t GetExcludedCount() override;
    QByteArray GetExcludedValue(std::uint32_t AIndex) override;
    void SetLocked(bool ALocked) override;
    QByteArray GetDescription() override;
    void SetDescription(const QByteArray &ADescription) override;
    void LoadValues(TSelectResult *AResult, std::int32_t AColumn) override;
    void SelectValue(const QByteArray &AValue) override;
    void ClearValue() override;

    virtual QTreeWidgetItem *AddYear(QTreeWidgetItem *AParent, std::uint16_t AYear);
    virtual void BuildTree();
    virtual std::int32_t GetSelectedKind();
    virtual void SelectKind(std::int32_t AKind);
    virtual void LoadCurrentYear();
    virtual void ResetTree();

    // The bounds of a period counted from AToday (kinds 0 to 10).
    static TPeriod SpecialPeriod(std::int32_t AKind, TDateTime AToday);
    static TPeriod YearPeriod(int AYear);
    static TPeriod QuarterPeriod(int AQuarter, int AYear);
    static TPeriod MonthPeriod(int AMonth, int AYear);

    // The period of a node, or null.
    TPeriod *PeriodOf(QTreeWidgetItem *ANode) const;
    QTreeWidgetItem *SelectedNode() const;

    QTreeWidget *TreeView;

    QTreeWidgetItem *FAllNode = nullptr;
    QTreeWidgetItem *FTodayNode = nullptr;
    QTreeWidgetItem *FYearNode = nullptr;
    bool FBuilt = false;
    std::vector<std::uint16_t> FYears;
    CommonContainer<TPeriod> FPeriods;
    bool FUpdating = false;

public slots:
    void TreeViewChange();

private:
    QTreeWidgetItem *AddNode(QTreeWidgetItem *AParent, const QString &AText, TPeriod *APeriod);
    TPeriod *NewPeriod(const TPeriod &APeriod);
    void Select(QTreeWidgetItem *ANode);
};

// Places a panel period filter window in a list window's side panel.
class TPanelPeriodFilterFrame : public TListFilterHostFrame<TPanelPeriodFilterWnd>
{
    Q_OBJECT

public:
    explicit TPanelPeriodFilterFrame(QWidget *AOwner = nullptr);
};
