/*
 * Provides what remote archive stores share: an accounts combo box, a sortable table over a
 * folder's items, an accounts dialog, and the base window that drives a client. Actions that need
 * a session pass SessionEnded first, then reach helpers that put callbacks on Client, make the
 * call and tidy up in TFinally blocks. The table keeps raw pointers to items it does not own, so
 * its rows must be taken again whenever the folder's content changes. While rows move, Busy keeps
 * the model from reading items and Quiet holds back selection callbacks.
 */
#include "RemoteFileStorageBaseWnd.h"

#include "StorageWndSupport.h"

#include "bindings/Guitransl.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "core/UserDataFile.h"
#include "dbengine/Dataexchangecore.h"
#include "shell/FileDialogs.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "shell/WaitCursor.h"
#include "shell/core/AppCommons.h"
#include "windows/ProgressWnd.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>

using namespace Remotefilestorage;

// ---------------------------------------------------------------- accounts frame

TRemoteFileStorageAccessAccountsFrame::TRemoteFileStorageAccessAccountsFrame(QWidget *AParent) : QFrame(AParent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CBAccounts = new QComboBox(this);
    CBAccounts->setObjectName(QStringLiteral("CBAccounts"));
    QPalette palette = CBAccounts->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    CBAccounts->setPalette(palette);
    layout->addWidget(CBAccounts);
    layout->addStretch(1);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so filling the
    // box from code does not come through here.
    ConnectCommand(CBAccounts, &QComboBox::activated, this, &TRemoteFileStorageAccessAccountsFrame::CBAccountsSelect);
}

// Each entry carries its account's address as an integer. The address is good only as long as the
// library keeps that account, so the box must be refilled after a deletion. Returns null when
// nothing is selected.
TAccessAccount *TRemoteFileStorageAccessAccountsFrame::GetSelectedAccount()
{
    const int index = CBAccounts->currentIndex();
    if (index < 0)
        return nullptr;
    return reinterpret_cast<TAccessAccount *>(CBAccounts->itemData(index).value<quintptr>());
}

// An account that is not in the box leaves the present choice as it was. Updating is raised so
// that the change is not reported as the user's own.
void TRemoteFileStorageAccessAccountsFrame::SelectAccount(TAccessAccount *AAccount)
{
    if (GetSelectedAccount() == AAccount)
        return;
    const QScopedValueRollback updating(Updating, true);
    for (int i = 0; i < CBAccounts->count(); ++i)
        if (reinterpret_cast<TAccessAccount *>(CBAccounts->itemData(i).value<quintptr>()) == AAccount) {
            CBAccounts->setCurrentIndex(i);
            return;
        }
}

int TRemoteFileStorageAccessAccountsFrame::AddAccountEntry(TAccessAccount *AAccount)
{
    CBAccounts->addItem(GetAccountCaption(AAccount), QVariant::fromValue(reinterpret_cast<quintptr>(AAccount)));
    return CBAccounts->count() - 1;
}

void TRemoteFileStorageAccessAccountsFrame::FillAccounts()
{
    const QScopedValueRollback updating(Updating, true);
    CBAccounts->clear();
    if (!AccountsLib)
        return;
    for (std::uint32_t i = 0; i < AccountsLib->Count(); ++i)
        AddAccountEntry(AccountsLib->GetAccount(i));
    // Qt makes the first entry added to an empty combo box current. The choice is cleared before
    // the active account is looked up, so that with no active account nothing appears selected.
    CBAccounts->setCurrentIndex(-1);
    for (int i = 0; i < CBAccounts->count(); ++i)
        if (reinterpret_cast<TAccessAccount *>(CBAccounts->itemData(i).value<quintptr>()) == AccountsLib->Active)
            CBAccounts->setCurrentIndex(i);
}

// Rewrites the texts in place and keeps entries, order and choice. It suits a changed account;
// when accounts were added or removed FillAccounts is needed, since the stored addresses are not
// touched here.
void TRemoteFileStorageAccessAccountsFrame::RefreshCaptions()
{
    const QScopedValueRollback updating(Updating, true);
    const int selected = CBAccounts->currentIndex();
    for (int i = 0; i < CBAccounts->count(); ++i)
        if (auto *account = reinterpret_cast<TAccessAccount *>(CBAccounts->itemData(i).value<quintptr>()))
            CBAccounts->setItemText(i, GetAccountCaption(account));
    CBAccounts->setCurrentIndex(selected);
}

// A null library keeps the one set earlier, and the box is filled from that again.
void TRemoteFileStorageAccessAccountsFrame::ShowAccounts(TAccessAccountsLib *ALib)
{
    if (ALib)
        SetAccountsLib(ALib);
    FillAccounts();
}

bool TRemoteFileStorageAccessAccountsFrame::DeleteSelectedAccount(TAccessAccountsLib *ALib, const QByteArray &ASection)
{
    TAccessAccount *account = GetSelectedAccount();
    if (!account || !ALib)
        return false;
    if (!ConfirmDestructiveMsg(GTL_LngStr(ASection, "DeleteAccountPrompt")))
        return false;
    ALib->DeleteAccount(account);
    // The deleted account's address is still stored in the box at this point, so the refill must
    // come before anything reads the selection. After it the first remaining account is chosen,
    // even where FillAccounts had picked the active one.
    FillAccounts();
    if (CBAccounts->count() > 0)
        SelectAccount(ALib->GetAccount(0));
    return true;
}

void TRemoteFileStorageAccessAccountsFrame::CBAccountsSelect()
{
    if (OnAccountSelect && !Updating)
        OnAccountSelect(this);
}

void TRemoteFileStorageAccessAccountsFrame::changeEvent(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::EnabledChange)
        CBAccounts->setEnabled(isEnabled());
    QFrame::changeEvent(AEvent);
}

// ---------------------------------------------------------------- directory frame model

TRemoteItemsModel::TRemoteItemsModel(TRemoteFileStorageDirectoryFrame *AFrame)
    : QAbstractTableModel(AFrame), FFrame(AFrame)
{
}

// A table has no child rows, hence 0 for a valid parent. The count is read straight from the
// frame's Items, so each change of that vector has to sit between the model's begin and end calls
// or the view's row numbers go wrong.
int TRemoteItemsModel::rowCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : int(FFrame->Items.size());
}

int TRemoteItemsModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : int(FFrame->FColumns.size());
}

QVariant TRemoteItemsModel::data(const QModelIndex &AIndex, int ARole) const
{
    // Nothing is asked of the items while the frame rebuilds or sorts them.
    if (!AIndex.isValid() || FFrame->Busy || AIndex.row() >= int(FFrame->Items.size()))
        return QVariant();
    const int column = AIndex.column();
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(FFrame->FColumns.at(std::size_t(column)).Alignment | Qt::AlignVCenter);
    // The tooltip gets the same text as the cell, so a text cut off by the narrow column can still
    // be read in full.
    if (ARole != Qt::DisplayRole && ARole != Qt::DecorationRole && ARole != Qt::ToolTipRole)
        return QVariant();
    TRemoteListRow row;
    row.SubItems.reserve(qsizetype(FFrame->FColumns.size()));
    FFrame->FillListItem(FFrame->Items.at(std::size_t(AIndex.row())), row);
    // Column 0 shows Caption and column k shows SubItems k - 1. With five columns four sub items
    // are needed, so a row that was given one gets three empty ones.
    while (row.SubItems.size() + 1 < qsizetype(FFrame->FColumns.size()))
        row.SubItems.append(QString());
    if (ARole == Qt::DecorationRole)
        return column == 0 && row.StateIndex >= 0 ? QVariant(FFrame->StateIcon(row.StateIndex)) : QVariant();
    return column == 0 ? row.Caption : row.SubItems.value(column - 1);
}

QVariant TRemoteItemsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= int(FFrame->FColumns.size()))
        return QVariant();
    if (ARole == Qt::DisplayRole)
        return FFrame->FColumns.at(std::size_t(ASection)).Caption;
    if (ARole == Qt::TextAlignmentRole)
        return QVariant::fromValue(FFrame->FColumns.at(std::size_t(ASection)).Alignment | Qt::AlignVCenter);
    return QVariant();
}

void TRemoteItemsModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------- directory frame

TRemoteFileStorageDirectoryFrame::TRemoteFileStorageDirectoryFrame(QWidget *AParent) : QFrame(AParent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListView = new QTableView(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    FModel = new TRemoteItemsModel(this);
    ListView->setModel(FModel);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setShowGrid(false);
    ListView->setWordWrap(false);
    ListView->setTextElideMode(Qt::ElideRight);
    ListView->setIconSize(QSize(20, 20));
    ListView->verticalHeader()->hide();
    ListView->verticalHeader()->setDefaultSectionSize(24);
    ListView->horizontalHeader()->setSectionsClickable(true);
    ListView->horizontalHeader()->setHighlightSections(false);
    // The columns are sized to fill the list, so no horizontal bar is offered. The vertical bar
    // stays on even for a short list, which keeps the width computed by UsableWidth independent of
    // the number of rows.
    ListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(ListView);
    ResizeTimer = new QTimer(this);
    ResizeTimer->setObjectName(QStringLiteral("ResizeTimer"));
    // Each resize restarts this timer, so the columns are scaled once, 400 ms after the last
    // resize of a run.
    ResizeTimer->setSingleShot(true);
    ResizeTimer->setInterval(400);
    ConnectCommand(ResizeTimer, &QTimer::timeout, this, &TRemoteFileStorageDirectoryFrame::ResizeTimerTimer);
    ConnectCommand(ListView->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   &TRemoteFileStorageDirectoryFrame::ListViewColumnClick);
    ConnectCommand(ListView, &QTableView::doubleClicked, this, &TRemoteFileStorageDirectoryFrame::ListViewDblClick);
    ConnectCommand(ListView, &QTableView::clicked, this, &TRemoteFileStorageDirectoryFrame::ListViewClick);
    // This has to follow setModel, because setting a model gives the view a new selection model
    // and a connection to the earlier one would stay silent.
    ConnectCommand(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TRemoteFileStorageDirectoryFrame::ListViewSelectItem);
    ListView->installEventFilter(this);
}

// Runs AWork, which may replace rows or columns, inside one model reset. The two flags are
// declared before the closing block and so outlive it: the reset ends and the widths are set while
// callbacks are still held back. The closing block also runs when AWork throws, so a begun reset
// is always ended.
template <class F>
void TRemoteFileStorageDirectoryFrame::Rebuild(F AWork)
{
    const QScopedValueRollback busy(Busy, true);
    const QScopedValueRollback quiet(Quiet, true);
    // A reset of the model puts the header's widths back to their defaults: they are kept.
    std::vector<int> widths;
    for (int k = 0; k < int(FColumns.size()); ++k)
        widths.push_back(ListView->columnWidth(k));
    FModel->BeginReset();
    TFinally end([this, widths] {
        FModel->EndReset();
        // Saved widths only fit the same number of columns. On the first fill there are 0 saved
        // widths against, say, 5 new columns, and the fractions decide instead.
        if (widths.size() == FColumns.size())
            for (int k = 0; k < int(widths.size()); ++k)
                ListView->setColumnWidth(k, widths.at(std::size_t(k)));
        else
            SetColumnWidths(FFractions);
    });
    AWork();
}

void TRemoteFileStorageDirectoryFrame::NotifySelectionChange()
{
    if (OnSelectionChange && !Quiet)
        OnSelectionChange(this);
}

// Directories pass even with the filter on, since otherwise the user could not navigate into them.
// With the filter on, an item that is neither a directory nor a TRemoteFile is hidden.
bool TRemoteFileStorageDirectoryFrame::IsItemShown(TRemoteItem *AItem)
{
    if (!ShowOnlyRecognized || AItem->IsDirectory())
        return true;
    auto *file = dynamic_cast<TRemoteFile *>(AItem);
    return file && (file->Kind == rfkDatabase || file->Kind == rfkSettings);
}

int TRemoteFileStorageDirectoryFrame::GetSelectedCount()
{
    return int(ListView->selectionModel()->selectedRows().size());
}

TRemoteItem *TRemoteFileStorageDirectoryFrame::GetFirstSelectedItem()
{
    return GetSelectedItem(0);
}

// AIndex counts selected rows from the top of the list as it is sorted now. With rows 2 and 5
// selected, index 0 gives the item in row 2, index 1 the one in row 5 and index 2 gives null.
// Sorting can therefore change which item an index means.
TRemoteItem *TRemoteFileStorageDirectoryFrame::GetSelectedItem(int AIndex)
{
    const QScopedValueRollback busy(Busy, true);
    int seen = 0;
    for (int row = 0; row < int(Items.size()); ++row)
        if (IsRowSelected(row)) {
            if (seen == AIndex)
                return Items.at(std::size_t(row));
            ++seen;
        }
    return nullptr;
}

TRemoteItem *TRemoteFileStorageDirectoryFrame::GetShownItem(int AIndex)
{
    return AIndex >= 0 && AIndex < int(Items.size()) ? Items.at(std::size_t(AIndex)) : nullptr;
}

// Turns fractions into whole pixels without losing any to rounding: the last column takes what is
// left of the rounded total. For 501 pixels and 0.30, 0.25, 0.15, 0.15, 0.15 the first four get
// 150, 125, 75 and 75, together 425, and the last gets 501 - 425 = 76 rather than 75.
std::vector<int> TRemoteFileStorageDirectoryFrame::ColumnWidthsFor(int AUsable, int AColumns,
                                                                   const std::vector<double> &AFractions)
{
    std::vector<int> widths;
    if (AColumns <= 0)
        return widths;
    // Fractions that do not match the columns in number, or that contain a zero, are not used and
    // all columns get the same width. The division drops the remainder: 500 pixels over 3 columns
    // give 166 each and leave 2 unused.
    const bool equal = int(AFractions.size()) != AColumns
                       || std::any_of(AFractions.begin(), AFractions.end(), [](double f) { return f == 0; });
    if (equal) {
        widths.assign(std::size_t(AColumns), AUsable / AColumns);
        return widths;
    }
    double sum = 0;
    int given = 0;
    for (int k = 0; k < AColumns; ++k) {
        sum += AFractions.at(std::size_t(k));
        if (k + 1 < AColumns) {
            widths.push_back(int(AUsable * AFractions.at(std::size_t(k)) + 0.5));
            given += widths.back();
        } else {
            widths.push_back(int(AUsable * sum + 0.5) - given);
        }
    }
    return widths;
}

int TRemoteFileStorageDirectoryFrame::UsableWidth()
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView);
    const int edge = ListView->frameWidth();
    // The list fills the frame; the frame's width is right also before the list's own
    // geometry follows it.
    return width() - scrollBar - 3 * edge;
}

void TRemoteFileStorageDirectoryFrame::SetColumnWidths(const std::vector<double> &AFractions)
{
    // Kept even when there are no columns yet, because Rebuild, resizeEvent and showEvent lay the
    // columns out from this value later.
    FFractions = AFractions;
    if (FColumns.empty())
        return;
    // A pending scaling would otherwise fire after this and stretch the widths just set by an old
    // ratio.
    CancelRelayout();
    const std::vector<int> widths = ColumnWidthsFor(UsableWidth(), int(FColumns.size()), AFractions);
    for (std::size_t k = 0; k < widths.size(); ++k)
        ListView->setColumnWidth(int(k), widths.at(k));
}

// Scales the present widths rather than going back to the fractions, so columns the user dragged
// keep their proportions. When the frame grows from 400 to 600 pixels, a column of 100 becomes
// 150. The check above the loop also keeps the division from meeting a zero.
void TRemoteFileStorageDirectoryFrame::ScaleColumnsToWidth()
{
    if (ResizeStartWidth <= 0)
        return;
    for (int k = 0; k < int(FColumns.size()); ++k)
        ListView->setColumnWidth(k, int(double(ListView->columnWidth(k)) * width() / ResizeStartWidth + 0.5));
}

// Clearing Resizing matters as much as stopping the timer: the next resize then records a new
// starting width instead of measuring from an old one.
void TRemoteFileStorageDirectoryFrame::CancelRelayout()
{
    ResizeTimer->stop();
    Resizing = false;
}

