#pragma once

// The simple filter windows: a text from a list or typed in, yes or no, a date range, and a
// text typed for search-as-you-type filtering; the host frame of the text window.

#include "lists/ListCheckFilterWnd.h"

#include <QByteArray>
#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class TTDateFrame;

// A text chosen from the column's distinct values, or typed in when editable.
class TListFilterWnd : public TListCheckFilterBaseFrame
{
    Q_OBJECT

public:
    explicit TListFilterWnd(QWidget *AOwner = nullptr);

    std::uint32_t GetValueCount() override;
    QByteArray GetValue(std::uint32_t AIndex) override;
    void LoadValues(TSelectResult *AResult, std::int32_t AColumn) override;
    void SelectValue(const QByteArray &AValue) override;
    void ClearValue() override;

    virtual void SetItems(const QStringList &AItems);
    // Editable: any text may be typed and rows containing it pass; otherwise a choice from
    // the items, compared whole.
    virtual void SetEditable(bool AEditable);
    virtual bool IsEditable();
    virtual bool HasItemContaining();

    QComboBox *CBDictionary;

    bool FUpdating = false;

public slots:
    void CBDictionarySelect();
    void CBDictionaryChange();
};

// Places a text filter window in a list window's filter panel.
class TListFilterFrame : public TListFilterHostFrame<TListFilterWnd>
{
    Q_OBJECT

public:
    explicit TListFilterFrame(QWidget *AOwner = nullptr);
};

// Yes or no; the other answer is the excluded value.
class TListBoolFilterWnd : public TListCheckFilterBaseFrame
{
    Q_OBJECT

public:
    explicit TListBoolFilterWnd(QWidget *AOwner = nullptr);

    std::uint32_t GetValueCount() override;
    QByteArray GetValue(std::uint32_t AIndex) override;
    std::uint32_t GetExcludedCount() override;
    QByteArray GetExcludedValue(std::uint32_t AIndex) override;
    void SelectValue(const QByteArray &AValue) override;

    QComboBox *CBOptions;

public slots:
    void CBOptionsSelect();
};

// Two dates; a row passes when its date lies between them, both included.
class TListDateRangeFilterWnd : public TListCheckFilterBaseFrame
{
    Q_OBJECT

public:
    explicit TListDateRangeFilterWnd(QWidget *AOwner = nullptr);

    std::uint32_t GetValueCount() override;
    // 0 the earlier date, 1 the later, as "yyyy-mm-dd", whichever frame holds it.
    QByteArray GetValue(std::uint32_t AIndex) override;
    // "start;end"
    void SelectValue(const QByteArray &AValue) override;

    virtual void DateChanged();

    TTDateFrame *StartDate;
    QLabel *Label1;
    TTDateFrame *EndDate;
};

// Rows whose text contains what is typed; on while the typed text is not empty.
class TListAutoSearchFilterWnd : public TListFilterBaseFrame
{
    Q_OBJECT

public:
    explicit TListAutoSearchFilterWnd(QWidget *AOwner = nullptr);

    bool IsActive() override;
    void SetActive(bool AActive) override;
    std::uint32_t GetValueCount() override;
    QByteArray GetValue(std::uint32_t AIndex) override;
    std::uint32_t GetExcludedCount() override;
    QByteArray GetExcludedValue(std::uint32_t AIndex) override;
    void SetLocked(bool ALocked) override;
    QByteArray GetDescription() override;
    void SetDescription(const QByteArray &ADescription) override;
    void LoadValues(TSelectResult *AResult, std::int32_t AColumn) override;
    void SelectValue(const QByteArray &AValue) override;
    void ClearValue() override;

    virtual void ArrangeControls();

    QLabel *LDescription;
    QLineEdit *EValue;

    bool FEnabled = true;
    bool FUpdating = false;
    QByteArray FText; // the typed text, lower-cased

public slots:
    void EValueChange();

private:
    QHBoxLayout *FLayout;
};
