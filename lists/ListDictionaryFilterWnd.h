#pragma once

// The dictionary filter: one entry of a dictionary (an id with its name) chosen in a
// dictionary combo; rows pass whose id column holds the chosen id.

#include "lists/Listfilter.h"

#include <QByteArray>

class QLabel;
class QToolButton;
class TDictionaryComboFrm;

class TListDictionaryFilterWnd : public TListFilterBaseFrame
{
    Q_OBJECT

public:
    explicit TListDictionaryFilterWnd(QWidget *AOwner = nullptr);

    bool IsActive() override;
    void SetActive(bool AActive) override;
    std::uint32_t GetValueCount() override;
    // The chosen entry's id in decimal, "0" with none chosen.
    QByteArray GetValue(std::uint32_t AIndex) override;
    std::uint32_t GetExcludedCount() override;
    QByteArray GetExcludedValue(std::uint32_t AIndex) override;
    void SetLocked(bool ALocked) override;
    QByteArray GetDescription() override;
    // An empty caption gives the combo the top of the window.
    void SetDescription(const QByteArray &ADescription) override;
    void LoadValues(TSelectResult *AResult, std::int32_t AColumn) override;
    void SelectValue(const QByteArray &AValue) override;
    void ClearValue() override;

    virtual void DictionarySelected();
    virtual bool GetSorted();
    virtual void SetSorted(bool ASorted);
    virtual std::int32_t GetDropDownCount();
    virtual void SetDropDownCount(std::int32_t ACount);
    // Refills the combo from the dictionary query, keeping the chosen id.
    virtual void ReloadDictionary();

    QLabel *LDescription;
    QToolButton *SBCheck;
    TDictionaryComboFrm *DictionaryComboFrame;

    std::int32_t FObjectType = 0; // the dictionary's list query
    std::int32_t FIdColumn = 0;
    std::int32_t FNameColumn = 0;

public slots:
    void SBCheckClick();
};

// Places a dictionary filter window in a list window's filter panel.
class TListDictionaryFilterFrame : public TListFilterHostFrame<TListDictionaryFilterWnd>
{
    Q_OBJECT

public:
    explicit TListDictionaryFilterFrame(QWidget *AOwner = nullptr);
};
