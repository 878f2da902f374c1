#pragma once

// What the filter windows of a list window's filter panel share: a caption above a row of
// controls that ends with the on/off toggle.

#include "lists/Listfilter.h"

#include <QByteArray>

#include <vector>

class QHBoxLayout;
class QLabel;
class QToolButton;

// A filter window switched on and off by its toggle SBCheck. Locking disables the caption,
// the row's lockable controls and the toggle. By default it excludes nothing, loads nothing
// from the result and clears nothing.
class TListCheckFilterBaseFrame : public TListFilterBaseFrame
{
    Q_OBJECT

public:
    explicit TListCheckFilterBaseFrame(QWidget *AOwner = nullptr);

    bool IsActive() override;
    void SetActive(bool AActive) override;
    std::uint32_t GetExcludedCount() override;
    QByteArray GetExcludedValue(std::uint32_t AIndex) override;
    void SetLocked(bool ALocked) override;
    QByteArray GetDescription() override;
    void SetDescription(const QByteArray &ADescription) override;
    void LoadValues(TSelectResult *AResult, std::int32_t AColumn) override;
    void ClearValue() override;

    QLabel *LDescription;
    QToolButton *SBCheck = nullptr;

public slots:
    virtual void SBCheckClick();

protected:
    // The whole number written in AValue; a text of nothing but minus signs reads as 0.
    static std::int32_t IntOf(const QByteArray &AValue);
    // Adds AControl to the row; a lockable one is disabled while the window is locked.
    void AddControl(QWidget *AControl, int AStretch = 0, bool ALockable = true);
    // A control placed in the row by other means that is disabled while the window is locked.
    void AddLockable(QWidget *AControl);
    // Ends the row with the toggle; called once the row's controls exist, so that the toggle
    // comes last in the tab order.
    void AddCheckButton();

    QHBoxLayout *FRow;

private:
    std::vector<QWidget *> FLockable;
};
