/*
 * Runs a settings dialog whose pages share one place and are chosen from a list. FPages holds the
 * pages in list order, and each list item carries a pointer to its page, so the two must stay in
 * step. A subclass's constructor calls InitPages, which has CreatePages add the pages through
 * AddPage. Showing the dialog loads the pages from the settings; OK goes through StorePages, which
 * validates, stores and then accepts. Choosing an item, by hand or through SelectPage, ends in
 * PagesListSelectItem, which swaps the visible page.
 */
#include "AppSettingsWndBase.h"

#include "ColumnTexts.h"
#include "ProgressWnd.h"
#include "shell/GuardedApplication.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TAppSettingsFrame::TAppSettingsFrame(QWidget *AOwner) : TBaseForm(AOwner)
{
    // A page is embedded in the dialog, so it must not carry the flags of a window of its own.
    setWindowFlags(Qt::Widget);
}

void TAppSettingsFrame::keyPressEvent(QKeyEvent *AEvent)
{
    // QWidget's handler ignores the key, which sends it on to the parent widget; the base form's
    // own key handling is skipped on purpose.
    QWidget::keyPressEvent(AEvent);
}

bool TAppSettingsFrame::IsPageValid()
{
    return true;
}

namespace {

// The item holds a bare pointer that may outlive its page. Callers look it up in FPages before
// they use it.
TAppSettingsFrame *PageOf(const QListWidgetItem *AItem)
{
    return AItem ? static_cast<TAppSettingsFrame *>(AItem->data(Qt::UserRole).value<void *>()) : nullptr;
}

} // namespace

TAppSettingsWndBase::TAppSettingsWndBase(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("AppSettingsWndBase"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(465, 517);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 6);
    top->setSpacing(6);

    PagesList = new QListWidget(this);
    PagesList->setObjectName(QStringLiteral("PagesList"));
    PagesList->setSelectionMode(QAbstractItemView::SingleSelection);
    PagesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PagesList->setFixedWidth(122);
    PagesList->setWordWrap(true);
    top->addWidget(PagesList);

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    TitlePanel = new QLabel(this);
    TitlePanel->setObjectName(QStringLiteral("TitlePanel"));
    TitlePanel->setFixedHeight(22);
    TitlePanel->setContentsMargins(6, 0, 6, 0);
    TitlePanel->setFrameShape(QFrame::Panel);
    TitlePanel->setFrameShadow(QFrame::Sunken);
    TitlePanel->setAutoFillBackground(true);
    QPalette title = TitlePanel->palette();
    // Setting the colour without a group applies it to the inactive state too, so the title bar
    // keeps its highlight when the dialog loses focus.
    title.setColor(QPalette::Window, title.color(QPalette::Active, QPalette::Highlight));
    title.setColor(QPalette::WindowText, Qt::white);
    TitlePanel->setPalette(title);
    QFont titleFont = TitlePanel->font();
    titleFont.setPixelSize(12);
    titleFont.setBold(true);
    TitlePanel->setFont(titleFont);
    right->addWidget(TitlePanel);
    ContentPanel = new QFrame(this);
    ContentPanel->setObjectName(QStringLiteral("ContentPanel"));
    FContentLayout = new QGridLayout(ContentPanel);
    FContentLayout->setContentsMargins(0, 0, 0, 0);
    right->addWidget(ContentPanel, 1);
    top->addLayout(right, 1);
    layout->addLayout(top, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *bottom = new QVBoxLayout(Panel1);
    bottom->setContentsMargins(0, 0, 6, 8);
    bottom->setSpacing(6);
    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    bottom->addWidget(Bevel1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BOK = new QPushButton(QStringLiteral("OK"), Panel1);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->setDefault(true);
    BCancel = new QPushButton(QStringLiteral("Anuluj"), Panel1);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    for (QPushButton *b : {BOK, BCancel}) {
        b->setMinimumSize(90, 26);
        buttons->addWidget(b);
    }
    bottom->addLayout(buttons);
    layout->addWidget(Panel1);

    ConnectCommand(PagesList, &QListWidget::itemSelectionChanged, this, &TAppSettingsWndBase::PagesListSelectItem);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TAppSettingsWndBase::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TAppSettingsWndBase::BCancelClick);
    CenterOnDesktop();
}

// Pages still present are freed as children of ContentPanel.
TAppSettingsWndBase::~TAppSettingsWndBase() = default;

void TAppSettingsWndBase::InitPages()
{
    // CreatePages is pure virtual in this class, so this can't run from the base constructor; the
    // subclass must be under construction already.
    FPages.clear();
    CreatePages();
    PagesListSelectItem();
}

void TAppSettingsWndBase::AddItem(TAppSettingsFrame *APage, bool ASelected)
{
    auto *item = new QListWidgetItem(APage->windowTitle(), PagesList);
    // The pointer goes in before the item is selected, because the selection signal leads to
    // PagesListSelectItem, which reads it.
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(APage));
    item->setSelected(ASelected);
}

