/*
 * Runs a window that shows the rows of a query in a grid and acts on the selected ones. Filter and
 * search panels sit above and below the grid, a side panel to its left. A triggered action goes
 * through its handler to an operation, which takes its ids from the grid's selection and, after a
 * change to the data, has the grid reselect its rows. Editing goes through one shared edit window:
 * its id is set first, then it loads and runs modally. Actions, panels and the edit window may be
 * missing, and the code tests for that. Create the actions before SetActionShortcuts, and place
 * the filter and search panels before the side panel.
 */
#include "Objectlistbaseform.h"

#include "ExportReportWnds.h"
#include "Objectbaseform.h"
#include "PrintReportFormatWnd.h"
#include "ProgressWnd.h"
#include "Xdi.h"
#include "shell/GuardedApplication.h"
#include "windows/ObjListSidePanelFrame.h"
#include "windows/SelectResultFrm.h"

#include "bindings/Guitransl.h"
#include "documents/DigitalSignatureForm.h"
#include "lists/ListSearchFrame.h"
#include "core/Datacore2.h"
#include "core/Datacore2Requests.h"
#include "core/Datacore2Select.h"
#include "core/Dbappclientext.h"
#include "shell/Messageboxes.h"
#include "shell/WaitCursor.h"

#include <QAction>
#include <QCloseEvent>
#include <QWindowStateChangeEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>
#include "shell/ScreenFit.h"

#include <optional>
#include <vector>

namespace {

const char *const KSection = "BASEOBJECTLISTWND";

// A row of filters that goes on in a line below where the window is too narrow for it: each
// filter keeps at least its least width, and a line shares its width out by the filters'
// stretch factors, as the row it replaces did.
class TWrappingRow : public QLayout
{
public:
    explicit TWrappingRow(QWidget *AParent) : QLayout(AParent) {}
    ~TWrappingRow() override
    {
        // A QLayout subclass has to free its items itself. Freeing the item of a widget leaves the
        // widget alone, which belongs to its parent.
        for (QLayoutItem *item : FItems)
            delete item;
    }

