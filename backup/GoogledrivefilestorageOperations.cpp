/*
 * Carries out operations on Google Drive through its REST interface and mirrors the results in a
 * local tree of folders and files. JSON replies are read into TGoogleDriveItemParams,
 * SetFromParams copies them into an item, and ParseName then works on the name received. Current
 * is the shared position: listing, creating and uploading act on that folder, and deleting may
 * move it upwards. Operations such as Refresh and DeleteItems first test IsConnected and IsBusy,
 * then do their work inside RunOperation, which marks the engine busy. Local items are changed
 * after the request has returned, so a request that throws leaves the item concerned as it was.
 */
#include "Googledrivefilestorage.h"

// The Drive operations: items read from the service's replies, listing, folders, deleting,
// metadata, and the chunked upload and download.

#include "EngineTexts.h"
#include "GoogledrivefilestorageDetail.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/UserErrorText.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace Remotefilestorage {

using namespace GoogleDriveDetail;

namespace {

// The most pages one listing reads; a service that keeps sending new page tokens must not
// keep the engine busy for ever.
constexpr int MaxListingPages = 10000;

QByteArray CompactJson(const QJsonObject &AObject)
{
    return QJsonDocument(AObject).toJson(QJsonDocument::Compact);
}

// A Drive query literal: quotes and backslashes escaped.
QString QueryLiteral(const QString &AText)
{
    QString escaped = AText;
    // Backslashes must be doubled before quotes are escaped; in the other order the backslash
    // added for a quote would itself be doubled. The name a'b becomes 'a\'b' with its outer
    // quotes.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QByteArray ReadSource(QIODevice *ASource)
{
    // A QBuffer hands over its whole content whatever its read position. Other devices are rewound
    // first, so in both cases the upload starts at the first byte and not where an earlier reader
    // stopped.
    if (auto *buffer = qobject_cast<QBuffer *>(ASource))
        return buffer->data();
    ASource->seek(0);
    return ASource->readAll();
}

bool IsSuccessfulCompletion(int AStatus)
{
    return AStatus == 200 || AStatus == 201;
}

// Falls back to Drive's alias "root" when the folder carries no id, for example before
// ReadRootFolder has filled in the root's id, so a new item still gets a valid parent.
QString ParentId(TRemoteDirectory *ADirectory)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(ADirectory);
    return fields && !fields->Id.isEmpty() ? fields->Id : QStringLiteral("root");
}

} // namespace

// ---------------------------------------------------------------------------------------
// Items

void TGoogleDriveItemParams::ReadFromJson(const QJsonObject &AObject)
{
    // A key that is missing or not a string leaves the field as it was, so the result depends on
    // what the params held before. The callers here start each item with fresh params.
    auto text = [&AObject](const char *AName, QString &AField) {
        const QJsonValue v = AObject.value(QLatin1String(AName));
        if (v.isString())
            AField = v.toString();
    };
    auto flag = [&AObject](const char *AName, bool &AField) {
        const QJsonValue v = AObject.value(QLatin1String(AName));
        if (v.isBool())
            AField = v.toBool();
    };
    // Unlike the text and flag helpers, this one resets its targets first: a missing or unreadable
    // time ends as 0 with the UTC mark off, never as an older value. The parsed offset hours and
    // minutes are dropped.
    auto time = [&AObject](const char *AName, TDateTime &ATime, bool &AIsUtc) {
        const QJsonValue v = AObject.value(QLatin1String(AName));
        ATime = 0;
        AIsUtc = false;
        if (!v.isString())
            return;
        TDateTime parsed = 0;
        bool utc = false;
        std::int16_t hours = 0, minutes = 0;
        if (TryISO8601ToDateTime(v.toString(), parsed, utc, hours, minutes)) {
            ATime = parsed;
            AIsUtc = utc;
        }
    };
    text("id", Id);
    text("name", Name);
    text("description", Description);
    const QJsonValue parents = AObject.value(QLatin1String("parents"));
    // Ids are appended to Parents without clearing it, so reading a second object into the same
    // params would mix the parents of two items.
    if (parents.isArray())
        for (const QJsonValue &p : parents.toArray())
            if (p.isString())
                Parents.push_back(p.toString());
    const QJsonValue size = AObject.value(QLatin1String("size"));
    // Drive sends 64-bit numbers as JSON strings, which is why a string is expected here and not a
    // number. Items without a size, such as folders, keep the initial value.
    if (size.isString())
        Size = std::int64_t(TolerantStrToInt(size.toString()));
    text("mimeType", MimeType);
    time("createdTime", CreatedTime, CreatedTimeIsUtc);
    time("modifiedTime", ModifiedTime, ModifiedTimeIsUtc);
    flag("trashed", Trashed);
    flag("shared", Shared);
    flag("starred", Starred);
    const QJsonValue restrictions = AObject.value(QLatin1String("contentRestrictions"));
    // Only the first restriction is looked at, which matches the single-element array that
    // ToggleReadOnly sends.
    if (restrictions.isArray() && !restrictions.toArray().isEmpty() && restrictions.toArray().at(0).isObject()) {
        const QJsonValue readOnly = restrictions.toArray().at(0).toObject().value(QLatin1String("readOnly"));
        if (readOnly.isBool())
            ReadOnly = readOnly.toBool();
    }
}

