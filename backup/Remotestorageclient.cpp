/*
 * Asks the remote-storage service for the Google Drive client identity, the agreement text and the
 * service status, and reports the user's acceptance. Each operation resets the default request,
 * adds its action number, posts it and, where an answer is expected, reads an XML document with a
 * fixed root name. Execute turns the request lines into a form body, unpacks a zipped reply and
 * turns transport failures, empty replies and failure reports into exceptions, with the code left
 * in LastErrorCode. The operations share one default request, so they must not overlap on the same
 * client.
 */
#include "Remotestorageclient.h"

#include "RestclientHttp.h"
#include "bindings/Strconv.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/Dbappcommonszip.h"
#include "core/UserErrorText.h"
#include "platform/xmlkit/XML.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace Remotestorageclient {

namespace {

QMutex UrlLock;
QString UrlOverride;

// Sent as remotestorage_action; the numbers are part of the protocol with the server and must not
// be renumbered.
enum : std::int32_t {
    actServiceStatus = 1,
    actAgreement = 2,
    actAcceptAgreement = 3,
    actCredentials = 4,
};

constexpr std::int32_t ErrorExchange = 14;
constexpr std::int32_t ErrorEmptyReply = 15;

// The first text item of the element, entities resolved; CDATA stays as written.
QByteArray ChildText(const XMLElement *AElement)
{
    const XMLContent *content = AElement->GetContent(0);
    if (!content)
        return QByteArray();
    // Inside CDATA an entity is literal text by the rules of XML, so resolving it would alter the
    // value.
    if (content->IsCData())
        return content->RawValue();
    return Strconv::FilterEntitiesOut(QString::fromUtf8(content->RawValue())).toUtf8();
}

QString ChildString(const XMLElement *AElement)
{
    return Strconv::UTF8ToUnicode(ChildText(AElement));
}

// The reply as a document whose root has the given name; EInvalidResponse otherwise.
std::unique_ptr<XML> ParseReply(const QStringList &ALines, const char *ARoot)
{
    QByteArray text;
    for (const QString &line : ALines)
        text += line.toUtf8() + "\r\n";
    std::unique_ptr<XML> document;
    try {
        document = std::make_unique<XML>(text);
    } catch (const std::exception &) {
        // This call has to throw: the document is still null here and is used below.
        Network::RaiseInvalidResponse(text);
    }
    // A reply without a header or with another root is refused as a whole, before a caller looks
    // at its children.
    if (!document->GetHeader() || !document->GetRootElement()
        || document->GetRootElement()->Name() != QByteArray(ARoot))
        Network::RaiseInvalidResponse(text);
    return document;
}

} // namespace

// Reaches only clients built afterwards, since the constructor copies the address into ServiceUrl.
// For the shared client, call this before the first RemoteStorageClient.
void SetServiceUrl(const QString &AUrl)
{
    QMutexLocker lock(&UrlLock);
    UrlOverride = AUrl;
}

QString ServiceUrlSetting()
{
    QMutexLocker lock(&UrlLock);
    return UrlOverride.isEmpty() ? QString::fromLatin1(DefaultServiceUrl) : UrlOverride;
}

TRemoteStorageClient::TRemoteStorageClient() : ServiceUrl(ServiceUrlSetting())
{
}

