#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QToolButton;
class TBasicDataObject;
class TBasicObjectList;
class TDictionary;
class TDictionaryItem;
class TSelectQuery;

// A drop-down list of dictionary entries (countries, organizations and the like) with
// buttons that add, rename and delete entries. The entries come from the objects of one
// type, from the rows of a list query, from a caller's object list or from another
// dictionary. Changes made with the buttons stay in memory until SaveList.
class TDictionaryComboFrm : public QFrame
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *ASender)>;

    explicit TDictionaryComboFrm(QWidget *AParent = nullptr);
    ~TDictionaryComboFrm() override;

    virtual void SelectById(std::uint32_t AId);
    virtual std::uint32_t GetSelectedId();
    virtual std::int32_t GetCount();
    virtual QString GetSelectedText();
    virtual void SetButtonsVisible(bool AFlag);
    virtual void SelectByText(const QString &AText);
    virtual void UpdateControls();
    virtual void SetSorted(bool AFlag);
    virtual bool GetSorted();
    virtual void PrepareQuery(TSelectQuery *AQuery);
    virtual std::int32_t GetDropDownCount();
    virtual void SetDropDownCount(std::int32_t ARows);
    virtual void SetEmptyEntryText(const QString &AText);
    virtual void SetReadOnly(bool AFlag);
    virtual bool GetReadOnly();
    virtual void SelectFirst();
    virtual bool IsMultilingual();
    // AObject: the object the multilingual editor made, none from the value prompt.
    virtual bool AskNewEntry(TBasicDataObject *&AObject, QString &AText);
    virtual bool AskEditEntry(TDictionaryItem *AEntry, QString &AText);
    virtual void LoadFromDictionary(TDictionary *ADictionary);
    virtual void Load(std::uint16_t AObjectType);
    virtual void LoadFromList(TBasicObjectList *AList);
    virtual bool AttachList(TBasicObjectList *AList);
    virtual void DetachList();
    virtual void SaveList();
    virtual void UnlockList();
    virtual void Reset(std::uint16_t AObjectType);
    virtual TDictionaryItem *AddEntry(std::uint32_t AId, const QString &AText);
    virtual void DeleteById(std::uint32_t AId);
    virtual void DeleteEntry(TDictionaryItem *AEntry);
    virtual void DeleteSelected();

    bool ButtonsVisible() const { return FButtonsVisible; }
    TDictionary *Entries() const { return FEntries.get(); }
    TBasicObjectList *List() const { return FList; }
    bool ListAttached() const { return FListAttached; }
    QString EmptyEntryText() const { return FEmptyEntryText; }
    // The entry of the selected row, none for no selection or the empty row.
    TDictionaryItem *SelectedEntry() const;

    // Set by the owner.
    std::int32_t IdColumn = 0;
    std::int32_t ValueColumn = 0;
    std::int32_t QueryNumber = 0;
    TNotifyEvent OnChange;
    bool HasEmptyEntry = false;

    QComboBox *CBDictionary = nullptr;
    QLineEdit *EValue = nullptr;
    QToolButton *SBAdd = nullptr;
    QToolButton *SBEdit = nullptr;
    QToolButton *SBDelete = nullptr;

public slots:
    void CBDictionarySelect();
    void SBAddClick();
    void SBEditClick();
    void SBDeleteClick();
    void FrameEnter();

protected:
    void changeEvent(QEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;

private:
    void Fill();
    void AddRow(TDictionaryItem *AEntry);
    int RowOf(const TDictionaryItem *AEntry) const;
    void TakeListText();
    void FreeList();
    void NewEntries(std::uint16_t AType);
    TDictionaryItem *NewEntry(std::uint32_t AId, const QString &AText);
    static QString FirstPropertyText(TBasicDataObject *AObject);
    static void SetFirstPropertyText(TBasicDataObject *AObject, const QString &AText);

    bool FButtonsVisible = false;
    std::unique_ptr<TDictionary> FEntries;
    TBasicObjectList *FList = nullptr;
    QString FEmptyEntryText;
    bool FListAttached = false;
    bool FSorted = false;
    bool FReadOnly = false;
};

extern TDictionaryComboFrm *DictionaryComboFrm;