    void AddItem(QLayoutItem *AItem, int AStretch)
    {
        // The two vectors run in parallel: the stretch of FItems[k] is FStretches[k], so whatever
        // adds or removes an item must do it in both.
        FItems.push_back(AItem);
        FStretches.push_back(AStretch);
        invalidate();
    }
    // Qt's own way in, which knows no stretch factor: an item added by it gets 0.
    void addItem(QLayoutItem *AItem) override { AddItem(AItem, 0); }
    int count() const override { return int(FItems.size()); }
    QLayoutItem *itemAt(int AIndex) const override
    {
        // Qt walks a layout by raising the index until it gets null, so an index past the end must
        // give null and not fail.
        return AIndex >= 0 && AIndex < count() ? FItems[std::size_t(AIndex)] : nullptr;
    }
    QLayoutItem *takeAt(int AIndex) override
    {
        if (AIndex < 0 || AIndex >= count())
            return nullptr;
        // The item is handed to the caller, who owns it from here on; the layout only forgets it.
        QLayoutItem *item = FItems[std::size_t(AIndex)];
        FItems.erase(FItems.begin() + AIndex);
        FStretches.erase(FStretches.begin() + AIndex);
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    // Makes the enclosing layout ask heightForWidth, so that the row grows taller when a narrower
    // window breaks it into more lines.
    bool hasHeightForWidth() const override { return true; }
    // The height of the rectangle can be 0 because Arrange reads only its position and width.
    int heightForWidth(int AWidth) const override { return Arrange(QRect(0, 0, AWidth, 0), false); }
    QSize sizeHint() const override
    {
        // The wish is to have all filters on one line: widths of 100, 80 and 60 with a gap of 6
        // give 100 + 86 + 66 = 252, plus the margins.
        int width = 0, height = 0;
        for (QLayoutItem *item : Shown()) {
            width += item->sizeHint().width() + (width > 0 ? Gap() : 0);
            height = std::max(height, item->sizeHint().height());
        }
        const QMargins m = contentsMargins();
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }
    QSize minimumSize() const override
    {
        // The least width is that of the widest single filter, since each can stand on a line of
        // its own. Adding the widths up would keep the window from getting narrow enough to wrap.
        // The height is for one line; further lines come from heightForWidth.
        int width = 0, height = 0;
        for (QLayoutItem *item : Shown()) {
            width = std::max(width, item->minimumSize().width());
            height = std::max(height, item->minimumSize().height());
        }
        const QMargins m = contentsMargins();
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }
    void setGeometry(const QRect &ARect) override
    {
        // The base class records the rectangle, which geometry() reports later; the filters are
        // placed after that.
        QLayout::setGeometry(ARect);
        Arrange(ARect, true);
    }

private:
    std::vector<QLayoutItem *> Shown() const
    {
        // An item whose widget is hidden counts as empty, so a hidden filter takes neither width
        // nor a gap.
        std::vector<QLayoutItem *> shown;
        for (QLayoutItem *item : FItems)
            if (!item->isEmpty())
                shown.push_back(item);
        return shown;
    }
    int Gap() const
    {
        // A negative spacing means that none is set: then the style of the parent widget decides,
        // or 6 where there is no parent.
        const int gap = spacing();
        if (gap >= 0)
            return gap;
        QWidget *parent = parentWidget();
        return parent ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent) : 6;
    }
    // Places the filters in ARect, or only measures when not AApply; the height they take.
    int Arrange(const QRect &ARect, bool AApply) const
    {
        const QRect area = ARect.marginsRemoved(contentsMargins());
        const int gap = Gap();
        int y = area.top();
        std::size_t i = 0;
        // Each pass builds one line. The index i runs on across the passes, so a filter is dealt
        // with once.
        while (i < FItems.size()) {
            // A line takes filters while their least widths fit, and one at least.
            std::vector<std::size_t> line;
            int least = 0;
            for (; i < FItems.size(); ++i) {
                if (FItems[i]->isEmpty())
                    continue;
                const int width = FItems[i]->minimumSize().width() + (line.empty() ? 0 : gap);
                // Leaves i on the filter that did not fit, which then opens the next line. With a
                // width of 200, a gap of 6 and least widths of 90, 80 and 70, the first two need
                // 90 + 86 = 176, the third would make it 252 and wraps. A filter wider than the
                // whole area still gets a line, or the loop would not advance.
                if (!line.empty() && least + width > area.width())
                    break;
                least += width;
                line.push_back(i);
            }
            // Only hidden filters were left; going on would add a gap for a line that is not
            // there.
            if (line.empty())
                break;
            std::vector<double> shares;
            std::vector<int> floors;
            int height = 0;
            for (std::size_t k : line) {
                // A negative stretch counts as 0.
                shares.push_back(std::max(FStretches[k], 0));
                floors.push_back(FItems[k]->minimumSize().width());
                height = std::max(height, FItems[k]->sizeHint().height());
            }
            if (AApply) {
                // The gaps come off before the width is shared: 300 with three filters and a gap
                // of 6 leaves 288.
                const int room = area.width() - gap * int(line.size() - 1);
                const std::vector<int> widths = ScreenFit::ShareOut(room, shares, floors);
                int x = area.left();
                for (std::size_t n = 0; n < line.size(); ++n) {
                    FItems[line[n]]->setGeometry(QRect(x, y, widths[n], height));
                    x += widths[n] + gap;
                }
            }
            y += height + gap;
        }
        const QMargins m = contentsMargins();
        // Takes back the gap added after the last line: two lines of 24 with a gap of 6 bring y to
        // 60 below the top, and 54 remain. Without any line the difference is negative, hence the
        // floor of 0.
        return std::max(0, y - gap - area.top()) + m.top() + m.bottom();
    }

    std::vector<QLayoutItem *> FItems;
    std::vector<int> FStretches;
};

// Puts the filters of APanel's row into a row that wraps, with its stretch factors, margins
// and spacing.
void WrapFilterRow(QWidget *APanel)
{
    // A panel with another kind of layout, or none, stays as it is. So does one already wrapped,
    // which makes a second call harmless.
    auto *row = qobject_cast<QHBoxLayout *>(APanel->layout());
    if (!row)
        return;
    std::vector<std::pair<QLayoutItem *, int>> items;
    while (row->count() > 0) {
        // Read before takeAt, which drops the stretch along with the place in the row. The index
        // stays 0 because the remaining items move up.
        const int stretch = row->stretch(0);
        items.emplace_back(row->takeAt(0), stretch);
    }
    const QMargins margins = row->contentsMargins();
    const int spacing = row->spacing();
    // The old layout has to go before the new one is made, as a widget that has a layout does not
    // accept another. Its items were taken out above and so outlive it, and its margins and
    // spacing are already read.
    delete row;
    auto *wrapping = new TWrappingRow(APanel);
    wrapping->setContentsMargins(margins);
    wrapping->setSpacing(spacing);
    for (const auto &[item, stretch] : items)
        wrapping->AddItem(item, stretch);
}

} // namespace

