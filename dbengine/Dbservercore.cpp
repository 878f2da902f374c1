/*
 * Answers requests for stored objects inside the program. ProcessRequest loads the lines into
 * FRequest, picks a handler by the action number, and the handler calls the registered store and
 * writes its answer to FReply through WriteResponse, WriteBody and WriteRaw. A failed store call
 * becomes an error reply in the handlers, by way of RunOrReplyError, and an EDatabaseError in the
 * direct entries, by way of RaiseCode. Store and server are kept as two unowned pointers, which
 * have to be registered before TvDBStorage or TvDBServer is called.
 */
#include "Dbservercore.h"

#include "Databaseclient.h"
#include "DbservercoreDetail.h"
#include "Dbstoragecore.h"

#include "Dbappcommonsnumutils.h"
#include "Dbappcommonsstrutils.h"
#include "bindings/Guitransl.h"
#include "bindings/Strconv.h"

#include <memory>
#include <utility>

namespace Dbstorage {

namespace {
// Returned by reference, so that TvDBStorage reads and RegisterTvDBStorage writes the same
// variable.
TDBStorageCore *&StorageSlot()
{
    static TDBStorageCore *storage = nullptr;
    return storage;
}
} // namespace

// The handlers look the store up on each call instead of keeping the pointer, so a store
// registered later is used from the next request on.
TDBStorageCore *TvDBStorage()
{
    TDBStorageCore *storage = StorageSlot();
    if (storage == nullptr)
        throw Exception(QStringLiteral("The database is not available."));
    return storage;
}

// The former pointer is overwritten, not deleted. An owner has to register null or another store
// before it destroys this one: the null test in TvDBStorage does not notice a dangling pointer.
void RegisterTvDBStorage(TDBStorageCore *AStorage)
{
    StorageSlot() = AStorage;
}

} // namespace Dbstorage

