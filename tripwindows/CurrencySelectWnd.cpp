/*
 * Lets the user pick a currency for the cell whose row opened the dialog. Opening it chooses the
 * range that holds the cell's present currency, fills the list and makes that currency the current
 * row. Range, sort column and list work on TCurrency pointers kept as numbers in the rows, so a
 * new order is made by sorting the pointers and building the rows again. Selecting checks the row
 * and the cell's objections, writes the currency's id and closes.
 */
#include "CurrencySelectWnd.h"

#include "rules/ExchangeRates.h"
#include "shell/GuardedApplication.h"
#include "tripmodel/Tvdata.h"
#include "windows/DialogParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

TCurrencySelectWnd::TCurrencySelectWnd(QWidget *AOwner) : TCostEditDialog(AOwner)
{
    setObjectName(QStringLiteral("CurrencySelectWnd"));
    setWindowTitle(QStringLiteral("Waluta"));
    // Replaces the flags set by the base constructor with those of a small tool window.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    CBRange = new QComboBox(this);
    CBRange->setObjectName(QStringLiteral("CBRange"));
    CBRange->addItems(
        {QStringLiteral("Wszystkie waluty"), QStringLiteral("Tabela A NBP"), QStringLiteral("Tabela B NBP")});
    CBRange->setCurrentIndex(0);
    layout->addWidget(CBRange);
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setColumnCount(2);
    List->setHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Kod ISO")});
    SetUpRowList(List);
    List->setAlternatingRowColors(false);
    List->header()->setSectionsClickable(true);
    List->header()->setSectionsMovable(false);
    layout->addWidget(List, 1);

    layout->addLayout(NewOkCancelRow(this, BSelect, "BSelect", QStringLiteral("Wybierz"), BCancel));
    // The base class's OK button is this dialog's select button, and BOKClick leads to
    // BSelectClick, so both names reach the same action.
    BOK = BSelect;
    resize(380, 440);

    // activated fires on the user's choice only, so setCurrentIndex in FormShow does not fill the
    // list a second time.
    ConnectCommand(CBRange, &QComboBox::activated, this, &TCurrencySelectWnd::CBRangeSelect);
    ConnectCommand(List->header(), &QHeaderView::sectionClicked, this, &TCurrencySelectWnd::ListColumnClick);
    ConnectCommand(List, &QTreeWidget::itemSelectionChanged, this, &TCurrencySelectWnd::ListSelectItem);
    ConnectCommand(List, &QTreeWidget::itemDoubleClicked, this, &TCurrencySelectWnd::ListDblClick);
    ConnectCommand(BSelect, &QPushButton::clicked, this, &TCurrencySelectWnd::BSelectClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TCurrencySelectWnd::BCancelClick);
}

// Gives the currency a row stands for, or null for a null item or a row that carries no pointer.
TCurrency *TCurrencySelectWnd::ItemCurrency(QTreeWidgetItem *AItem)
{
    return AItem ? reinterpret_cast<TCurrency *>(AItem->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// The widths are set at the first showing only, so widths the user drags later survive reopening.
// The base call comes last, as it runs FormShow, which fills the list.
void TCurrencySelectWnd::showEvent(QShowEvent *AEvent)
{
    if (!FWidthsSet) {
        // Two thirds for the name, one third for the code, of the width left beside a scroll bar.
        FWidthsSet = true;
        const int width = List->viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Of 310 pixels the name gets 204 and the code 102; the few left over keep the columns
        // from needing a horizontal scroll bar.
        List->setColumnWidth(0, int(width * 0.66));
        List->setColumnWidth(1, int(width * 0.33));
    }
    TCostEditDialog::showEvent(AEvent);
}

// The id of the currency in the cell. A missing row gives 0, which the callers treat as no
// currency chosen.
std::int64_t TCurrencySelectWnd::CellValue() const
{
    return RowAlive() ? Item->GetValues(Column->Index()).AsInt() : 0;
}

void TCurrencySelectWnd::FormShow()
{
    if (TCurrenciesList *currencies = CurrenciesList()) {
        const std::int64_t id = CellValue();
        auto *currency = id > 0 ? dynamic_cast<TCurrency *>(currencies->FindItemById(std::uint32_t(id))) : nullptr;
        // Moves to the range of the cell's currency, as it might not be listed in the range left
        // from the last use. With an empty cell or an unknown id the previous range stays.
        if (currency)
            CBRange->setCurrentIndex(Triprules::RangeForCurrency(currency->Table.Value()));
    }
    FillList();
    List->setFocus();
}

// Shows the chosen range in the current sort order and looks for the cell's currency in it. After
// a change of range the row made current is therefore the cell's stored currency, not the one last
// clicked.
void TCurrencySelectWnd::FillList()
{
    const std::int64_t id = CellValue();
    std::vector<TCurrency *> shown = Triprules::CurrenciesInRange(CurrenciesList(), CBRange->currentIndex());
    Triprules::SortCurrencies(shown, FSortColumn);
    // Remains null when the cell is empty or its currency lies outside the range; then no row is
    // made current.
    TCurrency *wanted = nullptr;
    for (TCurrency *currency : shown)
        if (id != 0 && currency->GetId() == std::uint64_t(id))
            wanted = currency;
    List->setUpdatesEnabled(false);
    QTreeWidgetItem *current = ShowCurrencies(shown, wanted);
    List->setUpdatesEnabled(true);
    MakeCurrent(current);
}

// Clearing destroys the old items, so callers must have taken what they need from them before. The
// currencies themselves are not owned by the rows.
QTreeWidgetItem *TCurrencySelectWnd::ShowCurrencies(const std::vector<TCurrency *> &AShown, TCurrency *ACurrent)
{
    List->clear();
    QTreeWidgetItem *current = nullptr;
    for (TCurrency *currency : AShown) {
        auto *item = new QTreeWidgetItem(List);
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(currency)));
        FillItem(item);
        if (currency == ACurrent)
            current = item;
    }
    return current;
}

