#include "ListFilterWnd.h"

#include "FilterDates.h"
#include "FilterGlyphs.h"

#include "windows/TDateFrame.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The readers raise only for texts of nothing but minus signs; such a text reads as 0 here.
std::int32_t IntOf(const QByteArray &AText)
{
    try {
        return TolerantStrToInt(QString::fromUtf8(AText));
    } catch (...) {
        return 0;
    }
}

TDateTime DateOf(const QByteArray &AText)
{
    return FilterDates::ReadDate(QString::fromUtf8(AText));
}

QLabel *MakeDescription(QWidget *AParent)
{
    auto *label = new QLabel(QStringLiteral("Opis filtra:"), AParent);
    label->setObjectName(QStringLiteral("LDescription"));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Caption above, the row of controls below.
QHBoxLayout *CaptionAbove(QWidget *AWindow, QLabel *ALabel)
{
    auto *layout = new QVBoxLayout(AWindow);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(ALabel);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    layout->addLayout(row);
    layout->addStretch(1);
    return row;
}

// Runs a call with the window's change event emptied, so that it refreshes nothing.
template <class F>
void Silently(TListFilterBaseFrame *AWindow, F ACall)
{
    TListFilterBaseFrame::TNotifyEvent saved = std::move(AWindow->FOnChange);
    AWindow->FOnChange = nullptr;
    try {
        ACall();
    } catch (...) {
        AWindow->FOnChange = std::move(saved);
        throw;
    }
    AWindow->FOnChange = std::move(saved);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TListFilterWnd

TListFilterWnd::TListFilterWnd(QWidget *AOwner) : TListFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListFilterWnd"));
    LDescription = MakeDescription(this);
    CBDictionary = new QComboBox(this);
    CBDictionary->setObjectName(QStringLiteral("CBDictionary"));
    CBDictionary->setMaxVisibleItems(16);
    CBDictionary->setInsertPolicy(QComboBox::NoInsert);
    CBDictionary->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBDictionary->setMinimumContentsLength(10);
    SBCheck = FilterGlyphs::MakeCheckButton(this);
    QHBoxLayout *row = CaptionAbove(this, LDescription);
    row->addWidget(CBDictionary, 1);
    row->addWidget(SBCheck);
    LDescription->setBuddy(CBDictionary);

    connect(SBCheck, &QToolButton::clicked, this, &TListFilterWnd::SBCheckClick);
    connect(CBDictionary, &QComboBox::activated, this, &TListFilterWnd::CBDictionarySelect);
    connect(CBDictionary, &QComboBox::editTextChanged, this, &TListFilterWnd::CBDictionaryChange);
}

bool TListFilterWnd::IsActive()
{
    return SBCheck->isChecked();
}

void TListFilterWnd::SetActive(bool AActive)
{
    SBCheck->setChecked(AActive);
}

std::uint32_t TListFilterWnd::GetValueCount()
{
    return 1;
}

QByteArray TListFilterWnd::GetValue(std::uint32_t AIndex)
{
    if (AIndex != 0)
        return QByteArray();
    if (IsEditable())
        return CBDictionary->currentText().toUtf8();
    const int index = CBDictionary->currentIndex();
    return index >= 0 ? CBDictionary->itemText(index).toUtf8() : QByteArray();
}

std::uint32_t TListFilterWnd::GetExcludedCount()
{
    return 0;
}

QByteArray TListFilterWnd::GetExcludedValue(std::uint32_t)
{
    return QByteArray();
}

void TListFilterWnd::SetLocked(bool ALocked)
{
    FLocked = ALocked;
    LDescription->setEnabled(!ALocked);
    CBDictionary->setEnabled(!ALocked);
    SBCheck->setEnabled(!ALocked);
}

QByteArray TListFilterWnd::GetDescription()
{
    return LDescription->text().toUtf8();
}

void TListFilterWnd::SetDescription(const QByteArray &ADescription)
{
    LDescription->setText(QString::fromUtf8(ADescription));
}

void TListFilterWnd::LoadValues(TSelectResult *AResult, std::int32_t AColumn)
{
    QStringList values;
    LoadColumnValues(AResult, AColumn, values);
    SetItems(values);
}

void TListFilterWnd::SetItems(const QStringList &AItems)
{
    FUpdating = true;
    const int selected = CBDictionary->currentIndex();
    const QString text = CBDictionary->currentText();
    CBDictionary->clear();
    CBDictionary->addItems(AItems);
    CBDictionary->setCurrentIndex(-1);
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
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    const QString text = QString::fromUtf8(AValue);
    CBDictionary->setCurrentIndex(-1);
    int found = -1;
    for (int i = 0; i < CBDictionary->count() && found < 0; ++i)
        if (CBDictionary->itemText(i) == text)
            found = i;
    if (found < 0) {
        CBDictionary->addItem(text);
        found = CBDictionary->count() - 1;
    }
    CBDictionary->setCurrentIndex(found);
    DoChange();
    FUpdating = wasUpdating;
}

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
    if (AEditable) {
        CBDictionary->setInsertPolicy(QComboBox::NoInsert);
        // Rows containing what was typed pass: completing it to a whole item would narrow that.
        CBDictionary->setCompleter(nullptr);
    }
    FUpdating = false;
    FPartialMatch = AEditable;
    FUseExclusion = !AEditable;
}