// Files and folders share the Drive fields through a second base class, so the cast has to go
// through the concrete type. The result is null for a null item and for an item of another kind,
// and callers use that as their test for "not a Drive item". The pointer refers into the item
// itself, so writing through it changes the item and it must not outlive it.
TGoogleDriveItemFields *GoogleDriveFields(TRemoteItem *AItem)
{
    if (auto *file = dynamic_cast<TGoogleDriveFile *>(AItem))
        return file;
    if (auto *folder = dynamic_cast<TGoogleDriveDirectory *>(AItem))
        return folder;
    return nullptr;
}

namespace {
// What files and folders take alike from the service's description of an item.
void ApplyItemParams(TRemoteItem &AItem, TGoogleDriveItemFields &AFields, const TGoogleDriveItemParams &AParams)
{
    // Each assignment is unconditional: a key absent from the reply replaces the item's old value
    // with whatever the params started with. Requests that feed this therefore need to ask for the
    // full set of fields, as Refresh and FetchItem do with "*".
    AFields.Id = AParams.Id;
    AItem.Name = AParams.Name;
    AItem.Data = AParams.Description;
    AFields.MimeType = AParams.MimeType;
    AFields.CreatedTime = AParams.CreatedTime;
    AFields.CreatedTimeIsUtc = AParams.CreatedTimeIsUtc;
    AFields.ModifiedTime = AParams.ModifiedTime;
    AFields.ModifiedTimeIsUtc = AParams.ModifiedTimeIsUtc;
    // The general item time is the modification time, not the creation time. Whether it is UTC is
    // recorded only in ModifiedTimeIsUtc.
    AItem.Time = AParams.ModifiedTime;
    AFields.Shared = AParams.Shared;
    AFields.Starred = AParams.Starred;
    AFields.ReadOnly = AParams.ReadOnly;
}
} // namespace

void TGoogleDriveFile::SetFromParams(const TGoogleDriveItemParams &AParams)
{
    // The same object is passed twice, once as the general item and once as the holder of the
    // Drive fields.
    ApplyItemParams(*this, *this, AParams);
    StoredSize = std::uint32_t(AParams.Size);
}

void TGoogleDriveDirectory::SetFromParams(const TGoogleDriveItemParams &AParams)
{
    ApplyItemParams(*this, *this, AParams);
}

// Adds one page of a listing to this folder. The first page empties the folder, later pages append
// to it, so pages must be passed in order and with AFirstPage true exactly once per listing.
// Elements that are not objects are passed over.
void TGoogleDriveDirectory::FillFromJson(const QJsonObject &AReply, bool AAddUpEntry, bool AFirstPage)
{
    if (AFirstPage)
        Clear();
    const QJsonValue files = AReply.value(QLatin1String("files"));
    if (files.isArray()) {
        for (const QJsonValue &element : files.toArray()) {
            if (!element.isObject())
                continue;
            TGoogleDriveItemParams params;
            params.ReadFromJson(element.toObject());
            // The query built by Refresh does not exclude the trash, so trashed items arrive with
            // the others and are dropped here.
            if (params.Trashed)
                continue;
            // Drive has no separate folder resource; a folder is a file with a special MIME type,
            // and that alone decides which class is created.
            if (params.MimeType == QLatin1String(GoogleDriveFolderMimeType)) {
                auto *folder = new TGoogleDriveDirectory(this);
                // The params go in before ParseName, because ParseName works on the name they
                // bring.
                folder->SetFromParams(params);
                folder->ParseName();
                Add(folder);
            } else {
                auto *file = new TGoogleDriveFile(this);
                file->SetFromParams(params);
                file->ParseName();
                Add(file);
            }
        }
    }
    // Tied to the first page so that a listing of several pages gets one up entry. It is added
    // after that page's items, and the root gets none as there is nothing above it.
    if (!IsRoot() && AAddUpEntry && AFirstPage) {
        auto *up = new TGoogleDriveUpDirectory(this);
        up->ParseName();
        Add(up);
    }
}

