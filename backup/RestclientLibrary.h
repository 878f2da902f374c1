#pragma once

// The REST classes the Google Drive engine builds its requests with: a client (base address
// and authenticator), a request (method, resource, parameters, body) and its response, and
// the OAuth 2.0 authenticator that carries the session and signs every request.

#include "RestclientHttp.h"
#include "core/Systypes.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace Rest {

enum class TRESTRequestMethod {
    rmGET,
    rmPOST,
    rmPUT,
    rmPATCH,
    rmDELETE
};

enum class TRESTRequestParameterKind {
    pkGETorPOST, // query of a request without a body, form field of a POST without one
    pkQUERY,     // always in the query
    pkHTTPHEADER // a request header
};

// With poDoNotEncode a value is sent exactly as given.
struct TRESTRequestParameter
{
    QString Name;
    QString Value;
    TRESTRequestParameterKind Kind = TRESTRequestParameterKind::pkGETorPOST;
    bool DoNotEncode = false;
};

enum TOAuth2TokenType {
    ttNONE,
    ttBEARER
};

// The OAuth 2.0 session of one client identity.
class TOAuth2Authenticator
{
public:
    virtual ~TOAuth2Authenticator() = default;

    // Authorization endpoint with response type, client id, redirect address and scope.
    virtual QString AuthorizationRequestURI() const;
    // Trades AuthCode at the token endpoint for the tokens; raises Exception on failure.
    virtual void ChangeAuthCodeToAccesToken();
    // Adds the bearer header when there is an access token.
    virtual void Authenticate(Restclient::THeaderList &AHeaders) const;

    QString AccessTokenEndpoint;
    QString AuthorizationEndpoint;
    QString Scope;
    QString ClientID;
    QString ClientSecret;
    QString AuthCode;
    QString RedirectionEndpoint;
    QString AccessToken;
    QString RefreshToken;
    TDateTime AccessTokenExpiry = 0;
    TOAuth2TokenType TokenType = ttNONE;
};

// "bearer" in any letter case gives ttBEARER.
TOAuth2TokenType OAuth2TokenTypeFromString(const QString &AText);

class TRESTClient
{
public:
    QString BaseURL;
    TOAuth2Authenticator *Authenticator = nullptr; // not owned
    QString FallbackCharsetEncoding;
};

class TRESTRequest;

class TRESTResponse
{
public:
    int StatusCode = 0;
    QString StatusText;
    QList<QByteArray> Headers; // "Name: value"
    QByteArray RawBytes;
    QString ContentType;
    QString FullRequestURI;

    // The body as text (UTF-8 unless the reply names another character set).
    QString Content() const;
    // The body when it is a JSON object; AIsObject tells whether it was one.
    QJsonObject JSONObject(bool *AIsObject = nullptr) const;
    // A reply header's value; empty when absent.
    QString HeaderValue(const QByteArray &AName) const;
};

class TRESTRequest
{
public:
    TRESTRequest();
    virtual ~TRESTRequest() = default;

    TRESTClient *Client = nullptr;     // not owned
    TRESTResponse *Response = nullptr; // owned through FOwnedResponse when made here
    TRESTRequestMethod Method = TRESTRequestMethod::rmGET;
    QString Resource;
    QString AcceptCharset;
    QList<TRESTRequestParameter> Params;

    void AddParameter(const QString &AName, const QString &AValue,
                      TRESTRequestParameterKind AKind = TRESTRequestParameterKind::pkGETorPOST,
                      bool ADoNotEncode = false);
    void AddBody(const QByteArray &ABody, const QByteArray &AContentType);
    void ClearBody();
    bool HasBody() const { return FHasBody; }
    const QByteArray &Body() const { return FBody; }

    // The address with its query, as sent.
    QString GetFullRequestURL() const;
    // Sends the request and fills Response; Restclient::EHttpError for transport failures.
    virtual void Execute();

    void SetOwnedResponse(std::unique_ptr<TRESTResponse> AResponse);

private:
    QByteArray QueryText() const;

    bool FHasBody = false;
    QByteArray FBody;
    QByteArray FBodyContentType;
    std::unique_ptr<TRESTResponse> FOwnedResponse;
};

// Text of a reply body: without a byte-order mark, decoded from UTF-8.
QString DecodeReplyText(const QByteArray &ABytes);

} // namespace Rest