// These settings are static: a change made for one list window holds for all of them.
// ResetListPrintSettings restores them from the constants that follow.
QByteArray TObjectListBaseWnd::ListPrintFontName = "Arial";
std::int32_t TObjectListBaseWnd::ListPrintFontSize = 9;
std::int32_t TObjectListBaseWnd::ListPrintMarginLeft = 20;
std::int32_t TObjectListBaseWnd::ListPrintMarginTop = 20;
std::int32_t TObjectListBaseWnd::ListPrintMarginRight = 20;
std::int32_t TObjectListBaseWnd::ListPrintMarginBottom = 20;
const QByteArray TObjectListBaseWnd::DefaultListPrintFontName = "Arial";
const std::int32_t TObjectListBaseWnd::DefaultListPrintFontSize = 9;
const std::int32_t TObjectListBaseWnd::DefaultListPrintMarginLeft = 20;
const std::int32_t TObjectListBaseWnd::DefaultListPrintMarginTop = 20;
const std::int32_t TObjectListBaseWnd::DefaultListPrintMarginRight = 20;
const std::int32_t TObjectListBaseWnd::DefaultListPrintMarginBottom = 20;
bool TObjectListBaseWnd::ListPdfLandscape = false;
std::int32_t TObjectListBaseWnd::ListPdfPageWidth = 210;
std::int32_t TObjectListBaseWnd::ListPdfPageHeight = 297;
std::int32_t TObjectListBaseWnd::ListPdfResolution = 600;

void TObjectListBaseWnd::ResetListPrintSettings()
{
    ListPrintFontName = DefaultListPrintFontName;
    ListPrintFontSize = DefaultListPrintFontSize;
    ListPrintMarginLeft = DefaultListPrintMarginLeft;
    ListPrintMarginTop = DefaultListPrintMarginTop;
    ListPrintMarginRight = DefaultListPrintMarginRight;
    ListPrintMarginBottom = DefaultListPrintMarginBottom;
    // The PDF settings have no default constants. The values repeat the initial ones above, and
    // both places have to change together.
    ListPdfLandscape = false;
    ListPdfPageWidth = 210;
    ListPdfPageHeight = 297;
    ListPdfResolution = 600;
}

// ---------------------------------------------------------------------------------------
// Construction and styling

TObjectListBaseWnd::TObjectListBaseWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    // No minimize button here; the frame of an MDI child gets one in ApplyXDIStyle.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->setSpacing(4);
    BodyLayout = new QHBoxLayout;
    BodyLayout->setContentsMargins(0, 0, 0, 0);
    BodyLayout->setSpacing(2);
    // The client column holds the grid, which takes all spare height. The Place methods later
    // insert the filter panel before it and the search panel after it.
    ClientPanel = new QWidget(this);
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    ClientLayout = new QVBoxLayout(ClientPanel);
    ClientLayout->setContentsMargins(0, 0, 0, 0);
    ClientLayout->setSpacing(4);
    SelectResultFrame = new TSelectResultFrame(ClientPanel);
    SelectResultFrame->setObjectName(QStringLiteral("SelectResultFrame"));
    ClientLayout->addWidget(SelectResultFrame, 1);
    BodyLayout->addWidget(ClientPanel, 1);
    main->addLayout(BodyLayout, 1);
    ButtonsLayout = new QHBoxLayout;
    ButtonsLayout->setContentsMargins(0, 0, 0, 0);
    main->addLayout(ButtonsLayout);

    // Owned by this window and freed in the destructor; the grid only borrows the pointer.
    FQuery = new TSelectQuery;
    // These pointers are copied once, so a global window that is created or replaced later is not
    // seen by this list.
    FPrintReportWnd = PrintReportWnd;
    FPrintReportFormatWnd = PrintReportFormatWnd;
    FHtmlReportWnd = HtmlReportWnd;
    FCsvReportWnd = CsvReportWnd;
    FXlsReportWnd = XlsReportWnd;
    FPdfReportWnd = PdfReportWnd;
    FPrintProgressWnd = ProgressWnd;
    FPdfProgressWnd = ProgressWnd;
    FDigitalSignatureWnd = DigitalSignatureWnd;
    InitWindow();
    // A minimum of 0 means that none has been set. The sizes are given for 120 dpi and scaled to
    // the screen: 700 becomes 560 at 96 dpi.
    if (minimumWidth() == 0)
        setMinimumWidth(logicalDpiX() * 700 / 120);
    if (minimumHeight() == 0)
        setMinimumHeight(logicalDpiY() * 450 / 120);
    SelectResultFrame->FQuery = FQuery;
    // The grid's callbacks capture this window, so the grid must not outlive it.
    SelectResultFrame->OnOpen = [this](QObject *) { DefaultAction(); };
    SelectResultFrame->OnSelectionChange = [this](QObject *) { SelectionChanged(); };
}

