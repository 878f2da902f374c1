/*
 * Turns what the user picks or types in a filter box into UTF-8 texts that GetValue hands out by
 * index, and reports changes through DoChange. In the text and date range windows the slots check
 * IsActive first, so a filter that is off can be edited without a report. SelectValue goes the
 * other way: it puts a given text into the widgets and then calls DoChange itself. Setting text
 * from code raises the same signals as typing, so the text windows hold FUpdating true meanwhile,
 * and new code that sets text must do the same.
 */
#include "ListFilterWnd.h"

#include "FilterDates.h"
#include "FilterGlyphs.h"

#include "shell/GuardedApplication.h"
#include "windows/TDateFrame.h"

#include "core/Dbappcommonsdateutils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

TDateTime DateOf(const QByteArray &AText)
{
    return FilterDates::ReadDate(QString::fromUtf8(AText));
}

// Runs a call with the window's change event emptied, so that it refreshes nothing.
template <class F>
void Silently(TListFilterBaseFrame *AWindow, F ACall)
{
    // Moving does not promise an empty source, hence the explicit nullptr after it.
    TListFilterBaseFrame::TNotifyEvent saved = std::move(AWindow->FOnChange);
    AWindow->FOnChange = nullptr;
    try {
        ACall();
    } catch (...) {
        // Without this a call that throws would leave the window with no handler, and its later
        // changes would go unreported.
        AWindow->FOnChange = std::move(saved);
        throw;
    }
    AWindow->FOnChange = std::move(saved);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TListFilterWnd

TListFilterWnd::TListFilterWnd(QWidget *AOwner) : TListCheckFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListFilterWnd"));
    CBDictionary = new QComboBox(this);
    CBDictionary->setObjectName(QStringLiteral("CBDictionary"));
    CBDictionary->setMaxVisibleItems(16);
    CBDictionary->setInsertPolicy(QComboBox::NoInsert);
    // A filter box is never narrower than its longest item, nor than ten letters.
    CBDictionary->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CBDictionary->setMinimumContentsLength(10);
    CBDictionary->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    AddControl(CBDictionary, 1);
    AddCheckButton();
    LDescription->setBuddy(CBDictionary);

    ConnectCommand(CBDictionary, &QComboBox::activated, this, &TListFilterWnd::CBDictionarySelect);
    ConnectCommand(CBDictionary, &QComboBox::editTextChanged, this, &TListFilterWnd::CBDictionaryChange);
}

std::uint32_t TListFilterWnd::GetValueCount()
{
    return 1;
}

QByteArray TListFilterWnd::GetValue(std::uint32_t AIndex)
{
    if (AIndex != 0)
        return QByteArray();
    // An editable box can hold text that matches no item, with index -1, so only the fixed list is
    // read through the index.
    if (IsEditable())
        return CBDictionary->currentText().toUtf8();
    const int index = CBDictionary->currentIndex();
    return index >= 0 ? CBDictionary->itemText(index).toUtf8() : QByteArray();
}

void TListFilterWnd::LoadValues(TSelectResult *AResult, std::int32_t AColumn)
{
    QStringList values;
    LoadColumnValues(AResult, AColumn, values);
    SetItems(values);
}

// Replaces the items, then settles what is shown. An active filter with a chosen item gets its
// text back through SelectValue, which adds the text again if the new items lack it. Otherwise a
// fixed list falls back to its first item.
void TListFilterWnd::SetItems(const QStringList &AItems)
{
    FUpdating = true;
    // Both must be read before clear(), which wipes them.
    const int selected = CBDictionary->currentIndex();
    const QString text = CBDictionary->currentText();
    CBDictionary->clear();
    CBDictionary->addItems(AItems);
    CBDictionary->setCurrentIndex(-1);
    // SelectValue ends in DoChange, so a plain call would report a change although the value
    // stayed the same.
    if (selected >= 0 && IsActive())
        Silently(this, [&] { SelectValue(text.toUtf8()); });
    else if (!AItems.isEmpty() && !IsEditable())
        CBDictionary->setCurrentIndex(0);
    else if (IsEditable())
        CBDictionary->setEditText(text); // what was typed stays typed
    FUpdating = false;
}

void TListFilterWnd::SelectValue(const QByteArray &AValue)
{
    // SetItems calls this with the flag already set, so the former state is put back at the end,
    // not plain false.
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    const QString text = QString::fromUtf8(AValue);
    CBDictionary->setCurrentIndex(-1);
    int found = -1;
    // The comparison is exact and the first match wins: with an item "Box", asking for "box" adds
    // a second item.
    for (int i = 0; i < CBDictionary->count() && found < 0; ++i)
        if (CBDictionary->itemText(i) == text)
            found = i;
    // Adding a missing text lets a value be set before any items are loaded.
    if (found < 0) {
        CBDictionary->addItem(text);
        found = CBDictionary->count() - 1;
    }
    CBDictionary->setCurrentIndex(found);
    DoChange();
    FUpdating = wasUpdating;
}

