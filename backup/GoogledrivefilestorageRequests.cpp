/*
 * Runs Google Drive requests through two REST classes and turns a status of 400 or more into an
 * exception. FailureOf copies either kind of reply into a TRequestFailure, so the code behind it
 * does not depend on which class sent the request. WriteDetailsFile stores that copy as XML after
 * Redact has replaced the session's secrets, and RaiseFailure names the file in its message when
 * one was written. ExecuteRequest can also refresh the access token and repeat the request once;
 * ExecuteRestRequest cannot.
 */
#include "Googledrivefilestorage.h"

// Requests and their errors: both REST layers run their requests here and share one failure
// path, which writes the details file and raises the error.

#include "GoogledrivefilestorageDetail.h"
#include "base/Clock.h"
#include "base/SaveFileCommit.h"
#include "bindings/Guitransl.h"
#include "bindings/Strconv.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "core/UserDataFile.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace Remotefilestorage {

using namespace GoogleDriveDetail;

// ---------------------------------------------------------------------------------------
// Running requests

void TGoogleDriveStorageClient::PrepareRequest(Rest::TRESTRequest *ARequest, Rest::TRESTClient *AClient)
{
    // A null AClient selects the shared RestClient. The request gets a fresh response object,
    // which it then owns, so nothing of an earlier reply can be read as the new one.
    ARequest->Client = AClient ? AClient : &RestClient;
    ARequest->SetOwnedResponse(std::make_unique<Rest::TRESTResponse>());
}

TGoogleDriveStorageClient::TRequestFailure TGoogleDriveStorageClient::FailureOf(Rest::TRESTRequest *ARequest)
{
    return {ARequest->Response->FullRequestURI, ARequest->Response->StatusCode, ARequest->Response->StatusText,
            ARequest->Response->Content()};
}

TGoogleDriveStorageClient::TRequestFailure TGoogleDriveStorageClient::FailureOf(Restclient::TRestRequest *ARequest)
{
    return {ARequest->Response->RequestURI, ARequest->Response->StatusCode, ARequest->Response->StatusText,
            ARequest->Response->GetContentAsString()};
}

void TGoogleDriveStorageClient::ExecuteRequest(Rest::TRESTRequest *ARequest)
{
    // The token is renewed ahead of the request where possible; the invalid_token branch below
    // covers a token the server rejects all the same.
    RefreshBeforeExpiry();
    ARequest->AcceptCharset = QStringLiteral("UTF-8");
    ARequest->Execute();
    if (ARequest->Response->StatusCode < 400)
        return;
    // Only a JSON object whose "error" is a plain string leads to the retry. A reply with an
    // object under "error", or one that is not JSON, goes straight to FailRequest.
    bool isObject = false;
    const QJsonObject reply = ARequest->Response->JSONObject(&isObject);
    const QJsonValue error = reply.value(QLatin1String("error"));
    if (isObject && error.isString() && error.toString() == QLatin1String("invalid_token")) {
        // The first reply has to be written now, because the repeated Execute replaces it. Its
        // path is dropped: if the repeat fails too, the exception names the second file.
        QString first;
        WriteErrorDetails(ARequest, first);
        if (!RefreshAccessToken(false))
            throw Exception(GTL_LngStrW(Section, "ErrorUnableRefreshToken"));
        // One repeat and no loop, so a server that keeps answering invalid_token ends in
        // FailRequest.
        ARequest->Execute();
        if (ARequest->Response->StatusCode < 400)
            return;
    }
    FailRequest(FailureOf(ARequest));
}

void TGoogleDriveStorageClient::ExecuteRestRequest(Restclient::TRestRequest *ARequest)
{
    RefreshBeforeExpiry();
    ARequest->AcceptCharset = QStringLiteral("UTF-8");
    ARequest->Execute();
    if (ARequest->Response->StatusCode > 399)
        FailRequest(FailureOf(ARequest));
}

void TGoogleDriveStorageClient::FailRequest(const TRequestFailure &AFailure)
{
    // The path stays empty when the file cannot be written. The request's own error is still
    // raised then, merely without the sentence about the file.
    QString path;
    WriteDetailsFile(AFailure, path);
    RaiseFailure(AFailure, path);
}