TObjectListBaseWnd::~TObjectListBaseWnd()
{
    if (FCreatedByXDI)
        XDI()->FormDestroyed(this);
    // Actions that are children of the window live on until the QObject base is destroyed; with
    // the links cut, none can call into a window already half gone.
    for (const QMetaObject::Connection &c : FActionLinks)
        disconnect(c);
    // Deleted by hand, and before the query: left to Qt, the grid would go with the window's other
    // children after this body and meanwhile hold a pointer to a freed query.
    delete SelectResultFrame;
    SelectResultFrame = nullptr;
    delete FQuery;
}

// Makes the actions common to lists; others, such as AAdd or APick, are left untouched. The
// captions given here serve until OnShellLoaded puts the translated ones in their place.
void TObjectListBaseWnd::NewListActions()
{
    AOpen = NewAction("AOpen", QStringLiteral("Edytuj..."));
    ADelete = NewAction("ADelete", QStringLiteral("Usuń"));
    ASelectAll = NewAction("ASelectAll", QStringLiteral("Zaznacz wszystko"));
    APrint = NewAction("APrint", QStringLiteral("Drukuj zestawienie..."));
    AHtml = NewAction("AHtml", QStringLiteral("HTML..."));
    APdf = NewAction("APdf", QStringLiteral("PDF..."));
    AXls = NewAction("AXls", QStringLiteral("XLS..."));
    ACsv = NewAction("ACsv", QStringLiteral("CSV..."));
}

QAction *TObjectListBaseWnd::NewAction(const char *AName, const QString &ACaption, bool ACheckable)
{
    auto *action = new QAction(ACaption, this);
    action->setObjectName(QLatin1String(AName));
    action->setCheckable(ACheckable);
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window makes its shortcut work even when no button or menu shows
    // it.
    addAction(action);
    return action;
}

void TObjectListBaseWnd::PlaceFilterPanel(QWidget *APanel)
{
    FFilterPanel = APanel;
    if (APanel) {
        // Done while the panel still has its own row; moving the panel to another parent takes the
        // new layout along.
        WrapFilterRow(APanel);
        APanel->setParent(ClientPanel);
        ClientLayout->insertWidget(0, APanel);
    }
}

void TObjectListBaseWnd::PlaceSearchPanel(QWidget *APanel)
{
    FSearchPanel = APanel;
    if (APanel) {
        APanel->setParent(ClientPanel);
        ClientLayout->insertWidget(ClientLayout->indexOf(SelectResultFrame) + 1, APanel);
    }
}

void TObjectListBaseWnd::PlaceSidePanel(TObjListSidePanelFrame *APanel)
{
    FSidePanel = APanel;
    if (APanel) {
        APanel->setParent(this);
        BodyLayout->insertWidget(0, APanel);
        // The strip's bars follow the client column's panels, which share its top.
        APanel->FResultGrid = SelectResultFrame;
        // Both pointers are copied as they stand now, so a filter or search panel placed after
        // this call stays unknown to the side panel. A search panel that is not a TListSearchFrame
        // arrives as null.
        APanel->FFiltersPanel = FFilterPanel;
        APanel->FSearchPanel = qobject_cast<TListSearchFrame *>(FSearchPanel);
    }
}

void TObjectListBaseWnd::InitWindow()
{
}

void TObjectListBaseWnd::ConnectAction(QAction *AAction, void (TObjectListBaseWnd::*AHandler)())
{
    // A window that lacks an action simply gets no link for it.
    if (!AAction)
        return;
    // Through the virtual table, so that a subclass's override runs.
    FActionLinks.push_back(
        ConnectCommand(AAction, &QAction::triggered, this, [this, AHandler] { (this->*AHandler)(); }));
}