// Does not call DoChange, so clearing is not reported from here.
void TListFilterWnd::ClearValue()
{
    FUpdating = true;
    CBDictionary->setCurrentIndex(-1);
    if (IsEditable())
        CBDictionary->setEditText(QString());
    FUpdating = false;
}

void TListFilterWnd::SetEditable(bool AEditable)
{
    FUpdating = true;
    CBDictionary->setEditable(AEditable);
    // setEditable(true) creates the line edit and its completer, so the completer can be removed
    // only after that call.
    if (AEditable) {
        CBDictionary->setInsertPolicy(QComboBox::NoInsert);
        // Rows containing what was typed pass: completing it to a whole item would narrow that.
        CBDictionary->setCompleter(nullptr);
    }
    FUpdating = false;
    // An editable box matches parts of a text and uses no exclusion; a fixed list does the
    // reverse. The two flags must change together with the mode.
    FPartialMatch = AEditable;
    FUseExclusion = !AEditable;
}

bool TListFilterWnd::IsEditable()
{
    return CBDictionary->isEditable();
}

bool TListFilterWnd::HasItemContaining()
{
    // Lower-casing both sides ignores case: typing "BOX" finds an item "Toolbox".
    const QString text = CBDictionary->currentText().toLower();
    if (text.isEmpty())
        return false;
    for (int i = 0; i < CBDictionary->count(); ++i)
        if (CBDictionary->itemText(i).toLower().contains(text))
            return true;
    return false;
}

// Qt emits activated only for the user's own choice, so setCurrentIndex elsewhere does not lead
// here and FUpdating needs no test.
void TListFilterWnd::CBDictionarySelect()
{
    if (IsActive())
        DoChange();
}

// editTextChanged also fires when code changes the text; the FUpdating test keeps that from being
// reported as typing.
void TListFilterWnd::CBDictionaryChange()
{
    if (IsActive() && IsEditable() && !FUpdating)
        DoChange();
}

TListFilterFrame::TListFilterFrame(QWidget *AOwner) : TListFilterHostFrame(AOwner, QStringLiteral("ListFilterFrame"))
{
}

// ---------------------------------------------------------------------------------------
// TListBoolFilterWnd

TListBoolFilterWnd::TListBoolFilterWnd(QWidget *AOwner) : TListCheckFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListBoolFilterWnd"));
    CBOptions = new QComboBox(this);
    CBOptions->setObjectName(QStringLiteral("CBOptions"));
    CBOptions->addItems({QStringLiteral("NIE"), QStringLiteral("TAK")});
    // A filter switched on untouched therefore asks for "1".
    CBOptions->setCurrentIndex(1);
    AddControl(CBOptions, 1);
    AddCheckButton();
    LDescription->setBuddy(CBOptions);

    ConnectCommand(CBOptions, &QComboBox::activated, this, &TListBoolFilterWnd::CBOptionsSelect);
}

std::uint32_t TListBoolFilterWnd::GetValueCount()
{
    return 1;
}

QByteArray TListBoolFilterWnd::GetValue(std::uint32_t AIndex)
{
    if (AIndex != 0)
        return QByteArray();
    // Depends on the order in which the constructor adds the items: index 0 is NIE.
    return CBOptions->currentIndex() == 0 ? QByteArrayLiteral("0") : QByteArrayLiteral("1");
}

std::uint32_t TListBoolFilterWnd::GetExcludedCount()
{
    return 1;
}

