/*
 * Turns the fields and lists of a request object into one HTTPS exchange, sends it and copies the
 * reply into a response object that stays readable afterwards. Execute drives the path: the
 * address from RequestURL, then the headers, then an entity chosen by method, and after
 * PerformHttp the copy made by AssignFromHTTP, which the response getters read from. When
 * PerformHttp throws, that copy is not reached and Response still holds what it held before. A
 * request creates and deletes its response, while the client and its authenticator are borrowed
 * and must outlive the call.
 */
#include "Restclient.h"

#include <QRegularExpression>

namespace Restclient {

// Stream stays null for a text body, so Kind has to be checked before Stream is used.
TRestBody::TRestBody(const QByteArray &AText) : Kind(1), Text(AText)
{
}

TRestBody::TRestBody(QIODevice &ASource) : Kind(0), Stream(std::make_unique<QBuffer>())
{
    // The copy starts at byte 0 wherever the source stands, and the old position is put back so
    // that the caller can go on reading from there.
    const qint64 position = ASource.pos();
    ASource.seek(0);
    Stream->setData(ASource.readAll());
    ASource.seek(position);
    // Opening comes after setData because QBuffer ignores setData while it is open.
    Stream->open(QIODevice::ReadWrite);
}

// ---------------------------------------------------------------------------------------

QString TRestResponse::HeaderName(int AIndex) const
{
    // value() gives an empty string for an index out of range, so a bad index yields an empty
    // name. A line without a colon is returned whole.
    const QString line = Headers.value(AIndex);
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? line : line.left(colon);
}

QString TRestResponse::HeaderValueAt(int AIndex) const
{
    const QString line = Headers.value(AIndex);
    // Only the first colon splits, so "X-Time: 10:20" gives "10:20" and not "10".
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : line.mid(colon + 1).trimmed();
}

void TRestResponse::AssignFromHTTP(THttpExchange &AHttp, const QByteArray &ABody, const QString &AURL)
{
    // A header of text/html; Charset="utf-8" gives ContentType "text/html" and CharSet "utf-8",
    // without the quotes.
    const QString contentType = QString::fromUtf8(HeaderValue(AHttp.HeaderLines, "Content-Type"));
    ContentType = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    // Cleared first because a reply that names no charset would otherwise keep the one from an
    // earlier reply.
    CharSet.clear();
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charsetPattern.match(contentType);
    if (match.hasMatch())
        CharSet = match.captured(1);
    ContentEncoding = QString::fromUtf8(HeaderValue(AHttp.HeaderLines, "Content-Encoding"));
    bool found = false;
    const QByteArray length = HeaderValue(AHttp.HeaderLines, "Content-Length", &found);
    bool ok = false;
    const qint64 announced = length.toLongLong(&ok);
    // -1 stands for a length that is missing or not a number, which keeps it apart from an
    // announced 0.
    ContentLength = found && ok ? announced : -1;
    StatusCode = AHttp.StatusCode;
    StatusText = QString::fromUtf8(AHttp.StatusText);
    RequestURI = AURL;
    Headers.clear();
    for (const QByteArray &line : AHttp.HeaderLines)
        Headers.append(QString::fromUtf8(line));
    // A response can be filled repeatedly. The buffer must be closed for setData to take effect,
    // and opening it again puts the read position at the start.
    if (Content.isOpen())
        Content.close();
    Content.setData(ABody);
    Content.open(QIODevice::ReadWrite);
}

QString TRestResponse::GetContentAsString()
{
    // Takes the whole buffer whatever its read position. Each line end, be it CR, LF or CRLF,
    // becomes CRLF, and a last line without one gets it: "a\nb" turns into "a\r\nb\r\n".
    QByteArray bytes = Content.data();
    if (bytes.isEmpty())
        return QString();
    // 8-bit text is UTF-8 here, so the charset test of the reply changes nothing further.
    const QString text = Rest::DecodeReplyText(bytes);
    QString joined;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            joined += text.mid(start, i - start) + QStringLiteral("\r\n");
            // Steps over the LF of a CRLF pair, which would otherwise count as a second, empty
            // line.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        joined += text.mid(start) + QStringLiteral("\r\n");
    return joined;
}

QByteArray TRestResponse::GetContentAsAnsiString()
{
    // The bytes as received, with neither decoding nor changed line ends.
    return Content.data();
}

// ---------------------------------------------------------------------------------------

TRestRequest::TRestRequest() : Response(new TRestResponse(this))
{
}

TRestRequest::~TRestRequest()
{
    // Deletes whatever Response points to now, so an object put in its place must come from new,
    // and whoever replaces the first one must free it.
    delete Response;
}

QString TRestRequest::RequestURL() const
{
    QString url = (Client ? Client->BaseURL : QString()) + Resource;
    // The casts are needed because Count and GetItem are not const; the list is only read.
    const std::uint32_t n = const_cast<TRestParamsList &>(QueryParams).Count();
    if (n > 0) {
        url += QLatin1Char('?');
        for (std::uint32_t i = 0; i < n; ++i) {
            TRestParam *p = const_cast<TRestParamsList &>(QueryParams).GetItem(i);
            if (i > 0)
                url += QLatin1Char('&');
            // Names and values go in unescaped, so callers must pass them already percent-encoded.
            // Resource must have no query of its own when there are parameters, as the '?' is
            // added regardless.
            url += QString::fromUtf8(p->Name) + QLatin1Char('=') + QString::fromUtf8(p->Value);
        }
    }
    return url;
}

void TRestRequest::Execute()
{
    THttpExchange http;
    http.Url = RequestURL();
    http.UserAgent = UserAgent.toUtf8();

    http.Headers.append(
        {QByteArray("Authorization"),
         "Bearer " + (Client && Client->Authenticator ? Client->Authenticator->AccessToken.toUtf8() : QByteArray())});
    for (std::uint32_t i = 0; i < Headers.Count(); ++i)
        http.Headers.append({Headers.GetItem(i)->Name, Headers.GetItem(i)->Value});
    auto addField = [&http](const char *AName, const QString &AValue) {
        // An unset field must be skipped here, since PerformHttp does send a header whose value is
        // empty.
        if (!AValue.isEmpty())
            http.Headers.append({QByteArray(AName), AValue.toUtf8()});
    };
    addField("Accept", Accept);
    addField("Accept-Encoding", AcceptEncoding);
    addField("Accept-Charset", AcceptCharset);
    addField("Content-Encoding", ContentEncoding);
    // CharSet counts only together with ContentType: "text/plain" and "utf-8" give "text/plain;
    // charset=utf-8".
    if (!ContentType.isEmpty())
        addField("Content-Type",
                 CharSet.isEmpty() ? ContentType : ContentType + QStringLiteral("; charset=") + CharSet);
    addField("Range", Range);
    if (ContentLength >= 0)
        http.Headers.append({QByteArray("Content-Length"), QByteArray::number(ContentLength)});
    if (ContentRangeStart >= 0 || ContentRangeEnd >= 0 || ContentRangeInstanceLength >= 0) {
        QByteArray range = "bytes ";
        range += ContentRangeStart >= 0 ? QByteArray::number(ContentRangeStart) : QByteArray();
        range += '-';
        range += ContentRangeEnd >= 0 ? QByteArray::number(ContentRangeEnd) : QByteArray();
        range += '/';
        range += ContentRangeInstanceLength >= 0 ? QByteArray::number(ContentRangeInstanceLength) : QByteArray("*");
        http.Headers.append({QByteArray("Content-Range"), range});
    }

    switch (Method) {
    case rmGET:
        http.Method = "GET";
        break;
    case rmPOST:
    case rmPUT: {
        http.Method = Method == rmPOST ? "POST" : "PUT";
        // A body takes precedence: once there is one, FormParams are not sent.
        if (Bodies.Count() > 0) {
            // Only the first body counts.
            TRestBody *body = Bodies.GetItem(0);
            http.HasBody = true;
            // Stream bytes go out unchanged. Text does too in a POST, but a PUT adds CRLF, so
            // "abc" is sent as 5 bytes and a ContentLength set by the caller must count them.
            if (body->Kind == 0)
                http.Body = body->Stream->data();
            else
                http.Body = Method == rmPOST ? body->Text : body->Text + "\r\n";
        } else if (Method == rmPOST) {
            QByteArray form;
            for (std::uint32_t i = 0; i < FormParams.Count(); ++i) {
                if (i > 0)
                    form += '&';
                form += FormEncode(FormParams.GetItem(i)->Name) + '=' + FormEncode(FormParams.GetItem(i)->Value);
            }
            http.HasBody = true;
            http.Body = form;
            // The form type is added only when the caller named none, so that the header is not
            // sent twice.
            if (ContentType.isEmpty())
                http.Headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
        } else {
            http.HasBody = true; // an empty entity
        }
        break;
    }
    // rmDELETE arrives here. As with GET, neither Bodies nor FormParams are read.
    default:
        http.Method = "DELETE";
        break;
    }

    // An error status such as 404 returns normally and is copied like any reply, so callers must
    // look at Response->StatusCode.
    PerformHttp(http);
    Response->AssignFromHTTP(http, http.Content, http.Url);
}

} // namespace Restclient