namespace Network {

namespace {

// The server's counterpart of StorageSlot; the two are set independently of each other.
TDBServerCore *&ServerSlot()
{
    static TDBServerCore *server = nullptr;
    return server;
}

// The position in the table is the error code: entry 7 is ERROR_INVALID_REQUEST, entry 12
// ERROR_UNKNOWN_OBJECT_TYPE. The null entries at 0 and 26 keep the later keys in place, so none
// may be removed. A new key goes to the end, together with its code.
constexpr const char *ErrorKeys[] = {
    nullptr,
    "ERROR_USER_NOT_LOGGED",
    "ERROR_SESSION_EXPIRED",
    "ERROR_AUTH_FAILED",
    "ERROR_DBSERVER_DOWN",
    "ERROR_DBQUERY_FAILED",
    "ERROR_OBJECT_IN_USE",
    "ERROR_INVALID_REQUEST",
    "ERROR_ALREADY_LOGGED",
    "ERROR_NO_PRIVILEGES",
    "ERROR_EMPTY_QUERY_RESULT",
    "ERROR_UNKNOWN_COLUMN_IN_QUERY",
    "ERROR_UNKNOWN_OBJECT_TYPE",
    "ERROR_UNKNOWN_ACTION_TYPE",
    "ERROR_OBJECT_DOESNT_EXIST",
    "ERROR_OPERATION_FORBIDDEN",
    "ERROR_INCOMPATIBLE_CLIENT",
    "ERROR_UNDERPRIVILEGED_LOGIN",
    "ERROR_LOGIN_ALREADY_EXISTS",
    "ERROR_USER_SELF_DELETION",
    "ERROR_USER_SELF_REVOCATION",
    "ERROR_USER_SELF_DEACTIVATION",
    "ERROR_QUERY_DOESNT_EXIST",
    "ERROR_DUPLICATED_OBJECT",
    "ERROR_CSV_LACKS_REQUIRED_COLUMNS",
    "ERROR_CSV_INVALID_COLUMN_COUNT",
    nullptr,
    "ERROR_CSV_TO_MANY_IMPORT_LINES",
    "ERROR_INVALID_QUERY_PARAMS",
    "ERROR_USER_PASSWORD_EXPIRED",
    "ERROR_MISFORMATTED_USER_PASSWORD",
    "ERROR_NEW_PASSWORD_SAME_AS_PREVIOUS",
    "ERROR_USER_DOES_NOT_EXIST",
    "ERROR_EMAIL_SENDING_FAILED",
    "ERROR_OPERATION_NOT_SUPPORTED",
    "ERROR_INVALID_REQUEST_PARAM",
    "ERROR_GENERAL_CATASTROPHICAL_ERROR",
    "ERROR_UNINITIALIZED_ACCESS_RIGHTS",
    "ERROR_SIGNATURE_ALREADY_EXISTS",
    "ERROR_SESSION_DOES_NOT_EXIST",
    "ERROR_SELF_ADMIN_LOGOUT",
    "ERROR_USER_PASSWORD_DIFFER",
    "ERROR_USER_PASSWORD_EMPTY",
    "ERROR_USER_LOGIN_EMPTY",
    "ERROR_MISFORMATTED_USER_LOGIN",
    "ERROR_MISFORMATTED_USER_SIGNATURE",
};
// Catches a key added or dropped without its code. It compares only the length: two keys in
// swapped order still compile and would give each other's messages.
static_assert(sizeof(ErrorKeys) / sizeof(ErrorKeys[0]) == ecLastServerError + 1);

constexpr char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The highest column number tried when the key columns of a table are listed. The CSV import has a
// constant of its own with the same value; both must agree for the two to see the same key
// columns.
constexpr std::uint32_t MaxPropertyId = 4096;

// The cast picks one overload of QByteArray::number whatever type std::uint64_t is on the
// platform. The digits serve as request keys and as column numbers in replies, so property 12 is
// looked up under "12".
QByteArray Decimal(std::uint64_t AValue)
{
    return QByteArray::number(static_cast<qulonglong>(AValue));
}

// The changed-column set of AObject with AColumn included.
void IncludeChangedColumn(TBasicDataObject *AObject, std::uint32_t AColumn)
{
    // The set is changed in a local copy, so it has to be handed back with SetChangedColumns or
    // the added column is lost.
    TSmartColsRange columns = AObject->GetChangedColumns();
    columns << AColumn;
    AObject->SetChangedColumns(columns);
}

// Runs AWork; a failed request's code goes back as the error reply. False when it failed.
template <class F>
bool RunOrReplyError(TDBServerCore &AServer, F &&AWork)
{
    // Cleared only by the error callback. Callers that still have a reply to build must stop on
    // false, because the error reply is already written.
    bool done = true;
    CatchCode(std::forward<F>(AWork), [&](std::uint32_t ACode) {
        AServer.WriteError(ACode);
        done = false;
    });
    return done;
}

} // namespace

TDBServerCore *TvDBServer()
{
    TDBServerCore *server = ServerSlot();
    if (server == nullptr)
        throw Exception(QStringLiteral("The database server is not available."));
    return server;
}

// As with the store, the pointer replaced here is not deleted, and it has to be unregistered
// before the server goes away.
void RegisterTvDBServer(TDBServerCore *AServer)
{
    ServerSlot() = AServer;
}

QByteArray TDBServerCore::ErrorKey(std::uint32_t ACode)
{
    // The range test comes first because it guards the array access: code 46 must not reach
    // ErrorKeys[46].
    if (ACode > ecLastServerError || ErrorKeys[ACode] == nullptr)
        return QByteArray();
    return QByteArray(ErrorKeys[ACode]);
}

// ---------------------------------------------------------------------------------------
// Replies

QString TDBServerCore::GetErrorMessage(std::uint32_t ACode)
{
    const QByteArray key = ErrorKey(ACode);
    // Codes outside the table, such as 0 and 26, get their text from the derived class.
    if (key.isEmpty())
        return GetCustomErrorMessage(ACode);
    // This message takes the line limit as an argument. It is written out here, while
    // ValidateImport tests against Dataexchange::MaxCsvImportLines, so a change to that limit has
    // to be repeated here.
    if (ACode == ecCsvTooManyImportLines)
        return QString::fromUtf8(GTL_LngStr("DBSERVER", key, QByteArray("5000")));
    return QString::fromUtf8(GTL_LngStr("DBSERVER", key));
}

// The reply has the word, the code and the message on lines of their own: code 7 gives "FAIL", "7"
// and the text of ERROR_INVALID_REQUEST. The message is filled in last, so a percent sign followed
// by a digit in it is not taken for a placeholder.
void TDBServerCore::WriteError(std::uint32_t ACode)
{
    WriteResponse(QStringLiteral("FAIL\r\n%1\r\n%2").arg(ACode).arg(GetErrorMessage(ACode)), true);
}

void TDBServerCore::WriteBody(const QByteArray &ABody)
{
    // Only the checksum uses the trimmed body; the body itself is sent as it is. The line break
    // that ends a query reply is therefore sent but not counted in the MD5.
    const QString checksum = MD5OfAnsiString(Trim(ABody));
    WriteRaw(ABody + "\r\n" + checksum.toLatin1());
}

void TDBServerCore::WriteResponse(const QString &AText, bool AUTF8)
{
    // The system code page is UTF-8 here, so both forms give the same bytes.
    WriteBody(AUTF8 ? Strconv::UnicodeToUTF8(AText) : AText.toUtf8());
}

void TDBServerCore::WriteXmlResponse(const QString &AText, bool AUTF8)
{
    // The declaration becomes part of the body, so the checksum covers it too.
    WriteResponse(QLatin1String(XmlDeclaration) + QStringLiteral("\r\n") + AText, AUTF8);
}

void TDBServerCore::WriteOK()
{
    WriteResponse(QLatin1String(KwOK), true);
}

void TDBServerCore::WriteYes()
{
    WriteResponse(QLatin1String(KwYes), true);
}

void TDBServerCore::WriteNo()
{
    WriteResponse(QLatin1String(KwNo), true);
}

void TDBServerCore::WriteNull()
{
    WriteResponse(QLatin1String(KwNull), true);
}

void TDBServerCore::WriteFail()
{
    WriteResponse(QLatin1String(KwFail), true);
}

void TDBServerCore::WriteRaw(const QByteArray &AText)
{
    // Without a reply device the text is dropped, so the write methods can be called while FReply
    // is still null.
    if (AText.isEmpty() || FReply == nullptr)
        return;
    FReply->write(AText);
}

// ---------------------------------------------------------------------------------------
// Dispatch

bool TDBServerCore::RequireKeys(std::initializer_list<const char *> AKeys)
{
    // Stops at the first missing key, so that a request lacking several keys still gets a single
    // error reply. Handlers must return at once on false.
    for (const char *key : AKeys)
        if (!FRequest.Exists(key)) {
            WriteError(ecInvalidRequest);
            return false;
        }
    return true;
}

// The caller owns the object; the handlers put it straight into a unique_ptr. On null they return
// without writing, since the error has been answered here.
TBasicDataObject *TDBServerCore::CreateRequestObject(std::uint32_t AType)
{
    TBasicDataObject *object = CreateDataObject(AType, true);
    if (object == nullptr)
        WriteError(ecUnknownObjectType);
    return object;
}

void TDBServerCore::ProcessRequest(const TRequestLines &ALines, QIODevice *AReply)
{
    // The request and the reply device are members that the handlers read, so a server object
    // works on one request at a time. Both are set before the first test because even the error
    // for a missing action needs FReply.
    FRequest.LoadFromStrings(ALines);
    FReply = AReply;
    if (!FRequest.Exists(KwAction)) {
        WriteError(ecInvalidRequest);
        return;
    }
    const std::int32_t action = FRequest.GetInt(KwAction);
    try {
        switch (action) {
        case actQuery:
            HandleQuery();
            break;
        case actRead:
            HandleReadObject();
            break;
        case actUpdate:
            HandleUpdateObject();
            break;
        case actInsert:
            HandleInsertObject();
            break;
        case actDelete:
            HandleDeleteObjects();
            break;
        case actIsLocked:
            HandleIsObjectLocked();
            break;
        case actExists:
            HandleObjectExists();
            break;
        case actUnlock:
            HandleUnlockObject();
            break;
        case actCount:
            HandleCountObjects();
            break;
        case actImportCsv:
            HandleImportCsv();
            break;
        case actDuplicationColumns:
            HandleGetDuplicationColumns();
            break;
        case actExtended:
            HandleExtendedAction();
            break;
        default:
            WriteError(ecUnknownActionType);
            break;
        }
    } catch (const EConvertError &) {
        // A list of ids or columns with a part that is no number: the request is invalid.
        WriteError(ecInvalidRequest);
    }
}

// ---------------------------------------------------------------------------------------
// Handlers

void TDBServerCore::HandleQuery()
{
    // Each handler checks its required keys first and returns on failure, before it reads a value
    // or touches the store.
    if (!RequireKeys({KwQuery}))
        return;
    TQueryLists query;
    query.QueryId = FRequest.GetInt(KwQuery);
    // Ascending is the default; only a value of 0 under the key turns the order round.
    query.Ascending = FRequest.Exists(KwAscending) ? FRequest.GetInt(KwAscending) != 0 : true;
    // Parameters are numbered from 0 and the first gap ends the list: with the keys "0", "1" and
    // "3" the query gets two parameters.
    for (std::int32_t i = 0;; ++i) {
        const QByteArray key = QByteArray::number(i);
        if (!FRequest.Exists(key))
            break;
        query.Params.append(FRequest.GetString(key));
    }
    if (!RunOrReplyError(*this, [&] { Dbstorage::TvDBStorage()->ExecuteQuery(query); }))
        return;

    QStringList lines;
    lines << QStringLiteral("<select>") << QStringLiteral("<columns>");
    // The symbols decide how many columns there are. Kinds and aliases are read with value(),
    // which gives an empty text where their lists are shorter.
    const qsizetype columns = query.ColumnSymbols.size();
    std::vector<std::int32_t> kinds;
    for (qsizetype i = 0; i < columns; ++i) {
        const QString kind = query.ColumnKinds.value(i);
        kinds.push_back(TolerantStrToInt(kind));
        lines << QStringLiteral("<column symbol=\"%1\" type=\"%2\" alias=\"%3\" />")
                     .arg(Strconv::FilterEntitiesIn(query.ColumnSymbols.at(i), 0), Strconv::FilterEntitiesIn(kind, 0),
                          Strconv::FilterEntitiesIn(query.ColumnAliases.value(i), 0));
    }
    lines << QStringLiteral("</columns>");
    // Values holds the rows one after another, cut here into pieces of one row. With 3 columns and
    // 7 values the rows start at 0 and 3, and the seventh value is left out because 6 + 3 exceeds
    // 7. Without the test for columns the step would be 0 and the loop would not end.
    if (columns > 0)
        for (qsizetype row = 0; row + columns <= query.Values.size(); row += columns) {
            lines << QStringLiteral("<record>");
            for (qsizetype i = 0; i < columns; ++i) {
                QString value = query.Values.at(row + i);
                // Only the text kinds have their line breaks normalized. The helpers work on
                // bytes, hence the way through UTF-8 and back, and this happens before the
                // entities are filtered.
                if (kinds[static_cast<std::size_t>(i)] == pkVarchar || kinds[static_cast<std::size_t>(i)] == pkText) {
                    QByteArray bytes = value.toUtf8();
                    NormalizeLFToCRLF(bytes);
                    NormalizeCRToCRLF(bytes);
                    value = QString::fromUtf8(bytes);
                }
                lines << QStringLiteral("<fld value=\"%1\" />").arg(Strconv::FilterEntitiesIn(value, 0));
            }
            lines << QStringLiteral("</record>");
        }
    lines << QStringLiteral("</select>");
    WriteXmlResponse(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), false);
}

