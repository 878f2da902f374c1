#pragma once

// What the program's transfers share of their transport: the FTP and mail sessions, the REST
// client and the download of the bank's rate tables.

#include "CurlErrorWords.h"

#include <QString>
#include <cstdint>
#include <curl/curl.h>
#include <exception>
#include <functional>

namespace CurlSupport {

// The transport's one-time set-up, done before the first handle.
void GlobalInit();

// TLS on every connection, ATLSVersion the lowest accepted (1 = 1.0, 2 = 1.1, 3 = 1.2),
// peer and host verified, against ACaFile when given (else the system's authorities).
void ApplyTls(CURL *ACurl, std::int32_t ATLSVersion, const QString &ACaFile);
// A server silent or slower than a byte a second for AReadTimeout ms (rounded up to
// seconds) fails the transfer; 0 leaves the transport's own limits.
void ApplyReadTimeout(CURL *ACurl, std::int32_t AReadTimeout);

using TDataCallback = size_t (*)(char *AData, size_t ASize, size_t ACount, void *AUser);
using TProgressCallback = int (*)(void *AUser, std::int64_t ADlTotal, std::int64_t ADlNow, std::int64_t AUlTotal,
                                  std::int64_t AUlNow);
// A session's header, write, read and progress callbacks, each given AUser.
void ApplyCallbacks(CURL *ACurl, void *AUser, TDataCallback AHeader, TDataCallback AWrite, TDataCallback ARead,
                    TProgressCallback AProgress);

// Reports ADone through AOnWork when it moved since ALastReported. An exception of the
// handler is kept in AError and aborts the transfer (1): nothing may unwind through the
// transport's C code.
int ReportWork(const std::function<void(std::int64_t)> &AOnWork, std::int64_t ADone, std::int64_t &ALastReported,
               std::exception_ptr &AError);
// Raises the error a callback kept, if any, once the transport has returned.
void RethrowKept(std::exception_ptr &AError);

// Whether the connection the handle keeps still stands (not closed by the peer).
bool SocketAlive(CURL *ACurl);

// A failed transfer as the user reads it. The usual failures (no such host, connection
// refused, no answer in time, TLS or certificate, login refused) are told in the program's
// own Polish words alone, naming AHost and APort when given; any other gets a Polish lead
// sentence and the transport's text (AErrorBuffer when it holds one) as a detail. The advice
// fits AAddress (ErrorWords).
QString ErrorText(CURLcode ACode, const char *AErrorBuffer = nullptr, const QString &AHost = QString(),
                  int APort = 0, TServerAddress AAddress = saUserSet);
// The closing advice of ErrorText for a built-in address, for a caller that tells the same
// failure in words of its own.
QString AdviceForBuiltIn();

} // namespace CurlSupport
