/*
 * Builds the windows a list cell opens for editing: a pick list for bit-set columns and three
 * month calendars, one of them with hour and minute fields. The pick list works straight on Item
 * and Column, reading the cell when it shows and writing it on OK. A calendar is driven by its
 * pick method, which loads the caller's value, runs the window modally and changes the value only
 * when the window was accepted. The functions at the end hand out one shared instance of each
 * calendar, so a pick method must load the window afresh before showing it.
 */
#include "SmartListViewDialogs.h"

#include "SmartListView.h"
#include "SmartListViewCommons.h"
#include "SmartListViewLogic.h"
#include "base/Clock.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonsdateutils.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

TSmartListEditDialog::TSmartListEditDialog(QWidget *AOwner) : TBaseForm(AOwner)
{
}

namespace {

// Appends the button row at the bottom of ALayout and hands both buttons back through the
// reference parameters. It connects nothing: the calling constructor must tie the clicks to its
// own slots.
void AddOkCancel(QBoxLayout *ALayout, QWidget *AOwner, QPushButton *&AOK, QPushButton *&ACancel)
{
    AOK = new QPushButton(QStringLiteral("OK"), AOwner);
    AOK->setObjectName(QStringLiteral("BOK"));
    AOK->setDefault(true);
    ACancel = new QPushButton(QStringLiteral("Anuluj"), AOwner);
    ACancel->setObjectName(QStringLiteral("BCancel"));
    auto *row = new QHBoxLayout;
    // The stretch comes first, so it takes the spare width and the buttons stay at the right edge.
    row->addStretch(1);
    row->addWidget(AOK);
    row->addWidget(ACancel);
    ALayout->addLayout(row);
}

} // namespace

// ---------------------------------------------------------------------------------------

TSmartListMultiSelWnd::TSmartListMultiSelWnd(QWidget *AOwner) : TSmartListEditDialog(AOwner)
{
    setObjectName(QStringLiteral("SmartListMultiSelWnd"));
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    FListBox = new QListWidget(this);
    FListBox->setObjectName(QStringLiteral("ListBox"));
    // In this mode a plain click toggles one entry and leaves the others as they are, so no Ctrl
    // key is needed to combine bits.
    FListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    FListBox->setFont(font);
    FListBox->setStyleSheet(QStringLiteral("QListWidget { color: navy; } QListWidget::item { min-height: 16px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FListBox, 1);
    AddOkCancel(layout, this, FBOK, FBCancel);
    ConnectCommand(FBOK, &QPushButton::clicked, this, &TSmartListMultiSelWnd::BOKClick);
    ConnectCommand(FBCancel, &QPushButton::clicked, this, &TSmartListMultiSelWnd::BCancelClick);
    resize(260, 300);
}

// The list is rebuilt at every show, so a window used again for another cell does not keep the
// former entries or selection.
void TSmartListMultiSelWnd::showEvent(QShowEvent *AEvent)
{
    FormShow();
    TSmartListEditDialog::showEvent(AEvent);
}

// Fills the list from the column's dictionary and selects the entries whose bits are set in the
// cell. Without an Item or a Column the list just stays empty.
void TSmartListMultiSelWnd::FormShow()
{
    FListBox->clear();
    if (!Item || !Column)
        return;
    setWindowTitle(Column->Caption());
    const std::int64_t value = Item->GetValues(Column->Index()).AsInt();
    const TSmartListDictionary &dictionary = Column->Dictionary();
    // Rows are added in dictionary order, one per entry, so row i stands for entry i. BOKClick
    // relies on that to find the id of a row; sorting the list would break it.
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        auto *entry = new QListWidgetItem(dictionary.GetCaptions(i), FListBox);
        // The entry is already in the list here, through the parent given to its constructor. An
        // entry outside a list has no selection to set.
        entry->setSelected(SmartListLogic::BitSetEntrySelected(value, dictionary.GetIds(i)));
    }
}

// Stores the selection as the sum of the ids of the selected entries, then closes. With no Item or
// Column it closes as accepted and writes nothing.
void TSmartListMultiSelWnd::BOKClick()
{
    if (Item && Column) {
        const int index = Column->Index();
        const TSmartListDictionary &dictionary = Column->Dictionary();
        // The sum is built up in the cell itself, so it has to start from 0 and not from the old
        // bits. With the ids 1, 2 and 4 and the first and last selected, the cell goes 0, 1, 5.
        Item->SetValues(index, TSmartListValue::Int(0));
        for (int i = 0; i < FListBox->count() && i < dictionary.GetCount(); ++i) {
            if (!FListBox->item(i)->isSelected())
                continue;
            // Adding equals setting bits only while each id is a separate bit.
            const std::int64_t sum = Item->GetValues(index).AsInt() + dictionary.GetIds(i);
            Item->SetValues(index, TSmartListValue::Int(sum));
        }
    }
    accept();
}

void TSmartListMultiSelWnd::BCancelClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------

TCalendarWndBase::TCalendarWndBase(QWidget *AOwner, bool AWeekNumbers) : TBaseForm(AOwner)
{
    setWindowFlag(Qt::Tool);
    setWindowTitle(QStringLiteral("Wybierz datę..."));
    FCalendar = new QCalendarWidget(this);
    FCalendar->setObjectName(QStringLiteral("Calendar"));
    FCalendar->setGridVisible(false);
    FCalendar->setFirstDayOfWeek(Qt::Monday);
    FCalendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    FCalendar->setVerticalHeaderFormat(AWeekNumbers ? QCalendarWidget::ISOWeekNumbers
                                                    : QCalendarWidget::NoVerticalHeader);
    // Only the days the data file holds, and no typed dates: the toolkit's little date
    // editor turns digits into days of any age, and clamps them to the range unseen.
    FCalendar->setDateRange(FirstStoredDate(), LastStoredDate());
    FCalendar->setDateEditEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FCalendar, 1);
    AddOkCancel(layout, this, FBOK, FBCancel);
    ConnectCommand(FBOK, &QPushButton::clicked, this, &TCalendarWndBase::BOKClick);
    ConnectCommand(FBCancel, &QPushButton::clicked, this, &TCalendarWndBase::BCancelClick);
    // Activating a day goes through the button and not straight to accept, so whatever slot OK has
    // in the derived window runs too, such as the check of the time fields.
    ConnectCommand(FCalendar, &QCalendarWidget::activated, this, [this] { FBOK->click(); });
    // The year box is internal to the toolkit's calendar and is found by its object name. If it is
    // not found the pointer is null, and the Enter handling in eventFilter simply never applies.
    FYearEdit = FCalendar->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
    if (FYearEdit)
        FYearEdit->installEventFilter(this);
}