QByteArray TListBoolFilterWnd::GetExcludedValue(std::uint32_t AIndex)
{
    if (AIndex != 0)
        return QByteArray();
    // Must stay the opposite of GetValue: with TAK chosen that gives "1" and this gives "0".
    return CBOptions->currentIndex() == 0 ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

void TListBoolFilterWnd::SelectValue(const QByteArray &AValue)
{
    CBOptions->setCurrentIndex(IntOf(AValue) != 0 ? 1 : 0);
    DoChange();
}

void TListBoolFilterWnd::CBOptionsSelect()
{
    DoChange();
}

// ---------------------------------------------------------------------------------------
// TListDateRangeFilterWnd

TListDateRangeFilterWnd::TListDateRangeFilterWnd(QWidget *AOwner) : TListCheckFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListDateRangeFilterWnd"));
    FUseExclusion = false;
    StartDate = new TTDateFrame(this);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    Label1 = new QLabel(QStringLiteral("::"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EndDate = new TTDateFrame(this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    AddControl(StartDate, 1);
    AddControl(Label1, 0, false);
    AddControl(EndDate, 1);
    AddCheckButton();

    // The handlers are attached only after the dates are set, so filling in the defaults does not
    // reach DateChanged.
    const TDateTime today = FilterDates::TodayDate();
    StartDate->SetDate(today);
    EndDate->SetDate(today);
    StartDate->OnChange = [this](TTDateFrame *) { DateChanged(); };
    EndDate->OnChange = [this](TTDateFrame *) { DateChanged(); };
}

std::uint32_t TListDateRangeFilterWnd::GetValueCount()
{
    return 2;
}

QByteArray TListDateRangeFilterWnd::GetValue(std::uint32_t AIndex)
{
    const TDateTime start = StartDate->Date;
    const TDateTime end = EndDate->Date;
    // The dates are ordered here and the frames stay as the user set them: a start of 10 May and
    // an end of 3 May give 3 May for index 0 and 10 May for index 1.
    const TDateTime earlier = start > end ? end : start;
    const TDateTime later = start > end ? start : end;
    if (AIndex == 0)
        return DateToDBString(earlier);
    if (AIndex == 1)
        return DateToDBString(later);
    return QByteArray();
}

void TListDateRangeFilterWnd::SelectValue(const QByteArray &AValue)
{
    const QList<QByteArray> parts = AValue.split(';');
    // A text without a semicolon leaves both dates alone and reports nothing; parts after the
    // second are ignored.
    if (parts.size() < 2)
        return;
    StartDate->SetDate(DateOf(parts.at(0)));
    EndDate->SetDate(DateOf(parts.at(1)));
    DoChange();
}

void TListDateRangeFilterWnd::DateChanged()
{
    if (IsActive())
        DoChange();
}

// ---------------------------------------------------------------------------------------
// TListAutoSearchFilterWnd

TListAutoSearchFilterWnd::TListAutoSearchFilterWnd(QWidget *AOwner) : TListFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListAutoSearchFilterWnd"));
    FPartialMatch = true;
    FMultiValue = false;
    FUseExclusion = false;
    LDescription = FilterGlyphs::MakeDescription(this);
    EValue = new QLineEdit(this);
    EValue->setObjectName(QStringLiteral("EValue"));
    LDescription->setBuddy(EValue);
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(2, 2, 2, 2);
    FLayout->setSpacing(0);
    FLayout->addWidget(LDescription);
    FLayout->addWidget(EValue, 1);
    // Sets the spacing of FLayout, so it must come after the layout is made.
    ArrangeControls();
    ConnectCommand(EValue, &QLineEdit::textChanged, this, &TListAutoSearchFilterWnd::EValueChange);
}

bool TListAutoSearchFilterWnd::IsActive()
{
    // There is no check button here: text in the field switches the filter on. SetActive(true)
    // with an empty field therefore still leaves it off.
    return !FText.isEmpty() && FEnabled;
}

void TListAutoSearchFilterWnd::SetActive(bool AActive)
{
    FEnabled = AActive;
}

std::uint32_t TListAutoSearchFilterWnd::GetValueCount()
{
    return 1;
}

QByteArray TListAutoSearchFilterWnd::GetValue(std::uint32_t AIndex)
{
    return AIndex == 0 ? FText : QByteArray();
}

std::uint32_t TListAutoSearchFilterWnd::GetExcludedCount()
{
    return 0;
}

QByteArray TListAutoSearchFilterWnd::GetExcludedValue(std::uint32_t)
{
    return QByteArray();
}

void TListAutoSearchFilterWnd::SetLocked(bool ALocked)
{
    FLocked = ALocked;
    LDescription->setEnabled(!ALocked);
    EValue->setEnabled(!ALocked);
}

QByteArray TListAutoSearchFilterWnd::GetDescription()
{
    return LDescription->text().toUtf8();
}

void TListAutoSearchFilterWnd::SetDescription(const QByteArray &ADescription)
{
    LDescription->setText(QString::fromUtf8(ADescription));
    ArrangeControls();
}

void TListAutoSearchFilterWnd::LoadValues(TSelectResult *, std::int32_t)
{
}

void TListAutoSearchFilterWnd::SelectValue(const QByteArray &AValue)
{
    // setText raises textChanged; with the flag set EValueChange skips it, so the change is
    // reported once, after FText is up to date.
    FUpdating = true;
    const QString text = QString::fromUtf8(AValue);
    EValue->setText(text);
    FText = text.toLower().toUtf8();
    FUpdating = false;
    DoChange();
}

void TListAutoSearchFilterWnd::ClearValue()
{
}

void TListAutoSearchFilterWnd::ArrangeControls()
{
    // Ten pixels at 96 dots per inch between the caption and the field, which takes the rest.
    const int gap = 960 / std::max(1, logicalDpiX());
    FLayout->setSpacing(gap);
}

void TListAutoSearchFilterWnd::EValueChange()
{
    if (FUpdating)
        return;
    // GetValue hands out FText, not the field's own text, so both places that set it lower-case
    // it. There is no IsActive test: emptying the field turns the filter off, and that has to be
    // reported too.
    FText = EValue->text().toLower().toUtf8();
    DoChange();
}