int TRemoteFileStorageDirectoryFrame::GetShownCount()
{
    return int(Items.size());
}

// Sorts Items in place and puts selection and current row back by item. Does nothing until a
// column has been chosen, so items stay in the order in which they were added. Quiet hides the
// reselection from OnSelectionChange, as the same items remain selected.
void TRemoteFileStorageDirectoryFrame::SortItems()
{
    if (SortColumn < 0 || Items.empty())
        return;
    // The selection travels with the items, not with the row numbers.
    std::vector<TRemoteItem *> selected;
    for (int row = 0; row < int(Items.size()); ++row)
        if (IsRowSelected(row))
            selected.push_back(Items.at(std::size_t(row)));
    TRemoteItem *current = GetShownItem(ListView->currentIndex().row());
    {
        const QScopedValueRollback busy(Busy, true);
        const QScopedValueRollback quiet(Quiet, true);
        QuickSort(0, int(Items.size()) - 1);
        // This signal says only that cell contents changed. The selection model keeps its row
        // numbers, which now point at other items, so the selection has to be built anew below.
        emit FModel->dataChanged(FModel->index(0, 0), FModel->index(int(Items.size()) - 1, int(FColumns.size()) - 1));
        QItemSelection selection;
        for (TRemoteItem *item : selected) {
            const int row = IndexOfShown(item);
            selection.select(FModel->index(row, 0), FModel->index(row, std::max(0, int(FColumns.size()) - 1)));
        }
        ListView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current row without touching the selection that was just restored.
        if (current)
            ListView->selectionModel()->setCurrentIndex(FModel->index(IndexOfShown(current), 0),
                                                        QItemSelectionModel::NoUpdate);
    }
}

// Sorts Items between both positions, ends included, around the item in the middle. Items 3, 1, 2
// have pivot 1: the first and second are swapped to 1, 3, 2, then the call for the last two gives
// 1, 2, 3. Equal items may be swapped as well, so their former order is not kept. The range must
// not be empty, which SortItems ensures.
void TRemoteFileStorageDirectoryFrame::QuickSort(int ALo, int AHi)
{
    const int middle = (ALo + AHi) / 2;
    TRemoteItem *pivot = Items.at(std::size_t(middle));
    int i = ALo;
    int j = AHi;
    while (j >= i) {
        // Both scans stop at the middle position without comparing, so the pivot is not compared
        // with itself while it stands there.
        while (i != middle && CompareItems(Items.at(std::size_t(i)), pivot) < 0)
            ++i;
        while (j != middle && CompareItems(Items.at(std::size_t(j)), pivot) > 0)
            --j;
        if (j >= i) {
            std::swap(Items.at(std::size_t(i)), Items.at(std::size_t(j)));
            ++i;
            --j;
        }
    }
    if (ALo < j)
        QuickSort(ALo, j);
    if (i < AHi)
        QuickSort(i, AHi);
}

