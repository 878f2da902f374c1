/*
 * Filters by one dictionary entry chosen in an embedded combo frame. The frame holds the
 * selection: GetValue gives its id as decimal text, and SelectValue turns such text back into a
 * selection. The columns and object type must be set before ReloadDictionary, which copies them to
 * the frame and then loads.
 */
#include "ListDictionaryFilterWnd.h"

#include "windows/DictionaryComboFrm.h"

#include <QComboBox>
#include <QLabel>

TListDictionaryFilterWnd::TListDictionaryFilterWnd(QWidget *AOwner) : TListCheckFilterBaseFrame(AOwner)
{
    setObjectName(QStringLiteral("ListDictionaryFilterWnd"));
    DictionaryComboFrame = new TDictionaryComboFrm(this);
    DictionaryComboFrame->setObjectName(QStringLiteral("DictionaryComboFrame"));
    DictionaryComboFrame->SetButtonsVisible(false);
    // A filter box is never narrower than its longest item.
    DictionaryComboFrame->CBDictionary->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    DictionaryComboFrame->CBDictionary->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    AddControl(DictionaryComboFrame, 1);
    AddCheckButton();

    DictionaryComboFrame->OnChange = [this](QObject *) { DictionarySelected(); };
}

std::uint32_t TListDictionaryFilterWnd::GetValueCount()
{
    return 1;
}

QByteArray TListDictionaryFilterWnd::GetValue(std::uint32_t AIndex)
{
    // There is a single value, at index 0: with id 45 selected it is "45", and a higher index
    // gives an empty array.
    if (AIndex != 0)
        return QByteArray();
    return QByteArray::number(DictionaryComboFrame->GetSelectedId());
}

void TListDictionaryFilterWnd::SetDescription(const QByteArray &ADescription)
{
    TListCheckFilterBaseFrame::SetDescription(ADescription);
    // An empty description hides the caption; until the first call the default caption stays.
    LDescription->setVisible(!ADescription.isEmpty());
}

void TListDictionaryFilterWnd::SelectValue(const QByteArray &AValue)
{
    // Unreadable text comes out of IntOf as 0, so id 0 is then requested.
    DictionaryComboFrame->SelectById(static_cast<std::uint32_t>(IntOf(AValue)));
}

void TListDictionaryFilterWnd::DictionarySelected()
{
    // With the toggle off a new choice does not affect the filter, so nothing is reported;
    // switching on later reports through SBCheckClick.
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
    // Read before Load and selected again by id afterwards, so the choice does not depend on the
    // entry's position in the box.
    const std::uint32_t selected = DictionaryComboFrame->GetSelectedId();
    DictionaryComboFrame->Load(0);
    DictionaryComboFrame->SelectById(selected);
}

TListDictionaryFilterFrame::TListDictionaryFilterFrame(QWidget *AOwner)
    : TListFilterHostFrame(AOwner, QStringLiteral("ListDictionaryFilterFrame"))
{
}