void TObjectListBaseWnd::SetActionShortcuts()
{
    // Old links are cut first, so that a second call, say after actions were added, does not make
    // one trigger run its handler twice.
    for (const QMetaObject::Connection &c : FActionLinks)
        disconnect(c);
    FActionLinks.clear();
    ConnectAction(AOpen, &TObjectListBaseWnd::ExecuteOpen);
    ConnectAction(AAdd, &TObjectListBaseWnd::ExecuteAdd);
    ConnectAction(AAddExternal, &TObjectListBaseWnd::ExecuteAddPrepared);
    ConnectAction(ADelete, &TObjectListBaseWnd::ExecuteDelete);
    ConnectAction(ACsv, &TObjectListBaseWnd::ExecuteCsv);
    ConnectAction(ARefresh, &TObjectListBaseWnd::ExecuteRefresh);
    ConnectAction(APrint, &TObjectListBaseWnd::ExecutePrint);
    ConnectAction(APrinter, &TObjectListBaseWnd::ExecutePrinter);
    ConnectAction(APrintFormat, &TObjectListBaseWnd::ExecutePrintFormat);
    ConnectAction(APreview, &TObjectListBaseWnd::ExecutePreview);
    ConnectAction(APick, &TObjectListBaseWnd::ExecutePick);
    ConnectAction(AHtml, &TObjectListBaseWnd::HtmlAction);
    ConnectAction(AShowFilters, &TObjectListBaseWnd::ShowFilterPanel);
    ConnectAction(AShowSearch, &TObjectListBaseWnd::ShowSearchPanel);
    ConnectAction(ASelectAll, &TObjectListBaseWnd::SelectAll);
    ConnectAction(AXls, &TObjectListBaseWnd::ExecuteXls);
    ConnectAction(APdf, &TObjectListBaseWnd::ExecutePdf);
    if (ADelete)
        ADelete->setShortcut(QKeySequence(Qt::Key_Delete));
    if (ASelectAll)
        ASelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
}

void TObjectListBaseWnd::OnBeforeShellLoad()
{
}

void TObjectListBaseWnd::OnShellLoaded()
{
    // Pairs each action with the key of its text. An action missing from this table keeps the
    // caption it was created with.
    const struct
    {
        QAction *Action;
        const char *Key;
    } captions[] = {{AOpen, "AOpen"},
                    {AAdd, "AAdd"},
                    {AAddExternal, "AAddExternal"},
                    {ADelete, "ADelete"},
                    {ACsv, "ACsv"},
                    {AXls, "AXls"},
                    {APdf, "APdf"},
                    {ARefresh, "ARefresh"},
                    {APrint, "APrint"},
                    {APick, "APick"},
                    {AHtml, "AHtml"},
                    {AShowFilters, "AShowFilters"},
                    {AShowSearch, "AShowSearch"},
                    {ASelectAll, "ASelectAll"}};
    for (const auto &c : captions)
        if (c.Action)
            c.Action->setText(GTL_LngStrW(KSection, c.Key));
}

bool TObjectListBaseWnd::IsMdiChild() const
{
    // QMdiArea wraps a window in a QMdiSubWindow, which becomes its parent; the answer is
    // therefore false until the window has been put into the area.
    return qobject_cast<QMdiSubWindow *>(parentWidget()) != nullptr;
}

void TObjectListBaseWnd::ApplyXDIStyle()
{
    if (FCreatedByXDI) {
        TXDI *xdi = XDI();
        const int mode = xdi->Mode();
        // The frame of an MDI child belongs to the subwindow, so the flags go there and not to
        // this window.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                                | Qt::WindowCloseButtonHint);
        } else if (mode == 0) {
            // Qt hides a visible window when its flags change, so this has to come before the
            // window is shown.
            setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                           | Qt::WindowCloseButtonHint);
        }
        // Filters appear either in the grid's header or in the panel, not in both.
        const bool headerFilters = xdi->InHeaderFilterModes(mode);
        SelectResultFrame->FHeaderFiltersEnabled = headerFilters;
        if (FFilterPanel)
            FFilterPanel->setVisible(!headerFilters);
        if (FSidePanel) {
            FSidePanel->setVisible(xdi->InSidePanelModes(mode));
            FSidePanel->UpdateBars();
        }
    }
    SelectResultFrame->StopResizeTimer();
}

void TObjectListBaseWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window, and must not pull the focus back to the grid.
    if (!AEvent->spontaneous())
        FGridFocusPending = true;
    // For an MDI child the flag stays set, and MakeActive applies the column ratios instead.
    // Either way it happens once.
    if (FFirstShow && !IsMdiChild()) {
        SelectResultFrame->ApplyColumnRatios();
        FFirstShow = false;
    }
    if (FSidePanel && FSidePanel->isVisible())
        FSidePanel->UpdateBars();
}

bool TObjectListBaseWnd::event(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::WindowActivate && FGridFocusPending && isVisible()) {
        FGridFocusPending = false;
        // A list opens with the keys on its rows, as any list does. Queued ahead of the form's
        // own opening focus, which then shows the focus on the grid; the rows a first
        // activation loads are in by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The window may have lost activation before the queued call runs. The flag is
                // then raised again, and the next activation makes another try.
                if (isActiveWindow())
                    SelectResultFrame->FocusCurrentRow(Qt::TabFocusReason);
                else
                    FGridFocusPending = true;
            },
            Qt::QueuedConnection);
    }
    return TBaseForm::event(AEvent);
}