void TRemoteStorageClient::Execute(QBuffer &AReply, Network::TRequest *ARequest)
{
    Network::TRequest *request = ARequest ? ARequest : GetDefaultRequest();
    // The hook runs before the fields are added, so it can still set the login, version and
    // language sent with this request.
    if (OnBeforeRequest)
        OnBeforeRequest(this);
    request->Add("remotestorage_userlogin", UserLogin);
    request->Add("remotestorage_clientver", ClientVersion);
    request->Add("remotestorage_clientlang", QString::number(ClientLanguage));
    request->Add("remotestorage_service", QString::number(Service));
    Network::TRequestLines lines;
    request->WriteLines(lines, -1);

    Restclient::THttpExchange http;
    http.Method = "POST";
    http.Url = ServiceUrl;
    http.HasBody = true;
    for (const QByteArray &line : lines) {
        // Each line is one field: name and value encoded apart.
        const qsizetype eq = line.indexOf('=');
        // Only the first equals sign divides: a=b=c gives the name a and the value b=c. A line
        // without one is sent as a name with an empty value.
        const QByteArray name = eq < 0 ? line : line.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1);
        if (!http.Body.isEmpty())
            http.Body += '&';
        http.Body += Restclient::FormEncode(name) + '=' + Restclient::FormEncode(value);
    }
    http.Headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
    if (!UserAgent.isEmpty())
        http.UserAgent = Strconv::EncodeHttpPost(UserAgent.toUtf8());
    try {
        Restclient::PerformHttp(http);
    } catch (const Exception &e) {
        LastErrorCode = ErrorExchange;
        throw Network::EConnectError(e.Message());
    }
    // Only a 2xx reply carries the service's answer; redirects are not followed.
    if (http.StatusCode < 200 || http.StatusCode >= 300) {
        LastErrorCode = ErrorExchange;
        throw Network::EConnectError(HttpRefusalText(QString::number(http.StatusCode)));
    }

    QBuffer body;
    // QBuffer accepts setData only while it is closed; the same order is kept when the buffer is
    // emptied below.
    body.setData(http.Content);
    body.open(QIODevice::ReadWrite);
    if (IsZipStream(body)) {
        try {
            UnzipStreamInPlace(body);
        } catch (const EZipError &) {
            // A reply that cannot be unpacked carries nothing usable: like an empty one.
            body.close();
            body.setData(QByteArray());
            body.open(QIODevice::ReadWrite);
        }
    }
    QByteArray bytes = body.data();
    // A byte order mark left in place would become part of the first line, and FAIL would not be
    // recognised.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> replyLines = Network::SplitTextLines(bytes);
    if (replyLines.isEmpty() || bytes.trimmed().isEmpty()) {
        LastErrorCode = ErrorEmptyReply;
        // The message of the protocol's exception is fixed; the detail names the case.
        throw Network::EInvalidResponse(QByteArray("Invalid response."));
    }
    // A failure report is exactly FAIL, a code and a message: the lines FAIL, 7 and No access set
    // LastErrorCode to 7 and throw with that message. Other replies go on to the caller as an
    // answer.
    if (replyLines.size() == 3 && replyLines.at(0) == "FAIL") {
        LastErrorCode = TolerantStrToInt(QString::fromUtf8(replyLines.at(1)));
        throw EProtocolError(Strconv::UTF8ToUnicode(replyLines.at(2)));
    }
    for (const QByteArray &line : replyLines) {
        AReply.write(line);
        AReply.write("\r\n");
    }
}

void TRemoteStorageClient::ExecuteToStrings(QStringList &ALines, Network::TRequest *ARequest)
{
    DefaultExecuteToStrings(ALines, ARequest);
}

QByteArray TRemoteStorageClient::ExecuteToString(Network::TRequest *ARequest)
{
    return DefaultExecuteToString(ARequest);
}

// Must open each operation: Execute adds its fields to the same default request, and without the
// Clear those of the previous call would still be there.
void TRemoteStorageClient::BeginOperation(std::int32_t AAction)
{
    GetDefaultRequest()->Clear();
    GetDefaultRequest()->Add("remotestorage_action", QString::number(AAction));
    Service = 1;
}