// Handles Enter in the year box only, and passes the event on afterwards, so the key still has its
// usual effect.
bool TCalendarWndBase::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FYearEdit && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The typed year (the box holds it to the range of stored days) is the picked day's
            // before the Enter closes the window as OK, which picks the day selected.
            FYearEdit->interpretText();
            const QDate picked = FCalendar->selectedDate();
            const int year = FYearEdit->value();
            // The day is cut to the length of that month in the new year. With 29 February 2024
            // selected and 2023 typed, days is 28 and the pick becomes 28 February 2023, where the
            // uncut day would give an invalid date.
            const int days = QDate(year, picked.month(), 1).daysInMonth();
            FCalendar->setSelectedDate(QDate(year, picked.month(), std::min(picked.day(), days)));
        }
    }
    return TBaseForm::eventFilter(AWatched, AEvent);
}

// The result is the selected day alone. A caller that needs a time of day adds it, as
// PickDateTimeToEditField does.
TDateTime TCalendarWndBase::GetDate() const
{
    return QDateToDateTime(FCalendar->selectedDate());
}

// Selects the day of ADate, or today when ADate is out of range.
void TCalendarWndBase::SetDate(TDateTime ADate)
{
    // A date from outside the range (stored by an earlier build) is not offered as a pick.
    const QDate date = IsDateTimeInRange(ADate) ? DateTimeToQDate(ADate) : Clock::CurrentDateTime().date();
    FCalendar->setSelectedDate(date);
    // The page is set as well as the day, because a reused window may still show a month the user
    // browsed to last time.
    FCalendar->setCurrentPage(date.year(), date.month());
}

void TCalendarWndBase::BOKClick()
{
    accept();
}

void TCalendarWndBase::BCancelClick()
{
    reject();
}

void TCalendarWndBase::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    // The keys go to the day shown: the arrows move it, Enter takes it as OK does.
    FCalendar->setFocus();
}

TCalendarWnd::TCalendarWnd(QWidget *AOwner) : TCalendarWndBase(AOwner, false)
{
    setObjectName(QStringLiteral("CalendarWnd"));
}

// Runs the calendar on ADate and returns true on OK. On Cancel neither ADate nor the field
// changes. AEdit may be null, in which case only ADate is set.
bool TCalendarWnd::PickDateToEditField(TDateTime &ADate, QLineEdit *AEdit)
{
    SetDate(ADate);
    if (ShowModal() != QDialog::Accepted)
        return false;
    ADate = GetDate();
    if (AEdit)
        AEdit->setText(SmartListLogic::ShortDateText(ADate));
    return true;
}