void TDBServerCore::HandleReadObject()
{
    if (!RequireKeys({KwObjectType, KwId}))
        return;
    std::unique_ptr<TBasicDataObject> object(CreateRequestObject(FRequest.GetUInt(KwObjectType)));
    if (!object)
        return;
    // The id has to be set before the read, as the object passed to the store is all that says
    // which record is wanted.
    object->SetId(FRequest.GetUInt(KwId));
    if (!RunOrReplyError(*this, [&] { Dbstorage::TvDBStorage()->ReadObject(object.get()); }))
        return;
    // Built as UTF-8 bytes and turned into a QString only at the end, because WriteXmlResponse
    // takes text.
    QByteArray text = "<object>\r\n<record>\r\n";
    const std::int32_t n = object->GetPropertyCount();
    for (std::int32_t i = 0; i < n; ++i) {
        TObjectProperty *p = object->GetProperty(i);
        text += "<fld column=\"" + Decimal(p->GetId()) + "\" value=\"" + p->AsXMLText() + "\" />\r\n";
    }
    text += "</record>\r\n</object>";
    WriteXmlResponse(QString::fromUtf8(text), false);
}

void TDBServerCore::HandleInsertObject()
{
    if (!RequireKeys({KwObjectType}))
        return;
    std::unique_ptr<TBasicDataObject> object(CreateRequestObject(FRequest.GetUInt(KwObjectType)));
    if (!object)
        return;
    const std::int32_t n = object->GetPropertyCount();
    for (std::int32_t i = 0; i < n; ++i) {
        TObjectProperty *p = object->GetProperty(i);
        const QByteArray key = Decimal(p->GetId());
        // An insertion needs a value for every property of the type; one missing key refuses the
        // whole request before the store is called. HandleUpdateObject skips missing ones instead.
        if (!FRequest.Exists(key)) {
            WriteError(ecInvalidRequest);
            return;
        }
        p->SetAsUTF8(FRequest.GetRawString(key));
    }
    RunOrReplyError(*this, [&] {
        Dbstorage::TDBStorageCore *storage = Dbstorage::TvDBStorage();
        // Duplicates are looked for only when both the mode and its parameter are given. The
        // changed columns, set just below, tell ResolveDuplicates which columns the request named;
        // without a list the set holds column 0 alone.
        if (FRequest.Exists(KwDuplicates) && FRequest.Exists(KwDuplicationParam)) {
            const TDuplicateOptions options{FRequest.GetInt(KwDuplicates), FRequest.GetInt(KwDuplicationParam)};
            if (FRequest.Exists(KwDuplicationColumns)) {
                QList<std::uint32_t> columns;
                SplitNumbers(u';', FRequest.GetString(KwDuplicationColumns), columns);
                for (std::uint32_t column : columns)
                    IncludeChangedColumn(object.get(), column);
            } else {
                TSmartColsRange all;
                all << 0u;
                object->SetChangedColumns(all);
            }
            const std::uint32_t existing = storage->ResolveDuplicates(object.get(), &options);
            // A non-zero id means that an existing record answers the request: its id is returned
            // and nothing is inserted. The return leaves only the lambda, which has then written
            // its one reply.
            if (existing != 0) {
                WriteResponse(QStringLiteral("id=%1").arg(existing), true);
                return;
            }
        }
        storage->InsertObject(object.get());
        // Comes after the insertion and is skipped for a resolved duplicate, which has already
        // returned.
        if (FRequest.Exists(KwSaveToDictionary) && FRequest.Exists(KwDictSaveParam)) {
            const TDictionaryOptions option{FRequest.GetInt(KwDictSaveParam)};
            storage->AddToDictionary(object.get(), &option);
        }
        // The id is read from the object after InsertObject, in the same form as for a duplicate,
        // so the client cannot tell the two cases apart by the reply.
        WriteResponse(QStringLiteral("id=%1").arg(object->GetId()), true);
    });
}

