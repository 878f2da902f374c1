#pragma once

#include <QFrame>

#include <cstdint>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QPlainTextEdit;
class QToolButton;
class TBasicObjectList;
class TDictionary;
class TDictionaryItem;

// A multi-line text field with a memo dictionary: stored texts (object type 11 of one
// dictionary number) that the user puts into the field, appends to it, adds from it or
// deletes. Changes reach the database only through SaveEntries.
class TDictionaryMemoFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TDictionaryMemoFrame(QWidget *AParent = nullptr);
    ~TDictionaryMemoFrame() override;

    virtual void UpdateButtons();
    virtual bool ContainsText(const QString &AText);
    virtual void SetText(const QString &AText);
    virtual QString GetText();
    virtual void FillList();
    // Reads the entries of DictionaryId through list query 1.
    virtual void LoadEntries();
    // Takes copies of the items of AList that belong to DictionaryId.
    virtual void LoadEntriesFromList(TBasicObjectList *AList);
    // Writes added and deleted entries; nothing when there are none.
    virtual void SaveEntries();
    virtual void KeepCopy();
    virtual void RevertEntries();

    TDictionary *Entries() const { return FEntries.get(); }
    TDictionary *SavedEntries() const { return FSavedEntries.get(); }
    // The entry of the selected row, or none.
    TDictionaryItem *SelectedEntry() const;

    std::uint32_t DictionaryId = 0;
    std::int32_t MemoTag = 0;
    // With layouts the controls place themselves; kept for owners that switch it off.
    bool AutoLayout = true;

    QPlainTextEdit *MText = nullptr;
    QComboBox *CBDictionary = nullptr;
    QToolButton *SBRevert = nullptr;
    QToolButton *SBAppend = nullptr;
    QToolButton *SBSave = nullptr;
    QToolButton *SBDelete = nullptr;
    // The row under the memo; an owner may put a label of its own in front of the list.
    QHBoxLayout *BottomRow = nullptr;

public slots:
    void CBDictionarySelect();
    void SBRevertClick();
    void SBAppendClick();
    void SBSaveClick();
    void SBDeleteClick();
    void FrameEnter();

protected:
    void focusInEvent(QFocusEvent *AEvent) override;

private:
    std::unique_ptr<TDictionary> NewEntries() const;

    std::unique_ptr<TDictionary> FEntries;
    std::unique_ptr<TDictionary> FSavedEntries;
};

extern TDictionaryMemoFrame *DictionaryMemoFrame;
