/*
 * Filters a list panel or a column header by the values ticked in a popup check list. A dictionary
 * holds the values with their ticks, plus an index of ticked and unticked items from which counts
 * and value reads are answered. A filter's button hands its dictionary to the shared picker, which
 * copies the ticks into rows and writes them back on OK; the filter then rebuilds the index,
 * refreshes its display and reports the change. Code that alters ticks must rebuild the index
 * before counts are read again.
 */
#include "ListMultifilterWnd.h"

#include "FilterGlyphs.h"

#include "shell/GuardedApplication.h"
#include "shell/OnceWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Decodes UTF-8 before lowering, so that letters of more than one byte are folded too. The
// dictionary compares values in this form and so ignores case.
QString Lowered(const QByteArray &AValue)
{
    return QString::fromUtf8(AValue).toLower();
}

} // namespace

// ---------------------------------------------------------------------------------------
// TMultifilterDict

QByteArray TMultifilterDict::CaptionOf(const QByteArray &AValue)
{
    return AValue.isEmpty() ? QByteArray("(pusty)") : AValue;
}

// Leaves the index untouched, so RebuildIndex has to run once the adding is done.
TMultifilterDictItem *TMultifilterDict::NewItem(const QByteArray &AValue, bool AChecked)
{
    auto *item = new TMultifilterDictItem;
    item->FValue = AValue;
    item->FCaption = CaptionOf(AValue);
    item->FChecked = AChecked;
    Add(item);
    return item;
}

std::uint32_t TMultifilterDict::GetCheckedCount()
{
    return static_cast<std::uint32_t>(FCheckedItems.size());
}

std::uint32_t TMultifilterDict::GetUncheckedCount()
{
    return static_cast<std::uint32_t>(FUncheckedItems.size());
}

// An index past the end gives null, which the filter windows turn into an empty value.
TMultifilterDictItem *TMultifilterDict::GetCheckedItem(std::uint32_t AIndex)
{
    return AIndex < FCheckedItems.size() ? FCheckedItems[AIndex] : nullptr;
}

TMultifilterDictItem *TMultifilterDict::GetUncheckedItem(std::uint32_t AIndex)
{
    return AIndex < FUncheckedItems.size() ? FUncheckedItems[AIndex] : nullptr;
}

// Works out the new ticks from the old items, then replaces them. The old state is read through
// the index, which must be current on entry and is left empty, so RebuildIndex has to follow. A
// value given twice makes two items.
void TMultifilterDict::LoadItems(const QStringList &AValues, bool ADefault)
{
    bool tick = ADefault;
    QSet<QString> keepTicked;
    QSet<QString> keepUnticked;
    const std::uint32_t n = Count();
    if (n > 0) {
        // With all or none ticked, the common tick is enough and no values need remembering.
        // ADefault counts only when the dictionary was empty.
        const std::uint32_t c = GetCheckedCount();
        if (c == n)
            tick = true;
        else if (c == 0)
            tick = false;
        else if (c < n - c) {
            // Only the smaller side is remembered; any other value, old or new, takes the tick of
            // the larger side. With 2 of 5 ticked, those 2 stay ticked and the rest come out
            // unticked.
            for (TMultifilterDictItem *item : FCheckedItems)
                keepTicked.insert(Lowered(item->FValue));
            tick = false;
        } else {
            // An even split lands here as well: with 2 of 4 ticked, the 2 unticked values stay
            // unticked and new ones come ticked.
            for (TMultifilterDictItem *item : FUncheckedItems)
                keepUnticked.insert(Lowered(item->FValue));
            tick = true;
        }
    }
    // The index refers to the items about to go.
    FCheckedItems.clear();
    FUncheckedItems.clear();
    Clear();
    Items.reserve(static_cast<std::size_t>(AValues.size()));
    for (const QString &value : AValues) {
        const QByteArray text = value.toUtf8();
        bool checked = tick;
        if (!keepTicked.isEmpty())
            checked = keepTicked.contains(value.toLower());
        else if (!keepUnticked.isEmpty())
            checked = !keepUnticked.contains(value.toLower());
        NewItem(text, checked);
    }
}

