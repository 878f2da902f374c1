/*
 * Builds REST requests for PerformHttp, unpacks their replies and obtains the OAuth tokens that
 * sign them. A session runs in order: AuthorizationRequestURI gives the address where consent is
 * asked, the caller stores the resulting code in AuthCode, ChangeAuthCodeToAccesToken trades it
 * for tokens, and from then on Execute has the client's authenticator add the bearer header.
 * Parameters wait in Params until sending, when method, kind and the presence of a body decide
 * between query, form and header. QueryText and Execute both apply that rule and must be changed
 * together.
 */
#include "RestclientLibrary.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"

#include <QJsonParseError>
#include <QJsonValue>
#include <QUrl>

namespace Rest {

namespace {

QByteArray QueryEncode(const QString &AText)
{
    // A space becomes %20 here, unlike the '+' that FormEncode produces for form bodies.
    return QUrl::toPercentEncoding(AText);
}

QByteArray MethodName(TRESTRequestMethod AMethod)
{
    switch (AMethod) {
    case TRESTRequestMethod::rmGET:
        return "GET";
    case TRESTRequestMethod::rmPOST:
        return "POST";
    case TRESTRequestMethod::rmPUT:
        return "PUT";
    case TRESTRequestMethod::rmPATCH:
        return "PATCH";
    case TRESTRequestMethod::rmDELETE:
        return "DELETE";
    }
    // Reached only by a value outside the enumeration. With no default label, compilers can warn
    // when a new method lacks its case.
    return "GET";
}

} // namespace

QString DecodeReplyText(const QByteArray &ABytes)
{
    // The parameter is const, so the mark is cut from a copy. Malformed UTF-8 raises no error: Qt
    // puts replacement characters in its place.
    QByteArray bytes = ABytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

TOAuth2TokenType OAuth2TokenTypeFromString(const QString &AText)
{
    // Any other text, an empty one included, gives ttNONE. Authenticate does not consult the type,
    // so ttNONE does not hold back the header.
    return AText.compare(QLatin1String("bearer"), Qt::CaseInsensitive) == 0 ? ttBEARER : ttNONE;
}

// ---------------------------------------------------------------------------------------

QString TOAuth2Authenticator::AuthorizationRequestURI() const
{
    QByteArray uri = AuthorizationEndpoint.toUtf8();
    // The endpoint may already have a query: one ending in "/auth" continues with
    // "?response_type=code", one ending in "/auth?x=1" with "&response_type=code".
    uri += uri.contains('?') ? '&' : '?';
    uri += "response_type=code";
    uri += "&client_id=" + QueryEncode(ClientID);
    // Empty optional values are left out altogether instead of being sent as empty parameters.
    if (!RedirectionEndpoint.isEmpty())
        uri += "&redirect_uri=" + QueryEncode(RedirectionEndpoint);
    if (!Scope.isEmpty())
        uri += "&scope=" + QueryEncode(Scope);
    return QString::fromUtf8(uri);
}

void TOAuth2Authenticator::Authenticate(Restclient::THeaderList &AHeaders) const
{
    // Only the presence of a token counts. AccessTokenExpiry is not checked, so renewing a token
    // in time is up to the caller; without a token the request goes out unsigned.
    if (!AccessToken.isEmpty())
        AHeaders.append({QByteArray("Authorization"), "Bearer " + AccessToken.toUtf8()});
}

// The session fields are written only after the status and the access token have been checked, so
// a failed trade leaves the earlier tokens in place. AuthCode must be set beforehand, and OAuth
// expects RedirectionEndpoint to be the address used in the authorization request.
void TOAuth2Authenticator::ChangeAuthCodeToAccesToken()
{
    Restclient::THttpExchange exchange;
    exchange.Method = "POST";
    exchange.Url = AccessTokenEndpoint;
    exchange.HasBody = true;
    // Each value is form-encoded, as a '&' or '+' inside a code or secret would otherwise change
    // the fields the server reads.
    exchange.Body =
        "code=" + Restclient::FormEncode(AuthCode.toUtf8()) + "&client_id=" + Restclient::FormEncode(ClientID.toUtf8())
        + "&client_secret=" + Restclient::FormEncode(ClientSecret.toUtf8())
        + "&redirect_uri=" + Restclient::FormEncode(RedirectionEndpoint.toUtf8()) + "&grant_type=authorization_code";
    exchange.Headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
    Restclient::PerformHttp(exchange);

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(exchange.Content, &parseError);
    // A reply that is not a JSON object becomes an empty one, so the lookups below just find
    // nothing.
    const QJsonObject reply = doc.isObject() ? doc.object() : QJsonObject();
    if (exchange.StatusCode >= 400) {
        // The service's error code only: the reply never goes into a message whole.
        QString code = reply.value(QLatin1String("error")).toString();
        // Without an error code in the reply the status stands in: a 503 with an HTML page raises
        // "503".
        if (code.isEmpty())
            code = QString::number(exchange.StatusCode);
        throw Exception(code);
    }
    const QString access = reply.value(QLatin1String("access_token")).toString();
    // A status below 400 is not enough; a reply without an access token is a failure too.
    if (access.isEmpty())
        throw Exception(QStringLiteral("invalid_response"));
    AccessToken = access;
    const QString refresh = reply.value(QLatin1String("refresh_token")).toString();
    // A reply may leave out the refresh token, and the one already held must then survive.
    if (!refresh.isEmpty())
        RefreshToken = refresh;
    TokenType = OAuth2TokenTypeFromString(reply.value(QLatin1String("token_type")).toString());
    const QJsonValue expires = reply.value(QLatin1String("expires_in"));
    // Accepts the lifetime as a JSON number or as text.
    const std::int64_t seconds =
        expires.isDouble() ? std::int64_t(expires.toDouble()) : TolerantStrToInt64(expires.toString());
    // Dates count in days, so the seconds are divided by 86400: 43200 adds 0.5, half a day. An
    // expiry of 0 means that no usable lifetime was given.
    AccessTokenExpiry = seconds > 0 ? Now() + double(seconds) / 86400.0 : 0;
}

// ---------------------------------------------------------------------------------------

QString TRESTResponse::Content() const
{
    return DecodeReplyText(RawBytes);
}

QJsonObject TRESTResponse::JSONObject(bool *AIsObject) const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(RawBytes, &error);
    // An array or broken JSON gives false and an empty object, while "{}" gives true and an
    // equally empty object, so callers who care must use AIsObject.
    const bool isObject = error.error == QJsonParseError::NoError && doc.isObject();
    if (AIsObject)
        *AIsObject = isObject;
    return isObject ? doc.object() : QJsonObject();
}

QString TRESTResponse::HeaderValue(const QByteArray &AName) const
{
    return QString::fromUtf8(Restclient::HeaderValue(Headers, AName));
}

// ---------------------------------------------------------------------------------------

TRESTRequest::TRESTRequest() : FOwnedResponse(std::make_unique<TRESTResponse>())
{
    // Response is only a view of the owned object, so the two have to be set together.
    Response = FOwnedResponse.get();
}

void TRESTRequest::SetOwnedResponse(std::unique_ptr<TRESTResponse> AResponse)
{
    // The previous response is destroyed here and pointers to it become invalid. AResponse must
    // not be null if Execute is to follow, since it writes through Response unchecked.
    FOwnedResponse = std::move(AResponse);
    Response = FOwnedResponse.get();
}

void TRESTRequest::AddParameter(const QString &AName, const QString &AValue, TRESTRequestParameterKind AKind,
                                bool ADoNotEncode)
{
    // Nothing is replaced: adding the same name twice sends it twice, in the order added.
    Params.append(TRESTRequestParameter{AName, AValue, AKind, ADoNotEncode});
}

void TRESTRequest::AddBody(const QByteArray &ABody, const QByteArray &AContentType)
{
    // Even an empty ABody counts as a body. From here on pkGETorPOST parameters travel in the
    // query, until ClearBody lets them form the body again. A second call replaces the first body.
    FHasBody = true;
    FBody = ABody;
    FBodyContentType = AContentType;
}

void TRESTRequest::ClearBody()
{
    FHasBody = false;
    FBody.clear();
    FBodyContentType.clear();
}

QByteArray TRESTRequest::QueryText() const
{
    // For a=1 of kind pkGETorPOST, a POST without a body puts it in the form, while a POST with a
    // body, a GET or a DELETE puts it in the query. The test must match the one in Execute, or a
    // parameter would be sent twice or not at all.
    const bool formBody = !FHasBody && Method != TRESTRequestMethod::rmGET && Method != TRESTRequestMethod::rmDELETE;
    QByteArray query;
    for (const TRESTRequestParameter &p : Params) {
        if (p.Kind == TRESTRequestParameterKind::pkHTTPHEADER)
            continue;
        if (p.Kind == TRESTRequestParameterKind::pkGETorPOST && formBody)
            continue;
        // Testing the text works as a first-item check because each parameter adds at least its
        // '='.
        if (!query.isEmpty())
            query += '&';
        query += p.DoNotEncode ? p.Name.toUtf8() : QueryEncode(p.Name);
        query += '=';
        query += p.DoNotEncode ? p.Value.toUtf8() : QueryEncode(p.Value);
    }
    return query;
}

QString TRESTRequest::GetFullRequestURL() const
{
    QString url = (Client ? Client->BaseURL : QString()) + Resource;
    const QByteArray query = QueryText();
    // Resource may have its own query: "files?x=1" with a=2 gives "files?x=1&a=2".
    if (!query.isEmpty())
        url += (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + QString::fromUtf8(query);
    return url;
}

void TRESTRequest::Execute()
{
    Restclient::THttpExchange exchange;
    exchange.Method = MethodName(Method);
    exchange.Url = GetFullRequestURL();
    if (Client && Client->Authenticator)
        Client->Authenticator->Authenticate(exchange.Headers);
    if (!AcceptCharset.isEmpty())
        exchange.Headers.append({QByteArray("Accept-Charset"), AcceptCharset.toUtf8()});
    // Header parameters go out unencoded whatever DoNotEncode says, and one with an empty value is
    // still sent, as an empty header.
    for (const TRESTRequestParameter &p : Params)
        if (p.Kind == TRESTRequestParameterKind::pkHTTPHEADER)
            exchange.Headers.append({p.Name.toUtf8(), p.Value.toUtf8()});

    const bool formBody = !FHasBody && Method != TRESTRequestMethod::rmGET && Method != TRESTRequestMethod::rmDELETE;
    if (FHasBody) {
        exchange.HasBody = true;
        exchange.Body = FBody;
        // With no type given, no header is added here, and libcurl supplies its default form type
        // for a POST.
        if (!FBodyContentType.isEmpty())
            exchange.Headers.append({QByteArray("Content-Type"), FBodyContentType});
    } else if (formBody) {
        QByteArray form;
        for (const TRESTRequestParameter &p : Params) {
            // pkQUERY parameters are passed over because QueryText has already put them in the
            // address.
            if (p.Kind != TRESTRequestParameterKind::pkGETorPOST)
                continue;
            if (!form.isEmpty())
                form += '&';
            form += Restclient::FormEncode(p.Name.toUtf8()) + '=' + Restclient::FormEncode(p.Value.toUtf8());
        }
        // With no fields the form is empty, yet it is still sent as an entity of length 0.
        exchange.HasBody = true;
        exchange.Body = form;
        exchange.Headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
    }

    // If this throws, Response keeps its earlier contents. An HTTP error status does not throw, so
    // callers must check StatusCode before using the body.
    Restclient::PerformHttp(exchange);

    Response->StatusCode = exchange.StatusCode;
    Response->StatusText = QString::fromUtf8(exchange.StatusText);
    Response->Headers = exchange.HeaderLines;
    Response->RawBytes = exchange.Content;
    Response->ContentType = QString::fromUtf8(Restclient::HeaderValue(exchange.HeaderLines, "Content-Type"));
    Response->FullRequestURI = exchange.Url;
}

} // namespace Rest