TSmartListCalendarWnd::TSmartListCalendarWnd(QWidget *AOwner) : TCalendarWndBase(AOwner, true)
{
    setObjectName(QStringLiteral("SmartListCalendarWnd"));
}

// Works as the pick of TCalendarWnd does, but writes to a label, with a leading space that keeps
// the text off its edge. On Cancel the label keeps its text.
bool TSmartListCalendarWnd::PickDateToEditField(TDateTime &ADate, QLabel *APanel)
{
    SetDate(ADate);
    if (ShowModal() != QDialog::Accepted)
        return false;
    ADate = GetDate();
    if (APanel)
        APanel->setText(u' ' + SmartListLogic::FormatDatePattern(QStringLiteral("dd-mm-yyy"), ADate));
    return true;
}

// ---------------------------------------------------------------------------------------

namespace {

// A field with its up-down arrows.
QLineEdit *TimeField(QWidget *AOwner, const QString &AName, const QString &AUpDownName, QGridLayout *ALayout,
                     int AColumn, std::function<void(int)> AStep)
{
    auto *field = new QLineEdit(QStringLiteral("0"), AOwner);
    field->setObjectName(AName);
    field->setAlignment(Qt::AlignCenter);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: navy; }"));
    field->setMaxLength(4);
    // Wide enough for the four characters the field accepts, plus some room for the frame.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    auto *upDown = new QWidget(AOwner);
    upDown->setObjectName(AUpDownName);
    auto *arrows = new QVBoxLayout(upDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // The step of 1 comes first, which puts the up arrow above the down arrow.
    for (int step : {1, -1}) {
        auto *arrow = new QToolButton(upDown);
        arrow->setObjectName(AUpDownName + (step > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        // Holding an arrow down repeats its click, and with it the step.
        arrow->setAutoRepeat(true);
        // Each arrow takes half the height of the field, so the pair stands about as high as the
        // field beside it.
        arrow->setFixedSize(16, field->sizeHint().height() / 2);
        // The arrows take no focus, so a click on one leaves it where it was, and Tab goes from
        // field to field.
        arrow->setFocusPolicy(Qt::NoFocus);
        ConnectCommand(arrow, &QToolButton::clicked, AOwner, [AStep, step] { AStep(step); });
        arrows->addWidget(arrow);
    }
    // Each field takes two grid columns, itself and its arrows. The hours thus use columns 1 and
    // 2, the colon 3, the minutes 4 and 5, and the stretch in column 6 keeps them all to the left.
    ALayout->addWidget(field, 0, AColumn);
    ALayout->addWidget(upDown, 0, AColumn + 1);
    return field;
}

} // namespace

TSmartListTimeCalendarWnd::TSmartListTimeCalendarWnd(QWidget *AOwner) : TCalendarWndBase(AOwner, false)
{
    setObjectName(QStringLiteral("SmartListTimeCalendarWnd"));
    auto *time = new QGridLayout;
    time->setHorizontalSpacing(2);
    auto *label = new QLabel(QStringLiteral("Godzina:"), this);
    label->setObjectName(QStringLiteral("LHours"));
    time->addWidget(label, 0, 0);
    time->setColumnMinimumWidth(0, label->sizeHint().width() + 6);
    FMHours = TimeField(this, QStringLiteral("MHours"), QStringLiteral("UDHours"), time, 1,
                        [this](int step) { UDHoursChanging(step); });
    auto *colon = new QLabel(QStringLiteral(":"), this);
    colon->setObjectName(QStringLiteral("LColon"));
    time->addWidget(colon, 0, 3);
    FMMinutes = TimeField(this, QStringLiteral("MMinutes"), QStringLiteral("UDMinutes"), time, 4,
                          [this](int step) { UDMinutesChangingEx(step); });
    time->setColumnStretch(6, 1);
    label->setBuddy(FMHours);
    // The base constructor has already installed a vertical layout, which makes the cast valid.
    // Index 1 lies between the calendar at 0 and the button row.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->insertLayout(1, time);
    FMHours->installEventFilter(this);
    FMMinutes->installEventFilter(this);
    // The fields were created after the buttons, so by default Tab would reach them last. The
    // order is set to follow the layout instead.
    setTabOrder(FCalendar, FMHours);
    setTabOrder(FMHours, FMMinutes);
    setTabOrder(FMMinutes, FBOK);
    setTabOrder(FBOK, FBCancel);
    // OK checks the fields first.
    disconnect(FBOK, &QPushButton::clicked, this, nullptr);
    // The base constructor tied the button to its own BOKClick, which accepts at once. If that
    // connection stayed, a wrong hour would close the window in spite of the check.
    ConnectCommand(FBOK, &QPushButton::clicked, this, &TSmartListTimeCalendarWnd::BOKClick);
}

bool TSmartListTimeCalendarWnd::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::FocusIn && (AWatched == FMHours || AWatched == FMMinutes)) {
        auto *field = static_cast<QLineEdit *>(AWatched);
        // The selection waits until the current event is done, as the mouse press that brings the
        // focus would otherwise place the cursor and undo it. The field is the timer's context, so
        // nothing runs once it is destroyed.
        QTimer::singleShot(0, field, [field] { field->selectAll(); });
    }
    return TCalendarWndBase::eventFilter(AWatched, AEvent);
}