bool TListFilterWnd::IsEditable()
{
    return CBDictionary->isEditable();
}

bool TListFilterWnd::HasItemContaining()
{
    const QString text = CBDictionary->currentText().toLower();
    if (text.isEmpty())
        return false;
    for (int i = 0; i < CBDictionary->count(); ++i)
        if (CBDictionary->itemText(i).toLower().contains(text))
            return true;
    return false;
}

void TListFilterWnd::SBCheckClick()
{
    DoChange();
}

void TListFilterWnd::CBDictionarySelect()
{
    if (IsActive())
        DoChange();
}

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

TListBoolFilterWnd::TListBoolFilterWnd(QWidget *AOwner) : TListFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListBoolFilterWnd"));
    LDescription = MakeDescription(this);
    CBOptions = new QComboBox(this);
    CBOptions->setObjectName(QStringLiteral("CBOptions"));
    CBOptions->addItems({QStringLiteral("NIE"), QStringLiteral("TAK")});
    CBOptions->setCurrentIndex(1);
    SBCheck = FilterGlyphs::MakeCheckButton(this);
    QHBoxLayout *row = CaptionAbove(this, LDescription);
    row->addWidget(CBOptions, 1);
    row->addWidget(SBCheck);
    LDescription->setBuddy(CBOptions);

    connect(SBCheck, &QToolButton::clicked, this, &TListBoolFilterWnd::SBCheckClick);
    connect(CBOptions, &QComboBox::activated, this, &TListBoolFilterWnd::CBOptionsSelect);
}

bool TListBoolFilterWnd::IsActive()
{
    return SBCheck->isChecked();
}

void TListBoolFilterWnd::SetActive(bool AActive)
{
    SBCheck->setChecked(AActive);
}

std::uint32_t TListBoolFilterWnd::GetValueCount()
{
    return 1;
}