bool TGoogleDriveUpDirectory::ParseName()
{
    // The up entry has no counterpart on the service and so no name to parse; the fixed text is
    // all it needs, and parsing always succeeds.
    DisplayName = QStringLiteral("[..]");
    return true;
}

// Runs ABody with the engine marked busy under ACode and passes its result on. The mark is a local
// object, so it is released when the body returns and also when it throws. There is no check for
// an operation already running: callers that need one must test IsBusy before calling, as the mark
// is set by the time the body runs.
template <typename TBody>
auto TGoogleDriveStorageClient::RunOperation(std::int32_t ACode, TBody ABody) -> decltype(ABody())
{
    const TBusy busy(*this, ACode);
    return ABody();
}

// ---------------------------------------------------------------------------------------
// Listing and folders

bool TGoogleDriveStorageClient::Refresh()
{
    if (!IsConnected() || IsBusy() || !Current)
        return false;
    auto *folder = dynamic_cast<TGoogleDriveDirectory *>(Current);
    if (!folder)
        return false;
    // For a folder with the id abc the query becomes 'abc' in parents. The root may have no id
    // yet, and then Drive's alias is used. For another folder without an id q stays empty and the
    // parameter is left out.
    QString q;
    if (!folder->Id.isEmpty())
        q = QueryLiteral(folder->Id) + QStringLiteral(" in parents");
    else if (Current == Root)
        q = QStringLiteral("'root' in parents");
    return RunOperation(opList, [&] {
        Rest::TRESTRequest request;
        PrepareRequest(&request, nullptr);
        request.Method = Rest::TRESTRequestMethod::rmGET;
        request.Resource = QStringLiteral("/files");
        request.AddParameter(QStringLiteral("fields"), QStringLiteral("*"));
        if (!q.isEmpty())
            request.AddParameter(QStringLiteral("q"), q);
        // The folder's items change only once every page has come: a listing that fails
        // partway leaves the old list whole, as the window still shows it.
        QList<QJsonObject> pages;
        // A page token seen before would list the same pages for ever.
        QSet<QString> seenTokens;
        for (int page = 1;; ++page) {
            ExecuteRequest(&request);
            bool isObject = false;
            const QJsonObject reply = request.Response->JSONObject(&isObject);
            if (!isObject)
                break;
            pages.append(reply);
            const QString token = reply.value(QLatin1String("nextPageToken")).toString();
            if (token.isEmpty())
                break;
            // If page 1 returns token A and page 2 returns A again, the listing stops here. The
            // exception leaves before FillFromJson is called, so the folder is untouched.
            if (seenTokens.contains(token))
                throw Exception(OwnErrorText("ErrorListingRepeats",
                                             "Lista plików na dysku Google powtarza stronę, którą już przesłała."));
            // Reached only when the page just read announces another one. A listing of exactly
            // 10000 pages is accepted, because its last page has no token and has already left the
            // loop.
            if (page >= MaxListingPages)
                throw Exception(OwnErrorText("ErrorListingTooManyPages",
                                             "Lista plików na dysku Google ma więcej niż %s stron.",
                                             {QString::number(MaxListingPages)}));
            seenTokens.insert(token);
            // The request object is reused, and clearing drops all its parameters, so the field
            // list and the query must be added again next to the token. Without clearing, the
            // token of the previous page would still be there.
            request.Params.clear();
            request.AddParameter(QStringLiteral("pageToken"), token);
            request.AddParameter(QStringLiteral("fields"), QStringLiteral("*"));
            if (!q.isEmpty())
                request.AddParameter(QStringLiteral("q"), q);
        }
        for (qsizetype i = 0; i < pages.size(); ++i)
            folder->FillFromJson(pages.at(i), true, i == 0);
        return true;
    });
}

bool TGoogleDriveStorageClient::ChangeDirectory(TRemoteDirectory *ADirectory)
{
    if (!IsConnected())
        return false;
    // Only moves the position and sends nothing; the folder's items are read when Refresh is
    // called.
    Current = ADirectory;
    return true;
}

bool TGoogleDriveStorageClient::ChangeDirectoryUp()
{
    // At the root there is no parent, so the call returns false and Current stays where it is.
    if (!IsConnected() || !Current || !Current->Parent)
        return false;
    Current = dynamic_cast<TRemoteDirectory *>(Current->Parent);
    return true;
}