void TDBServerCore::HandleUpdateObject()
{
    if (!RequireKeys({KwObjectType, KwId}))
        return;
    std::unique_ptr<TBasicDataObject> object(CreateRequestObject(FRequest.GetUInt(KwObjectType)));
    if (!object)
        return;
    const std::int32_t n = object->GetPropertyCount();
    for (std::int32_t i = 0; i < n; ++i) {
        TObjectProperty *p = object->GetProperty(i);
        const QByteArray key = Decimal(p->GetId());
        if (!FRequest.Exists(key))
            continue;
        // Only properties present in the request are marked as changed: with the keys "2" and "5"
        // the set gains just those two, and the rest stay out of it.
        IncludeChangedColumn(object.get(), p->GetId());
        p->SetAsString(FRequest.GetString(key));
    }
    object->SetId(FRequest.GetUInt(KwId));
    RunOrReplyError(*this, [&] {
        Dbstorage::TDBStorageCore *storage = Dbstorage::TvDBStorage();
        if (FRequest.Exists(KwDuplicates) && FRequest.Exists(KwDuplicationParam)) {
            const TDuplicateOptions options{FRequest.GetInt(KwDuplicates), FRequest.GetInt(KwDuplicationParam)};
            storage->ResolveDuplicates(object.get(), &options);
        }
        storage->UpdateObject(object.get());
        WriteOK();
    });
}

