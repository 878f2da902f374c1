#pragma once

// Multi-value filters: the distinct values of a column with their ticks, the panel window
// and the header button that filter by them, and the check list in which both are ticked.

#include "core/CommonContainer.h"
#include "lists/ListCheckFilterWnd.h"
#include "shell/BaseForm.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// One distinct value of a column.
class TMultifilterDictItem
{
public:
    QByteArray FValue;   // as written in the column; may be empty
    QByteArray FCaption; // FValue, or "(pusty)" for an empty value
    bool FChecked = false;
};

// The distinct values of a column with their ticks, in the order they were loaded. Counts and
// indexed reads answer from the index made by the last RebuildIndex.
class TMultifilterDict : public CommonContainer<TMultifilterDictItem>
{
public:
    virtual std::uint32_t GetCheckedCount();
    virtual std::uint32_t GetUncheckedCount();
    virtual TMultifilterDictItem *GetCheckedItem(std::uint32_t AIndex);
    virtual TMultifilterDictItem *GetUncheckedItem(std::uint32_t AIndex);
    // Rebuilds the items from AValues; a value keeps its tick, a new value takes the tick that
    // most values had (ADefault when there were none).
    virtual void LoadItems(const QStringList &AValues, bool ADefault);
    // Ticks from a saved selection: AValues are the ticked values when AListTicked, else the
    // unticked ones, out of ATotal values when the selection was saved.
    virtual void ApplySelection(const QStringList &AValues, std::int32_t ATotal, bool AListTicked, bool AOthersTicked);
    virtual TMultifilterDictItem *FindItem(const QByteArray &AValue);
    virtual TMultifilterDictItem *FirstChecked();
    virtual TMultifilterDictItem *CheckValue(const QByteArray &AValue);
    virtual void UncheckAll();
    virtual void CheckAll();
    virtual void RebuildIndex();

    // The caption shown for a value.
    static QByteArray CaptionOf(const QByteArray &AValue);

private:
    TMultifilterDictItem *NewItem(const QByteArray &AValue, bool AChecked);

    std::vector<TMultifilterDictItem *> FCheckedItems;
    std::vector<TMultifilterDictItem *> FUncheckedItems;
};

// The check list shared by every multi-value filter, placed under the button that opened it.
class TListMultifilterPickerWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TListMultifilterPickerWnd(QWidget *AOwner = nullptr);

    // One row per item, in the dictionary's order, ticked as the item is.
    void ShowDictionary(TMultifilterDict &ADictionary);

    // Where the window goes when asked for APopup (the button's bottom-left corner on the
    // screen) with a button of AButton size and a window of AWindow size on ADesktop: under
    // the button, to its left when it would pass the right edge, above it when it would pass
    // the bottom, and never off the desktop. No position when APopup is (0, 0)-like (either
    // coordinate 0): the window stays where it is.
    static std::optional<QPoint> PopupPosition(const QPoint &APopup, const QSize &AButton, const QSize &AWindow,
                                               const QRect &ADesktop);

    QListWidget *List;
    QPushButton *BAll;
    QPushButton *BNone;
    QPushButton *BOK;
    QPushButton *BCancel;

    std::int32_t FPopupX = 0;
    std::int32_t FPopupY = 0;
    std::int32_t FButtonWidth = 0;
    std::int32_t FButtonHeight = 0;

public slots:
    void ListSelectItem();
    void BAllClick();
    void BNoneClick();
    void BOKClick();
    void BCancelClick();
    void FormShow();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    std::vector<TMultifilterDictItem *> FRowItems;
};

// The one check list of the program (created on first use when start-up has not made it).
extern TListMultifilterPickerWnd *ListMultifilterPickerWnd;
TListMultifilterPickerWnd *MultifilterPicker();
// Opens the check list for ADictionary under AButton; true when it closed with OK (the ticks
// are then written into the items).
bool RunMultifilterPicker(QWidget *AButton, TMultifilterDict &ADictionary);