bool TGoogleDriveStorageClient::CreateDirectory(TRemoteDirectory **ACreated)
{
    if (ACreated)
        *ACreated = nullptr;
    if (!IsConnected() || !Current || !OnAskFolderName || IsBusy())
        return false;
    QString name;
    bool cancel = false;
    // The name is asked for before RunOperation starts, so the engine is not marked busy while the
    // user is typing, and a cancelled question sends no request.
    OnAskFolderName(this, name, cancel);
    if (cancel)
        return false;
    const QByteArray body = CompactJson(QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("mimeType"), QString::fromLatin1(GoogleDriveFolderMimeType)},
        {QStringLiteral("parents"), QJsonArray{ParentId(Current)}},
    });
    return RunOperation(opCreateDirectory, [&] {
        Rest::TRESTRequest request;
        PrepareRequest(&request, nullptr);
        request.Method = Rest::TRESTRequestMethod::rmPOST;
        request.Resource = QStringLiteral("/files");
        // The parameter is explicitly of the query kind because the body of this POST is already
        // taken by the JSON.
        request.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"),
                             Rest::TRESTRequestParameterKind::pkQUERY);
        request.AddBody(body, "application/json");
        ExecuteRequest(&request);
        bool isObject = false;
        const QJsonObject reply = request.Response->JSONObject(&isObject);
        if (!isObject)
            return false;
        TGoogleDriveItemParams params;
        params.ReadFromJson(reply);
        // The new folder is built from the service's reply, so it has its real id at once and can
        // be opened or deleted without listing the parent again. The cast relies on NewDirectory
        // producing a Drive folder in this engine.
        auto *folder = static_cast<TGoogleDriveDirectory *>(NewDirectory(Current));
        Current->Add(folder);
        folder->SetFromParams(params);
        folder->ParseName();
        folder->IsNew = true;
        if (ACreated)
            *ACreated = folder;
        return true;
    });
}

void TGoogleDriveStorageClient::ReadRootFolder()
{
    if (!IsConnected() || IsBusy())
        return;
    Rest::TRESTRequest request;
    PrepareRequest(&request, nullptr);
    request.Method = Rest::TRESTRequestMethod::rmGET;
    request.Resource = QStringLiteral("/files/root");
    request.AddParameter(QStringLiteral("fields"), QStringLiteral("id,name"));
    ExecuteRequest(&request);
    const QJsonObject reply = request.Response->JSONObject();
    if (auto *root = dynamic_cast<TGoogleDriveDirectory *>(Root)) {
        // A reply without an id leaves the root's id empty, which is harmless to later calls:
        // Refresh and ParentId then use the alias "root".
        root->Id = reply.value(QLatin1String("id")).toString();
        root->Name = reply.value(QLatin1String("name")).toString();
    }
}

// ---------------------------------------------------------------------------------------
// Deleting and metadata

bool TGoogleDriveStorageClient::DeleteOnServer(TRemoteItem *AItem)
{
    // An item without an id is refused before any request is built, since the address would
    // otherwise end at the files collection itself. There is no busy test here because DeleteItems
    // calls this from inside its own operation.
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!fields || fields->Id.isEmpty())
        return false;
    Rest::TRESTRequest request;
    PrepareRequest(&request, nullptr);
    request.Method = Rest::TRESTRequestMethod::rmDELETE;
    request.Resource = QStringLiteral("/files/") + fields->Id;
    request.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"));
    ExecuteRequest(&request);
    return true;
}

bool TGoogleDriveStorageClient::DeleteItem(TRemoteItem *AItem)
{
    std::vector<TRemoteItem *> items{AItem};
    return DeleteItems(items);
}

bool TGoogleDriveStorageClient::DeleteItems(std::vector<TRemoteItem *> &AItems)
{
    if (!IsConnected() || IsBusy())
        return false;
    return RunOperation(opDelete, [&] {
        for (TRemoteItem *item : AItems) {
            // An item that cannot be deleted is skipped and the rest go on; the method still
            // returns true. OnItemDeleted is what tells the caller which items are really gone.
            if (!DeleteOnServer(item))
                continue;
            // The event comes before Remove, so the handler still sees the item in its place in
            // the tree.
            if (OnItemDeleted)
                OnItemDeleted(this, item);
            // The folder the user stands in may be the one deleted, or inside it.
            for (TRemoteItem *p = Current; p; p = p->Parent)
                if (p == item) {
                    // Must happen before Remove, while the parent chain is intact. With Current at
                    // C inside B inside A, deleting A walks C, B, A, finds the match and moves
                    // Current to A's parent.
                    Current = dynamic_cast<TRemoteDirectory *>(item->Parent);
                    break;
                }
            if (auto *parent = dynamic_cast<TRemoteDirectory *>(item->Parent))
                parent->Remove(item);
        }
        return true;
    });
}