void TObjectListBaseWnd::MakeActive()
{
    TBaseForm::MakeActive();
    if (FFirstShow) {
        SelectResultFrame->ApplyColumnRatios();
        FFirstShow = false;
    }
}

bool TObjectListBaseWnd::CloseQuery()
{
    // A subclass that returns false keeps the window open, whether it is closed by its box or
    // ended as a dialog.
    return true;
}

void TObjectListBaseWnd::closeEvent(QCloseEvent *AEvent)
{
    if (!CloseQuery()) {
        AEvent->ignore();
        return;
    }
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // A dialog's own close handling ends in done(). The flag tells done() that the query has been
    // passed, so it is not asked twice, and keeps an MDI child from closing its subwindow again
    // from within.
    FInCloseEvent = true;
    TBaseForm::closeEvent(AEvent);
    FInCloseEvent = false;
    // The base class may still have refused the close; the window then stays registered.
    if (!AEvent->isAccepted())
        return;
    XDI()->RemoveForm(this);
    // An MDI child is freed once it has closed; a modal window is only hidden.
    if (sub)
        sub->deleteLater();
}

void TObjectListBaseWnd::done(int AResult)
{
    // Ended as a dialog (Escape), an MDI child would only be hidden, its frame and its item in
    // the view menu left behind: it closes as its close box closes it, and is freed.
    if (IsMdiChild() && !FInCloseEvent) {
        setResult(AResult);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        return;
    }
    // The modal end of a list window passes the same close query.
    if (isVisible() && !FInCloseEvent && !CloseQuery())
        return;
    TBaseForm::done(AResult);
    // An MDI child is removed in closeEvent, once the close has been accepted.
    if (!IsMdiChild())
        XDI()->RemoveForm(this);
}

void TObjectListBaseWnd::changeEvent(QEvent *AEvent)
{
    TBaseForm::changeEvent(AEvent);
    if (AEvent->type() == QEvent::WindowStateChange)
        HandleSysCommand(static_cast<QWindowStateChangeEvent *>(AEvent)->oldState());
}

void TObjectListBaseWnd::HandleSysCommand(Qt::WindowStates)
{
    // Maximizing, minimizing and restoring all come here; the former state makes no difference.
    if (FSidePanel)
        FSidePanel->UpdateBars();
}

QString TObjectListBaseWnd::GetCaption()
{
    return windowTitle();
}

void TObjectListBaseWnd::SetCaption(const QString &ACaption)
{
    if (ACaption != GetCaption())
        setWindowTitle(ACaption);
    // Renamed even when the title was already the same, so that the menu item cannot lag behind
    // the title.
    XDI()->RenameMenuItem(this, ACaption);
}

void TObjectListBaseWnd::RunQuery()
{
    FQuery->Execute();
}

void TObjectListBaseWnd::FillGrid()
{
    SelectResultFrame->LoadFromQuery();
    // The actions depend on the selection, which loading rows can change.
    UpdateActionStates();
}

void TObjectListBaseWnd::RefreshGrid()
{
    Refresh();
}

void TObjectListBaseWnd::DeactivateFilters()
{
    SelectResultFrame->DeactivateAllFilters();
}

void TObjectListBaseWnd::ClearFilters()
{
    SelectResultFrame->ClearAllFilters();
}

void TObjectListBaseWnd::SetColumnFilter(std::int32_t AColumn, const QString &AValue, bool AActive)
{
    SelectResultFrame->SetFilterValue(AColumn, AValue, AActive);
}

void TObjectListBaseWnd::LockFilter(std::int32_t AColumn, bool ALocked)
{
    SelectResultFrame->LockColumnFilters(AColumn, ALocked);
}

void TObjectListBaseWnd::PopupButtonMenu(QWidget *AControl, QMenu *AMenu)
{
    if (!AControl || !AMenu)
        return;
    // The button's top left corner, so the menu opens over the button. popup() does not wait for a
    // choice, and the point stays stored after the menu is gone.
    FLastPopupPoint = AControl->mapToGlobal(QPoint(0, 0));
    AMenu->popup(FLastPopupPoint);
    // Opened from the keyboard (the button's Alt letter), the menu acts on Return at once.
    for (QAction *action : AMenu->actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            AMenu->setActiveAction(action);
            break;
        }
}

bool TObjectListBaseWnd::IsPickWindow()
{
    // The window type is the only mark of a pick window: whoever opens a list for picking must
    // give it Qt::Tool. The flags set by ApplyXDIStyle for mode 0 take that mark away.
    return windowType() == Qt::Tool;
}

// ---------------------------------------------------------------------------------------
// Actions

void TObjectListBaseWnd::SelectionChanged()
{
    UpdateActionStates();
}

