// Requests of data objects and lists, and the running of select queries. Objects with
// properties go to the server's direct entries; objects without (the plain dictionary
// entries) and the requests by id travel as request lines through the database client.

#include "Datacore2.h"
#include "Datacore2Requests.h"

#include "Dbappcommonsnumutils.h"
#include "Dbappcommonsstrutils.h"
#include "Dbappcommonsxml.h"
#include "bindings/Strconv.h"
#include "dbengine/Databaseclient.h"
#include "dbengine/Dbservercore.h"

#include <QBuffer>
#include <QHash>

#include <memory>
#include <vector>

using Network::DatabaseClient;
using Network::TRequest;

namespace {

// The client's default request, emptied for a new request.
TRequest *NewRequest()
{
    // The pointer leads to the client's one shared request, so a second call wipes the lines
    // gathered so far. A request has to be filled and executed before the next one is begun.
    TRequest *request = DatabaseClient()->GetDefaultRequest();
    request->Clear();
    return request;
}

QString Decimal(std::uint64_t AValue)
{
    return QString::number(static_cast<qulonglong>(AValue));
}

// The result 0 stands both for a written zero and for text that is no number, so callers cannot
// tell the two apart.
std::int32_t LenientInt(const QString &AText)
{
    try {
        return TolerantStrToInt(AText);
    } catch (const EConvertError &) {
        return 0;
    }
}

// The query engine hands texts over with the characters XML reserves as entity references
// (the same lines may travel in XML replies); here, where every answer is read, they become
// the texts as typed, once for every grid, dictionary, list and export.
QString Unescaped(const QString &AText)
{
    return AText.contains(u'&')
               ? ConvertedAroundZeros(AText, [](const QString &APart) { return Strconv::FilterEntitiesOut(APart); })
               : AText;
}

// Most cells come through the 8-bit form unchanged; those are kept as the engine made them,
// sharing its text: no entity reference to decode, no zero character (the converter stops
// there), no unpaired surrogate (it is replaced) and, in text columns, no line break to be
// made CR LF.
bool TakenAsItStands(const QString &AValue, bool ATextColumn, bool AEscaped)
{
    const char16_t *text = reinterpret_cast<const char16_t *>(AValue.constData());
    const qsizetype size = AValue.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i];
        // One comparison passes letters, digits and most other characters: zero, line feed,
        // carriage return and the ampersand itself all lie at or below the ampersand. A space
        // falls through to the tests below and passes them.
        if (u > u'&' && u < 0xD800)
            continue;
        if (u == 0 || (ATextColumn && (u == u'\r' || u == u'\n')) || (AEscaped && u == u'&'))
            return false;
        if (u >= 0xD800 && u <= 0xDFFF) {
            // A high half must be followed at once by a low half. D83D DE00 is accepted and the
            // low half skipped; a low half met first, or a high half at the very end, sends the
            // cell to conversion.
            if (u > 0xDBFF || i + 1 >= size || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

// The other cells go the whole way: to UTF-8, line breaks made CR LF in text columns, back.
QString ThroughUtf8(const QString &AValue, bool ATextColumn)
{
    return ConvertedAroundZeros(AValue, [ATextColumn](const QString &APart) {
        // Line breaks can be treated on the bytes, because in UTF-8 the bytes of CR and LF do not
        // occur inside a longer character.
        QByteArray value = APart.toUtf8();
        if (ATextColumn) {
            NormalizeLFToCRLF(value);
            NormalizeCRToCRLF(value);
        }
        return Strconv::UTF8ToUnicode(value);
    });
}

// Whether the set takes the column: it holds it, or column 0 for all.
bool Takes(const TSmartColsRange &ASet, std::uint32_t AColumn)
{
    return ASet.Contains(AColumn) || ASet.Contains(0);
}

} // namespace

// Letter case does not matter, but the whole reply must be the word; any other reply counts as not
// existing.
bool ObjectExistsInDatabase(std::uint32_t AType, std::uint32_t AId)
{
    TRequest *request = NewRequest();
    request->Add(Network::KwAction, Network::actExists);
    request->Add(Network::KwObjectType, AType);
    request->Add(Network::KwId, AId);
    return DatabaseClient()->ExecuteToString().toLower() == QByteArray(Network::KwYes).toLower();
}

// All ids travel in one line, so 4, 7 and 9 are sent as "4;7;9". An ACount of 0 would still send a
// request, with an empty id line, which is why the list's DeleteFromDatabase calls this only when
// it has ids.
void DeleteObjectsByIds(std::uint32_t AType, const std::uint32_t *AIds, std::int32_t ACount)
{
    QStringList ids;
    for (std::int32_t i = 0; i < ACount; ++i)
        ids.append(Decimal(AIds[i]));
    TRequest *request = NewRequest();
    request->Add(Network::KwAction, Network::actDelete);
    request->Add(Network::KwObjectType, AType);
    request->Add(Network::KwId, ids.join(QLatin1Char(';')));
    DatabaseClient()->ExecuteToString();
}

// ---------------------------------------------------------------------------------------
// Data objects

void TBasicDataObject::InsertIntoDatabase(const TDuplicateOptions *ADuplicates, const TDictionaryOptions *ADictionary)
{
    // Only fills the shared request; InsertTreeIntoDatabase sends it and reads the reply. No other
    // request may be started in between.
    TRequest *request = NewRequest();
    request->Add(Network::KwAction, Network::actInsert);
    request->Add(Network::KwObjectType, FType);
    if (ADuplicates != nullptr) {
        request->Add(Network::KwDuplicates, ADuplicates->Mode);
        request->Add(Network::KwDuplicationParam, ADuplicates->Param);
        // Names the object's own properties that are marked as changed, or all of them if the
        // changed set holds 0. With properties 3, 5 and 8 and changes in 3 and 8, the line reads
        // "3;8".
        QStringList columns;
        for (TObjectProperty *p : FProperties)
            if (Takes(FChangedColumns, p->GetId()))
                columns.append(Decimal(p->GetId()));
        request->Add(Network::KwDuplicationColumns, columns.join(QLatin1Char(';')));
    }
    if (ADictionary != nullptr) {
        request->Add(Network::KwSaveToDictionary, QString());
        request->Add(Network::KwDictSaveParam, ADictionary->Param);
    }
    TDBFields fields;
    GetFieldValues(fields);
    // The column number itself is the key of the line, so a field of column 12 goes out under
    // "12". An insert sends each field it is given, changed or not, unlike an update.
    for (const TDBField &field : fields)
        request->Add(Decimal(field.Column).toLatin1(), field.Value);
}

void TBasicDataObject::UpdateInDatabase(bool ADismiss, const TDuplicateOptions *ADuplicates)
{
    // As with the insert, this only prepares the request, and UpdateTreeInDatabase executes it.
    TRequest *request = NewRequest();
    request->Add(Network::KwAction, Network::actUpdate);
    request->Add(Network::KwObjectType, FType);
    request->Add(Network::KwId, FId);
    if (ADuplicates != nullptr) {
        request->Add(Network::KwDuplicates, ADuplicates->Mode);
        request->Add(Network::KwDuplicationParam, ADuplicates->Param);
    }
    if (ADismiss)
        request->Add(Network::KwDismiss, QString());
    TDBFields fields;
    GetFieldValues(fields);
    // Excluded columns win over changed ones. With fields 1, 2 and 3, a changed set holding 0 and
    // column 2 barred from updates, only 1 and 3 are sent.
    for (const TDBField &field : fields)
        if (Takes(FChangedColumns, field.Column) && !FNoUpdateColumns.Contains(field.Column))
            request->Add(Decimal(field.Column).toLatin1(), field.Value);
}

// Stores the branch in the order the ids become known: single children, this record, then lists.
// The options for duplicates and the dictionary apply to this record alone; the sub-objects get
// none. The new id is returned and also kept in FId.
std::uint32_t TBasicDataObject::InsertTreeIntoDatabase(const TDuplicateOptions *ADuplicates,
                                                       const TDictionaryOptions *ADictionary)
{
    // Single sub-objects go first, so that this record holds their ids.
    for (TBasicDataObject *child : FChildren) {
        // Referential children are not stored here, and the link column keeps the value it already
        // has.
        if (IsList(child) || child->FReferential)
            continue;
        const std::uint32_t id = child->InsertTreeIntoDatabase(nullptr, nullptr);
        if (TObjectProperty *link = FindProperty(child->FLinkColumn))
            link->SetAsString(Decimal(id));
    }
    // The server's entry returns the id directly; the request path has to read it from a text
    // reply.
    if (FProperties.Count() != 0)
        FId = Network::TvDBServer()->InsertObject(this, ADuplicates, ADictionary);
    else {
        InsertIntoDatabase(ADuplicates, ADictionary);
        QStringList reply;
        DatabaseClient()->ExecuteToStrings(reply);
        // An empty reply yields an empty string here instead of an access out of range, and so
        // ends in the error below.
        const QString first = reply.value(0);
        const qsizetype equals = first.indexOf(QLatin1Char('='));
        bool ok = false;
        // The id is what follows the first equals sign: a line ending in "=57" gives 57. Without
        // an equals sign ok stays false, and as mid then starts at 0, the message quotes the whole
        // line.
        const std::uint32_t id = equals < 0 ? 0 : first.mid(equals + 1).toUInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(first.mid(equals + 1)));
        // Assigned only after the number has been read, so a bad reply leaves the former id in
        // place.
        FId = id;
    }
    // Lists come last because their new items take this record's id as owner in SetOwnerColumns;
    // run earlier, they would be stored with the old one.
    for (TBasicDataObject *child : FChildren)
        if (IsList(child))
            child->InsertTreeIntoDatabase(nullptr, nullptr);
    return FId;
}

void TBasicDataObject::UpdateTreeInDatabase(bool ADismiss, const TDuplicateOptions *ADuplicates)
{
    // Stops the whole branch: neither a referential object nor anything below it is written.
    if (FReferential)
        return;
    // ADismiss has an effect only on the request path; the server's entry does not receive it.
    if (FProperties.Count() != 0)
        Network::TvDBServer()->UpdateObject(this, ADuplicates);
    else {
        UpdateInDatabase(ADismiss, ADuplicates);
        QStringList reply;
        DatabaseClient()->ExecuteToStrings(reply);
    }
    for (TBasicDataObject *child : FChildren) {
        if (IsList(child) || child->FReferential)
            continue;
        // The link column tells which record the child stands for, so the child's id is set from
        // it before the child is written. A link that is not a number gives 0; without a link
        // property the child keeps its id.
        if (TObjectProperty *link = FindProperty(child->FLinkColumn))
            child->FId = static_cast<std::uint32_t>(LenientInt(link->AsString()));
        child->UpdateTreeInDatabase(true, nullptr);
    }
    for (TBasicDataObject *child : FChildren)
        if (IsList(child))
            child->UpdateTreeInDatabase(true, nullptr);
}

// Reads this record first and the children after it, since a child's id comes from the link column
// just read and a list asks by its parent. Referential children are read too, though insert and
// update pass them over.
void TBasicDataObject::Retrieve(std::int32_t AMode)
{
    if (FProperties.Count() != 0)
        Network::TvDBServer()->ReadObject(this);
    else {
        TRequest *request = NewRequest();
        request->Add(Network::KwAction, Network::actRead);
        request->Add(Network::KwObjectType, FType);
        request->Add(Network::KwMode, AMode);
        request->Add(Network::KwId, FId);
        // The column line is sent only if it narrows the reading. A retrieve set holding 0 with
        // nothing to skip sends none; the same set with column 7 to skip does send the list.
        if ((!FRetrieveColumns.Empty() && !FRetrieveColumns.Contains(0)) || !FSkipColumns.Empty()) {
            std::vector<std::uint32_t> columns;
            std::vector<std::uint32_t> types;
            CollectRetrieveColumns(columns, types);
            request->Add(Network::KwColumns,
                         JoinDistinctNumbers(QList<std::uint32_t>(columns.begin(), columns.end()), u';'));
        }
        QBuffer reply;
        reply.open(QIODevice::ReadWrite);
        DatabaseClient()->Execute(reply);
        QByteArray text = reply.data();
        // The parser gets a copy ended by a zero, while the buffer keeps the reply as received for
        // the error message.
        text.append('\0');
        std::shared_ptr<XML> document;
        try {
            document = std::make_shared<XML>(text);
        } catch (const XMLParseError &) {
            // The document of an earlier reading is dropped before the error is raised, so that it
            // cannot pass for the answer to this one.
            FDocument.reset();
            Network::RaiseInvalidResponse(reply.data());
        }
        // A text may parse without an exception and still lack a header or a root; it is refused
        // in the same way.
        if (document->GetHeader() == nullptr || document->GetRootElement() == nullptr) {
            FDocument.reset();
            Network::RaiseInvalidResponse(reply.data());
        }
        FDocument = document;
        TDBFields fields;
        XMLElement *root = document->GetRootElement();
        for (int i = 0; i < root->GetChildrenNum(); ++i) {
            // Elements with other names are passed over, not reported. A "fld" with column "12"
            // and value "abc" inside a "record" becomes field 12 with the text abc. The fields of
            // several records would all join the one list.
            XMLElement *record = root->GetChild(i);
            if (XMLElementName(record) != "record")
                continue;
            for (int j = 0; j < record->GetChildrenNum(); ++j) {
                XMLElement *fld = record->GetChild(j);
                if (XMLElementName(fld) != "fld")
                    continue;
                XMLVariable *column = fld->FindVariable("column");
                XMLVariable *value = fld->FindVariable("value");
                if (column == nullptr || value == nullptr)
                    continue;
                const auto c = static_cast<std::uint32_t>(LenientInt(QString::fromUtf8(XMLVariableValue(column, 0))));
                // An unknown column has no property, the cast of null gives null, and the value is
                // then read as an ordinary one.
                const bool blob = dynamic_cast<TBlobProperty *>(FindProperty(c)) != nullptr;
                fields.push_back(TDBField{c, Strconv::UTF8ToUnicode(XMLVariableValue(value, blob ? 1 : 0)), 0});
            }
        }
        SetFieldValues(fields);
    }
    for (TBasicDataObject *child : FChildren) {
        if (!IsList(child))
            if (TObjectProperty *link = FindProperty(child->FLinkColumn))
                child->FId = static_cast<std::uint32_t>(LenientInt(link->AsString()));
        child->Retrieve(AMode);
    }
}

// The request names this record alone; nothing is sent for its children.
void TBasicDataObject::DeleteFromDatabase()
{
    if (FReferential)
        return;
    TRequest *request = NewRequest();
    request->Add(Network::KwAction, Network::actDelete);
    request->Add(Network::KwObjectType, FType);
    request->Add(Network::KwId, FId);
    DatabaseClient()->ExecuteToString();
}

// Goes down through all children, referential ones included, with one request for each object.
void TBasicDataObject::UnlockInDatabase()
{
    TRequest *request = NewRequest();
    request->Add(Network::KwAction, Network::actUnlock);
    request->Add(Network::KwObjectType, FType);
    request->Add(Network::KwId, FId);
    DatabaseClient()->ExecuteToString();
    for (TBasicDataObject *child : FChildren)
        child->UnlockInDatabase();
}

// Anything but a plain "no" counts as locked, an empty reply included. The reply is put in
// capitals before comparing, so KwNo must itself be in capitals to match.
bool TBasicDataObject::IsLockedInDatabase()
{
    if (FReferential)
        return false;
    TRequest *request = NewRequest();
    request->Add(Network::KwAction, Network::actIsLocked);
    request->Add(Network::KwObjectType, FType);
    request->Add(Network::KwId, FId);
    QStringList reply;
    DatabaseClient()->ExecuteToStrings(reply);
    return Trim(reply.join(QStringLiteral("\r\n"))).toUpper() != QLatin1String(Network::KwNo);
}

bool TBasicDataObject::ExistsInDatabase()
{
    return ObjectExistsInDatabase(FType, FId);
}

// ---------------------------------------------------------------------------------------
// Object lists

void TBasicObjectList::Retrieve(std::int32_t AMode)
{
    // The order matters to the query: parent id first, then parent type, so parent 57 of type 3
    // gives "57" and "3". A list without a parent keeps the parameters it has.
    if (FParent != nullptr) {
        const QStringList params{Decimal(FParent->GetId()), Decimal(FParent->GetType())};
        FQuery->SetParams(params);
    }
    // With object type 0 no query runs; the present items stay and are only read again below.
    if (FQuery->GetObjectType() != 0) {
        // The query runs before the items are cleared, so an exception from it leaves the old
        // items in the list.
        FQuery->Execute();
        ClearItems();
        TSelectResult *result = FQuery->Result;
        const std::int32_t rows = result->GetRecordCount();
        for (std::int32_t r = 0; r < rows; ++r) {
            TBasicDataObject *item = AddNew();
            if (item == nullptr)
                continue;
            // The first column of the query must be the id; a missing or unreadable one gives 0.
            TSelectField *first = result->GetRecord(r)->GetField(0);
            item->FId = static_cast<std::uint32_t>(LenientInt(first != nullptr ? first->Text : QString()));
        }
    }
    // Each item reads itself, so a list of 50 rows costs one query and 50 further reads.
    for (TBasicDataObject *item : FItems)
        item->Retrieve(AMode);
}

namespace {

// A new item learns whose it is before it is stored.
void SetOwnerColumns(TBasicDataObject *AParent, std::uint16_t ALinkColumn, std::int32_t AParentTypeColumn,
                     TBasicDataObject *AItem)
{
    if (AParent == nullptr)
        return;
    // Column 0 means there is no such column. With a parent of id 57 and type 3, the link column
    // receives "57" and the type column "3".
    if (ALinkColumn != 0)
        if (TObjectProperty *link = AItem->FindProperty(ALinkColumn))
            link->SetAsString(Decimal(AParent->GetId()));
    if (AParentTypeColumn != 0)
        if (TObjectProperty *type = AItem->FindProperty(static_cast<std::uint32_t>(AParentTypeColumn)))
            type->SetAsString(Decimal(AParent->GetType()));
}

} // namespace

// Stores only the items marked as inserted. The mark is removed after the item has been stored, so
// if one fails with an exception, it and those after it are still marked. The returned id is the
// list's own, which is not changed here.
std::uint32_t TBasicObjectList::InsertTreeIntoDatabase(const TDuplicateOptions *ADuplicates,
                                                       const TDictionaryOptions *ADictionary)
{
    for (TBasicDataObject *item : FItems) {
        if (!item->FInserted)
            continue;
        SetOwnerColumns(FParent, FLinkColumn, FParentTypeColumn, item);
        item->InsertTreeIntoDatabase(ADuplicates, ADictionary);
        item->FInserted = false;
    }
    // Only a list without a parent closes the batch. Nested lists run through here while their
    // owners are still being stored and would otherwise end it halfway.
    if (FParent == nullptr && DatabaseClient()->BatchActive)
        DatabaseClient()->EndBatch();
    return FId;
}

// The first mark that applies decides: inserted, then deleted, then modified. An item with none of
// them is not visited, and neither are its sub-objects. Only the inserted mark is cleared here.
void TBasicObjectList::UpdateTreeInDatabase(bool ADismiss, const TDuplicateOptions *ADuplicates)
{
    for (TBasicDataObject *item : FItems) {
        if (item->FInserted) {
            SetOwnerColumns(FParent, FLinkColumn, FParentTypeColumn, item);
            item->InsertTreeIntoDatabase(ADuplicates, nullptr);
            item->FInserted = false;
        } else if (item->FDeleted)
            item->DeleteFromDatabase();
        else if (item->FModified)
            item->UpdateTreeInDatabase(ADismiss, ADuplicates);
    }
    if (FParent == nullptr && DatabaseClient()->BatchActive)
        DatabaseClient()->EndBatch();
}

// Gathers the ids into a single request instead of one per item. Referential items are left out,
// and if nothing remains no request is sent.
void TBasicObjectList::DeleteFromDatabase()
{
    std::vector<std::uint32_t> ids;
    for (TBasicDataObject *item : FItems)
        if (!item->IsReferential())
            ids.push_back(item->FId);
    if (!ids.empty())
        DeleteObjectsByIds(FType, ids.data(), static_cast<std::int32_t>(ids.size()));
}

void TBasicObjectList::UnlockInDatabase()
{
    for (TBasicDataObject *item : FItems)
        item->UnlockInDatabase();
}

// Asks once for all items together, referential ones included, so the answer concerns the list as
// a whole and does not tell which item is locked.
bool TBasicObjectList::IsLockedInDatabase()
{
    QStringList ids;
    for (TBasicDataObject *item : FItems)
        ids.append(Decimal(item->FId));
    TRequest *request = NewRequest();
    request->Add(Network::KwAction, Network::actIsLocked);
    request->Add(Network::KwObjectType, FType);
    request->Add(Network::KwId, ids.join(QLatin1Char(';')));
    QStringList reply;
    DatabaseClient()->ExecuteToStrings(reply);
    return Trim(reply.join(QStringLiteral("\r\n"))).toUpper() != QLatin1String(Network::KwNo);
}

// ---------------------------------------------------------------------------------------
// Select queries

void TSelectQuery::FetchAnswer(TQueryLists &AAnswer)
{
    // The same object carries the question in and the answer out: these members are set first, and
    // the call fills the columns and values that ReadCells takes up. Params must not be null.
    AAnswer.QueryId = ObjectType;
    AAnswer.Ascending = Ascending;
    AAnswer.Limit[0] = Limit[0];
    AAnswer.Limit[1] = Limit[1];
    AAnswer.Params = *Params;
    Network::TvDBServer()->ExecuteQuery(AAnswer);
}

void TSelectQuery::Run(std::int32_t)
{
    // Runs before the parameters are copied, so a handler can still change the limits, the order
    // or the parameters.
    if (OnBeforeRun)
        OnBeforeRun(this);
    TQueryLists query;
    FetchAnswer(query);
    // The answer is local and not needed again, so its cell texts can be handed over to the
    // result.
    Result->ReadAnswer(std::move(query));
    if (OnAfterRun)
        OnAfterRun(this);
}

namespace {

QString Converted(const QString &AValue, bool ATextColumn)
{
    // Decoded first, so that the line breaks written as references are normalised too.
    const QString value = Unescaped(AValue);
    if (value.isEmpty())
        return QString();
    // An ampersand is plain text by now, hence the last argument: "a &amp;amp; b" has become "a &
    // b" and may stay as it is.
    if (TakenAsItStands(value, ATextColumn, false))
        return value;
    return ThroughUtf8(value, ATextColumn);
}

} // namespace

// Leaves the caller's answer intact; the cells only share its texts.
void TSelectResult::ReadAnswer(TQueryLists &AQuery)
{
    ReadCells(AQuery, false);
}

// Texts of cells that need no conversion are moved out, so the caller must not rely on the values
// afterwards.
void TSelectResult::ReadAnswer(TQueryLists &&AQuery)
{
    ReadCells(AQuery, true);
}

void TSelectResult::ReadCells(TQueryLists &AQuery, bool ATake)
{
    // The values lie row after row in one flat list: with 3 columns, 12 values make 4 rows, and 13
    // are refused. Zero columns is tested first because the remainder would divide by it. All this
    // precedes Clear, so a refused answer leaves the earlier result standing.
    const qsizetype columns = AQuery.ColumnSymbols.size();
    if (columns == 0 || AQuery.ColumnAliases.size() != columns || AQuery.ColumnKinds.size() != columns
        || AQuery.Values.size() % columns != 0)
        Network::RaiseInvalidResponse("Inconsistent query result structure.");
    Clear();
    for (qsizetype i = 0; i < columns; ++i) {
        ColumnSymbols.push_back(LenientInt(AQuery.ColumnSymbols.at(i)));
        ColumnAliases.append(Strconv::UTF8ToUnicode(Unescaped(AQuery.ColumnAliases.at(i)).toUtf8()));
        ColumnTypes.push_back(LenientInt(AQuery.ColumnKinds.at(i)));
    }
    const auto width = static_cast<std::size_t>(columns);
    std::vector<bool> textColumns(width);
    for (std::size_t i = 0; i < width; ++i)
        textColumns[i] = ColumnTypes[i] == pkVarchar || ColumnTypes[i] == pkText;
    // The cells share the texts of the answer; an answer given away hands them over without
    // a new reference. The cell of the row before is remembered by column, for the values
    // that repeat from row to row.
    QString *given = ATake ? AQuery.Values.data() : nullptr;
    // Must be fetched after the writable pointer: data() gives the list its own copy if it is
    // shared, and a pointer taken earlier would then lead to other cells than those moved from.
    const QString *cells = AQuery.Values.constData();
    const qsizetype rows = AQuery.Values.size() / columns;
    // A cell that needs converting is converted once for all the cells sharing its text.
    std::vector<TTextPlace> lastTaken(width);
    QHash<TTextPlace, QString> converted;
    Reserve(static_cast<std::uint32_t>(rows));
    for (qsizetype r = 0; r < rows; ++r, cells += columns) {
        TSelectRecord *record = AddRecord();
        const std::uint32_t first = record->AddFields(static_cast<std::uint32_t>(columns));
        for (std::size_t i = 0; i < width; ++i) {
            const QString &value = cells[i];
            // The field already exists and merely stays empty, so the later columns keep their
            // positions.
            if (value.isEmpty())
                continue;
            TSelectField *field = record->At(first + static_cast<std::uint32_t>(i));
            const bool text = textColumns[i];
            // The kind of column belongs to the key: "a" and "b" parted by a line feed become CR
            // LF in a text column but stay unchanged elsewhere, so the two must not share one
            // converted text. The key is made before the move below, which empties the value.
            const TTextPlace key(value, text ? 1 : 0);
            // A key equal to the last one taken in this column has passed the check already, which
            // saves scanning the text again.
            if (key == lastTaken[i] || TakenAsItStands(value, text, true)) {
                lastTaken[i] = key;
                // The index counts through the flat list: with 3 columns, row 2 and column 1, both
                // counted from 0, give cell 7.
                if (given != nullptr)
                    field->Text = std::move(given[r * columns + static_cast<qsizetype>(i)]);
                else
                    field->Text = value;
                continue;
            }
            auto found = converted.constFind(key);
            // The iterator is used at once, because a later insertion may rearrange the table and
            // make it invalid.
            if (found == converted.constEnd())
                found = converted.insert(key, Converted(value, text));
            field->Text = *found;
        }
    }
}