// Sends AJson as a PATCH, which changes just the fields named in it. The local item is not
// touched: callers copy the new value over after getting true, so a refused or failed update
// leaves the item showing the old one.
bool TGoogleDriveStorageClient::UpdateMetadata(TRemoteItem *AItem, const QByteArray &AJson, std::int32_t AOperation)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!IsConnected() || IsBusy() || !fields)
        return false;
    return RunOperation(AOperation, [&] {
        Rest::TRESTRequest request;
        PrepareRequest(&request, nullptr);
        request.Method = Rest::TRESTRequestMethod::rmPATCH;
        request.Resource = QStringLiteral("/files/") + fields->Id;
        request.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"),
                             Rest::TRESTRequestParameterKind::pkQUERY);
        request.AddBody(AJson, "application/json");
        ExecuteRequest(&request);
        return true;
    });
}

bool TGoogleDriveStorageClient::AskAndUpdateText(TRemoteItem *AItem, const TGDTextEvent &AAsk, const QString &AField,
                                                 std::int32_t AOperation, QString &AText)
{
    // AText goes in as the current value and comes back as the user's answer. Callers pass a local
    // copy, so a cancelled question does not alter the item.
    bool cancel = false;
    AAsk(this, AText, cancel);
    if (cancel)
        return false;
    return UpdateMetadata(AItem, CompactJson(QJsonObject{{AField, AText}}), AOperation);
}

bool TGoogleDriveStorageClient::RenameItem(TRemoteItem *AItem)
{
    if (!OnRename || !AItem)
        return false;
    QString name = AItem->Name;
    if (!AskAndUpdateText(AItem, OnRename, QStringLiteral("name"), opRename, name))
        return false;
    AItem->Name = name;
    if (auto *file = dynamic_cast<TRemoteFile *>(AItem)) {
        // A new name that no longer fits the scheme must not keep the old name's reading.
        file->Kind = rfkUnknown;
        file->DisplayName.clear();
    }
    // The display name and kind were just reset, so they have to be worked out again from the new
    // name.
    AItem->ParseName();
    return true;
}

bool TGoogleDriveStorageClient::EditDescription(TRemoteItem *AItem)
{
    if (!OnEditDescription || !AItem)
        return false;
    QString text = AItem->Data;
    if (!AskAndUpdateText(AItem, OnEditDescription, QStringLiteral("description"), opDescription, text))
        return false;
    AItem->Data = text;
    return true;
}

// Flips one boolean field, chosen by the member pointer AFlag, on the service first and then
// locally. With Starred false, value is true, ABody receives "true", and the field is set only
// after UpdateMetadata succeeds. ABody exists because the two flags sit at different depths in the
// JSON.
bool TGoogleDriveStorageClient::ToggleFlag(TRemoteItem *AItem, bool TGoogleDriveItemFields::*AFlag,
                                           std::int32_t AOperation,
                                           const std::function<QJsonObject(const QString &AValue)> &ABody)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!fields)
        return false;
    const bool value = !(fields->*AFlag);
    // The service takes the flag as the text "true" or "false".
    if (!UpdateMetadata(AItem, CompactJson(ABody(value ? QStringLiteral("true") : QStringLiteral("false"))),
                        AOperation))
        return false;
    fields->*AFlag = value;
    return true;
}

bool TGoogleDriveStorageClient::ToggleStarred(TRemoteItem *AItem)
{
    return ToggleFlag(AItem, &TGoogleDriveItemFields::Starred, opStar, [](const QString &AValue) {
        return QJsonObject{{QStringLiteral("starred"), AValue}};
    });
}

bool TGoogleDriveStorageClient::ToggleReadOnly(TRemoteItem *AItem)
{
    return ToggleFlag(AItem, &TGoogleDriveItemFields::ReadOnly, opReadOnly, [](const QString &AValue) {
        // The flag is nested in an array, giving {"contentRestrictions":[{"readOnly":"true"}]},
        // the same place ReadFromJson takes it from.
        const QJsonObject restriction{{QStringLiteral("readOnly"), AValue}};
        return QJsonObject{{QStringLiteral("contentRestrictions"), QJsonArray{restriction}}};
    });
}

// Asks for all fields of one item. The caller owns the request and reads the reply from its
// Response, so the request has to live until that is done.
void TGoogleDriveStorageClient::FetchItem(Rest::TRESTRequest &ARequest, const QString &AId)
{
    PrepareRequest(&ARequest, nullptr);
    ARequest.Method = Rest::TRESTRequestMethod::rmGET;
    ARequest.Resource = QStringLiteral("/files/") + AId;
    ARequest.AddParameter(QStringLiteral("fields"), QStringLiteral("*"));
    ARequest.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"));
    ExecuteRequest(&ARequest);
}