void TAppSettingsWndBase::AddPage(TAppSettingsFrame *APage, bool ASelected)
{
    if (!APage)
        return;
    // From here on ContentPanel owns the page.
    APage->setParent(ContentPanel, Qt::Widget);
    // The pages lie on top of one another in a single grid cell; hiding the others is what makes
    // one visible.
    FContentLayout->addWidget(APage, 0, 0);
    // The window is as wide as its widest page, not only the one shown first: a page chosen
    // later is never cut at the side.
    ContentPanel->setMinimumWidth(std::max(ContentPanel->minimumWidth(), APage->minimumSizeHint().width()));
    // An explicit hide keeps the page from appearing along with its parent when the dialog is
    // shown.
    APage->hide();
    // Appended before its item exists: selecting the item looks the page up in FPages and would
    // find nothing otherwise.
    FPages.append(APage);
    AddItem(APage, ASelected);
    if (ASelected)
        PagesList->setCurrentRow(PagesList->count() - 1, QItemSelectionModel::NoUpdate);
}

TAppSettingsFrame *TAppSettingsWndBase::GetSelectedPage()
{
    const QList<QListWidgetItem *> selected = PagesList->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    TAppSettingsFrame *page = PageOf(selected.first());
    // After ClearPages the items still point to freed pages. The pointer is just compared here,
    // not followed, and an unknown one gives null.
    return FPages.contains(page) ? page : nullptr;
}

void TAppSettingsWndBase::PagesListSelectItem()
{
    TAppSettingsFrame *page = GetSelectedPage();
    // With nothing selected, the page and title last shown stay as they are.
    if (!page)
        return;
    for (TAppSettingsFrame *p : FPages)
        if (p != page)
            p->hide();
    page->show();
    TitlePanel->setText(PagesList->selectedItems().first()->text());
}

void TAppSettingsWndBase::SelectPage(TAppSettingsFrame *APage)
{
    // A page's index in FPages is also its row, since both lists grow together and
    // RefreshPagesList rebuilds the rows in the order of FPages.
    const int index = int(FPages.indexOf(APage));
    if (index < 0 || index >= PagesList->count())
        return;
    {
        // Clearing and selecting would each signal a change; they are silenced, and the page is
        // swapped once, by the call below.
        const QSignalBlocker blocker(PagesList);
        PagesList->clearSelection();
        PagesList->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    PagesListSelectItem();
}

bool TAppSettingsWndBase::ValidatePages()
{
    for (TAppSettingsFrame *page : FPages) {
        // A text that goes into a column goes in whole, as its field shows it.
        if (QWidget *field = FirstOverlongField(page)) {
            // The page comes to the front first, so that the field is visible when the refusal is
            // shown and the field takes the focus.
            SelectPage(page);
            RefuseOverlongField(field);
            return false;
        }
        if (!page->IsPageValid()) {
            SelectPage(page);
            return false;
        }
    }
    return true;
}

void TAppSettingsWndBase::RefreshPagesList()
{
    // Read before the list is cleared, which also drops the selection. The signals stay blocked,
    // as the visible page does not change.
    TAppSettingsFrame *selected = GetSelectedPage();
    const QSignalBlocker blocker(PagesList);
    PagesList->clear();
    for (TAppSettingsFrame *page : FPages)
        AddItem(page, page == selected);
}

void TAppSettingsWndBase::ClearPages()
{
    // FPages is emptied before the pages are deleted, so a lookup made during the deletion can't
    // return a half-destroyed page.
    const QList<TAppSettingsFrame *> pages = FPages;
    FPages.clear();
    qDeleteAll(pages);
}

void TAppSettingsWndBase::StorePages()
{
    const TWaitCursor wait;
    // A refused page leaves the dialog open with nothing stored, not even the pages that passed.
    if (!ValidatePages())
        return;
    for (TAppSettingsFrame *page : FPages)
        page->StoreToSettings();
    accept();
}

TAppSettingsFrame *TAppSettingsWndBase::GetPage(int AIndex)
{
    return AIndex >= 0 && AIndex < FPages.size() ? FPages.at(AIndex) : nullptr;
}

int TAppSettingsWndBase::GetPageCount()
{
    return int(FPages.size());
}

void TAppSettingsWndBase::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

void TAppSettingsWndBase::FormShow()
{
    // Loading a page may move the selection; the page chosen before is brought back afterwards.
    TAppSettingsFrame *remembered = GetSelectedPage();
    PagesListSelectItem();
    for (TAppSettingsFrame *page : FPages)
        page->LoadFromSettings();
    if (remembered)
        SelectPage(remembered);
    // Signals are not blocked here: the change of selection itself shows the first page.
    if (PagesList->count() > 0 && PagesList->selectedItems().isEmpty())
        PagesList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    // Every opening starts in the first field of the page shown, not at the control used last.
    if (QWidget *first = FirstField(GetSelectedPage()))
        first->setFocus(Qt::TabFocusReason);
}

void TAppSettingsWndBase::BOKClick()
{
    StorePages();
}

void TAppSettingsWndBase::BCancelClick()
{
    reject();
}

void TAppSettingsWndBase::OnShellLoaded()
{
    // Items hold a copy of the page's title, so a title that has changed must be copied again.
    // Items of freed pages are passed over.
    for (int i = 0; i < PagesList->count(); ++i) {
        QListWidgetItem *item = PagesList->item(i);
        if (TAppSettingsFrame *page = PageOf(item); FPages.contains(page))
            item->setText(page->windowTitle());
    }
    TBaseForm::OnShellLoaded();
}
