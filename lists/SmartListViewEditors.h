#pragma once

// The editors of the list control's cells and the date and date-time frames.

#include "core/Systypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <functional>

class QLabel;

// A cell's button (a date's "...", a cell's edit button, the row's actions). With the keys on
// it, it is framed in the highlight colour: a flat button's own focus look barely shows
// around its picture.
class TSmartListButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TSmartListButton(QWidget *AParent);

protected:
    void paintEvent(QPaintEvent *AEvent) override;
};

class TSmartListEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TSmartListEdit(QWidget *AParent);
    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment AValue);
};

class TSmartListMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TSmartListMemo(QWidget *AParent);
    QSize sizeHint() const override;
};

class TSmartListComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TSmartListComboBox(QWidget *AParent);
};

class TSmartListCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TSmartListCheckBox(QWidget *AParent);
    QSize sizeHint() const override;
};

// A date shown in a panel, picked in the calendar window from a button; optionally a
// toggle that shows the month and year only.
class TSmartListDateFrame : public QFrame
{
    Q_OBJECT
public:
    using TOnDateChange = std::function<void(TSmartListDateFrame *ASender, TDateTime ADate)>;

    explicit TSmartListDateFrame(QWidget *AParent = nullptr);

    TDateTime Date() const { return FDate; }
    virtual void SetDate(TDateTime AValue);
    bool Continuous() const { return FContinuous; }
    virtual void SetContinuous(bool AValue);
    bool ShowContinuous() const { return FShowContinuous; }
    void SetShowContinuous(bool AValue);
    Qt::Alignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(Qt::Alignment AValue);
    virtual QString FormatDate(TDateTime ADate) const;
    void Enable(bool AEnable);
    void SetColor(const QColor &AColor);
    QLabel *DatePanel() const { return FDatePanel; }
    // The "..." that opens the calendar.
    QToolButton *DateButton() const { return FSBDateOfSale; }

    TOnDateChange OnDateChange;

public slots:
    void SBDateOfSaleClick();
    void SBContinuousClick();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void UpdateInterface();

    QToolButton *FSBDateOfSale;
    QToolButton *FSBContinuous;
    QLabel *FDatePanel;
    TDateTime FDate;
    bool FContinuous = false;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    bool FShowContinuous = false;
    bool FClearing = false;
};

// A date and time shown in a panel, picked in the date-and-time window from a button.
class TSmartListDateTimeFrame : public QFrame
{
    Q_OBJECT
public:
    using TOnDateTimeChange = std::function<void(TSmartListDateTimeFrame *ASender, TDateTime ADateTime)>;

    explicit TSmartListDateTimeFrame(QWidget *AParent = nullptr);

    TDateTime Date() const { return FDate; }
    virtual void SetDate(TDateTime AValue);
    Qt::Alignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(Qt::Alignment AValue);
    virtual QString Format(TDateTime ADate) const;
    void Enable(bool AEnable);
    void SetColor(const QColor &AColor);
    QLabel *DatePanel() const { return FDatePanel; }
    // The "..." that opens the date-and-time window.
    QToolButton *DateButton() const { return FSBDate; }

    TOnDateTimeChange OnDateChange;

public slots:
    void SBDateClick();

private:
    QToolButton *FSBDate;
    QLabel *FDatePanel;
    TDateTime FDate;
    Qt::Alignment FAlignment = Qt::AlignLeft;
};

// The side of a cell button: 27 pixels at 120 pixels per inch, rounded half up.
int SmartListButtonSize(const QWidget *AWidget);