// Sets the number and the shown text together. Typing changes only the text, so FHours is behind
// it until BOKClick takes the checked value over.
void TSmartListTimeCalendarWnd::SetHours(int AValue)
{
    FHours = AValue;
    FMHours->setText(QString::number(AValue));
}

void TSmartListTimeCalendarWnd::SetMinutes(int AValue)
{
    FMinutes = AValue;
    FMMinutes->setText(SmartListLogic::IntToStrEx(AValue));
}

// Steps from the text as it stands, typed or not. The result stops at the ends and does not wrap:
// 23 and up stays 23, 0 and down stays 0, and an empty field counts as 0.
void TSmartListTimeCalendarWnd::UDHoursChanging(int AStep)
{
    const int hours = std::clamp(TSmartListViewCommons::StrToIntEx(FMHours->text()) + AStep, 0, 23);
    SetHours(hours);
}

// Stops at 0 and 59 in the same way; stepping up from 59 does not carry into the hours.
void TSmartListTimeCalendarWnd::UDMinutesChangingEx(int AStep)
{
    const int minutes = std::clamp(TSmartListViewCommons::StrToIntEx(FMMinutes->text()) + AStep, 0, 59);
    SetMinutes(minutes);
}

// Closes the window only when both fields pass the check. After an error it stays open, and FHours
// and FMinutes keep their former values.
void TSmartListTimeCalendarWnd::BOKClick()
{
    const SmartListLogic::TTimeFieldsCheck check = SmartListLogic::CheckTimeFields(FMHours->text(), FMMinutes->text());
    // The texts are written back before the error is looked at, so the fields show the checked
    // form while the message is up.
    FMHours->setText(check.HoursText);
    FMMinutes->setText(check.MinutesText);
    if (check.Error == SmartListLogic::TTimeFieldsCheck::teHours) {
        ErrorMsg(GTL_LngStr("SMARTLISTTIMECALENDARWND", "ErrorHoursRange"));
        return;
    }
    if (check.Error == SmartListLogic::TTimeFieldsCheck::teMinutes) {
        ErrorMsg(GTL_LngStr("SMARTLISTTIMECALENDARWND", "ErrorMinutesRange"));
        return;
    }
    // PickDateTimeToEditField reads these two after the window closes, so they must be set before
    // accept.
    FHours = check.Hours;
    FMinutes = check.Minutes;
    accept();
}

// Splits AValue into its day for the calendar and its hour and minute for the fields, and joins
// them again on OK. Cancel leaves AValue and the panel alone.
bool TSmartListTimeCalendarWnd::PickDateTimeToEditField(TDateTime &AValue, QLabel *APanel)
{
    SetDate(DateOf(AValue));
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(AValue, hour, minute, second, msec);
    SetHours(hour);
    SetMinutes(minute);
    if (ShowModal() != QDialog::Accepted)
        return false;
    // Seconds are not edited and come back as zero: accepting 14:35:20 unchanged gives 14:35:00.
    AValue = GetDate() + EncodeTime(FHours, FMinutes, 0, 0);
    if (APanel)
        APanel->setText(u' ' + SmartListLogic::ShortDateText(AValue) + u' ' + SmartListLogic::HourMinuteText(AValue));
    return true;
}

// ---------------------------------------------------------------------------------------

TCalendarWnd *CalendarWnd()
{
    // Lives as long as the program, as every reused dialog does.
    static QPointer<TCalendarWnd> window;
    // The pointer turns null by itself if the window is ever destroyed, and the next call then
    // creates a new one instead of returning a dangling pointer.
    if (!window)
        window = new TCalendarWnd;
    return window;
}

TSmartListCalendarWnd *SmartListCalendarWnd()
{
    static QPointer<TSmartListCalendarWnd> window;
    if (!window)
        window = new TSmartListCalendarWnd;
    return window;
}

TSmartListTimeCalendarWnd *SmartListTimeCalendarWnd()
{
    static QPointer<TSmartListTimeCalendarWnd> window;
    if (!window)
        window = new TSmartListTimeCalendarWnd;
    return window;
}