QByteArray TListBoolFilterWnd::GetValue(std::uint32_t AIndex)
{
    if (AIndex != 0)
        return QByteArray();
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
    return CBOptions->currentIndex() == 0 ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

void TListBoolFilterWnd::SetLocked(bool ALocked)
{
    FLocked = ALocked;
    LDescription->setEnabled(!ALocked);
    CBOptions->setEnabled(!ALocked);
    SBCheck->setEnabled(!ALocked);
}

QByteArray TListBoolFilterWnd::GetDescription()
{
    return LDescription->text().toUtf8();
}

void TListBoolFilterWnd::SetDescription(const QByteArray &ADescription)
{
    LDescription->setText(QString::fromUtf8(ADescription));
}

void TListBoolFilterWnd::LoadValues(TSelectResult *, std::int32_t)
{
}

void TListBoolFilterWnd::SelectValue(const QByteArray &AValue)
{
    CBOptions->setCurrentIndex(IntOf(AValue) != 0 ? 1 : 0);
    DoChange();
}

void TListBoolFilterWnd::ClearValue()
{
}

void TListBoolFilterWnd::SBCheckClick()
{
    DoChange();
}

void TListBoolFilterWnd::CBOptionsSelect()
{
    DoChange();
}

// ---------------------------------------------------------------------------------------
// TListDateRangeFilterWnd

TListDateRangeFilterWnd::TListDateRangeFilterWnd(QWidget *AOwner) : TListFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListDateRangeFilterWnd"));
    FUseExclusion = false;
    LDescription = MakeDescription(this);
    StartDate = new TTDateFrame(this);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    Label1 = new QLabel(QStringLiteral("::"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EndDate = new TTDateFrame(this);
    EndDate->setObjectName(QStringLiteral("EndDate"));
    SBCheck = FilterGlyphs::MakeCheckButton(this);
    QHBoxLayout *row = CaptionAbove(this, LDescription);
    row->addWidget(StartDate, 1);
    row->addWidget(Label1);
    row->addWidget(EndDate, 1);
    row->addWidget(SBCheck);

    const TDateTime today = FilterDates::TodayDate();
    StartDate->SetDate(today);
    EndDate->SetDate(today);
    StartDate->OnChange = [this](TTDateFrame *) { DateChanged(); };
    EndDate->OnChange = [this](TTDateFrame *) { DateChanged(); };
    connect(SBCheck, &QToolButton::clicked, this, &TListDateRangeFilterWnd::SBCheckClick);
}

bool TListDateRangeFilterWnd::IsActive()
{
    return SBCheck->isChecked();
}

void TListDateRangeFilterWnd::SetActive(bool AActive)
{
    SBCheck->setChecked(AActive);
}

std::uint32_t TListDateRangeFilterWnd::GetValueCount()
{
    return 2;
}

QByteArray TListDateRangeFilterWnd::GetValue(std::uint32_t AIndex)
{
    const TDateTime start = StartDate->Date;
    const TDateTime end = EndDate->Date;
    const TDateTime earlier = start > end ? end : start;
    const TDateTime later = start > end ? start : end;
    if (AIndex == 0)
        return DateToDBString(earlier);
    if (AIndex == 1)
        return DateToDBString(later);
    return QByteArray();
}

std::uint32_t TListDateRangeFilterWnd::GetExcludedCount()
{
    return 0;
}

QByteArray TListDateRangeFilterWnd::GetExcludedValue(std::uint32_t)
{
    return QByteArray();
}

void TListDateRangeFilterWnd::SetLocked(bool ALocked)
{
    FLocked = ALocked;
    LDescription->setEnabled(!ALocked);
    StartDate->setEnabled(!ALocked);
    EndDate->setEnabled(!ALocked);
    SBCheck->setEnabled(!ALocked);
}

QByteArray TListDateRangeFilterWnd::GetDescription()
{
    return LDescription->text().toUtf8();
}

void TListDateRangeFilterWnd::SetDescription(const QByteArray &ADescription)
{
    LDescription->setText(QString::fromUtf8(ADescription));
}

void TListDateRangeFilterWnd::LoadValues(TSelectResult *, std::int32_t)
{
}

void TListDateRangeFilterWnd::SelectValue(const QByteArray &AValue)
{
    const QList<QByteArray> parts = AValue.split(';');
    if (parts.size() < 2)
        return;
    StartDate->SetDate(DateOf(parts.at(0)));
    EndDate->SetDate(DateOf(parts.at(1)));
    DoChange();
}

void TListDateRangeFilterWnd::ClearValue()
{
}

void TListDateRangeFilterWnd::DateChanged()
{
    if (IsActive())
        DoChange();
}

void TListDateRangeFilterWnd::SBCheckClick()
{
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
    LDescription = MakeDescription(this);
    EValue = new QLineEdit(this);
    EValue->setObjectName(QStringLiteral("EValue"));
    LDescription->setBuddy(EValue);
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(2, 2, 2, 2);
    FLayout->setSpacing(0);
    FLayout->addWidget(LDescription);
    FLayout->addWidget(EValue, 1);
    ArrangeControls();
    connect(EValue, &QLineEdit::textChanged, this, &TListAutoSearchFilterWnd::EValueChange);
}

bool TListAutoSearchFilterWnd::IsActive()
{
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
    FText = EValue->text().toLower().toUtf8();
    DoChange();
}