bool TGoogleDriveStorageClient::RefreshItem(TRemoteItem *AItem)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!fields || !IsConnected() || IsBusy())
        return false;
    return RunOperation(opRefreshItem, [&] {
        Rest::TRESTRequest request;
        FetchItem(request, fields->Id);
        bool isObject = false;
        const QJsonObject reply = request.Response->JSONObject(&isObject);
        if (!isObject)
            return false;
        // Fresh params make the item take over the service's present state instead of merging it
        // with older values.
        TGoogleDriveItemParams params;
        params.ReadFromJson(reply);
        if (auto *file = dynamic_cast<TGoogleDriveFile *>(AItem))
            file->SetFromParams(params);
        else if (auto *folder = dynamic_cast<TGoogleDriveDirectory *>(AItem))
            folder->SetFromParams(params);
        return true;
    });
}

bool TGoogleDriveStorageClient::GetItemJson(TRemoteItem *AItem, QString &AText)
{
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    if (!fields || !IsConnected() || IsBusy())
        return false;
    return RunOperation(opItemJson, [&] {
        Rest::TRESTRequest request;
        FetchItem(request, fields->Id);
        // The reply is handed over as raw text without parsing, so the caller sees what the
        // service sent.
        AText = request.Response->Content();
        return true;
    });
}

bool TGoogleDriveStorageClient::ReadUserInfo()
{
    if (!IsConnected() || IsBusy())
        return false;
    return RunOperation(opUserInfo, [&] {
        Rest::TRESTRequest request;
        PrepareRequest(&request, nullptr);
        request.Method = Rest::TRESTRequestMethod::rmGET;
        request.Resource = QStringLiteral("/about");
        request.AddParameter(QStringLiteral("fields"), QStringLiteral("*"));
        ExecuteRequest(&request);
        bool isObject = false;
        const QJsonObject reply = request.Response->JSONObject(&isObject);
        const QJsonValue user = reply.value(QLatin1String("user"));
        // Without a user object the method returns false and the name and address read earlier
        // remain.
        if (!isObject || !user.isObject())
            return false;
        const QJsonObject u = user.toObject();
        if (u.value(QLatin1String("displayName")).isString())
            UserDisplayName = u.value(QLatin1String("displayName")).toString();
        if (u.value(QLatin1String("emailAddress")).isString())
            UserEmail = u.value(QLatin1String("emailAddress")).toString();
        return true;
    });
}

// ---------------------------------------------------------------------------------------
// Transfers

void TGoogleDriveStorageClient::UploadDatabase(QIODevice *ASource, TRemoteFile **ACreated)
{
    UploadFile(ASource, ACreated, rfkDatabase);
}

void TGoogleDriveStorageClient::UploadSettings(QIODevice *ASource, TRemoteFile **ACreated)
{
    UploadFile(ASource, ACreated, rfkSettings);
}

// Cuts an address into the part before the last separator, the last segment, and the query parts.
// For a/b/files?x=1&y=2 the base is a/b, the resource files and the parameters x=1 and y=2. The
// separator is searched for only before the question mark, so a slash inside a parameter value
// cannot shift the cut. With no separator the base is empty and the resource is the whole address.
void TGoogleDriveStorageClient::SplitLocation(const QString &AUrl, QString &ABase, QString &AResource,
                                              QStringList &AParams)
{
    AParams.clear();
    const qsizetype question = AUrl.indexOf(QLatin1Char('?'));
    const QString address = question < 0 ? AUrl : AUrl.left(question);
    qsizetype separator = std::max(address.lastIndexOf(QLatin1Char('/')), address.lastIndexOf(QLatin1Char('\\')));
    ABase = separator < 0 ? QString() : address.left(separator);
    AResource = separator < 0 ? address : address.mid(separator + 1);
    if (question >= 0)
        for (const QString &part : AUrl.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts))
            AParams.append(part);
}

