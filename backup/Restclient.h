#pragma once

// A small HTTPS request layer of our own: one request over a fresh connection with the
// bearer token of the storage engine's authenticator, and the whole reply kept for the
// caller (status, header lines, body). The Google Drive engine starts resumable uploads
// through it, since it needs the reply's header lines.

#include "RestclientLibrary.h"
#include "core/CommonContainer.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace Restclient {

class TRestParam
{
public:
    TRestParam(const QByteArray &AName, const QByteArray &AValue) : Name(AName), Value(AValue) {}
    QByteArray Name;
    QByteArray Value;
};

class TRestBody
{
public:
    explicit TRestBody(const QByteArray &AText); // a text body
    explicit TRestBody(QIODevice &ASource);      // a stream body: a copy from start to end
    virtual ~TRestBody() = default;

    std::int32_t Kind; // 1 text, 0 stream
    QByteArray Text;
    std::unique_ptr<QBuffer> Stream;
};

class TRestBodyList
{
public:
    TRestBodyList() { FItems.SetOwnsObjects(true); }
    virtual ~TRestBodyList() = default;
    virtual TRestBody *GetItem(std::uint32_t AIndex) { return FItems.At(AIndex); }
    virtual std::uint32_t Count() { return FItems.Count(); }
    virtual void AddText(const QByteArray &AText) { FItems.Add(new TRestBody(AText)); }
    virtual void AddStream(QIODevice &ASource) { FItems.Add(new TRestBody(ASource)); }
    void Clear() { FItems.Clear(); }

private:
    CommonContainer<TRestBody> FItems;
};

class TRestParamsList
{
public:
    TRestParamsList() { FItems.SetOwnsObjects(true); }
    virtual ~TRestParamsList() = default;
    virtual TRestParam *GetItem(std::uint32_t AIndex) { return FItems.At(AIndex); }
    virtual std::uint32_t Count() { return FItems.Count(); }
    virtual void Add(const QByteArray &AName, const QByteArray &AValue) { FItems.Add(new TRestParam(AName, AValue)); }
    void Clear() { FItems.Clear(); }

private:
    CommonContainer<TRestParam> FItems;
};

class TRestClient
{
public:
    virtual ~TRestClient() = default;
    Rest::TOAuth2Authenticator *Authenticator = nullptr; // not owned
    QString BaseURL;
};

class TRestRequest;

class TRestResponse
{
public:
    explicit TRestResponse(TRestRequest *ARequest) : Request(ARequest) {}
    virtual QString GetContentAsString();
    virtual QByteArray GetContentAsAnsiString();
    virtual void AssignFromHTTP(THttpExchange &AHttp, const QByteArray &ABody, const QString &AURL);
    virtual ~TRestResponse() = default;

    // Header line AIndex split at its first ':' (value without leading blanks).
    QString HeaderName(int AIndex) const;
    QString HeaderValueAt(int AIndex) const;

    TRestRequest *Request;
    QString ContentType;
    QString ContentEncoding;
    QString CharSet;
    std::int64_t ContentLength = -1;
    std::int32_t StatusCode = 0;
    QString StatusText;
    QStringList Headers;
    QBuffer Content;
    QString RequestURI;
};

class TRestRequest
{
public:
    enum : std::int32_t {
        rmGET = 0,
        rmPOST = 1,
        rmPUT = 2,
        rmDELETE = 4
    };

    TRestRequest();
    virtual ~TRestRequest();
    virtual void Execute();

    // The address Execute requests: base, resource and the query as given.
    QString RequestURL() const;

    TRestClient *Client = nullptr; // not owned
    TRestResponse *Response;
    QString Resource;
    TRestBodyList Bodies;
    TRestParamsList Headers;
    TRestParamsList QueryParams;
    TRestParamsList FormParams;
    std::int32_t Method = rmGET;
    QString Accept;
    QString AcceptEncoding;
    QString AcceptCharset;
    QString ContentEncoding;
    QString ContentType;
    QString CharSet;
    std::int64_t ContentLength = -1;
    std::int64_t ContentRangeStart = -1;
    std::int64_t ContentRangeEnd = -1;
    std::int64_t ContentRangeInstanceLength = -1;
    QString Range;
    QString UserAgent;
};

} // namespace Restclient