void TGoogleDriveStorageClient::RaiseFailure(const TRequestFailure &AFailure, const QString &APath)
{
    QString message = QStringLiteral("HTTP %1 %2").arg(AFailure.Status).arg(AFailure.StatusText);
    if (!APath.isEmpty())
        message += QStringLiteral(". Detailed error information stored in ") + APath + QLatin1Char('.');
    throw Exception(message);
}

QString TGoogleDriveStorageClient::Redact(const QString &AText) const
{
    // Catches secrets by parameter name, including values the session no longer holds. The value
    // ends at &, #, a blank, a quote or <, so "?code=abc&x=1" becomes "?code=[redacted]&x=1".
    static const QRegularExpression secretParams(
        QStringLiteral("([?&](?:access_token|refresh_token|token|client_secret|code)=)[^&#\\s\"<]*"));
    QString text = AText;
    text.replace(secretParams, QStringLiteral("\\1[redacted]"));
    QStringList secrets;
    {
        // The lock is held just for copying the four values; the replacing works on the copies.
        QMutexLocker lock(&FSessionLock);
        secrets << Authenticator.AccessToken << Authenticator.RefreshToken << Authenticator.ClientSecret
                << Authenticator.AuthCode;
    }
    for (const QString &secret : secrets) {
        // An empty or very short value would match all over the text and make the details
        // unreadable.
        if (secret.size() < 4)
            continue;
        text.replace(secret, QStringLiteral("[redacted]"));
        // In a URL the secret may stand percent-encoded: "a/b+" appears there as "a%2Fb%2B", which
        // the plain replacement does not find.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
        if (encoded != secret)
            text.replace(encoded, QStringLiteral("[redacted]"));
    }
    return text;
}

bool TGoogleDriveStorageClient::WriteDetailsFile(const TRequestFailure &AFailure, QString &APath)
{
    // APath is filled only once the file is committed, so an empty path tells callers that there
    // is no file to name.
    APath.clear();
    const QString folder = GoogleDriveErrorFolder();
    // The details may hold the user's file names: the folder is the user's only (0700).
    if (folder.isEmpty() || !ForceDirectoryPath(folder) || !QFileInfo(folder).isDir())
        return false;
    const QString stamp = Clock::CurrentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_zzz"));
    QString path = folder + QLatin1Char('/') + stamp + QStringLiteral(".error.xml");
    // Two failures within one millisecond keep both files.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + stamp + QLatin1Char('_') + QString::number(n) + QStringLiteral(".error.xml");
    // Redact comes before the entity filter, because escaping could change characters inside a
    // secret and keep it from matching.
    auto filtered = [this](const QString &AText) { return Strconv::FilterEntitiesIn(Redact(AText), 0).toUtf8(); };
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<restError>\n";
    text += "<requestUri>" + filtered(AFailure.Url) + "</requestUri>\n";
    text += "<responseStatusCode>" + QByteArray::number(AFailure.Status) + "</responseStatusCode>\n";
    text += "<responseStatusText>" + filtered(AFailure.StatusText) + "</responseStatusText>\n";
    text += "<responseContent>" + filtered(AFailure.Content) + "</responseContent>\n";
    text += "</restError>\n";
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no half-finished details file under this name.
    QSaveFile file(path);
    TSaveFileFailure failure;
    if (!OpenUserDataFile(file) || !CommitSaveFile(file, text, failure))
        return false;
    APath = path;
    return true;
}

bool TGoogleDriveStorageClient::WriteErrorDetails(Rest::TRESTRequest *ARequest, QString &APath)
{
    return WriteDetailsFile(FailureOf(ARequest), APath);
}

bool TGoogleDriveStorageClient::WriteRestErrorDetails(Restclient::TRestRequest *ARequest, QString &APath)
{
    return WriteDetailsFile(FailureOf(ARequest), APath);
}

void TGoogleDriveStorageClient::RaiseRequestError(Rest::TRESTRequest *ARequest, const QString &APath)
{
    RaiseFailure(FailureOf(ARequest), APath);
}

void TGoogleDriveStorageClient::RaiseRestRequestError(Restclient::TRestRequest *ARequest, const QString &APath)
{
    RaiseFailure(FailureOf(ARequest), APath);
}

} // namespace Remotefilestorage
