#pragma once

#include "core/Systypes.h"

#include <QFrame>

#include <cstdint>
#include <functional>

class QLineEdit;
class QToolButton;

// One date in an edit field with a button that opens the calendar window and an optional
// button that clears the date; the empty date (0) shows as an empty field.
class TTDateFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TTDateFrame(QWidget *AParent = nullptr);

    // The value; callers read it directly.
    TDateTime Date;
    // Called with the frame when the user changed the date.
    std::function<void(TTDateFrame *ASender)> OnChange;

    // Shows AValue without calling OnChange.
    virtual void SetDate(TDateTime AValue);
    virtual void SetEditable(bool AFlag);
    virtual void UpdateLayout();
    virtual void SetClearButton(bool AFlag);
    bool Editable() const { return FEditable; }
    bool ClearButton() const { return FClearButton; }

    // The field holds a text other than the day kept: typed, its typing not ended yet. The
    // day changes only once the typing ends.
    bool Typing() const;
    // Ends the typing of the date: the field shows the day kept, its year in full. A day no
    // list shows is kept only when the user, asked, agrees to it as read; a text that reads as
    // no day is named. Refused or not agreed to, the keys go back to the field (false).
    bool ConfirmDate();
    // Every editable date frame of AWindow ends its typing, in order; false at the first
    // refusal. A window asks it before it saves.
    static bool ConfirmDates(QWidget *AWindow);

    QLineEdit *EDate() const { return FEDate; }
    QToolButton *BChange() const { return FBChange; }
    QToolButton *BClear() const { return FBClear; }

public slots:
    void BChangeClick();
    void BClearClick();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void TakeKeysBack();

    QLineEdit *FEDate;
    QToolButton *FBChange;
    QToolButton *FBClear;
    bool FEditable = false;
    bool FUpdating = false;
    bool FClearButton = false;
    bool FConfirming = false;
    // How many times the user was asked about or refused a typed day.
    std::uint32_t FChecks = 0;
};