void TCurrencySelectWnd::MakeCurrent(QTreeWidgetItem *AItem)
{
    if (AItem) {
        List->setCurrentItem(AItem);
        List->scrollToItem(AItem);
    }
    // Called directly, since SortList blocks the list's signals and ListSelectItem would not run.
    UpdateButtons();
}

void TCurrencySelectWnd::FillItem(QTreeWidgetItem *AItem)
{
    if (TCurrency *currency = ItemCurrency(AItem)) {
        AItem->setText(0, currency->NamePl.AsString());
        AItem->setText(1, currency->Iso.AsString());
    }
}

void TCurrencySelectWnd::UpdateButtons()
{
    BSelect->setEnabled(!List->selectedItems().isEmpty());
}

void TCurrencySelectWnd::CBRangeSelect()
{
    FillList();
}

void TCurrencySelectWnd::ListColumnClick(int AColumn)
{
    // A second click on the same column changes nothing: there is no descending order.
    if (AColumn == FSortColumn || AColumn < 0 || AColumn > 1)
        return;
    FSortColumn = AColumn;
    SortList();
}

// Reorders the rows already shown without asking for the currencies again. Pointers and selection
// are collected first, because ShowCurrencies deletes the items they come from.
void TCurrencySelectWnd::SortList()
{
    const QList<QTreeWidgetItem *> selected = List->selectedItems();
    TCurrency *selectedCurrency = selected.isEmpty() ? nullptr : ItemCurrency(selected.first());
    std::vector<TCurrency *> shown;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        shown.push_back(ItemCurrency(List->topLevelItem(i)));
    Triprules::SortCurrencies(shown, FSortColumn);
    const QSignalBlocker blocker(List);
    MakeCurrent(ShowCurrencies(shown, selectedCurrency));
}

void TCurrencySelectWnd::ListSelectItem()
{
    UpdateButtons();
}

void TCurrencySelectWnd::ListDblClick()
{
    BSelectClick();
}

// Also the target of a double click and of BOKClick. With no row selected the dialog simply stays
// open.
void TCurrencySelectWnd::BSelectClick()
{
    const QList<QTreeWidgetItem *> selected = List->selectedItems();
    TCurrency *currency = selected.isEmpty() ? nullptr : ItemCurrency(selected.first());
    if (!currency)
        return;
    // The edited row may have been deleted while the dialog was open. This test has to precede
    // CellRefusal, which answers a missing row with an empty text, the same as consent.
    if (!RowAlive()) {
        reject();
        return;
    }
    const TSmartListValue value = TSmartListValue::Int(std::int64_t(currency->GetId()));
    // A currency that would take one of the trip's totals too far keeps the dialog open.
    if (const QString refusal = CellRefusal(value); !refusal.isEmpty()) {
        FPrompter.ShowErrorText(refusal);
        return;
    }
    // Written before accept(), which hides the dialog and makes the base class drop the row.
    WriteCell(value);
    accept();
}
