#pragma once

// For tests: addresses that fail the way a missing network does, without a byte leaving the
// machine. A port on 127.0.0.1 that is bound but not listening refuses every connection; a
// host name longer than a name in the name service may be (255 characters) is refused by the
// resolver itself, before any query is sent, while it is still a valid host of a URL.

#include <QByteArray>
#include <QString>

#include <vector>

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

// The two ways a built-in address fails without a network, over https: where nothing answers
// and a name not found; each with the base address and the text the user is shown for it.
struct TUnreachableBuiltIn
{
    const char *Case;
    QString Base;
    QString Shown;
};

inline std::vector<TUnreachableBuiltIn> UnreachableBuiltInAddresses(const RefusingPort &ARefusing)
{
    const QString advice = QStringLiteral(" Sprawdź połączenie z Internetem, zaporę sieciową i ustawienia proxy.");
    const QString unresolvable = UnresolvableHost();
    return {
        {"nothing answers", QString::fromLatin1(ARefusing.Base("https")),
         QStringLiteral("Nie można połączyć się z serwerem 127.0.0.1 (port %1): serwer odmówił połączenia lub jest "
                        "nieosiągalny.")
                 .arg(ARefusing.Port())
             + advice},
        {"name not found", QStringLiteral("https://") + unresolvable,
         QStringLiteral("Nie można odnaleźć serwera o nazwie %1.").arg(unresolvable) + advice},
    };
}

} // namespace testsupport