// Clearing the selection leaves Qt's current index in place. It is reset too, so that a later
// range selection by keyboard does not start from a row that no longer counts.
void TRemoteFileStorageDirectoryFrame::ClearSelection()
{
    ListView->selectionModel()->clearSelection();
    ListView->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int TRemoteFileStorageDirectoryFrame::GetSelectedFileCount()
{
    int count = 0;
    for (int row = 0; row < int(Items.size()); ++row)
        if (IsRowSelected(row) && Items.at(std::size_t(row))->IsFile())
            ++count;
    return count;
}

int TRemoteFileStorageDirectoryFrame::GetSelectedDirectoryCount()
{
    int count = 0;
    for (int row = 0; row < int(Items.size()); ++row)
        if (IsRowSelected(row) && Items.at(std::size_t(row))->IsDirectory())
            ++count;
    return count;
}

// Compares addresses only and reads nothing from the items. Gives -1 when the item is not shown,
// for instance because the filter hides it.
int TRemoteFileStorageDirectoryFrame::IndexOfShown(TRemoteItem *AItem)
{
    const auto it = std::find(Items.begin(), Items.end(), AItem);
    return it == Items.end() ? -1 : int(it - Items.begin());
}

// Empties the rows and sets the columns up again, but leaves Directory as it is: a later
// ShowDirectory would list that folder once more.
void TRemoteFileStorageDirectoryFrame::ClearList()
{
    Rebuild([this] {
        Items.clear();
        SetupColumns();
    });
    ApplyColumns();
}

// Takes the rows anew from Directory through the filter; a null Directory gives an empty list. The
// columns are made the first time through. The model reset drops the selection without a callback,
// as Quiet is up, so the owner is told once at the end.
void TRemoteFileStorageDirectoryFrame::ShowDirectory()
{
    if (FColumns.empty()) {
        Rebuild([this] { SetupColumns(); });
        ApplyColumns();
    }
    Rebuild([this] {
        Items.clear();
        if (Directory)
            for (std::uint32_t i = 0; i < Directory->Count(); ++i) {
                TRemoteItem *item = Directory->GetItem(i);
                if (IsItemShown(item))
                    Items.push_back(item);
            }
    });
    SortItems();
    NotifySelectionChange();
}

bool TRemoteFileStorageDirectoryFrame::RemoveShown(TRemoteItem *AItem)
{
    return RemoveShownAt(IndexOfShown(AItem));
}

// Takes away the row only; the item itself is not deleted here. An index outside the list,
// including the -1 that IndexOfShown gives for an unknown item, is refused with false.
bool TRemoteFileStorageDirectoryFrame::RemoveShownAt(int AIndex)
{
    if (AIndex < 0 || AIndex >= int(Items.size()))
        return false;
    const QScopedValueRollback busy(Busy, true);
    FModel->BeginRemove(AIndex);
    Items.erase(Items.begin() + AIndex);
    FModel->EndRemove();
    return true;
}

// Adds one item without rebuilding the list. The filter is not asked, so the item appears even if
// the next ShowDirectory would hide it. Callbacks are held back during the single steps and one
// notification follows at the end.
void TRemoteFileStorageDirectoryFrame::AddShown(TRemoteItem *AItem, bool ASelect)
{
    {
        const QScopedValueRollback busy(Busy, true);
        const QScopedValueRollback quiet(Quiet, true);
        FModel->BeginInsert(int(Items.size()));
        Items.push_back(AItem);
        FModel->EndInsert();
    }
    SortItems();
    // Looked up again because sorting may have moved the item away from the last row.
    const int row = IndexOfShown(AItem);
    if (ASelect && row >= 0) {
        const QScopedValueRollback quiet(Quiet, true);
        ClearSelection();
        SetRowSelected(row, true);
        ListView->scrollTo(FModel->index(row, 0));
    }
    NotifySelectionChange();
}

bool TRemoteFileStorageDirectoryFrame::IsRowSelected(int AIndex)
{
    return ListView->selectionModel()->isRowSelected(AIndex, QModelIndex());
}

void TRemoteFileStorageDirectoryFrame::SetRowSelected(int AIndex, bool ASelected)
{
    if (AIndex < 0 || AIndex >= int(Items.size()))
        return;
    // The range spans all columns because isRowSelected accepts a row only when every cell in it
    // is selected. The lower bound of 0 keeps the column number from turning negative when there
    // are no columns.
    const QItemSelection row(FModel->index(AIndex, 0), FModel->index(AIndex, std::max(0, int(FColumns.size()) - 1)));
    ListView->selectionModel()->select(row, ASelected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    if (ASelected)
        ListView->selectionModel()->setCurrentIndex(FModel->index(AIndex, 0), QItemSelectionModel::NoUpdate);
}

void TRemoteFileStorageDirectoryFrame::ClearSelectionQuiet()
{
    const QScopedValueRollback quiet(Quiet, true);
    ClearSelection();
}

// Makes no selection callback. A caller whose buttons depend on the selection refreshes them
// itself, as ShowNewCurrent does with UpdateActionStates.
bool TRemoteFileStorageDirectoryFrame::SelectShownItem(TRemoteItem *AItem, bool AMakeVisible, bool AClearOthers)
{
    const int row = IndexOfShown(AItem);
    if (row >= 0) {
        const QScopedValueRollback quiet(Quiet, true);
        if (AClearOthers)
            ClearSelection();
        SetRowSelected(row, true);
        if (AMakeVisible)
            ListView->scrollTo(FModel->index(row, 0));
    }
    return true;
}

void TRemoteFileStorageDirectoryFrame::FocusList()
{
    ListView->setFocus();
}

// These are plain flags, not a counter: with two nested pairs the first EndBusy already clears
// both. The scoped rollbacks used elsewhere in the frame put the earlier value back and can
// therefore run inside such a pair.
void TRemoteFileStorageDirectoryFrame::BeginBusy()
{
    Busy = true;
    Quiet = true;
}

void TRemoteFileStorageDirectoryFrame::EndBusy()
{
    Busy = false;
    Quiet = false;
}

bool TRemoteFileStorageDirectoryFrame::IsBusy()
{
    return Busy || Quiet;
}

void TRemoteFileStorageDirectoryFrame::ListViewClick()
{
    NotifySelectionChange();
}

void TRemoteFileStorageDirectoryFrame::ListViewColumnClick(int AColumn)
{
    if (AColumn == SortColumn) {
        SortAscending = !SortAscending;
    } else {
        SortColumn = AColumn;
        SortAscending = true;
    }
    SortItems();
    // SortItems announces the change while Busy still makes the model answer with nothing, so a
    // repaint is asked for once the flag is down again.
    ListView->viewport()->update();
}

void TRemoteFileStorageDirectoryFrame::ListViewDblClick()
{
    if (OnItemDblClick)
        OnItemDblClick(this);
}

void TRemoteFileStorageDirectoryFrame::ListViewSelectItem()
{
    NotifySelectionChange();
}

void TRemoteFileStorageDirectoryFrame::ResizeTimerTimer()
{
    ResizeTimer->stop();
    Resizing = false;
    ScaleColumnsToWidth();
}

void TRemoteFileStorageDirectoryFrame::AddColumn(const QString &ACaption, Qt::Alignment AAlignment)
{
    FColumns.push_back(TColumn{ACaption, AAlignment});
}

void TRemoteFileStorageDirectoryFrame::RemoveColumns()
{
    // The model is not told that its column count changed, so this belongs inside a Rebuild, as
    // ClearList and ShowDirectory arrange by calling SetupColumns there.
    FColumns.clear();
}

void TRemoteFileStorageDirectoryFrame::ApplyColumns()
{
    ListView->horizontalHeader()->setStretchLastSection(false);
    ListView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TRemoteFileStorageDirectoryFrame::resizeEvent(QResizeEvent *AEvent)
{
    QFrame::resizeEvent(AEvent);
    // A run of resizes ends in one relayout, by the ratio of the final width to the first.
    const int previous = FLastWidth;
    FLastWidth = width();
    // While hidden there is nothing on screen to keep steady, so the fractions are applied at once
    // and no timer is started.
    if (!isVisible()) {
        SetColumnWidths(FFractions);
        return;
    }
    if (previous < 0 || previous == width())
        return;
    // Only the first resize of a run sets the starting width. Going from 500 through 520 to 560
    // keeps 500, and the timer then scales by 560 / 500, which turns a column of 100 into 112.
    if (!Resizing) {
        ResizeStartWidth = previous;
        Resizing = true;
    }
    ResizeTimer->start();
}

void TRemoteFileStorageDirectoryFrame::showEvent(QShowEvent *AEvent)
{
    QFrame::showEvent(AEvent);
    // Each show event lays the columns out by the fractions again, so widths the user dragged do
    // not survive hiding the frame.
    SetColumnWidths(FFractions);
    FLastWidth = width();
}

bool TRemoteFileStorageDirectoryFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == ListView && AEvent->type() == QEvent::KeyPress && OnListKeyDown) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        int code = key->key();
        // The handler gets a copy of the key code and sets it to 0 when it has dealt with the key.
        // The press then ends here; otherwise the table handles it as usual.
        OnListKeyDown(this, code, key->modifiers());
        if (code == 0)
            return true;
    }
    return QFrame::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------- base window

namespace {

void DrawArrow(QPainter &APainter, bool AUp, const QColor &AColor)
{
    // A thick arrow in the lower right quarter of a 32 x 32 picture.
    QPainterPath arrow;
    if (AUp) {
        arrow.moveTo(24, 14);
        arrow.lineTo(31, 22);
        arrow.lineTo(27, 22);
        arrow.lineTo(27, 31);
        arrow.lineTo(21, 31);
        arrow.lineTo(21, 22);
        arrow.lineTo(17, 22);
    } else {
        arrow.moveTo(24, 31);
        arrow.lineTo(31, 23);
        arrow.lineTo(27, 23);
        arrow.lineTo(27, 14);
        arrow.lineTo(21, 14);
        arrow.lineTo(21, 23);
        arrow.lineTo(17, 23);
    }
    arrow.closeSubpath();
    APainter.setPen(QPen(AColor.darker(150), 1));
    APainter.setBrush(AColor);
    APainter.drawPath(arrow);
}

void DrawCylinder(QPainter &APainter)
{
    APainter.setPen(QColor(20, 60, 130));
    APainter.setBrush(QColor(70, 130, 210));
    APainter.drawRect(QRectF(3, 7, 18, 17));
    APainter.drawEllipse(QRectF(3, 20, 18, 7));
    // The lighter top is drawn last so that it covers the upper edge of the body; the bottom
    // ellipse above rounds off the lower edge in the body's colour.
    APainter.setBrush(QColor(130, 180, 240));
    APainter.drawEllipse(QRectF(3, 3.5, 18, 7));
}

void DrawSheet(QPainter &APainter)
{
    APainter.setPen(QColor(120, 80, 10));
    APainter.setBrush(QColor(250, 220, 120));
    APainter.drawRect(QRectF(4, 2, 16, 24));
    for (int y = 8; y <= 20; y += 4)
        APainter.drawLine(QPointF(7, y), QPointF(17, y));
}

} // namespace

// Draws the picture that belongs to an action's object name. An unknown name gives a null icon,
// which NewAction takes as the sign to use the style's standard one.
QIcon TRemoteFileStorageBaseWnd::ActionIcon(const QString &AName)
{
    // Drawn here: the program has no picture files for the store windows.
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined contents, so it is made transparent before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(40, 160, 60);
    const QColor blue(40, 110, 210);
    if (AName == QLatin1String("AConnect")) {
        p.setPen(QPen(QColor(20, 110, 40), 1));
        p.setBrush(green);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QPainterPath play;
        play.moveTo(12, 9);
        play.lineTo(23, 16);
        play.lineTo(12, 23);
        play.closeSubpath();
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPath(play);
    } else if (AName == QLatin1String("ADisconnect")) {
        p.setPen(QPen(QColor(140, 30, 30), 1));
        p.setBrush(QColor(200, 50, 50));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(11, 11, 10, 10));
    } else if (AName == QLatin1String("AStoreDatabase")) {
        DrawCylinder(p);
        DrawArrow(p, true, green);
    } else if (AName == QLatin1String("AStoreSettings")) {
        DrawSheet(p);
        DrawArrow(p, true, green);
    } else if (AName == QLatin1String("ARestore")) {
        DrawCylinder(p);
        DrawArrow(p, false, blue);
    } else if (AName == QLatin1String("ASettings")) {
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.setBrush(QColor(150, 150, 150));
        // Eight teeth, each the same rectangle turned by a further 45 degrees about the centre.
        // The disc is painted after them and covers their inner ends.
        for (int tooth = 0; tooth < 8; ++tooth) {
            p.save();
            p.translate(16, 16);
            p.rotate(tooth * 45);
            p.drawRect(QRectF(-3, -14, 6, 6));
            p.restore();
        }
        p.drawEllipse(QRectF(5, 5, 22, 22));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(12, 12, 8, 8));
    } else if (AName == QLatin1String("ASwitchStarred")) {
        QPainterPath star;
        // Ten corners 36 degrees apart alternate between radius 14 and 6, which makes five points.
        // The start angle of -90 degrees puts the first corner at the top, at (16, 3), because y
        // grows downwards.
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 ? 6.0 : 14.0;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(16 + radius * std::cos(angle), 17 + radius * std::sin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        p.setPen(QColor(160, 110, 0));
        p.setBrush(QColor(255, 200, 0));
        p.drawPath(star);
    } else {
        return QIcon();
    }
    return QIcon(pixmap);
}