void TDBServerCore::HandleDeleteObjects()
{
    if (!RequireKeys({KwObjectType, KwId}))
        return;
    QList<std::uint32_t> ids;
    // The id key may hold a list: "3;5;9" leads to three calls of DeleteObject. It is split before
    // the store is used, so a part that is no number refuses the request with nothing deleted.
    SplitNumbers(u';', FRequest.GetString(KwId), ids);
    const std::int32_t type = FRequest.GetInt(KwObjectType);
    RunOrReplyError(*this, [&] {
        Dbstorage::TDBStorageCore *storage = Dbstorage::TvDBStorage();
        for (std::uint32_t id : ids)
            storage->DeleteObject(type, id);
        WriteOK();
    });
}

void TDBServerCore::HandleClearTable()
{
    if (!RequireKeys({KwObjectType}))
        return;
    RunOrReplyError(*this, [&] {
        Dbstorage::TvDBStorage()->ClearContainer(FRequest.GetInt(KwObjectType));
        WriteOK();
    });
}

void TDBServerCore::HandleIsObjectLocked()
{
    // Nothing is ever locked in a program with one user.
    if (RequireKeys({KwObjectType, KwId}))
        WriteNo();
}

void TDBServerCore::HandleObjectExists()
{
    if (!RequireKeys({KwObjectType, KwId}))
        return;
    RunOrReplyError(*this, [&] {
        if (Dbstorage::TvDBStorage()->ObjectExists(FRequest.GetInt(KwObjectType), FRequest.GetUInt(KwId)))
            WriteYes();
        else
            WriteNo();
    });
}

