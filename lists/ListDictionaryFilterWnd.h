#pragma once

// The dictionary filter: one entry of a dictionary (an id with its name) chosen in a
// dictionary combo; rows pass whose id column holds the chosen id.

#include "lists/ListCheckFilterWnd.h"

#include <QByteArray>

class TDictionaryComboFrm;

class TListDictionaryFilterWnd : public TListCheckFilterBaseFrame
{
    Q_OBJECT

public:
    explicit TListDictionaryFilterWnd(QWidget *AOwner = nullptr);

    std::uint32_t GetValueCount() override;
    // The chosen entry's id in decimal, "0" with none chosen.
    QByteArray GetValue(std::uint32_t AIndex) override;
    // An empty caption gives the combo the top of the window.
    void SetDescription(const QByteArray &ADescription) override;
    void SelectValue(const QByteArray &AValue) override;

    virtual void DictionarySelected();
    virtual bool GetSorted();
    virtual void SetSorted(bool ASorted);
    virtual std::int32_t GetDropDownCount();
    virtual void SetDropDownCount(std::int32_t ACount);
    // Refills the combo from the dictionary query, keeping the chosen id.
    virtual void ReloadDictionary();

    TDictionaryComboFrm *DictionaryComboFrame;

    std::int32_t FObjectType = 0; // the dictionary's list query
    std::int32_t FIdColumn = 0;
    std::int32_t FNameColumn = 0;
};

// Places a dictionary filter window in a list window's filter panel.
class TListDictionaryFilterFrame : public TListFilterHostFrame<TListDictionaryFilterWnd>
{
    Q_OBJECT

public:
    explicit TListDictionaryFilterFrame(QWidget *AOwner = nullptr);
};