TRemoteFileStorageBaseWnd::TRemoteFileStorageBaseWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    AConnect = NewAction("AConnect", QStyle::SP_DialogYesButton);
    ADisconnect = NewAction("ADisconnect", QStyle::SP_DialogNoButton);
    ADelete = NewAction("ADelete", QStyle::SP_TrashIcon);
    ASave = NewAction("ASave", QStyle::SP_DialogSaveButton);
    ARestore = NewAction("ARestore", QStyle::SP_BrowserReload);
    AStoreSettings = NewAction("AStoreSettings", QStyle::SP_FileDialogDetailedView);
    AStoreDatabase = NewAction("AStoreDatabase", QStyle::SP_DriveHDIcon);
    ARefresh = NewAction("ARefresh", QStyle::SP_BrowserReload);
    ASettings = NewAction("ASettings", QStyle::SP_FileDialogInfoView);
    ACreateDirectory = NewAction("ACreateDirectory", QStyle::SP_FileDialogNewFolder);
    // The lambdas call virtual methods when the action fires, so a derived window's override runs
    // although the connection is made in the base constructor. Connecting and editing the settings
    // need no session and skip the SessionEnded check.
    ConnectCommand(AConnect, &QAction::triggered, this, [this] { Connect(); });
    // Asks quietly: if the session is already gone, the user has what was asked for, and only the
    // buttons need to follow.
    ConnectCommand(ADisconnect, &QAction::triggered, this, [this] { if (!SessionEnded(false)) Disconnect(); });
    ConnectCommand(ADelete, &QAction::triggered, this, [this] { if (!SessionEnded()) DeleteSelected(); });
    ConnectCommand(ASave, &QAction::triggered, this, [this] { if (!SessionEnded()) RetrieveAndSave(); });
    ConnectCommand(ARestore, &QAction::triggered, this, [this] { if (!SessionEnded()) RetrieveAndRestore(); });
    ConnectCommand(AStoreSettings, &QAction::triggered, this, [this] { if (!SessionEnded()) StoreSettings(); });
    ConnectCommand(AStoreDatabase, &QAction::triggered, this, [this] { if (!SessionEnded()) StoreDatabase(); });
    ConnectCommand(ARefresh, &QAction::triggered, this, [this] { if (!SessionEnded()) RefreshList(); });
    ConnectCommand(ASettings, &QAction::triggered, this, [this] { EditSettings(); });
    ConnectCommand(ACreateDirectory, &QAction::triggered, this, [this] { if (!SessionEnded()) CreateDirectory(); });
}

// The object name does double duty: ActionIcon picks the drawing by it and TranslateAction looks
// the text up by it. Renaming an action therefore changes both.
QAction *TRemoteFileStorageBaseWnd::NewAction(const char *AName, QStyle::StandardPixmap AIcon)
{
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(AName));
    const QIcon drawn = ActionIcon(action->objectName());
    action->setIcon(drawn.isNull() ? style()->standardIcon(AIcon) : drawn);
    addAction(action);
    return action;
}

QToolButton *TRemoteFileStorageBaseWnd::NewSpeedButton(QWidget *AParent, const char *AName, QAction *AAction)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setDefaultAction(AAction);
    button->setFixedSize(48, 48);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::TabFocus);
    button->setVisible(AAction->isVisible());
    // A tool button does not hide itself along with its default action, so visibility is copied at
    // each change. The button is the connection's context, which ends the connection when the
    // button is destroyed.
    connect(AAction, &QAction::changed, button, [button, AAction] { button->setVisible(AAction->isVisible()); });
    return button;
}

void TRemoteFileStorageBaseWnd::TranslateAction(QAction *AAction, const QByteArray &ASection)
{
    const QString text = GTL_LngStrW(ASection, AAction->objectName().toUtf8());
    AAction->setText(TranslateCaptions ? text : QString());
    AAction->setToolTip(TranslateHints ? text : QString());
    AAction->setIconText(TranslateCaptions ? text : QString());
}

void TRemoteFileStorageBaseWnd::OnShellLoaded()
{
    TBaseForm::OnShellLoaded();
    for (QAction *action : {AConnect, ADisconnect, ADelete, ASave, ARestore, AStoreSettings, AStoreDatabase, ARefresh,
                            ASettings, ACreateDirectory})
        TranslateAction(action, "REMOTEFILESTORAGEBASEWND");
}

void TRemoteFileStorageBaseWnd::RetrieveAndRestore()
{
    Retrieve(false);
}

void TRemoteFileStorageBaseWnd::RetrieveAndSave()
{
    Retrieve(true);
}

bool TRemoteFileStorageBaseWnd::IsConnected()
{
    return Client && Client->IsConnected();
}

// Catches a session that ended without the window noticing and returns true when the requested
// action must not go on. The buttons and the list are corrected before the message appears. That
// hides the disconnect action, so the loss is reported once and not at each later call.
bool TRemoteFileStorageBaseWnd::SessionEnded(bool ATell)
{
    // The disconnect action is shown exactly while the window shows an open session.
    if (!ADisconnect->isVisible() || IsConnected())
        return false;
    UpdateActionStates();
    if (ATell)
        ErrorMsg(GTL_LngStr("REMOTEFILESTORAGEBASEWND", "ErrorSessionEnded"));
    return true;
}

void TRemoteFileStorageBaseWnd::UpdateActionStates()
{
    const bool connected = IsConnected();
    // Done before the selection is counted, so that rows of an ended session neither stay visible
    // nor count as selected. The frame may still be missing here, hence its check.
    if (!connected && DirectoryFrame && DirectoryFrame->GetShownCount() > 0)
        DirectoryFrame->ClearList();
    const int selected = GetSelectedCount();
    AConnect->setVisible(!connected);
    ADisconnect->setVisible(connected);
    ADelete->setEnabled(connected && selected > 0);
    // Saving and restoring work on a single file. Two selected files or one selected directory
    // leave only deletion enabled among the three.
    const bool oneFile = connected && selected == 1 && GetSelectedDirectoryCount() == 0;
    ASave->setEnabled(oneFile);
    ARestore->setEnabled(oneFile);
    for (QAction *action : {AStoreSettings, AStoreDatabase, ARefresh, ACreateDirectory})
        action->setEnabled(connected);
}

int TRemoteFileStorageBaseWnd::GetSelectedCount()
{
    return DirectoryFrame ? DirectoryFrame->GetSelectedCount() : 0;
}

int TRemoteFileStorageBaseWnd::GetSelectedFileCount()
{
    return DirectoryFrame ? DirectoryFrame->GetSelectedFileCount() : 0;
}

int TRemoteFileStorageBaseWnd::GetSelectedDirectoryCount()
{
    return DirectoryFrame ? DirectoryFrame->GetSelectedDirectoryCount() : 0;
}

TRemoteItem *TRemoteFileStorageBaseWnd::GetFirstSelectedItem()
{
    return DirectoryFrame ? DirectoryFrame->GetFirstSelectedItem() : nullptr;
}

TRemoteItem *TRemoteFileStorageBaseWnd::GetSelectedItem(int AIndex)
{
    return DirectoryFrame ? DirectoryFrame->GetSelectedItem(AIndex) : nullptr;
}

void TRemoteFileStorageBaseWnd::DoNotify()
{
    if (OnNotify)
        OnNotify(this);
}

// The product name becomes part of a file name, so characters that are not allowed there are
// replaced first. Without a file the date part is formatted from 0.
QString TRemoteFileStorageBaseWnd::RetrievedFileName(TRemoteFile *AFile, bool ASettingsFile)
{
    return ReplaceInvalidFileNameChars(MyApp()->ProductName())
           + (ASettingsFile ? QStringLiteral(" - ustawienia - ") : QStringLiteral(" - baza danych - "))
           + Dataexchange::FormatDateTime(QStringLiteral("yyyymmdd hhnn"), AFile ? AFile->ArchiveDate : 0)
           + (ASettingsFile ? QStringLiteral(".ini") : QStringLiteral(".bck"));
}

