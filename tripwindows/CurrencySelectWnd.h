#pragma once

// The currency picker of the currency cells.

#include "CostEditDialog.h"

#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class TCurrency;

class TCurrencySelectWnd : public TCostEditDialog
{
    Q_OBJECT
public:
    explicit TCurrencySelectWnd(QWidget *AOwner = nullptr);

    // 0 sorts by the Polish name, 1 by the ISO code.
    std::int32_t FSortColumn = 0;

    QComboBox *CBRange = nullptr;
    QTreeWidget *List = nullptr;
    QPushButton *BSelect = nullptr;

    static TCurrency *ItemCurrency(QTreeWidgetItem *AItem);

public slots:
    void FormShow() override;
    void BOKClick() override { BSelectClick(); }
    virtual void FillList();
    virtual void FillItem(QTreeWidgetItem *AItem);
    virtual void UpdateButtons();
    void CBRangeSelect();
    void ListColumnClick(int AColumn);
    void ListSelectItem();
    void ListDblClick();
    void BSelectClick();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    // The list in the order of FSortColumn, keeping the selected row.
    void SortList();
    // Lists AShown in its order; the item of ACurrent is returned.
    QTreeWidgetItem *ShowCurrencies(const std::vector<TCurrency *> &AShown, TCurrency *ACurrent);
    // AItem, when there is one, becomes the current row in view.
    void MakeCurrent(QTreeWidgetItem *AItem);
    std::int64_t CellValue() const;
    bool FWidthsSet = false;
};