// What a multi-value filter window answers from its values FDict, over the window's base B.
// ShowTicks shows the ticks once they changed.
template <class B>
class TMultifilterWndOf : public B
{
public:
    explicit TMultifilterWndOf(QWidget *AOwner) : B(AOwner) { this->FMultiValue = true; }

    std::uint32_t GetValueCount() override { return FDict.GetCheckedCount(); }
    QByteArray GetValue(std::uint32_t AIndex) override { return ValueOf(FDict.GetCheckedItem(AIndex)); }
    std::uint32_t GetExcludedCount() override { return FDict.GetUncheckedCount(); }
    QByteArray GetExcludedValue(std::uint32_t AIndex) override { return ValueOf(FDict.GetUncheckedItem(AIndex)); }

    void LoadValues(TSelectResult *AResult, std::int32_t AColumn) override
    {
        QStringList values;
        this->LoadColumnValues(AResult, AColumn, values);
        SetItems(values);
    }

    void SelectValue(const QByteArray &AValue) override
    {
        FDict.CheckValue(AValue);
        TicksChanged();
        this->DoChange();
    }

    void ClearValue() override
    {
        FDict.UncheckAll();
        TicksChanged();
    }

    // A new value takes the tick that most values had, FNewValuesTicked when there were none.
    virtual void SetItems(const QStringList &AItems)
    {
        FDict.LoadItems(AItems, FNewValuesTicked);
        TicksChanged();
    }

    TMultifilterDict FDict;

protected:
    virtual void ShowTicks() = 0;

    void TicksChanged()
    {
        FDict.RebuildIndex();
        ShowTicks();
    }

    // Opens the check list under AButton; the ticks change and FOnChange fires on OK.
    void Pick(QWidget *AButton)
    {
        if (!RunMultifilterPicker(AButton, FDict))
            return;
        TicksChanged();
        this->DoChange();
    }

    bool FNewValuesTicked = false;

private:
    static QByteArray ValueOf(const TMultifilterDictItem *AItem)
    {
        return AItem != nullptr ? AItem->FValue : QByteArray();
    }
};

// A multi-value filter in a list window's filter panel: a caption, the first ticked value,
// the button that opens the check list and the on/off toggle.
class TListMultifilterWnd : public TMultifilterWndOf<TListCheckFilterBaseFrame>
{
    Q_OBJECT

public:
    explicit TListMultifilterWnd(QWidget *AOwner = nullptr);

    void UpdateValuesText();

    QLineEdit *EValues;
    QToolButton *SBSelect;

public slots:
    void SBSelectClick();

protected:
    void ShowTicks() override { UpdateValuesText(); }
};

class TListMultifilterFrame : public TListFilterHostFrame<TListMultifilterWnd>
{
    Q_OBJECT

public:
    explicit TListMultifilterFrame(QWidget *AOwner = nullptr);
};

// The small button that the result grid shows in a column header; on while any value is
// unticked.
class TListHeaderMultifilterWnd : public TMultifilterWndOf<TListHeaderFilterBaseFrame>
{
    Q_OBJECT

public:
    explicit TListHeaderMultifilterWnd(QWidget *AOwner = nullptr);

    bool IsActive() override;
    void SetActive(bool AActive) override;
    void SetLocked(bool ALocked) override;
    QByteArray GetDescription() override;
    void SetDescription(const QByteArray &ADescription) override;

    virtual void UpdateGlyph();
    void ApplySelection(const QStringList &AValues, std::int32_t ATotal, bool AListTicked) override;

    // The picture shown: 0 off, 1 filtering.
    int GlyphIndex() const { return FGlyph; }

    QToolButton *SpeedButton;

    QByteArray FDescription;

public slots:
    void SpeedButtonClick();

protected:
    void ShowTicks() override { UpdateGlyph(); }

private:
    int FGlyph = -1;
};