// Asks for a path and writes the stream there. False means that the user cancelled the dialog; a
// failed write throws instead. QSaveFile replaces its target only when committed, so an exception
// in the loop leaves an earlier file of that name as it was.
bool TRemoteFileStorageBaseWnd::SaveRetrievedToFile(TRemoteFile *AFile, QIODevice *AStream, bool ASettingsFile)
{
    const QString filter = ASettingsFile ? QStringLiteral("Pliki konfiguracyjne (*.ini);;Wszystkie pliki (*)")
                                         : QStringLiteral("Kopie zapasowe (*.bck);;Wszystkie pliki (*)");
    const QString path =
        FileDialogs::GetSaveFileName(this, QString(), RetrievedFileName(AFile, ASettingsFile), filter, nullptr,
                                     ASettingsFile ? QStringLiteral("ini") : QStringLiteral("bck"), true);
    if (path.isEmpty())
        return false;
    // A copy of the company's data: for the user only, and told in the user's words when the
    // system refuses it.
    QSaveFile file(path);
    CreateUserDataFile(file);
    // The stream may stand at its end after having been filled, so reading starts explicitly from
    // the beginning.
    AStream->seek(0);
    QByteArray buffer;
    while (!AStream->atEnd()) {
        // Reads at most 1 MiB at a time, so memory use does not grow with the archive: 2.5 MiB are
        // copied in three rounds.
        buffer = AStream->read(1048576);
        if (buffer.isEmpty())
            break;
        // Cleared first so that a value found after a failed write comes from that write, and
        // copied at once below because later calls may change it.
        errno = 0;
        if (file.write(buffer) != buffer.size()) {
            const int error = errno;
            throw Exception(FileWriteErrorText(path, error, file.errorString()));
        }
    }
    CommitUserDataFile(file, QByteArray());
    return true;
}

// An unknown or empty total gives 0 instead of a division by zero. One byte of three gives 33. The
// result is not capped, so a done count above the total gives more than 100.
int TRemoteFileStorageBaseWnd::TransferPercent(std::int64_t ADone, std::int64_t ATotal)
{
    if (ATotal <= 0)
        return 0;
    return int(RoundToDecimals(double(ADone) * 100.0 / double(ATotal), 0));
}

void TRemoteFileStorageBaseWnd::ProgressPrepare(TProgressWnd *AProgress)
{
    AProgress->Reset();
    AProgress->SetMessage("0%");
    // Not a child: this window is disabled while the progress window must stay usable.
}

void TRemoteFileStorageBaseWnd::ProgressShow(TProgressWnd *AProgress, const QString &ACaption)
{
    ProgressPrepare(AProgress);
    AProgress->setWindowTitle(ACaption);
    AProgress->show();
    // ProgressStep processes events during the transfer. Disabling the window keeps the user from
    // starting another action in the middle of it, and ProgressClose must follow to enable it
    // again.
    setEnabled(false);
    QApplication::processEvents();
}

// Called repeatedly during a transfer. The first processEvents lets a click on the progress window
// through, which is how FAborted can turn true while the transfer occupies this thread. If the
// user declines the question, the flag is lowered, so the transfer goes on and another click asks
// again.
void TRemoteFileStorageBaseWnd::ProgressStep(TProgressWnd *AProgress, bool &AAbort, std::int64_t ADone,
                                             std::int64_t ATotal, const QByteArray &AQuestion, bool *AConfirmed)
{
    QApplication::processEvents();
    const int percent = TransferPercent(ADone, ATotal);
    AProgress->SetMessage(QByteArray::number(percent) + '%');
    AProgress->SetPosition(percent);
    // After a confirmed cancellation further steps only move the bar; without this the user could
    // be asked again while the transfer winds down.
    if (AConfirmed && *AConfirmed)
        return;
    if (AProgress->FAborted) {
        if (ConfirmMsg(AQuestion)) {
            AAbort = true;
            if (AConfirmed)
                *AConfirmed = true;
        } else {
            AProgress->FAborted = false;
        }
    }
    QApplication::processEvents();
}

void TRemoteFileStorageBaseWnd::ProgressClose(TProgressWnd *AProgress)
{
    // The window is enabled before the progress window disappears, so that it can take the
    // activation back. In the other order Windows may hand it to a different program. A null
    // progress window is accepted.
    setEnabled(true);
    if (AProgress) {
        AProgress->hide();
    }
    QApplication::processEvents();
}

// The callbacks belong to one transfer and must not fire in a later one. Client is used without a
// check here, so callers have to make sure that it is set.
void TRemoteFileStorageBaseWnd::ClearTransferEvents()
{
    Client->OnStoreBegin = nullptr;
    Client->OnStoreProgress = nullptr;
    Client->OnStoreEnd = nullptr;
    Client->OnRetrieveBegin = nullptr;
    Client->OnRetrieveProgress = nullptr;
    Client->OnRetrieveEnd = nullptr;
    Client->OnGetDatabase = nullptr;
    Client->OnGetSettings = nullptr;
    Client->OnDatabaseRetrieved = nullptr;
    Client->OnSettingsRetrieved = nullptr;
}

// Stores the database or the settings and shows the new file as a selected row. The transfer's
// callbacks come from TransferHooks, the content from the window's own OnGetSettings or
// OnGetDatabase. Without a client nothing happens.
void TRemoteFileStorageBaseWnd::StoreArchive(bool ASettingsFile, bool AFocusList,
                                             const std::function<void(TRemoteFile *ACreated)> &AOnCreated)
{
    if (!Client)
        return;
    // Armed before the first callback is set, so cleanup also follows an exception. The events are
    // cleared first because closing the progress window may process events, and the action states
    // come after it.
    TFinally end([this, AFocusList] {
        ClearTransferEvents();
        CloseProgress();
        UpdateActionStates();
        if (AFocusList)
            DirectoryFrame->FocusList();
    });
    TWaitCursor wait;
    const TTransferHooks hooks = TransferHooks(true);
    // Each callback holds its own copy of the hook, so it does not depend on the local hooks
    // object.
    Client->OnStoreBegin = [begin = hooks.Begin](TRemoteFileStorageClient *) { begin(); };
    Client->OnStoreProgress = [progress = hooks.Progress](TRemoteFileStorageClient *, bool &AAbort, std::int64_t ADone,
                                                          std::int64_t ATotal) { progress(AAbort, ADone, ATotal); };
    Client->OnStoreEnd = [finish = hooks.End](TRemoteFileStorageClient *) { finish(); };
    TRemoteFile *created = nullptr;
    bool stored = false;
    if (ASettingsFile) {
        Client->OnGetSettings = OnGetSettings;
        stored = Client->StoreSettings(&created);
    } else {
        Client->OnGetDatabase = OnGetDatabase;
        stored = Client->StoreDatabase(&created);
    }
    if (!stored || !created)
        return;
    // Runs before the row is added, so whatever it changes in the new item already shows and
    // already counts in the sorting.
    if (AOnCreated)
        AOnCreated(created);
    DirectoryFrame->AddShown(created, true);
}