void TObjectListBaseWnd::UpdateActionStates()
{
    // With three rows selected, opening is off, deleting is on, and picking is on only if the grid
    // allows several rows.
    const std::int32_t selected = SelectResultFrame->GetSelCount();
    if (AOpen)
        AOpen->setEnabled(selected == 1);
    if (ADelete)
        ADelete->setEnabled(selected > 0);
    if (APick)
        APick->setEnabled(SelectResultFrame->GetMultiSelect() ? selected > 0 : selected == 1);
}

void TObjectListBaseWnd::DefaultAction()
{
    // In a pick window the double role ends here: even when picking is disabled, the row is not
    // opened for editing.
    if (APick && IsPickWindow()) {
        if (APick->isEnabled())
            Pick();
        return;
    }
    if (AOpen && AOpen->isEnabled() && FEditWnd)
        OpenSelected();
}

// The handlers from here to ExecutePdf only pass a command on. DefaultAction calls OpenSelected
// and Pick directly, so anything added to ExecuteOpen or ExecutePick does not run when a row is
// opened from the grid.
void TObjectListBaseWnd::ExecuteOpen()
{
    OpenSelected();
}
void TObjectListBaseWnd::ExecuteAdd()
{
    AddObject();
}
void TObjectListBaseWnd::ExecuteAddPrepared()
{
    AddPreparedObject();
}
void TObjectListBaseWnd::ExecuteDelete()
{
    DeleteSelected();
}
void TObjectListBaseWnd::ExecuteRefresh()
{
    Refresh();
}
void TObjectListBaseWnd::ExecuteCsv()
{
    ExportCsv();
}
void TObjectListBaseWnd::ExecutePick()
{
    Pick();
}
void TObjectListBaseWnd::ExecutePrint()
{
    PrintList();
}
void TObjectListBaseWnd::ExecutePrintFormat()
{
    RunPrintFormatWnd();
}
void TObjectListBaseWnd::ExecutePrinter()
{
    PrinterSetup();
}
void TObjectListBaseWnd::ExecutePreview()
{
    PreviewAndPrint();
}
void TObjectListBaseWnd::HtmlAction()
{
    ExportHtml();
}
void TObjectListBaseWnd::ExecuteXls()
{
    ExportXls();
}
void TObjectListBaseWnd::ExecutePdf()
{
    ExportPdf();
}

void TObjectListBaseWnd::ShowSearchPanel()
{
    // A checkable action has already changed its state when it triggers, so isChecked() gives the
    // visibility wanted now.
    if (FSearchPanel && AShowSearch)
        FSearchPanel->setVisible(AShowSearch->isChecked());
    if (FSidePanel)
        FSidePanel->UpdateBars();
}

void TObjectListBaseWnd::ShowFilterPanel()
{
    if (FFilterPanel && AShowFilters)
        FFilterPanel->setVisible(AShowFilters->isChecked());
    if (FSidePanel)
        FSidePanel->UpdateBars();
}

void TObjectListBaseWnd::SelectAll()
{
    SelectResultFrame->SelectAll();
}

// ---------------------------------------------------------------------------------------
// Object operations

int TObjectListBaseWnd::RunEditWnd(std::int32_t AMode, bool AWaitWhileLoading)
{
    // Lives until the function returns and so spans both the loading and the modal run. The
    // callers have checked FEditWnd and set its FObjectId, which LoadObject needs.
    TDynamicPopupScope popup(FEditWnd, this);
    {
        // The optional makes the wait cursor conditional, and the inner block ends it before the
        // window is shown, so the user does not edit under it.
        std::optional<TWaitCursor> wait;
        if (AWaitWhileLoading)
            wait.emplace();
        FEditWnd->LoadObject(AMode);
    }
    return FEditWnd->ShowModal();
}

void TObjectListBaseWnd::OpenSelected()
{
    if (!FEditWnd || SelectResultFrame->GetSelCount() == 0)
        return;
    // Only the first selected row is opened, even if a caller comes here with several selected.
    TSelectRecord *row = SelectResultFrame->GetSelectedRow(0);
    FEditWnd->FObjectId = SelectResultFrame->RowId(row);
    if (RunEditWnd(1, true) != QDialog::Accepted)
        return;
    SelectResultFrame->Reselect(false);
    // The count is tested again because the edited row may no longer be among the rows, and the
    // selection can be empty after Reselect.
    if (FOnRecordEdited && SelectResultFrame->GetSelCount() > 0)
        FOnRecordEdited(this, FEditWnd->FObjectId, SelectResultFrame->GetSelectedRow(0));
}

