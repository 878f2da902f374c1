#include "ListDictionaryFilterWnd.h"

#include "FilterGlyphs.h"

#include "windows/DictionaryComboFrm.h"

#include "core/Dbappcommonsnumutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

std::int32_t IntOf(const QByteArray &AText)
{
    try {
        return TolerantStrToInt(QString::fromUtf8(AText));
    } catch (...) {
        return 0;
    }
}

} // namespace

TListDictionaryFilterWnd::TListDictionaryFilterWnd(QWidget *AOwner) : TListFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListDictionaryFilterWnd"));
    LDescription = new QLabel(QStringLiteral("Opis filtra:"), this);
    LDescription->setObjectName(QStringLiteral("LDescription"));
    LDescription->setTextFormat(Qt::PlainText);
    DictionaryComboFrame = new TDictionaryComboFrm(this);
    DictionaryComboFrame->setObjectName(QStringLiteral("DictionaryComboFrame"));
    DictionaryComboFrame->SetButtonsVisible(false);
    SBCheck = FilterGlyphs::MakeCheckButton(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(LDescription);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(DictionaryComboFrame, 1);
    row->addWidget(SBCheck);
    layout->addLayout(row);
    layout->addStretch(1);

    DictionaryComboFrame->OnChange = [this](QObject *) { DictionarySelected(); };
    connect(SBCheck, &QToolButton::clicked, this, &TListDictionaryFilterWnd::SBCheckClick);
}

bool TListDictionaryFilterWnd::IsActive()
{
    return SBCheck->isChecked();
}

void TListDictionaryFilterWnd::SetActive(bool AActive)
{
    SBCheck->setChecked(AActive);
}

std::uint32_t TListDictionaryFilterWnd::GetValueCount()
{
    return 1;
}

QByteArray TListDictionaryFilterWnd::GetValue(std::uint32_t AIndex)
{
    if (AIndex != 0)
        return QByteArray();
    return QByteArray::number(DictionaryComboFrame->GetSelectedId());
}

std::uint32_t TListDictionaryFilterWnd::GetExcludedCount()
{
    return 0;
}

QByteArray TListDictionaryFilterWnd::GetExcludedValue(std::uint32_t)
{
    return QByteArray();
}

void TListDictionaryFilterWnd::SetLocked(bool ALocked)
{
    FLocked = ALocked;
    LDescription->setEnabled(!ALocked);
    DictionaryComboFrame->setEnabled(!ALocked);
    SBCheck->setEnabled(!ALocked);
}

QByteArray TListDictionaryFilterWnd::GetDescription()
{
    return LDescription->text().toUtf8();
}

void TListDictionaryFilterWnd::SetDescription(const QByteArray &ADescription)
{
    LDescription->setText(QString::fromUtf8(ADescription));
    LDescription->setVisible(!ADescription.isEmpty());
}

void TListDictionaryFilterWnd::LoadValues(TSelectResult *, std::int32_t)
{
}

void TListDictionaryFilterWnd::SelectValue(const QByteArray &AValue)
{
    DictionaryComboFrame->SelectById(static_cast<std::uint32_t>(IntOf(AValue)));
}

void TListDictionaryFilterWnd::ClearValue()
{
}

void TListDictionaryFilterWnd::DictionarySelected()
{
    if (IsActive())
        DoChange();
}

bool TListDictionaryFilterWnd::GetSorted()
{
    return DictionaryComboFrame->GetSorted();
}

void TListDictionaryFilterWnd::SetSorted(bool ASorted)
{
    DictionaryComboFrame->SetSorted(ASorted);
}

std::int32_t TListDictionaryFilterWnd::GetDropDownCount()
{
    return DictionaryComboFrame->GetDropDownCount();
}

void TListDictionaryFilterWnd::SetDropDownCount(std::int32_t ACount)
{
    DictionaryComboFrame->SetDropDownCount(ACount);
}

void TListDictionaryFilterWnd::ReloadDictionary()
{
    DictionaryComboFrame->IdColumn = FIdColumn;
    DictionaryComboFrame->ValueColumn = FNameColumn;
    DictionaryComboFrame->QueryNumber = FObjectType;
    const std::uint32_t selected = DictionaryComboFrame->GetSelectedId();
    DictionaryComboFrame->Load(0);
    DictionaryComboFrame->SelectById(selected);
}

void TListDictionaryFilterWnd::SBCheckClick()
{
    DoChange();
}

TListDictionaryFilterFrame::TListDictionaryFilterFrame(QWidget *AOwner)
    : TListFilterHostFrame(AOwner, QStringLiteral("ListDictionaryFilterFrame"))
{
}