// Works on the first selected item. A directory or an empty selection ends quietly, then
// ACanRetrieve, if given, may veto, and a file of another kind is refused with a message. These
// checks come before the cleanup is armed, so leaving there changes no button or callback.
void TRemoteFileStorageBaseWnd::RetrieveSelected(bool ASaveToFile, const QByteArray &ASection,
                                                 const std::function<bool()> &ACanRetrieve)
{
    if (!Client)
        return;
    auto *file = dynamic_cast<TRemoteFile *>(GetFirstSelectedItem());
    if (!file)
        return;
    if (ACanRetrieve && !ACanRetrieve())
        return;
    if (file->Kind != rfkDatabase && file->Kind != rfkSettings) {
        ErrorMsg(GTL_LngStr(ASection, "ErrorUnsupportedFileType"));
        return;
    }
    TFinally end([this] {
        ClearTransferEvents();
        CloseProgress();
        UpdateActionStates();
    });
    TWaitCursor wait;
    const TTransferHooks hooks = TransferHooks(false);
    Client->OnRetrieveBegin = [begin = hooks.Begin](TRemoteFileStorageClient *) { begin(); };
    Client->OnRetrieveProgress = [progress = hooks.Progress](TRemoteFileStorageClient *, bool &AAbort,
                                                             std::int64_t ADone,
                                                             std::int64_t ATotal) { progress(AAbort, ADone, ATotal); };
    Client->OnRetrieveEnd = [finish = hooks.End](TRemoteFileStorageClient *) { finish(); };
    // This is the sole difference between saving and restoring: the hooks write the received
    // stream to a file, while the window's own handlers take it over for a restore.
    if (ASaveToFile) {
        Client->OnDatabaseRetrieved = [save = hooks.SaveDatabase](TRemoteFileStorageClient *, TRemoteFile *AFile,
                                                                  QIODevice *AStream) { return save(AFile, AStream); };
        Client->OnSettingsRetrieved = [save = hooks.SaveSettings](TRemoteFileStorageClient *, TRemoteFile *AFile,
                                                                  QIODevice *AStream) { return save(AFile, AStream); };
    } else {
        Client->OnDatabaseRetrieved = OnDatabaseRetrieved;
        Client->OnSettingsRetrieved = OnSettingsRetrieved;
    }
    Client->Retrieve(file);
}

void TRemoteFileStorageBaseWnd::DisconnectClient()
{
    TFinally end([this] { UpdateActionStates(); });
    TWaitCursor wait;
    // When the client declines to disconnect, the rows stay. The action states are brought up to
    // date either way.
    if (Client->Disconnect()) {
        DirectoryFrame->Directory = Client->Current;
        DirectoryFrame->ShowDirectory();
    }
}

void TRemoteFileStorageBaseWnd::RefreshShown()
{
    // A refresh that fails partway may have changed the folder's items already: the rows
    // are taken again from the folder as it is, never left on items it let go.
    TFinally end([this] {
        DirectoryFrame->ShowDirectory();
        UpdateActionStates();
    });
    TWaitCursor wait;
    Client->Refresh();
}

// Loads the folder the client has just moved to and shows it. ASelectName names the folder that
// was left; if it is found in the new one, its row is selected and scrolled into view. The display
// is updated in the closing block, so after a failed refresh the frame no longer points at the
// former folder.
void TRemoteFileStorageBaseWnd::ShowNewCurrent(const QString &ASelectName)
{
    TFinally end([this, ASelectName] {
        DirectoryFrame->Directory = Client->Current;
        DirectoryFrame->ShowDirectory();
        if (!ASelectName.isEmpty() && Client->Current)
            if (TRemoteItem *left = Client->Current->FindByName(ASelectName)) {
                DirectoryFrame->SelectShownItem(left, true, true);
                LeftDirectorySelected();
            }
        UpdateActionStates();
    });
    // Drops items kept from an earlier visit, so that a refresh which throws early does not leave
    // them to be shown as current.
    if (Client->Current)
        Client->Current->Clear();
    Client->Refresh();
}

void TRemoteFileStorageBaseWnd::LeftDirectorySelected()
{
    DirectoryFrame->FocusList();
}

void TRemoteFileStorageBaseWnd::GoUp()
{
    if (!Client || !Client->Current || !Client->Current->Parent)
        return;
    TWaitCursor wait;
    // Copied before the move, because Current names another folder afterwards. Going up from B
    // inside A shows A with B selected.
    const QString left = Client->Current->Name;
    if (Client->ChangeDirectoryUp())
        ShowNewCurrent(left);
}

// At the root already, this does nothing. The empty name means that no row gets selected after the
// jump.
void TRemoteFileStorageBaseWnd::ReturnToRoot()
{
    if (!Client || Client->Current == Client->Root)
        return;
    TWaitCursor wait;
    if (Client->ChangeDirectory(Client->Root))
        ShowNewCurrent(QString());
}

// Setting AKey to 0 marks the key as used; the early returns leave it unchanged so that the table
// still gets it. A plain R therefore keeps its normal meaning in the list, while Ctrl+R refreshes.
// Backspace is used up even at the root, where GoUp has nothing to do.
void TRemoteFileStorageBaseWnd::HandleListKey(int &AKey, Qt::KeyboardModifiers AShift,
                                              const std::function<void()> &AOpen)
{
    const bool ctrl = AShift.testFlag(Qt::ControlModifier);
    switch (AKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        AOpen();
        break;
    case Qt::Key_Backspace:
        GoUp();
        break;
    case Qt::Key_Delete:
        DeleteSelected();
        break;
    case Qt::Key_R:
        if (!ctrl)
            return;
        RefreshList();
        break;
    case Qt::Key_Slash:
    case Qt::Key_Backslash:
        if (!ctrl)
            return;
        ReturnToRoot();
        break;
    default:
        return;
    }
    AKey = 0;
}

// Filters the items already loaded in Directory again; the client is not asked. An unchanged
// setting returns early and so keeps the selection.
void TRemoteFileStorageBaseWnd::ApplyShowOnlyRecognized(bool AChecked)
{
    if (AChecked == DirectoryFrame->ShowOnlyRecognized)
        return;
    TWaitCursor wait;
    DirectoryFrame->ShowOnlyRecognized = AChecked;
    DirectoryFrame->ShowDirectory();
}

QString TRemoteFileStorageBaseWnd::DirectoryPath(TRemoteItem *ACurrent)
{
    QStringList names;
    for (TRemoteItem *dir = ACurrent; dir; dir = dir->Parent)
        names.prepend(dir->Name);
    QString path;
    for (const QString &name : names)
        path += name + QLatin1Char('\\');
    return path;
}

// Unlike ShowAccounts, this needs a library that is not null, since Active is read from it.
void TRemoteFileStorageBaseWnd::ShowActiveAccount(TRemoteFileStorageAccessAccountsFrame *AFrame,
                                                  TAccessAccountsLib *ALib)
{
    AFrame->SetAccountsLib(ALib);
    AFrame->FillAccounts();
    AFrame->SelectAccount(ALib->Active);
}

// A selected account becomes the active one. With nothing selected an account that is already
// active will do; only when there is neither does the user get the error and the caller false.
bool TRemoteFileStorageBaseWnd::ActivateSelectedAccount(TRemoteFileStorageAccessAccountsFrame *AFrame,
                                                        TAccessAccountsLib *ALib, const QByteArray &ASection)
{
    if (TAccessAccount *selected = AFrame->GetSelectedAccount())
        ALib->SetActive(selected);
    if (ALib->Active)
        return true;
    ErrorMsg(GTL_LngStr(ASection, "ErrorNoAccountConnect"));
    return false;
}

// ---------------------------------------------------------------- accounts window

TRemoteFileStorageSettingsWnd::TRemoteFileStorageSettingsWnd(QWidget *AOwner, const QByteArray &ASection)
    : TBaseForm(AOwner), FSection(ASection)
{
}

// Must run before ShowClientAccounts, which relies on the frame and the buttons set here. It also
// takes over the frame's OnAccountSelect, replacing a handler set earlier.
void TRemoteFileStorageSettingsWnd::BuildAccounts(TRemoteFileStorageAccessAccountsFrame *AFrame, const char *AFrameName)
{
    FAccountsFrame = AFrame;
    SetDialogFlags(this);
    auto *layout = new QVBoxLayout(this);
    LAccounts = NewLabel(this, "LAccounts", "Konta:");
    layout->addWidget(LAccounts);
    AFrame->setObjectName(QString::fromLatin1(AFrameName));
    layout->addWidget(AFrame);
    BAdd = NewButton(this, "BAdd", "Nowe...");
    BEdit = NewButton(this, "BEdit", "Edytuj...");
    BDelete = NewButton(this, "BDelete", "Usuń");
    BClose = NewButton(this, "BClose", "Zamknij");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BAdd, BEdit, BDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BClose);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(440);
    ConnectCommand(BAdd, &QPushButton::clicked, this, &TRemoteFileStorageSettingsWnd::BAddClick);
    ConnectCommand(BEdit, &QPushButton::clicked, this, &TRemoteFileStorageSettingsWnd::BEditClick);
    ConnectCommand(BDelete, &QPushButton::clicked, this, &TRemoteFileStorageSettingsWnd::BDeleteClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TRemoteFileStorageSettingsWnd::BCloseClick);
    AFrame->OnAccountSelect = [this](QObject *) { UpdateButtons(); };
}