void TDBServerCore::HandleCountObjects()
{
    if (!RequireKeys({KwObjectType}))
        return;
    RunOrReplyError(*this, [&] {
        Dbstorage::TDBStorageCore *storage = Dbstorage::TvDBStorage();
        const std::int32_t type = FRequest.GetInt(KwObjectType);
        // The presence of the key, not its value, chooses the filtered count; a value of 0 still
        // filters.
        const std::int32_t count = FRequest.Exists(KwDictSaveParam)
                                       ? storage->GetFilteredObjectCount(type, FRequest.GetInt(KwDictSaveParam))
                                       : storage->GetObjectCount(type);
        WriteResponse(QString::number(count), true);
    });
}

// Matches HandleIsObjectLocked: no lock is kept, so a complete request is simply confirmed without
// asking the store.
void TDBServerCore::HandleUnlockObject()
{
    if (RequireKeys({KwObjectType, KwId}))
        WriteOK();
}

// Called for each cell before it is converted. An override may change the text, or set the last
// argument to true, and the import then neither converts the cell nor calls OnImportColumnSet for
// it. Doing nothing leaves the cell to the import.
void TDBServerCore::OnImportValue(TBasicDataObject *, std::uint32_t, QString &, TImportSettings *, bool &)
{
}

// Called once for each record, before its first cell, with the texts as they were decoded.
void TDBServerCore::OnImportRecordStart(TBasicDataObject *, const QList<std::uint32_t> &, const QStringList &,
                                        TImportSettings *)
{
}

