#pragma once

// The edit dialogs of the list control and the calendar windows.

#include "core/Systypes.h"
#include "shell/BaseForm.h"

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class TSmartListItem;
class TSmartListColumn;

// The base of every dialog a cell opens from its edit button: it carries the item and the
// column being edited, reads their values when it shows and writes them before OK.
class TSmartListEditDialog : public TBaseForm
{
    Q_OBJECT
public:
    explicit TSmartListEditDialog(QWidget *AOwner = nullptr);
    TSmartListItem *Item = nullptr;
    TSmartListColumn *Column = nullptr;
    void OnBeforeShellLoad() override {}
    void OnShellLoaded() override {}
};

// The dialog of bit-set columns: one entry per dictionary entry, several selectable.
class TSmartListMultiSelWnd : public TSmartListEditDialog
{
    Q_OBJECT
public:
    explicit TSmartListMultiSelWnd(QWidget *AOwner = nullptr);
    QListWidget *ListBox() const { return FListBox; }

public slots:
    void FormShow();
    void BOKClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    QListWidget *FListBox;
    QPushButton *FBOK;
    QPushButton *FBCancel;
};

// A month calendar with OK and Cancel; the base of the three calendar windows.
class TCalendarWndBase : public TBaseForm
{
    Q_OBJECT
public:
    explicit TCalendarWndBase(QWidget *AOwner, bool AWeekNumbers);
    TDateTime GetDate() const;
    void SetDate(TDateTime ADate);
    QCalendarWidget *Calendar() const { return FCalendar; }

public slots:
    void BOKClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

    QCalendarWidget *FCalendar;
    QPushButton *FBOK;
    QPushButton *FBCancel;
    // The calendar's own box for typing a year.
    QSpinBox *FYearEdit;
};

// The calendar of the date field frames: translated from the section CALENDARWND.
class TCalendarWnd : public TCalendarWndBase
{
    Q_OBJECT
public:
    explicit TCalendarWnd(QWidget *AOwner = nullptr);
    // Shows ADate; with OK, ADate and AEdit take the picked date (the short date).
    bool PickDateToEditField(TDateTime &ADate, QLineEdit *AEdit);
};

// The calendar of date cells.
class TSmartListCalendarWnd : public TCalendarWndBase
{
    Q_OBJECT
public:
    explicit TSmartListCalendarWnd(QWidget *AOwner = nullptr);
    // With OK, APanel shows a space and the date as "dd-mm-yyyy".
    bool PickDateToEditField(TDateTime &ADate, QLabel *APanel);
};

// The calendar of date-time cells, with hour and minute fields.
class TSmartListTimeCalendarWnd : public TCalendarWndBase
{
    Q_OBJECT
public:
    explicit TSmartListTimeCalendarWnd(QWidget *AOwner = nullptr);
    bool PickDateTimeToEditField(TDateTime &AValue, QLabel *APanel);
    void SetHours(int AValue);
    void SetMinutes(int AValue);
    QLineEdit *MHours() const { return FMHours; }
    QLineEdit *MMinutes() const { return FMMinutes; }

public slots:
    void BOKClick();
    void UDHoursChanging(int AStep);
    void UDMinutesChangingEx(int AStep);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QLineEdit *FMHours;
    QLineEdit *FMMinutes;
    int FHours = 0;
    int FMinutes = 0;
};

// The one instance of each calendar window, created on first use.
TCalendarWnd *CalendarWnd();
TSmartListCalendarWnd *SmartListCalendarWnd();
TSmartListTimeCalendarWnd *SmartListTimeCalendarWnd();