void TObjectListBaseWnd::AddObject()
{
    if (!FEditWnd)
        return;
    // An id of 0 asks for a new object. Without this line the window would load the object edited
    // last.
    FEditWnd->FObjectId = 0;
    if (RunEditWnd(1, false) == QDialog::Accepted)
        AfterAddOrEdit();
}

TBasicDataObject *TObjectListBaseWnd::PrepareNewObject()
{
    // With no object, AddPreparedObject ends before the edit window is touched; a subclass returns
    // one to make that command work.
    return nullptr;
}

void TObjectListBaseWnd::AddPreparedObject()
{
    if (!FEditWnd)
        return;
    TBasicDataObject *object = PrepareNewObject();
    if (!object)
        return;
    // Mode 3 edits the object handed in here and not a copy made by the window, so the source has
    // to be set before RunEditWnd loads.
    FEditWnd->FSourceObject = object;
    FEditWnd->FObjectId = 0;
    if (RunEditWnd(3, false) == QDialog::Accepted)
        AfterAddOrEdit();
}

void TObjectListBaseWnd::AfterAddOrEdit()
{
    // The rows are fetched anew first, as a new object has no row to select until then.
    SelectResultFrame->Reselect(false);
    if (FEditWnd)
        SelectResultFrame->SelectById(FEditWnd->FObjectId);
}

bool TObjectListBaseWnd::ConfirmDelete()
{
    return ConfirmDestructiveMsg(GTL_LngStr(KSection, "DeletePrompt"));
}

bool TObjectListBaseWnd::CanDelete()
{
    bool answered = false;
    // The extension has the first word: false forbids the deletion, true with answered set allows
    // it without a further question, and true alone leaves the question to ConfirmDelete.
    if (!DBAppClientExtensions()->CanDeleteSelected(this, answered))
        return false;
    if (answered)
        return true;
    return ConfirmDelete();
}

void TObjectListBaseWnd::DeleteSelected()
{
    const std::int32_t count = SelectResultFrame->GetSelCount();
    if (count == 0 || !CanDelete())
        return;
    // Created only after the confirmation, so that the question is not asked under a wait cursor.
    TWaitCursor wait;
    // The ids are copied out before anything is deleted: Reselect renews the rows, yet
    // AfterDeleteObjects still needs the ids at the end.
    std::vector<std::uint32_t> ids;
    ids.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count; ++i)
        ids.push_back(static_cast<std::uint32_t>(SelectResultFrame->RowId(SelectResultFrame->GetSelectedRow(i))));
    const auto type = static_cast<std::uint32_t>(FObjectType);
    // The extension may carry out the deletion itself; only when it returns false are the objects
    // deleted here.
    if (!DBAppClientExtensions()->DeleteObjects(this, type, ids.data(), count))
        DeleteObjectsByIds(type, ids.data(), count);
    SelectResultFrame->Reselect(false);
    if (FOnObjectsDeleted)
        FOnObjectsDeleted(this);
    DBAppClientExtensions()->AfterDeleteObjects(this, type, ids.data(), count);
}

void TObjectListBaseWnd::Refresh()
{
    SelectResultFrame->Reselect(false);
}

std::int32_t TObjectListBaseWnd::Pick()
{
    const std::int32_t count = SelectResultFrame->GetSelCount();
    // With nothing selected the window stays open and 0 is returned. A modal window is only hidden
    // by done(), so its caller can still read the picked rows afterwards.
    if (count != 0)
        done(QDialog::Accepted);
    return count;
}

// ---------------------------------------------------------------------------------------
// The pick-window side

void TObjectListBaseWnd::SetPickMultiSelect(bool AValue)
{
    SelectResultFrame->SetMultiSelect(AValue);
}

std::uint16_t TObjectListBaseWnd::GetPickObjectType()
{
    // Cut to 16 bits: a type of 65537 would come out as 1, so object types have to stay below
    // 65536.
    return static_cast<std::uint16_t>(FObjectType);
}

std::int32_t TObjectListBaseWnd::GetPickedCount()
{
    return SelectResultFrame->GetSelCount();
}

std::int32_t TObjectListBaseWnd::GetPickedId(std::int32_t AN)
{
    return SelectResultFrame->GetSelectedId(AN);
}

TSelectRecord *TObjectListBaseWnd::GetPickedRow(std::int32_t AN)
{
    // AN counts from 0 within the selection, not within all rows of the grid, and has to stay
    // below GetPickedCount.
    return SelectResultFrame->GetSelectedRow(AN);
}

std::int32_t TObjectListBaseWnd::GetPickIdColumn()
{
    return SelectResultFrame->FIdColumn;
}

std::int32_t TObjectListBaseWnd::GetPickTypeColumn()
{
    return 0;
}