// Called after the import has set a property from its cell, so an override sees the new value.
void TDBServerCore::OnImportColumnSet(TBasicDataObject *, std::uint32_t)
{
}

// Called after the last cell and before the object joins the collected ones, so changes made here
// take part in the duplicate test that follows.
void TDBServerCore::OnImportRecordEnd(TBasicDataObject *, const QList<std::uint32_t> &)
{
}

void TDBServerCore::HandleGetDuplicationColumns()
{
    if (!RequireKeys({KwObjectType}))
        return;
    RunOrReplyError(*this, [&] {
        Dbstorage::TGlobalContainer *table =
            Dbstorage::TvDBStorage()->GetContainerByType(FRequest.GetInt(KwObjectType));
        if (table == nullptr) {
            WriteError(ecDbQueryFailed);
            return;
        }
        QList<std::uint32_t> ids;
        // The set is probed number by number, which gives the ids in ascending order.
        for (std::uint32_t c = 1; c <= MaxPropertyId; ++c)
            if (table->KeyColumns.Contains(c))
                ids.append(c);
        // A table without key columns is answered with OK instead of an empty body; otherwise the
        // reply is a list such as "2;5".
        if (ids.isEmpty())
            WriteOK();
        else
            WriteResponse(JoinDistinctNumbers(ids, u';'), true);
    });
}

// ---------------------------------------------------------------------------------------
// Direct entries

void TDBServerCore::RaiseCode(std::uint32_t ACode)
{
    // Set before the throw, because the exception carries only the text and the caller reads the
    // number from the client.
    DatabaseClient()->LastErrorCode = static_cast<std::int32_t>(ACode);
    throw EDatabaseError(GetErrorMessage(ACode));
}

void TDBServerCore::ExecuteQuery(TQueryLists &AQuery)
{
    CatchCode([&] { Dbstorage::TvDBStorage()->ExecuteQuery(AQuery); }, [&](std::uint32_t ACode) { RaiseCode(ACode); });
}

void TDBServerCore::ReadObject(TBasicDataObject *AObject)
{
    CatchCode([&] { Dbstorage::TvDBStorage()->ReadObject(AObject); }, [&](std::uint32_t ACode) { RaiseCode(ACode); });
}

void TDBServerCore::UpdateObject(TBasicDataObject *AObject, const TDuplicateOptions *ADuplicates)
{
    CatchCode(
        [&] {
            Dbstorage::TDBStorageCore *storage = Dbstorage::TvDBStorage();
            // Null options mean that no duplicates are looked for; the request handler expresses
            // the same by leaving out the keys.
            if (ADuplicates != nullptr)
                storage->ResolveDuplicates(AObject, ADuplicates);
            storage->UpdateObject(AObject);
        },
        [&](std::uint32_t ACode) { RaiseCode(ACode); });
}

std::uint32_t TDBServerCore::InsertObject(TBasicDataObject *AObject, const TDuplicateOptions *ADuplicates,
                                          const TDictionaryOptions *ADictionary)
{
    // Set inside the lambda, whose return statement ends only the lambda and not this method.
    std::uint32_t result = 0;
    CatchCode(
        [&] {
            Dbstorage::TDBStorageCore *storage = Dbstorage::TvDBStorage();
            if (ADuplicates != nullptr) {
                // Columns the caller has already marked are kept. Only an empty set is replaced by
                // column 0, as the request handler does when no columns are named.
                if (AObject->GetChangedColumns().Empty()) {
                    TSmartColsRange all;
                    all << 0u;
                    AObject->SetChangedColumns(all);
                }
                // A non-zero id is the result as it stands: the object is neither inserted nor
                // added to the dictionary.
                result = storage->ResolveDuplicates(AObject, ADuplicates);
                if (result != 0)
                    return;
            }
            storage->InsertObject(AObject);
            if (ADictionary != nullptr)
                storage->AddToDictionary(AObject, ADictionary);
            result = AObject->GetId();
        },
        [&](std::uint32_t ACode) { RaiseCode(ACode); });
    return result;
}

} // namespace Network