void TGoogleDriveStorageClient::UploadFile(QIODevice *ASource, TRemoteFile **ACreated, std::int32_t AKind)
{
    if (ACreated)
        *ACreated = nullptr;
    // Without a folder to stand in there is nowhere to put the file.
    if (!Current)
        return;
    // The whole source is held in memory, which lets the loop below cut a chunk from any position
    // the service asks for.
    const QByteArray data = ReadSource(ASource);
    const std::int64_t size = data.size();
    // 2147483648 bytes are refused and 2147483647 pass, so the conversions to 32-bit sizes below
    // lose nothing.
    if (size >= (std::int64_t(1) << 31))
        throw Exception(OwnErrorText("ErrorFileTooLarge2GiB",
                                     "Na dysk Google nie można wysłać pliku o rozmiarze 2 GiB lub większym."));
    // The item stays in the unique_ptr until the service confirms the file. If an exception or an
    // abort ends the upload, it is freed and the folder never shows it.
    std::unique_ptr<TGoogleDriveFile> file(static_cast<TGoogleDriveFile *>(NewFile(Current)));
    file->ArchiveSize = std::uint32_t(size);
    file->StoredSize = std::uint32_t(size);
    file->Kind = AKind;
    file->BuildName();
    file->IsNew = true;
    TransferSize = size;

    const TGoogleDriveAddresses addresses = GoogleDriveAddresses();
    Rest::TRESTClient chunkClient;
    chunkClient.Authenticator = &Authenticator;
    chunkClient.BaseURL = addresses.UploadBase;
    Restclient::TRestClient sessionClient;
    sessionClient.Authenticator = &Authenticator;
    sessionClient.BaseURL = addresses.UploadBase;

    RunOperation(opUpload, [&] {
        // A resumable upload has two stages. This POST announces the name, parent and total size
        // and carries no file data; the service answers with a Location header naming the session
        // address, to which the chunks are then sent by PUT.
        Restclient::TRestRequest session;
        session.Client = &sessionClient;
        session.Method = Restclient::TRestRequest::rmPOST;
        session.Resource = QStringLiteral("/files");
        session.QueryParams.Add("uploadType", "resumable");
        session.Bodies.AddText(CompactJson(QJsonObject{
            {QStringLiteral("name"), file->Name},
            {QStringLiteral("parents"), QJsonArray{ParentId(Current)}},
        }));
        session.Headers.Add("X-Upload-Content-Type", "application/octet-stream");
        session.Headers.Add("X-Upload-Content-Length", QByteArray::number(size));
        session.ContentType = QStringLiteral("application/json");
        session.CharSet = QStringLiteral("UTF-8");
        if (OnStoreBegin)
            OnStoreBegin(this);
        ExecuteRestRequest(&session);

        QString location;
        // Header names are case-insensitive in HTTP, so the comparison is made in lower case.
        for (int i = 0; i < session.Response->Headers.size(); ++i)
            if (session.Response->HeaderName(i).trimmed().toLower() == QLatin1String("location")) {
                location = session.Response->HeaderValueAt(i);
                break;
            }
        QString base, resource;
        QStringList params;
        SplitLocation(location, base, resource, params);
        // From here the chunk client points at the session address and no longer at the general
        // upload base.
        chunkClient.BaseURL = base;
        Rest::TRESTRequest chunk;
        PrepareRequest(&chunk, &chunkClient);
        chunk.Method = Rest::TRESTRequestMethod::rmPUT;
        chunk.Resource = QLatin1Char('/') + resource;

        static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-(\\d+)$"));
        // offset is the first byte of the next chunk and confirmed the number of bytes the service
        // is known to hold. If the chunk size were 4, a file of 10 bytes would go out as 0-3, 4-7
        // and 8-9; the last index is inclusive, hence the -1 here and the +1 for lengths.
        std::int64_t offset = 0;
        std::int64_t confirmed = 0;
        bool complete = false;
        while (confirmed < size) {
            const std::int64_t last = std::min(offset + GoogleDriveChunkSize - 1, size - 1);
            // One request object serves all chunks, so the body and the headers of the previous
            // chunk must go before new ones are added. The session's own parameters are cleared
            // too, which is why they are added again for each chunk.
            chunk.ClearBody();
            chunk.Params.clear();
            chunk.AddBody(data.mid(offset, last - offset + 1), "application/octet-stream");
            chunk.AddParameter(QStringLiteral("Content-Length"), QString::number(last - offset + 1),
                               Rest::TRESTRequestParameterKind::pkHTTPHEADER, true);
            chunk.AddParameter(QStringLiteral("Content-Range"),
                               QStringLiteral("bytes %1-%2/%3").arg(offset).arg(last).arg(size),
                               Rest::TRESTRequestParameterKind::pkHTTPHEADER, true);
            for (const QString &param : params) {
                // Cut at the first equals sign only: k=a=b gives the name k and the value a=b. A
                // part without one becomes a name with an empty value.
                const qsizetype eq = param.indexOf(QLatin1Char('='));
                chunk.AddParameter(eq < 0 ? param : param.left(eq), eq < 0 ? QString() : param.mid(eq + 1),
                                   Rest::TRESTRequestParameterKind::pkQUERY, true);
            }
            ExecuteRequest(&chunk);
            const int status = chunk.Response->StatusCode;
            if (IsSuccessfulCompletion(status)) {
                complete = true;
                confirmed = size;
                const QJsonObject reply = chunk.Response->JSONObject();
                file->Id = reply.value(QLatin1String("id")).toString();
                file->MimeType = reply.value(QLatin1String("mimeType")).toString();
                file->StoredSize = std::uint32_t(size);
            } else {
                // While the upload is incomplete the service reports what it has in a Range
                // header. bytes=0-524287 means 524288 bytes are stored, so the next chunk starts
                // at 524288, even if more than that had been sent.
                const QRegularExpressionMatch match =
                    rangePattern.match(chunk.Response->HeaderValue("Range").trimmed());
                std::int64_t next = match.hasMatch() ? std::int64_t(TolerantStrToInt(match.captured(2))) + 1 : last + 1;
                // A confirmed position outside what was sent cannot be right.
                if (next < 0 || next > size)
                    throw Exception(OwnErrorText("ErrorUploadPosition",
                                                 "Serwer podał nieprawidłowe miejsce wznowienia wysyłania."));
                confirmed = next;
                offset = confirmed;
            }
            // An abort is ignored once the upload is complete, because the file then exists on the
            // service and must appear in the folder.
            if (ProgressAborted(OnStoreProgress, confirmed, TransferSize) && !complete)
                Abort();
        }
        if (complete) {
            file->ParseName();
            // Ownership passes from the unique_ptr to the folder here; releasing before Add keeps
            // the item from being deleted twice.
            TGoogleDriveFile *created = file.release();
            Current->Add(created);
            if (ACreated)
                *ACreated = created;
        }
        if (OnStoreEnd)
            OnStoreEnd(this);
        return true;
    });
}

