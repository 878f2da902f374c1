/*
 * Provides the widgets that edit values inside list cells: lightly adapted standard controls, and
 * two frames that pair a date label with a calendar button. A frame keeps its value in FDate and
 * derives the label's text from it, with 0 shown as blank. Its button gives a copy of FDate to the
 * shared calendar window; on OK the copy is stored and then reported through OnDateChange. Setting
 * the date from code reports it the same way.
 */
#include "SmartListViewEditors.h"

#include "SmartListViewDialogs.h"
#include "SmartListViewLogic.h"
#include "base/Clock.h"
#include "core/Dbappcommonsdateutils.h"
#include "shell/GuardedApplication.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <cmath>

// Scales a button of 27 pixels at 120 dpi to the widget's resolution, rounding to the nearest
// pixel. At 96 dpi that is 21.6, so 22; at 144 dpi it is 32.4, so 32. Without a widget 96 dpi is
// assumed.
int SmartListButtonSize(const QWidget *AWidget)
{
    const int dpi = AWidget ? AWidget->logicalDpiX() : 96;
    return int(std::floor(dpi * 27.0 / 120.0 + 0.5));
}

TSmartListButton::TSmartListButton(QWidget *AParent) : QToolButton(AParent)
{
}

// Adds a frame in the highlight colour while the button has the focus. It is drawn after the base
// painting, which would otherwise cover it.
void TSmartListButton::paintEvent(QPaintEvent *AEvent)
{
    QToolButton::paintEvent(AEvent);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen two pixels wide spreads one pixel to each side of its line. Moving the rectangle in by
    // one keeps the whole stroke inside the button.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

TSmartListEdit::TSmartListEdit(QWidget *AParent) : QLineEdit(AParent)
{
    setFrame(true);
}

// The caller chooses the horizontal side only; the text is centred vertically in every case.
void TSmartListEdit::SetAlignment(Qt::Alignment AValue)
{
    setAlignment(AValue | Qt::AlignVCenter);
}

TSmartListMemo::TSmartListMemo(QWidget *AParent) : QPlainTextEdit(AParent)
{
    // Tab moves on to the next control, as in the other cell editors, instead of entering a tab
    // character.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

QSize TSmartListMemo::sizeHint() const
{
    // Two lines: a cell is no place for a page of text.
    const int lines = 2 * fontMetrics().lineSpacing();
    // The frame and the document margin count twice, for top and bottom. With a line spacing of
    // 16, a frame of 1 and a margin of 4 the height is 32 + 2 + 8 = 42.
    return {QPlainTextEdit::sizeHint().width(), lines + 2 * frameWidth() + 2 * int(document()->documentMargin())};
}

TSmartListComboBox::TSmartListComboBox(QWidget *AParent) : QComboBox(AParent)
{
}

TSmartListCheckBox::TSmartListCheckBox(QWidget *AParent) : QCheckBox(AParent)
{
}

// Uses the height for both sides, so the hint is a square for the box itself, with no width set
// aside for a caption.
QSize TSmartListCheckBox::sizeHint() const
{
    const QSize hint = QCheckBox::sizeHint();
    return {hint.height(), hint.height()};
}

// ---------------------------------------------------------------------------------------

namespace {

QToolButton *FrameButton(QWidget *AParent, const QString &AName, int ASize)
{
    auto *button = new TSmartListButton(AParent);
    button->setObjectName(AName);
    button->setAutoRaise(true);
    button->setFixedSize(ASize, ASize);
    // Tab reaches the button but a click does not focus it. The click focus goes to the frame
    // around it, which accepts it for this purpose.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The panel that shows a date, in a small font.
QLabel *NewDatePanel(QWidget *AParent)
{
    auto *panel = new QLabel(AParent);
    panel->setObjectName(QStringLiteral("DatePanel"));
    QFont small = panel->font();
    small.setPointSize(8);
    panel->setFont(small);
    return panel;
}

// The button that opens the calendar.
QToolButton *NewCalendarButton(QWidget *AParent, const QString &AName, int ASize)
{
    QToolButton *button = FrameButton(AParent, AName, ASize);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Wybierz datę..."));
    return button;
}

// Changes only the background colour and keeps the rest of the label's palette. A label does not
// paint its own background by default, so the fill has to be switched on for the colour to show.
void PaintPanel(QLabel *APanel, const QColor &AColor)
{
    QPalette palette = APanel->palette();
    palette.setColor(QPalette::Window, AColor);
    APanel->setPalette(palette);
    APanel->setAutoFillBackground(true);
}

} // namespace

// Starts with the current date and time as its value, without calling OnDateChange.
TSmartListDateFrame::TSmartListDateFrame(QWidget *AParent)
    : QFrame(AParent), FDate(QDateTimeToDateTime(Clock::CurrentDateTime()))
{
    setObjectName(QStringLiteral("SmartListDateFrame"));
    // A click on the calendar button leaves the focus here, in the date's own row.
    setFocusPolicy(Qt::StrongFocus);
    // One size serves for both buttons and for the height of the frame, so the square buttons fill
    // the row exactly.
    const int side = SmartListButtonSize(this);
    FDatePanel = NewDatePanel(this);
    FSBDateOfSale = NewCalendarButton(this, QStringLiteral("SBDateOfSale"), side);
    FSBContinuous = FrameButton(this, QStringLiteral("SBContinuous"), side);
    FSBContinuous->setCheckable(true);
    FSBContinuous->setText(QStringLiteral("M"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FDatePanel, 1);
    layout->addWidget(FSBDateOfSale);
    layout->addWidget(FSBContinuous);
    setFixedHeight(side);
    PaintPanel(FDatePanel, palette().color(QPalette::Base));
    ConnectCommand(FSBDateOfSale, &QToolButton::clicked, this, &TSmartListDateFrame::SBDateOfSaleClick);
    ConnectCommand(FSBContinuous, &QToolButton::clicked, this, &TSmartListDateFrame::SBContinuousClick);
    // Comes last because it writes to the panel and the month button, which must exist by then.
    UpdateInterface();
}

// A date of 0 means no date and gives an empty text. Otherwise the continuous mode shows month and
// year only, while FDate still holds the full date.
QString TSmartListDateFrame::FormatDate(TDateTime ADate) const
{
    if (ADate == 0)
        return QString();
    return FContinuous ? SmartListLogic::MonthYearText(ADate) : SmartListLogic::ShortDateText(ADate);
}

// Brings the button and the panel in line with the fields. FClearing is set meanwhile, so that
// SBContinuousClick does not take a change made here for the user's.
void TSmartListDateFrame::UpdateInterface()
{
    FClearing = true;
    FSBContinuous->setVisible(FShowContinuous);
    FSBContinuous->setChecked(FContinuous);
    FDatePanel->setText(FormatDate(FDate));
    FClearing = false;
}

// The value is stored and shown before the callback, so a handler that asks the frame sees the new
// date. There is no check for an equal value: a handler that always calls SetDate again would
// never end.
void TSmartListDateFrame::SetDate(TDateTime AValue)
{
    FDate = AValue;
    UpdateInterface();
    if (OnDateChange)
        OnDateChange(this, AValue);
}

// Changes how the date is shown, not the date, and so does not call OnDateChange.
void TSmartListDateFrame::SetContinuous(bool AValue)
{
    if (AValue == FContinuous)
        return;
    FContinuous = AValue;
    UpdateInterface();
}

void TSmartListDateFrame::SetShowContinuous(bool AValue)
{
    if (AValue == FShowContinuous)
        return;
    FShowContinuous = AValue;
    UpdateInterface();
}

void TSmartListDateFrame::SetAlignment(Qt::Alignment AValue)
{
    FAlignment = AValue;
    FDatePanel->setAlignment(AValue | Qt::AlignVCenter);
}

// The click has already toggled the button itself. FContinuous is flipped to match, and
// UpdateInterface then sets the button from it, so the field stays the one that counts.
void TSmartListDateFrame::SBContinuousClick()
{
    if (FClearing)
        return;
    FContinuous = !FContinuous;
    UpdateInterface();
}

void TSmartListDateFrame::SBDateOfSaleClick()
{
    // The window works on a copy, so FDate changes only after OK. The panel's text is written by
    // the window itself.
    TDateTime date = FDate;
    if (SmartListCalendarWnd()->PickDateToEditField(date, FDatePanel)) {
        FDate = date;
        if (OnDateChange)
            OnDateChange(this, date);
    }
    FDatePanel->update();
    FSBDateOfSale->update();
    FSBContinuous->update();
}

void TSmartListDateFrame::resizeEvent(QResizeEvent *AEvent)
{
    UpdateInterface();
    QFrame::resizeEvent(AEvent);
}

// Disables the parts and not the frame, which can therefore still take the focus in its row.
void TSmartListDateFrame::Enable(bool AEnable)
{
    FDatePanel->setEnabled(AEnable);
    FSBDateOfSale->setEnabled(AEnable);
    FSBContinuous->setEnabled(AEnable);
}

void TSmartListDateFrame::SetColor(const QColor &AColor)
{
    PaintPanel(FDatePanel, AColor);
}

// ---------------------------------------------------------------------------------------

TSmartListDateTimeFrame::TSmartListDateTimeFrame(QWidget *AParent)
    : QFrame(AParent), FDate(QDateTimeToDateTime(Clock::CurrentDateTime()))
{
    setObjectName(QStringLiteral("SmartListDateTimeFrame"));
    // As the date frame: a click on its button leaves the focus in the row.
    setFocusPolicy(Qt::StrongFocus);
    const int side = SmartListButtonSize(this);
    FDatePanel = NewDatePanel(this);
    FDatePanel->setFixedHeight(side);
    FSBDate = NewCalendarButton(this, QStringLiteral("SBDate"), side);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(FDatePanel, 1);
    layout->addWidget(FSBDate);
    setFixedHeight(side);
    PaintPanel(FDatePanel, palette().color(QPalette::Base));
    ConnectCommand(FSBDate, &QToolButton::clicked, this, &TSmartListDateTimeFrame::SBDateClick);
    // Sets the text directly and not through SetDate, so building the frame reports no change.
    FDatePanel->setText(Format(FDate));
}

// Gives the same form as the calendar window writes to the panel after a pick: a space, the short
// date, a space, then hour and minute. The two must be changed together, or the text would differ
// between a picked and a set value.
QString TSmartListDateTimeFrame::Format(TDateTime ADate) const
{
    if (ADate == 0)
        return QString();
    return u' ' + SmartListLogic::ShortDateText(ADate) + u' ' + SmartListLogic::HourMinuteText(ADate);
}

// Reports every call, also one with the value already held, after FDate and the panel are up to
// date.
void TSmartListDateTimeFrame::SetDate(TDateTime AValue)
{
    FDate = AValue;
    FDatePanel->setText(Format(AValue));
    if (OnDateChange)
        OnDateChange(this, AValue);
}

void TSmartListDateTimeFrame::SetAlignment(Qt::Alignment AValue)
{
    FAlignment = AValue;
    FDatePanel->setAlignment(AValue | Qt::AlignVCenter);
}

// On OK the value is stored before the handler is called; on Cancel the frame keeps its value and
// nothing is reported.
void TSmartListDateTimeFrame::SBDateClick()
{
    TDateTime value = FDate;
    if (SmartListTimeCalendarWnd()->PickDateTimeToEditField(value, FDatePanel)) {
        FDate = value;
        if (OnDateChange)
            OnDateChange(this, value);
    }
    update();
}

void TSmartListDateTimeFrame::Enable(bool AEnable)
{
    FDatePanel->setEnabled(AEnable);
    FSBDate->setEnabled(AEnable);
}

void TSmartListDateTimeFrame::SetColor(const QColor &AColor)
{
    PaintPanel(FDatePanel, AColor);
}
