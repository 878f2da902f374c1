#include "TDateFrame.h"

#include "base/Clock.h"
#include "core/Dbappcommonsdateutils.h"
#include "lists/SmartListViewDialogs.h"
#include "lists/SmartListViewLogic.h"
#include "shell/GuardedApplication.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>

namespace {

QToolButton *FrameButton(QWidget *AParent, const QString &AName)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(AName);
    button->setFixedSize(22, 22);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TTDateFrame::TTDateFrame(QWidget *AParent) : QFrame(AParent), Date(QDateTimeToDateTime(Clock::CurrentDateTime()))
{
    setObjectName(QStringLiteral("TDateFrame"));
    FEDate = new QLineEdit(this);
    FEDate->setObjectName(QStringLiteral("EDate"));
    FBChange = FrameButton(this, QStringLiteral("BChange"));
    FBChange->setText(QStringLiteral("..."));
    FBChange->setToolTip(QStringLiteral("Wybierz datę"));
    FBClear = FrameButton(this, QStringLiteral("BClear"));
    FBClear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    FBClear->setToolTip(QStringLiteral("Wyczyść"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(FEDate, 1);
    layout->addWidget(FBChange);
    layout->addWidget(FBClear);
    // The frame stands for its date: the focus given to it, by a label's letter or by the
    // program, goes into the field.
    setFocusPolicy(FEDate->focusPolicy());
    setFocusProxy(FEDate);
    ConnectCommand(FEDate, &QLineEdit::textChanged, this, &TTDateFrame::EDateChange);
    ConnectCommand(FBChange, &QToolButton::clicked, this, &TTDateFrame::BChangeClick);
    ConnectCommand(FBClear, &QToolButton::clicked, this, &TTDateFrame::BClearClick);
    SetDate(Date);
}

void TTDateFrame::SetDate(TDateTime AValue)
{
    {
        const QScopedValueRollback updating(FUpdating, true);
        Date = AValue;
        FEDate->setText(AValue == 0 ? QString() : SmartListLogic::ShortDateText(AValue));
    }
    UpdateLayout();
}

void TTDateFrame::UpdateLayout()
{
    FBClear->setVisible(FClearButton);
    FEDate->setReadOnly(!FEditable);
    QPalette palette = FEDate->palette();
    palette.setColor(QPalette::Base, FEditable ? QColor(Qt::white) : this->palette().color(QPalette::Button));
    FEDate->setPalette(palette);
}

void TTDateFrame::SetEditable(bool AFlag)
{
    if (AFlag == FEditable)
        return;
    FEditable = AFlag;
    UpdateLayout();
}

void TTDateFrame::SetClearButton(bool AFlag)
{
    FClearButton = AFlag;
    UpdateLayout();
}

void TTDateFrame::resizeEvent(QResizeEvent *AEvent)
{
    QFrame::resizeEvent(AEvent);
    UpdateLayout();
}

void TTDateFrame::BChangeClick()
{
    const QScopedValueRollback updating(FUpdating, true);
    TDateTime date = Date == 0 ? QDateTimeToDateTime(Clock::CurrentDateTime()) : Date;
    if (CalendarWnd()->PickDateToEditField(date, FEDate)) {
        Date = date;
        if (OnChange)
            OnChange(this);
    }
}

void TTDateFrame::BClearClick()
{
    SetDate(0);
}

void TTDateFrame::EDateChange()
{
    if (!FEditable || FUpdating)
        return;
    TDateTime date = 0;
    if (SmartListLogic::TryShortDateToDateTime(FEDate->text().trimmed(), date))
        Date = date;
    if (OnChange)
        OnChange(this);
}
