/*
 * Keeps id/text tables and object lists in memory, filled on first request and shared by the whole
 * program. A TPublicDictionary runs its query, turns each record into an entry of a TDictionary,
 * and goes back to the same query result when the texts are switched to another language column. A
 * TPublicList gets its list from an installed creator and has it retrieve its own items, so the
 * creator has to be set before the first list is asked for. Both kinds enter a process-wide
 * registry on construction and leave it on destruction, which lets the unload functions at the end
 * reach every live one.
 */
#include "Datacore2Dictionaries.h"

#include "Dbappcommonsnumutils.h"
#include "bindings/Strconv.h"

#include <QStringList>

namespace {

// The list is built at the first call, so a TPublicDictionary that is itself a static object can
// register whatever the initialization order. Its construction then ends before that object's
// does, so it is also destroyed later and the destructor can still extract from it.
CommonContainer<TPublicDictionary> &PublicDictionaries()
{
    static CommonContainer<TPublicDictionary> list;
    return list;
}

CommonContainer<TPublicList> &PublicLists()
{
    static CommonContainer<TPublicList> list;
    return list;
}

CommonContainer<TPublicDictionary::TLanguage> &PublicLanguages()
{
    static CommonContainer<TPublicDictionary::TLanguage> list;
    return list;
}

TPublicListCreator &PublicListCreator()
{
    static TPublicListCreator creator;
    return creator;
}

// A text that is no number counts as 0, so one bad value does not stop a whole load. Exceptions
// other than EConvertError pass through.
std::int32_t LenientInt(const QString &AText)
{
    try {
        return TolerantStrToInt(AText);
    } catch (const EConvertError &) {
        return 0;
    }
}

// An object XML value: the text's UTF-8 with the reserved characters as references.
QString XmlValue(const QString &AText)
{
    return Strconv::FilterEntitiesIn(AText, 0);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TDictionaryItem

TDictionaryItem::TDictionaryItem(std::uint16_t AType) : TBasicDataObject(AType, nullptr, 0, false)
{
}

// ExtraColumn 0 means the entry has no extra value. The value is written unsigned: -1 goes out as
// 4294967295.
void TDictionaryItem::GetFieldValues(TDBFields &AFields)
{
    AFields.push_back(TDBField{TextColumn, Text, 0});
    if (ExtraColumn != 0)
        AFields.push_back(TDBField{ExtraColumn, QString::number(static_cast<std::uint32_t>(ExtraValue)), 0});
}

void TDictionaryItem::SetFieldValues(const TDBFields &AFields)
{
    for (const TDBField &field : AFields) {
        if (field.Column == TextColumn)
            Text = field.Value;
        else if (field.Column == ExtraColumn)
            ExtraValue = LenientInt(field.Value);
    }
}

// Copies the whole entry whatever the changed-only argument says, column numbers included, so that
// GetFieldValues of the copy reports the same columns. The type and the parent stay the target's
// own. A source of another class returns false and changes nothing.
bool TDictionaryItem::Assign(TBasicDataObject *ASource, bool)
{
    auto *source = dynamic_cast<TDictionaryItem *>(ASource);
    if (source == nullptr)
        return false;
    FId = source->FId;
    FInserted = source->FInserted;
    FDeleted = source->FDeleted;
    Text = source->Text;
    TextColumn = source->TextColumn;
    ExtraValue = source->ExtraValue;
    ExtraColumn = source->ExtraColumn;
    return true;
}

bool TDictionaryItem::AssignAsNew(TBasicDataObject *ASource, bool AChangedOnly)
{
    if (!Assign(ASource, AChangedOnly))
        return false;
    // These resets must follow Assign, which has just copied the source's id and flags.
    FId = 0;
    FInserted = false;
    FDeleted = false;
    return true;
}

// Columns 172 and 173 are fixed here and do not follow ExtraColumn and TextColumn. The text goes
// in through the only arg call of its line, so a "%1" inside it is not replaced.
void TDictionaryItem::WriteXML(QStringList &ALines, bool, bool)
{
    ALines << QStringLiteral("<record accessmode=\"%1\" type=\"%2\" id=\"%3\" inserted=\"%4\" deleted=\"%5\" >")
                  .arg(FReadOnly ? 0 : 1)
                  .arg(FType)
                  .arg(FId)
                  .arg(FInserted ? 1 : 0)
                  .arg(FDeleted ? 1 : 0);
    ALines << QStringLiteral("<fld column=\"172\" value=\"%1\" />").arg(static_cast<std::uint32_t>(ExtraValue));
    ALines << QStringLiteral("<fld column=\"173\" value=\"%1\" />").arg(XmlValue(Text));
    ALines << QStringLiteral("</record>");
}

bool TDictionaryItem::ReadXMLText(const QByteArray &, bool)
{
    return true;
}

// ---------------------------------------------------------------------------------------
// TDictionary

TDictionary::TDictionary(std::uint16_t AType) : TBasicObjectList(AType, nullptr, 0, 0)
{
}

// The class of the source is checked before ClearItems, so a wrong source leaves the present
// entries in place. New entries take this dictionary's type, not the source's.
bool TDictionary::CopyEntries(TBasicDataObject *ASource, bool AAsNew)
{
    auto *source = dynamic_cast<TDictionary *>(ASource);
    if (source == nullptr)
        return false;
    ClearItems();
    const std::int32_t n = source->GetItemCount();
    for (std::int32_t i = 0; i < n; ++i) {
        auto *entry = new TDictionaryItem(FType);
        if (AAsNew)
            entry->AssignAsNew(source->GetItem(i), false);
        else
            entry->Assign(source->GetItem(i), false);
        TBasicObjectList::AddItem(entry);
    }
    return true;
}

bool TDictionary::Assign(TBasicDataObject *ASource, bool)
{
    return CopyEntries(ASource, false);
}

bool TDictionary::AssignAsNew(TBasicDataObject *ASource, bool)
{
    return CopyEntries(ASource, true);
}

// Makes the entry directly, without the object factory. TPublicDictionary::Load casts the result
// statically, so this must go on returning a TDictionaryItem.
TBasicDataObject *TDictionary::AddNew()
{
    auto *entry = new TDictionaryItem(FType);
    entry->SetParent(this);
    FItems.Add(entry);
    return entry;
}

void TDictionary::AddItem(TBasicDataObject *AObject)
{
    TBasicObjectList::AddItem(AObject);
}

TDictionaryItem *TDictionary::GetItem(std::int32_t AIndex)
{
    return dynamic_cast<TDictionaryItem *>(TBasicObjectList::GetItem(AIndex));
}

bool TDictionary::HasItem(std::uint32_t AId)
{
    return FindItemById(AId) != nullptr;
}

// Gives an empty text both for an unknown id and for an entry without text; HasItem tells the two
// apart.
QString TDictionary::GetItemText(std::uint32_t AId)
{
    auto *entry = dynamic_cast<TDictionaryItem *>(FindItemById(AId));
    return entry != nullptr ? entry->Text : QString();
}

// Joins the texts of the entries whose ids are the single bits of the mask, lowest bit first. Mask
// 5 looks up ids 1 and 4 and gives "A;C" if those are their texts; a missing or empty entry adds
// no separator.
QString TDictionary::GetTextsOfMask(std::int32_t AMask)
{
    // Unsigned, so that bit 31 of a negative mask can be tested and looked up as id 2147483648.
    const auto mask = static_cast<std::uint32_t>(AMask);
    QString result;
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
        if ((mask & (1u << bit)) == 0)
            continue;
        auto *entry = dynamic_cast<TDictionaryItem *>(FindItemById(1u << bit));
        if (entry == nullptr || entry->Text.isEmpty())
            continue;
        if (!result.isEmpty())
            result += QLatin1Char(';');
        result += entry->Text;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// TPublicDictionary

TPublicDictionary::TPublicDictionary(std::int32_t AQueryId, std::int32_t AIdColumn, std::int32_t ATextColumn,
                                     std::int32_t AExtraColumn, std::int32_t ADictionaryType)
    : QueryId(AQueryId), IdColumn(AIdColumn), TextColumn(ATextColumn), ExtraColumn(AExtraColumn),
      DictionaryType(ADictionaryType)
{
    // The registry only refers to its dictionaries; their lifetime is decided elsewhere, so it
    // must not delete them.
    PublicDictionaries().SetOwnsObjects(false);
    PublicDictionaries().Add(this);
}

TPublicDictionary::~TPublicDictionary()
{
    delete Dictionary;
    Dictionary = nullptr;
    PublicDictionaries().SetOwnsObjects(false);
    PublicDictionaries().Extract(this);
}

// Overwrites the Dictionary pointer without deleting the old object, so it may run only while that
// pointer is null: GetDictionary tests for this and Reload unloads first.
void TPublicDictionary::Load()
{
    Dictionary = new TDictionary(static_cast<std::uint16_t>(DictionaryType));
    Query.SetObjectType(QueryId);
    Query.Execute();
    TSelectResult *result = Query.Result;
    const std::int32_t rows = result->GetRecordCount();
    for (std::int32_t r = 0; r < rows; ++r) {
        TSelectRecord *record = result->GetRecord(r);
        // Entries are appended in record order, so entry i belongs to record i. ApplyLanguage
        // relies on this pairing.
        auto *entry = static_cast<TDictionaryItem *>(Dictionary->AddNew());
        TSelectField *id = record->FieldBySymbol(IdColumn);
        TSelectField *text = record->FieldBySymbol(TextColumn);
        // A column absent from the result gives id 0 or an empty text instead of failing.
        entry->FId = static_cast<std::uint32_t>(LenientInt(id != nullptr ? id->Text : QString()));
        entry->Text = text != nullptr ? text->Text : QString();
        if (ExtraColumn != 0) {
            TSelectField *extra = record->FieldBySymbol(ExtraColumn);
            entry->ExtraValue = LenientInt(extra != nullptr ? extra->Text : QString());
        }
    }
    // No current language is ever set in this program, so no texts are replaced here.
}

// The dictionary stays owned by this object, and the pointer is good only until the next Unload or
// Reload.
TDictionary *TPublicDictionary::GetDictionary()
{
    if (Dictionary == nullptr)
        Load();
    return Dictionary;
}

// Rewrites the loaded texts from the result already held, without running the query again. It does
// nothing when no dictionary is loaded or the language is not registered.
void TPublicDictionary::ApplyLanguage(std::int32_t ALanguage)
{
    if (Dictionary == nullptr)
        return;
    TLanguage *language = FindPublicLanguage(ALanguage);
    if (language == nullptr)
        return;
    TSelectResult *result = Query.Result;
    const std::int32_t columns = result->GetColumnCount();
    const std::int32_t rows = result->GetRecordCount();
    // Texts are matched by position, so the entry count must still equal the row count; entries
    // added since loading would shift or overrun the pairing.
    if (language->Column >= columns || columns <= 2 || rows == 0 || Dictionary->GetItemCount() != rows)
        return;
    for (std::int32_t i = 0; i < rows; ++i) {
        TSelectField *field = result->GetRecord(i)->GetField(language->Column);
        Dictionary->GetItem(i)->Text = field != nullptr ? field->Text : QString();
    }
}

// Expects one column per registered language plus two others: with 3 languages the result must
// have 5 columns. It does not load the dictionary itself.
bool TPublicDictionary::IsMultilingual()
{
    return GetPublicLanguageCount() != 0 && Query.Result->GetColumnCount() == GetPublicLanguageCount() + 2;
}

// Changes only the query; entries already loaded keep their order until Reload.
void TPublicDictionary::SetOrderByColumn(std::int32_t AColumn)
{
    Query.SetOrderByColumn(AColumn);
}

void TPublicDictionary::SetAscending(bool AAscending)
{
    Query.SetAscending(AAscending);
}

void TPublicDictionary::Reload()
{
    Unload();
    Load();
}

void TPublicDictionary::Unload()
{
    delete Dictionary;
    // Null marks the dictionary as not loaded, so the next GetDictionary runs the query again.
    Dictionary = nullptr;
}

std::int32_t GetPublicLanguageCount()
{
    return static_cast<std::int32_t>(PublicLanguages().Count());
}

TPublicDictionary::TLanguage *GetPublicLanguage(std::int32_t AIndex)
{
    return PublicLanguages().At(static_cast<std::uint32_t>(AIndex));
}

TPublicDictionary::TLanguage *FindPublicLanguage(std::int32_t ACode)
{
    for (TPublicDictionary::TLanguage *language : PublicLanguages())
        if (language->Code == ACode)
            return language;
    return nullptr;
}

// Codes are not checked for duplicates. A second entry with the same code is hidden by the first
// in FindPublicLanguage, yet still counts in IsMultilingual.
void RegisterPublicLanguage(std::int32_t ACode, std::int32_t AColumn)
{
    auto *language = new TPublicDictionary::TLanguage;
    language->Code = ACode;
    language->Column = AColumn;
    PublicLanguages().Add(language);
}

void ClearPublicLanguages()
{
    PublicLanguages().Clear();
}

// ---------------------------------------------------------------------------------------
// TPublicList

TPublicList::TPublicList(std::int32_t AObjectType) : ObjectType(AObjectType)
{
    PublicLists().SetOwnsObjects(false);
    PublicLists().Add(this);
}

TPublicList::~TPublicList()
{
    delete List;
    List = nullptr;
    PublicLists().SetOwnsObjects(false);
    PublicLists().Extract(this);
}

TBasicObjectList *TPublicList::GetList()
{
    if (List == nullptr)
        Load();
    return List;
}

// If no list can be created, List stays null after the exception, so a later GetList tries again.
void TPublicList::Load()
{
    List = CreatePublicList(ObjectType);
    if (List == nullptr)
        throw Exception(QStringLiteral("Unable to create the list of object type %1.").arg(ObjectType));
    List->Retrieve(0);
}

void TPublicList::Reload()
{
    Unload();
    Load();
}

void TPublicList::Unload()
{
    delete List;
    List = nullptr;
}

// Unload frees the contents but leaves the objects registered, so the registry does not change
// during the loop and each dictionary loads afresh when next asked for.
void UnloadPublicDictionaries()
{
    for (TPublicDictionary *dictionary : PublicDictionaries())
        dictionary->Unload();
}

void UnloadPublicLists()
{
    for (TPublicList *list : PublicLists())
        list->Unload();
}

void SetPublicListCreator(TPublicListCreator ACreator)
{
    PublicListCreator() = std::move(ACreator);
}

// Null when no creator is installed. TPublicList deletes the list it gets, so the creator must
// hand over a new object at each call.
TBasicObjectList *CreatePublicList(std::int32_t AObjectType)
{
    TPublicListCreator &creator = PublicListCreator();
    return creator ? creator(AObjectType) : nullptr;
}