void TRemoteFileStorageSettingsWnd::ShowClientAccounts()
{
    FAccountsFrame->ShowAccounts(ClientAccounts());
    UpdateButtons();
}

void TRemoteFileStorageSettingsWnd::UpdateButtons()
{
    const bool selected = FAccountsFrame->GetSelectedAccount() != nullptr;
    BEdit->setEnabled(selected);
    BDelete->setEnabled(selected);
}

void TRemoteFileStorageSettingsWnd::BAddClick()
{
    TAccessAccountsLib *lib = ClientAccounts();
    if (!lib)
        return;
    // The account joins the library before it is edited, so a cancelled edit has to delete it
    // again. Without that an unfinished account would remain in the library.
    TAccessAccount *account = lib->AddAccount();
    // The first account becomes the one to connect with.
    if (!EditAccount(account, [lib, account] {
            if (!lib->Active)
                lib->SetActive(account);
        })) {
        lib->DeleteAccount(account);
        return;
    }
    // The box does not know the new account until it is refilled. The refill picks the active
    // account, so the new one is selected explicitly afterwards.
    FAccountsFrame->FillAccounts();
    FAccountsFrame->SelectAccount(account);
    UpdateButtons();
}

void TRemoteFileStorageSettingsWnd::BEditClick()
{
    TAccessAccount *account = FAccountsFrame->GetSelectedAccount();
    // Editing keeps the set of accounts and the active one, so the callback is empty and only the
    // captions need renewing.
    if (account && EditAccount(account, [] {}))
        FAccountsFrame->RefreshCaptions();
}

void TRemoteFileStorageSettingsWnd::BDeleteClick()
{
    if (FAccountsFrame->DeleteSelectedAccount(ClientAccounts(), FSection))
        UpdateButtons();
}

void TRemoteFileStorageSettingsWnd::BCloseClick()
{
    accept();
}

// The caller's function decides which kind of frame is made. Until this has run DirectoryFrame may
// be null, which is why the selection getters check it.
QWidget *TRemoteFileStorageBaseWnd::NewDirectoryPanel(
    const std::function<TRemoteFileStorageDirectoryFrame *(QWidget *AParent)> &AMakeFrame)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("DirectoryPanel"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    DirectoryFrame = AMakeFrame(panel);
    layout->addWidget(DirectoryFrame);
    return panel;
}

void TRemoteFileStorageBaseWnd::AddSpeedButtons(QBoxLayout *ARow, QWidget *AParent,
                                                std::initializer_list<std::pair<const char *, QAction *>> AButtons)
{
    ARow->setSpacing(4);
    ARow->addWidget(NewSpeedButton(AParent, "SBConnect", AConnect));
    // Connect and disconnect stand side by side, but UpdateActionStates shows only one of the two
    // actions at a time and the buttons follow, so they appear to share a place.
    ARow->addWidget(NewSpeedButton(AParent, "SBDisconnect", ADisconnect));
    for (auto [name, action] : AButtons)
        ARow->addWidget(NewSpeedButton(AParent, name, action));
    ARow->addStretch(1);
}

QLabel *TRemoteFileStorageBaseWnd::AddAccountRow(QBoxLayout *ALayout, QWidget *AParent,
                                                 TRemoteFileStorageAccessAccountsFrame *AFrame)
{
    auto *row = new QHBoxLayout;
    QLabel *label = NewLabel(AParent, "LAccount", "Konto:");
    AFrame->setObjectName(QStringLiteral("AccountsFrame"));
    AFrame->setMinimumWidth(373);
    row->addWidget(label);
    row->addWidget(AFrame);
    row->addStretch(1);
    ALayout->addLayout(row);
    return label;
}

void TRemoteFileStorageBaseWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

// The order of these columns is shared with the sub items in FillArchiveRow and the case numbers
// in CompareArchiveColumns; moving or adding a column means changing all three.
void TRemoteFileStorageDirectoryFrame::SetupArchiveColumns(const QByteArray &ASection)
{
    RemoveColumns();
    AddColumn(GTL_LngStrW(ASection, "NameCol"), Qt::AlignLeft);
    AddColumn(GTL_LngStrW(ASection, "DateCol"), Qt::AlignHCenter);
    AddColumn(GTL_LngStrW(ASection, "ArchSizeCol"), Qt::AlignHCenter);
    AddColumn(GTL_LngStrW(ASection, "ServSizeCol"), Qt::AlignHCenter);
    AddColumn(GTL_LngStrW(ASection, "TypeCol"), Qt::AlignHCenter);
    // The fractions add up to 1 and match the five columns. With a different number
    // ColumnWidthsFor would ignore them and make all columns equal.
    SetColumnWidths({0.30, 0.25, 0.15, 0.15, 0.15});
}

// Fills everything but the caption, which is left to the caller. Any kind other than rfkSettings
// is labelled as data and gets icon 0.
void TRemoteFileStorageDirectoryFrame::FillArchiveRow(TRemoteFile *AFile, TRemoteListRow &ARow,
                                                      const QByteArray &ASection)
{
    const bool settings = AFile->Kind == rfkSettings;
    ARow.SubItems = {DateTimeText(AFile->ArchiveDate), KiloText(AFile->ArchiveSize), KiloText(AFile->StoredSize),
                     GTL_LngStrW(ASection, settings ? "Settings" : "Data")};
    ARow.StateIndex = settings ? 1 : 0;
}

namespace {

// Puts the larger value first: 300 against 200 gives -1. Comparing instead of subtracting also
// avoids overflow and the loss of fractions when a difference is turned into an int.
template <class T>
int CompareDescending(T A, T B)
{
    return A > B ? -1 : (A < B ? 1 : 0);
}

} // namespace

// Compares two items by the chosen column. Dates and sizes put the newest and largest first while
// SortAscending is true, so the first click on such a column shows those on top. For sizes and
// kind, a pair that is not two files counts as equal.
int TRemoteFileStorageDirectoryFrame::CompareArchiveColumns(TRemoteItem *A, TRemoteItem *B,
                                                            int (*AKindRank)(TRemoteItem *AItem))
{
    auto *fa = dynamic_cast<TRemoteFile *>(A);
    auto *fb = dynamic_cast<TRemoteFile *>(B);
    int result = 0;
    switch (SortColumn) {
    case 0:
        result = QString::localeAwareCompare(A->GetDisplayName(), B->GetDisplayName());
        // Equal display names are told apart by Name, so that such rows do not count as ties.
        if (A->GetDisplayName() == B->GetDisplayName())
            result = QString::localeAwareCompare(A->Name, B->Name);
        break;
    case 1:
        result = CompareDescending(A->Time, B->Time);
        break;
    case 2:
        result = fa && fb ? CompareDescending(fa->ArchiveSize, fb->ArchiveSize) : 0;
        break;
    case 3:
        result = fa && fb ? CompareDescending(fa->StoredSize, fb->StoredSize) : 0;
        break;
    case 4:
        result = fa && fb ? AKindRank(A) - AKindRank(B) : 0;
        break;
    default:
        break;
    }
    return SortAscending ? result : -result;
}

void TRemoteFileStorageBaseWnd::EditAccounts(TRemoteFileStorageSettingsWnd *AWnd,
                                             TRemoteFileStorageAccessAccountsFrame *AFrame, TAccessAccountsLib *ALib)
{
    // The dialog may have added or deleted accounts however it was closed, so the box is refilled
    // to drop addresses of deleted ones. Observers are notified last, when the window already
    // shows the new state.
    TFinally end([this, AFrame, ALib] {
        AFrame->FillAccounts();
        AFrame->SelectAccount(ALib->Active);
        UpdateActionStates();
        DoNotify();
    });
    TDynamicPopupScope popup(AWnd, this);
    AWnd->ShowClientAccounts();
    AWnd->ShowModal();
}
