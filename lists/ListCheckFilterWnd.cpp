/*
 * Builds a caption above an empty row, which a derived class fills through AddControl and closes
 * with AddCheckButton. The toggle's checked state is itself the active flag, so IsActive and
 * SetActive keep no copy. AddCheckButton must run before IsActive, SetActive or SetLocked, since
 * these use SBCheck directly.
 */
#include "ListCheckFilterWnd.h"

#include "FilterGlyphs.h"

#include "core/Dbappcommonsnumutils.h"
#include "shell/GuardedApplication.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------
// TListCheckFilterBaseFrame

TListCheckFilterBaseFrame::TListCheckFilterBaseFrame(QWidget *AOwner) : TListFilterBaseFrame(AOwner)
{
    LDescription = FilterGlyphs::MakeDescription(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(LDescription);
    FRow = new QHBoxLayout;
    FRow->setSpacing(2);
    layout->addLayout(FRow);
    // Takes up spare height, so the caption and row stay at the top.
    layout->addStretch(1);
}

std::int32_t TListCheckFilterBaseFrame::IntOf(const QByteArray &AValue)
{
    // Text that cannot be converted gives 0, and no exception reaches the caller.
    try {
        return TolerantStrToInt(QString::fromUtf8(AValue));
    } catch (...) {
        return 0;
    }
}

void TListCheckFilterBaseFrame::AddControl(QWidget *AControl, int AStretch, bool ALockable)
{
    FRow->addWidget(AControl, AStretch);
    if (ALockable)
        AddLockable(AControl);
}

void TListCheckFilterBaseFrame::AddLockable(QWidget *AControl)
{
    FLockable.push_back(AControl);
}

void TListCheckFilterBaseFrame::AddCheckButton()
{
    SBCheck = FilterGlyphs::MakeCheckButton(this);
    FRow->addWidget(SBCheck);
    // Qt emits clicked for the user's clicks but not for setChecked, so SetActive switches the
    // filter without calling DoChange.
    ConnectCommand(SBCheck, &QToolButton::clicked, this, &TListCheckFilterBaseFrame::SBCheckClick);
}

bool TListCheckFilterBaseFrame::IsActive()
{
    return SBCheck->isChecked();
}

void TListCheckFilterBaseFrame::SetActive(bool AActive)
{
    SBCheck->setChecked(AActive);
}

std::uint32_t TListCheckFilterBaseFrame::GetExcludedCount()
{
    return 0;
}

QByteArray TListCheckFilterBaseFrame::GetExcludedValue(std::uint32_t)
{
    return QByteArray();
}

void TListCheckFilterBaseFrame::SetLocked(bool ALocked)
{
    FLocked = ALocked;
    LDescription->setEnabled(!ALocked);
    for (QWidget *control : FLockable)
        control->setEnabled(!ALocked);
    // The toggle is added to the row directly and is not in FLockable, so it needs its own call.
    SBCheck->setEnabled(!ALocked);
}

QByteArray TListCheckFilterBaseFrame::GetDescription()
{
    return LDescription->text().toUtf8();
}

void TListCheckFilterBaseFrame::SetDescription(const QByteArray &ADescription)
{
    LDescription->setText(QString::fromUtf8(ADescription));
}

void TListCheckFilterBaseFrame::LoadValues(TSelectResult *, std::int32_t)
{
}

void TListCheckFilterBaseFrame::ClearValue()
{
}

void TListCheckFilterBaseFrame::SBCheckClick()
{
    // Runs for switching off as well as on, since both alter what is filtered.
    DoChange();
}
