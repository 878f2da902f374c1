#pragma once

// One HTTPS exchange over libcurl: the transport under the REST classes and the client of
// the vendor's remote-storage service. Certificates are always verified, only HTTPS is
// spoken and redirects are never followed (the resumable upload answers 308 and means it).

#include "base/Exception.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

namespace Restclient {

// A failure below HTTP: name lookup, connection, TLS, time-out, a reply too big to hold.
class EHttpError : public Exception
{
public:
    using Exception::Exception;
};

using THeaderList = QList<QPair<QByteArray, QByteArray>>;

struct THttpExchange
{
    // The request.
    QByteArray Method = "GET"; // GET, POST, PUT, PATCH, DELETE
    QString Url;
    THeaderList Headers;
    bool HasBody = false; // false: no entity at all
    QByteArray Body;
    QByteArray UserAgent;       // empty: the library's own
    long ReadTimeoutMs = 30000; // no data for this long ends the exchange

    // The reply.
    int StatusCode = 0;
    QByteArray StatusText;
    QList<QByteArray> HeaderLines; // "Name: value", in the order received
    QByteArray Content;
};

// Replies above this size are refused rather than held in memory.
constexpr qint64 MaxReplySize = qint64(64) << 20;

// Sends the request and fills the reply; EHttpError when no complete HTTP reply arrived.
// An error status is a reply like any other. Only the program's own addresses (the vendor's
// service, Google's) come here, and the failure's advice is worded for them.
void PerformHttp(THttpExchange &AExchange);

// The value of the first reply header of that name (compared without case), trimmed.
QByteArray HeaderValue(const QList<QByteArray> &AHeaderLines, const QByteArray &AName, bool *AFound = nullptr);

// Tests trust their own certificate authority through this; empty puts back the system's.
void SetTrustedCertificatesFile(const QString &APath);
QString TrustedCertificatesFile();

// application/x-www-form-urlencoded: unreserved characters stay, space is "+", the rest %XX.
QByteArray FormEncode(const QByteArray &AValue);

} // namespace Restclient