void TGoogleDriveStorageClient::Download(TRemoteFile *AFile, QIODevice *ADestination)
{
    auto *file = dynamic_cast<TGoogleDriveFile *>(AFile);
    if (!file)
        return;
    // Held until the method ends, including when a request throws or the user aborts.
    const TBusy busy(*this, opDownload);
    Rest::TRESTClient client;
    client.Authenticator = &Authenticator;
    client.BaseURL = GoogleDriveAddresses().DriveBase;
    client.FallbackCharsetEncoding = QStringLiteral("ASCII");
    Rest::TRESTRequest request;
    PrepareRequest(&request, &client);
    request.Method = Rest::TRESTRequestMethod::rmGET;
    request.Resource = QStringLiteral("/files/") + file->Id;
    // The size is asked for again because the loop below relies on it, and the one from the last
    // listing may be out of date. If the reply has no size, the known one is used.
    request.AddParameter(QStringLiteral("fields"), QStringLiteral("id,size"));
    ExecuteRequest(&request);
    bool isObject = false;
    const QJsonObject reply = request.Response->JSONObject(&isObject);
    if (isObject && reply.value(QLatin1String("size")).isString())
        file->StoredSize = std::uint32_t(TolerantStrToInt(reply.value(QLatin1String("size")).toString()));
    TransferSize = file->StoredSize;

    if (OnRetrieveBegin)
        OnRetrieveBegin(this);
    std::int64_t done = 0;
    // A file of size 0 skips the loop, so nothing is written, but the begin and end events still
    // fire.
    while (done < TransferSize) {
        const std::int64_t last = std::min(done + GoogleDriveChunkSize - 1, TransferSize - 1);
        // Removes the field list of the size request, or the range of the previous chunk. With
        // alt=media the service sends the file's content and not its description.
        request.Params.clear();
        request.AddParameter(QStringLiteral("alt"), QStringLiteral("media"));
        request.AddParameter(QStringLiteral("supportsAllDrives"), QStringLiteral("true"));
        request.AddParameter(QStringLiteral("Range"), QStringLiteral("bytes=%1-%2").arg(done).arg(last),
                             Rest::TRESTRequestParameterKind::pkHTTPHEADER, true);
        ExecuteRequest(&request);
        // Exactly the asked range, or the copy would be silently damaged.
        if (request.Response->RawBytes.size() != last - done + 1)
            throw Exception(
                OwnErrorText("ErrorDownloadSize", "Serwer przesłał %s bajtów zamiast %s.",
                             {QString::number(request.Response->RawBytes.size()), QString::number(last - done + 1)}));
        // Chunks are written in order as they arrive, so after an abort or a failure the
        // destination holds the part received up to then.
        WriteRetrieved(ADestination, request.Response->RawBytes);
        done = last + 1;
        if (ProgressAborted(OnRetrieveProgress, done, TransferSize))
            Abort();
    }
    if (OnRetrieveEnd)
        OnRetrieveEnd(this);
}

} // namespace Remotefilestorage
