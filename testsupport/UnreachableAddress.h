#pragma once

// For tests: addresses that fail the way a missing network does, without a byte leaving the
// machine. A port on 127.0.0.1 that is bound but not listening refuses every connection; a
// host name longer than a name in the name service may be (255 characters) is refused by the
// resolver itself, before any query is sent, while it is still a valid host of a URL.

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class RefusingPort
{
public:
    RefusingPort()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&addr), &len);
        FPort = ntohs(addr.sin_port);
    }
    ~RefusingPort() { ::close(FSocket); }
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    quint16 Port() const { return FPort; }
    // "http://127.0.0.1:port", or with AScheme.
    QByteArray Base(const char *AScheme = "http") const
    {
        return QByteArray(AScheme) + "://127.0.0.1:" + QByteArray::number(FPort);
    }

private:
    int FSocket = -1;
    quint16 FPort = 0;
};

// A name no resolver looks up: four labels of 63 letters (the most a label may have) under
// the top-level domain kept for names that never exist.
inline QString UnresolvableHost()
{
    const QString label(63, QLatin1Char('x'));
    return label + QLatin1Char('.') + label + QLatin1Char('.') + label + QLatin1Char('.') + label
           + QStringLiteral(".invalid");
}

} // namespace testsupport