// The children may come in any order, and unknown ones are skipped. Results are written as they
// are found, so after an exception one of them may already hold a new value.
void TRemoteStorageClient::GetGoogleDriveCredentials(QString &AClientId, QString &AClientSecret)
{
    BeginOperation(actCredentials);
    QStringList lines;
    ExecuteToStrings(lines, GetDefaultRequest());
    const std::unique_ptr<XML> document = ParseReply(lines, "googledrive_credentials");
    const XMLElement *root = document->GetRootElement();
    bool haveId = false;
    bool haveSecret = false;
    for (int i = 0; i < root->GetChildrenNum(); ++i) {
        const XMLElement *child = root->GetChild(i);
        if (child->Name() == "client_id") {
            AClientId = ChildString(child);
            haveId = true;
        } else if (child->Name() == "client_secret") {
            AClientSecret = ChildString(child);
            haveSecret = true;
        }
    }
    // Presence is what counts: an element with no text passes and gives an empty string.
    if (!haveId || !haveSecret)
        Network::RaiseInvalidResponse();
}

void TRemoteStorageClient::GetGoogleDriveAgreement(QString &ATitle, QString &ANotice, QString &AAcceptance,
                                                   QStringList &AContent)
{
    BeginOperation(actAgreement);
    QStringList lines;
    ExecuteToStrings(lines, GetDefaultRequest());
    const std::unique_ptr<XML> document = ParseReply(lines, "googledrive_agreement");
    const XMLElement *root = document->GetRootElement();
    bool haveTitle = false, haveNotice = false, haveAcceptance = false, haveContent = false;
    for (int i = 0; i < root->GetChildrenNum(); ++i) {
        const XMLElement *child = root->GetChild(i);
        if (child->Name() == "title") {
            ATitle = ChildString(child);
            haveTitle = true;
        } else if (child->Name() == "notice") {
            ANotice = ChildString(child);
            haveNotice = true;
        } else if (child->Name() == "acceptance") {
            AAcceptance = ChildString(child);
            haveAcceptance = true;
        } else if (child->Name() == "content") {
            // The page's bytes as they came; the 8-bit code page here is UTF-8.
            AContent.clear();
            // The whole page goes in as a single list entry, line breaks included.
            AContent.append(QString::fromUtf8(ChildText(child)));
            haveContent = true;
        }
    }
    if (!haveTitle || !haveNotice || !haveAcceptance || !haveContent)
        Network::RaiseInvalidResponse();
}

// The reply text is not looked at; a refusal shows only as an exception.
void TRemoteStorageClient::AcceptGoogleDriveAgreement()
{
    BeginOperation(actAcceptAgreement);
    ExecuteToString(GetDefaultRequest());
}

void TRemoteStorageClient::GetGoogleDriveServiceStatus(TGoogleDriveServiceStatus &AStatus)
{
    BeginOperation(actServiceStatus);
    QStringList lines;
    ExecuteToStrings(lines, GetDefaultRequest());
    const std::unique_ptr<XML> document = ParseReply(lines, "googledrive_servicestatus");
    const XMLElement *root = document->GetRootElement();
    bool haveStatus = false;
    bool haveAgreement = false;
    // The time is optional in the reply, so it is reset first; otherwise a reused AStatus could
    // keep the time of an earlier call.
    AStatus.AgreementTime = 0;
    for (int i = 0; i < root->GetChildrenNum(); ++i) {
        const XMLElement *child = root->GetChild(i);
        const QString value = QString::fromUtf8(ChildText(child));
        if (child->Name() == "status") {
            AStatus.Status = TolerantStrToInt(value);
            haveStatus = true;
        } else if (child->Name() == "agreement") {
            AStatus.AgreementAccepted = TolerantStrToInt(value) != 0;
            haveAgreement = true;
        } else if (child->Name() == "agreementtime") {
            AStatus.AgreementTime = DBStringToDateTime(value);
        }
    }
    if (!haveStatus || !haveAgreement)
        Network::RaiseInvalidResponse();
}

// Created once and never deleted, so the pointer stays valid until the process ends.
TRemoteStorageClient *RemoteStorageClient()
{
    static TRemoteStorageClient *client = new TRemoteStorageClient();
    return client;
}

} // namespace Remotestorageclient