// Sets ticks on the items already loaded; a listed value that matches no item is ignored. The
// index is not updated, so the caller rebuilds it.
void TMultifilterDict::ApplySelection(const QStringList &AValues, std::int32_t ATotal, bool AListTicked,
                                      bool AOthersTicked)
{
    if (ATotal < AValues.size())
        return;
    const std::int32_t listed = static_cast<std::int32_t>(AValues.size());
    // The number of values ticked at saving, from which the tick of unlisted values follows. With
    // 3 listed as unticked out of 10, 7 were ticked, and 7 > 3 leaves the others ticked.
    // AOthersTicked decides only when the total is 0.
    const std::int32_t ticked = AListTicked ? listed : ATotal - listed;
    bool others = AOthersTicked;
    if (ATotal != 0) {
        if (ticked == ATotal)
            others = true;
        else if (ticked == 0)
            others = false;
        else
            others = ticked > ATotal - ticked;
    }
    QSet<QString> values;
    for (const QString &value : AValues)
        values.insert(value.toLower());
    for (TMultifilterDictItem *item : Items)
        item->FChecked = values.contains(Lowered(item->FValue)) ? AListTicked : others;
}

// Compares values, not captions, so the text shown for an empty value does not find it.
TMultifilterDictItem *TMultifilterDict::FindItem(const QByteArray &AValue)
{
    const QString lower = Lowered(AValue);
    for (TMultifilterDictItem *item : Items)
        if (Lowered(item->FValue) == lower)
            return item;
    return nullptr;
}

// Walks the items rather than the index, so the answer is right even before RebuildIndex.
TMultifilterDictItem *TMultifilterDict::FirstChecked()
{
    for (TMultifilterDictItem *item : Items)
        if (item->FChecked)
            return item;
    return nullptr;
}

// Ticking "ABC" where "abc" exists ticks that item and keeps its spelling; an unknown value
// becomes a new ticked item.
TMultifilterDictItem *TMultifilterDict::CheckValue(const QByteArray &AValue)
{
    if (TMultifilterDictItem *item = FindItem(AValue)) {
        item->FChecked = true;
        return item;
    }
    return NewItem(AValue, true);
}

void TMultifilterDict::UncheckAll()
{
    for (TMultifilterDictItem *item : Items)
        item->FChecked = false;
}

void TMultifilterDict::CheckAll()
{
    for (TMultifilterDictItem *item : Items)
        item->FChecked = true;
}

// Both lists point at the dictionary's own items, so they have to be rebuilt after ticks change or
// items are added.
void TMultifilterDict::RebuildIndex()
{
    FCheckedItems.clear();
    FUncheckedItems.clear();
    for (TMultifilterDictItem *item : Items)
        (item->FChecked ? FCheckedItems : FUncheckedItems).push_back(item);
}

// ---------------------------------------------------------------------------------------
// TListMultifilterPickerWnd

TListMultifilterPickerWnd *ListMultifilterPickerWnd = nullptr;

TListMultifilterPickerWnd *MultifilterPicker()
{
    return MakeWindowOnce<TListMultifilterPickerWnd>(ListMultifilterPickerWnd, nullptr);
}

