#pragma once

#include "ObjectsFrm.h"

#include "core/Datacore2.h"
#include "core/Datacore2Properties.h"
#include "shell/BaseForm.h"

#include <memory>

class QPushButton;

// One row of the multilingual editor: a negative language index marks the default text,
// 0 and more index the public languages.
class TLanguageColumn : public TBasicDataObject
{
public:
    TLanguageColumn();
    ~TLanguageColumn() override = default;

    TIntegerProperty LanguageIndex;
    TTextProperty Value;
};

// The rows of the multilingual editor: the language and its editable text.
class TMultiLingualDictionaryEditFrame : public TObjectsFrame
{
    Q_OBJECT

public:
    explicit TMultiLingualDictionaryEditFrame(QWidget *AOwner = nullptr);

    void ObjectToItem(TSmartListItem *AItem) override;
    bool ItemToObject(TSmartListItem *AItem, bool AValidate) override;
    void SetupColumns() override;
};

// Edits the texts of one dictionary object: its default text and one text per public
// language. The caller sets Object, loads, shows the window modally and stores on OK.
class TMultiLingualDictionaryEditWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TMultiLingualDictionaryEditWnd(QWidget *AOwner = nullptr);
    ~TMultiLingualDictionaryEditWnd() override;

    virtual void LoadObject();
    virtual void StoreObject();

    TBasicObjectList *Rows() const { return FRows.get(); }

    // The object being edited; the caller's, and cleared by the caller after use.
    TBasicDataObject *Object = nullptr;

    TMultiLingualDictionaryEditFrame *MultiLingualDictionaryEditFrame = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void BOKClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    std::unique_ptr<TBasicObjectList> FRows;
};

extern TMultiLingualDictionaryEditWnd *MultiLingualDictionaryEditWnd;
