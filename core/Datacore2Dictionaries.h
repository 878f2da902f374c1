#pragma once

// Dictionaries: record ids mapped to display texts, for combo boxes and for translating ids;
// and the program-wide public dictionaries and lists that load themselves on first use.

#include "Datacore2.h"

#include <QString>

#include <cstdint>
#include <functional>

// One entry: an id, a text and an optional second value. It keeps its text outside
// properties and hands it over as fields.
class TDictionaryItem : public TBasicDataObject
{
public:
    explicit TDictionaryItem(std::uint16_t AType);

    void GetFieldValues(TDBFields &AFields) override;
    void SetFieldValues(const TDBFields &AFields) override;
    ~TDictionaryItem() override = default;
    bool Assign(TBasicDataObject *ASource, bool AChangedOnly = false) override;
    bool AssignAsNew(TBasicDataObject *ASource, bool AChangedOnly = false) override;
    void WriteXML(QStringList &ALines, bool AAsRoot, bool AWithTypes) override;
    bool ReadXMLText(const QByteArray &AText, bool AInPlace) override;

    QString Text;
    std::uint32_t TextColumn = 0;
    std::int32_t ExtraValue = 0;
    std::uint32_t ExtraColumn = 0;
    // Attached by a window; not owned.
    TBasicDataObject *ObjectRef = nullptr;
};

class TDictionary : public TBasicObjectList
{
public:
    explicit TDictionary(std::uint16_t AType);

    ~TDictionary() override = default;
    bool Assign(TBasicDataObject *ASource, bool AChangedOnly = false) override;
    bool AssignAsNew(TBasicDataObject *ASource, bool AChangedOnly = false) override;
    TBasicDataObject *AddNew() override;
    void AddItem(TBasicDataObject *AObject) override;

    // The entry at the index, which must be below the entry count.
    TDictionaryItem *GetItem(std::int32_t AIndex) override;
    virtual bool HasItem(std::uint32_t AId);
    virtual QString GetItemText(std::uint32_t AId);
    // The texts of the entries whose ids are the set bits of the mask, joined by ";".
    virtual QString GetTextsOfMask(std::int32_t AMask);

private:
    bool CopyEntries(TBasicDataObject *ASource, bool AAsNew);
};

class TPublicDictionary
{
public:
    struct TLanguage
    {
        std::int32_t Code = 0;
        std::int32_t Column = 0;
    };

    TPublicDictionary(std::int32_t AQueryId, std::int32_t AIdColumn, std::int32_t ATextColumn,
                      std::int32_t AExtraColumn, std::int32_t ADictionaryType);
    TPublicDictionary(const TPublicDictionary &) = delete;
    TPublicDictionary &operator=(const TPublicDictionary &) = delete;

    virtual void Load();
    virtual TDictionary *GetDictionary();
    virtual void ApplyLanguage(std::int32_t ALanguage);
    virtual bool IsMultilingual();
    virtual void SetOrderByColumn(std::int32_t AColumn);
    virtual void SetAscending(bool AAscending);
    virtual ~TPublicDictionary();
    virtual void Reload();
    virtual void Unload();

    std::int32_t QueryId;
    std::int32_t IdColumn;
    std::int32_t TextColumn;
    std::int32_t ExtraColumn;
    std::int32_t DictionaryType;
    TDictionary *Dictionary = nullptr;
    TSelectQuery Query;
};

std::int32_t GetPublicLanguageCount();
TPublicDictionary::TLanguage *GetPublicLanguage(std::int32_t AIndex);
TPublicDictionary::TLanguage *FindPublicLanguage(std::int32_t ACode);
// The program registers no public language; tests register one to reach the multilingual
// paths. AColumn is one more than the index of the property that holds the language's text.
void RegisterPublicLanguage(std::int32_t ACode, std::int32_t AColumn);
void ClearPublicLanguages();

class TPublicList
{
public:
    explicit TPublicList(std::int32_t AObjectType);
    TPublicList(const TPublicList &) = delete;
    TPublicList &operator=(const TPublicList &) = delete;

    virtual TBasicObjectList *GetList();
    virtual void Load();
    virtual ~TPublicList();
    virtual void Reload();
    virtual void Unload();

    TBasicObjectList *List = nullptr;
    std::int32_t ObjectType;
};

void UnloadPublicDictionaries();
void UnloadPublicLists();

// The model's public lists, made by the creator that the trip model installs; null for a
// type it does not know, and for every type while none is installed.
using TPublicListCreator = std::function<TBasicObjectList *(std::int32_t AObjectType)>;
void SetPublicListCreator(TPublicListCreator ACreator);
TBasicObjectList *CreatePublicList(std::int32_t AObjectType);