TListMultifilterPickerWnd::TListMultifilterPickerWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("ListMultifilterPickerWnd"));
    setWindowTitle(QStringLiteral("Filtr"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(264, 200);
    resize(280, 320);

    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setUniformItemSizes(true);

    BAll = new QPushButton(QStringLiteral("&Wszystkie"), this);
    BAll->setObjectName(QStringLiteral("BAll"));
    BNone = new QPushButton(QStringLiteral("Ż&aden"), this);
    BNone->setObjectName(QStringLiteral("BNone"));
    BOK = new QPushButton(QStringLiteral("OK"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    // Push buttons in a dialog are auto-default and would take Enter when focused, so these three
    // give that up.
    for (QPushButton *button : {BAll, BNone, BCancel})
        button->setAutoDefault(false);
    BOK->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(List, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(BAll);
    buttons->addWidget(BNone);
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    setTabOrder(List, BAll);
    setTabOrder(BAll, BNone);
    setTabOrder(BNone, BOK);
    setTabOrder(BOK, BCancel);

    ConnectCommand(List, &QListWidget::itemSelectionChanged, this, &TListMultifilterPickerWnd::ListSelectItem);
    ConnectCommand(BAll, &QPushButton::clicked, this, &TListMultifilterPickerWnd::BAllClick);
    ConnectCommand(BNone, &QPushButton::clicked, this, &TListMultifilterPickerWnd::BNoneClick);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TListMultifilterPickerWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TListMultifilterPickerWnd::BCancelClick);
}

// The check boxes are copies, so Cancel leaves the dictionary as it was. FRowItems keeps the item
// behind each row at the same position as a plain pointer, so the dictionary must not be reloaded
// between this call and BOKClick.
void TListMultifilterPickerWnd::ShowDictionary(TMultifilterDict &ADictionary)
{
    List->clear();
    FRowItems.clear();
    FRowItems.reserve(ADictionary.Count());
    for (TMultifilterDictItem *item : ADictionary) {
        auto *row = new QListWidgetItem(QString::fromUtf8(item->FCaption));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(item->FChecked ? Qt::Checked : Qt::Unchecked);
        List->addItem(row);
        FRowItems.push_back(item);
    }
    // No row looks chosen until the keyboard moves onto one.
    List->setCurrentItem(nullptr);
}

// Clearing the selection raises itemSelectionChanged again; the test for an empty selection ends
// that second call.
void TListMultifilterPickerWnd::ListSelectItem()
{
    // Rows never show as selected: only their check boxes change.
    if (!List->selectedItems().isEmpty())
        List->clearSelection();
}

void TListMultifilterPickerWnd::BAllClick()
{
    for (int i = 0; i < List->count(); ++i)
        List->item(i)->setCheckState(Qt::Checked);
}

void TListMultifilterPickerWnd::BNoneClick()
{
    for (int i = 0; i < List->count(); ++i)
        List->item(i)->setCheckState(Qt::Unchecked);
}

void TListMultifilterPickerWnd::BOKClick()
{
    const int n = std::min(List->count(), static_cast<int>(FRowItems.size()));
    for (int i = 0; i < n; ++i)
        FRowItems[static_cast<std::size_t>(i)]->FChecked = List->item(i)->checkState() == Qt::Checked;
    accept();
}

void TListMultifilterPickerWnd::BCancelClick()
{
    reject();
}

// Take a corner of (1800, 1000), a button of 24 x 22, a window of 280 x 320 and a desktop of 1920
// x 1040 at (0, 0). The right edge would be 2080, so x becomes 1800 + 24 - 280 = 1544, level with
// the button's right side. The bottom would be 1320, so y becomes 1000 - 320 - 22 = 658 and the
// window ends at the button's top.
std::optional<QPoint> TListMultifilterPickerWnd::PopupPosition(const QPoint &APopup, const QSize &AButton,
                                                               const QSize &AWindow, const QRect &ADesktop)
{
    if (APopup.x() == 0 || APopup.y() == 0)
        return std::nullopt;
    int x = std::max(APopup.x(), ADesktop.left());
    int y = std::max(APopup.y(), ADesktop.top());
    // QRect::right() and bottom() are one less than these sums, which give the first coordinate
    // outside the desktop.
    const int right = ADesktop.left() + ADesktop.width();
    const int bottom = ADesktop.top() + ADesktop.height();
    if (x + AWindow.width() > right)
        x += AButton.width() - AWindow.width();
    if (y + AWindow.height() > bottom)
        y -= AWindow.height() + AButton.height();
    // A window larger than the room on either side still stays on the desktop.
    x = std::max(ADesktop.left(), std::min(x, right - AWindow.width()));
    // The lower bound is applied last: a window 1200 high on a desktop 1040 high would get -160,
    // and comes out at the top edge instead.
    y = std::max(ADesktop.top(), std::min(y, bottom - AWindow.height()));
    return QPoint(x, y);
}

// Uses a requested position once and then drops it, so a later show without a new request leaves
// the window where it is.
void TListMultifilterPickerWnd::FormShow()
{
    if (FPopupX != 0 && FPopupY != 0) {
        const QPoint asked(FPopupX, FPopupY);
        QScreen *screen = QGuiApplication::screenAt(asked);
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        if (screen != nullptr)
            if (const std::optional<QPoint> at = PopupPosition(asked, QSize(FButtonWidth, FButtonHeight),
                                                               frameGeometry().size(), screen->availableGeometry()))
                move(*at);
    }
    FPopupX = 0;
    FPopupY = 0;
}

void TListMultifilterPickerWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

// The position has to be set before ShowModal, because the show event reads it. After OK the
// caller must rebuild the index.
bool RunMultifilterPicker(QWidget *AButton, TMultifilterDict &ADictionary)
{
    TListMultifilterPickerWnd *picker = MultifilterPicker();
    picker->ShowDictionary(ADictionary);
    const QPoint corner = AButton->mapToGlobal(QPoint(0, AButton->height()));
    picker->FPopupX = corner.x();
    picker->FPopupY = corner.y();
    picker->FButtonWidth = AButton->width();
    picker->FButtonHeight = AButton->height();
    TDynamicPopupScope popup(picker, AButton->window());
    return picker->ShowModal() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------------------
// TListMultifilterWnd

TListMultifilterWnd::TListMultifilterWnd(QWidget *AOwner) : TMultifilterWndOf(AOwner)
{
    setObjectName(QStringLiteral("ListMultifilterWnd"));
    EValues = new QLineEdit(this);
    EValues->setObjectName(QStringLiteral("EValues"));
    EValues->setReadOnly(true);
    EValues->setMinimumWidth(80);
    QPalette palette = EValues->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    EValues->setPalette(palette);
    SBSelect = new QToolButton(this);
    SBSelect->setObjectName(QStringLiteral("SBSelect"));
    SBSelect->setIcon(FilterGlyphs::SelectIcon());
    SBSelect->setFocusPolicy(Qt::TabFocus);
    FRow->setSpacing(1); // the field ends one pixel left of the button
    AddControl(EValues, 1);
    AddControl(SBSelect);
    FRow->addSpacing(1);
    AddCheckButton();
    LDescription->setBuddy(SBSelect);

    ConnectCommand(SBSelect, &QToolButton::clicked, this, &TListMultifilterWnd::SBSelectClick);
}

// The dots follow even when a single value is ticked; with nothing ticked the field is empty.
void TListMultifilterWnd::UpdateValuesText()
{
    TMultifilterDictItem *first = FDict.FirstChecked();
    EValues->setText(first != nullptr ? QString::fromUtf8(first->FCaption) + QStringLiteral(" ...") : QString());
    // setText leaves the cursor at the end, which would scroll a long value and hide its start.
    EValues->setCursorPosition(0);
}

void TListMultifilterWnd::SBSelectClick()
{
    Pick(SBSelect);
}

TListMultifilterFrame::TListMultifilterFrame(QWidget *AOwner)
    : TListFilterHostFrame(AOwner, QStringLiteral("ListMultifilterFrame"))
{
}

// ---------------------------------------------------------------------------------------
// TListHeaderMultifilterWnd

TListHeaderMultifilterWnd::TListHeaderMultifilterWnd(QWidget *AOwner) : TMultifilterWndOf(AOwner)
{
    setObjectName(QStringLiteral("ListHeaderMultifilterWnd"));
    // A first load into an empty dictionary ticks everything, so a new header button does not
    // filter.
    FNewValuesTicked = true;
    setFixedSize(13, 13);
    SpeedButton = new QToolButton(this);
    SpeedButton->setObjectName(QStringLiteral("SpeedButton"));
    SpeedButton->setGeometry(0, 0, 13, 13);
    SpeedButton->setIconSize(QSize(11, 11));
    SpeedButton->setAutoRaise(true);
    SpeedButton->setFocusPolicy(Qt::NoFocus);
    ConnectCommand(SpeedButton, &QToolButton::clicked, this, &TListHeaderMultifilterWnd::SpeedButtonClick);
    UpdateGlyph();
}

// The state is derived from the ticks, and one unticked value is enough. SetActive therefore has
// nothing to store.
bool TListHeaderMultifilterWnd::IsActive()
{
    return FDict.GetUncheckedCount() > 0;
}

void TListHeaderMultifilterWnd::SetActive(bool)
{
}

void TListHeaderMultifilterWnd::SetLocked(bool)
{
}

QByteArray TListHeaderMultifilterWnd::GetDescription()
{
    return FDescription;
}

void TListHeaderMultifilterWnd::SetDescription(const QByteArray &ADescription)
{
    FDescription = ADescription;
}

// Reads the index, so it must run after RebuildIndex; TicksChanged keeps that order. The icon is
// replaced only when the state flips.
void TListHeaderMultifilterWnd::UpdateGlyph()
{
    const int glyph = FDict.GetUncheckedCount() != 0 ? 1 : 0;
    if (glyph == FGlyph)
        return;
    FGlyph = glyph;
    SpeedButton->setIcon(QIcon(FilterGlyphs::HeaderPicture(glyph, devicePixelRatioF())));
}

// The last argument matters only for a saved total of 0, when all items become ticked. Unlike a
// pick, this does not report a change.
void TListHeaderMultifilterWnd::ApplySelection(const QStringList &AValues, std::int32_t ATotal, bool AListTicked)
{
    FDict.ApplySelection(AValues, ATotal, AListTicked, true);
    TicksChanged();
}

void TListHeaderMultifilterWnd::SpeedButtonClick()
{
    Pick(SpeedButton);
}
