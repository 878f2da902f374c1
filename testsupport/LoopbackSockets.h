#pragma once

// For tests: the socket work of the small servers the tests run on 127.0.0.1 in a thread of
// their own.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

struct TLoopbackListener
{
    int Socket = -1;
    std::uint16_t Port = 0;
};

// A socket listening on 127.0.0.1 at a port the system picks; the caller closes it.
inline TLoopbackListener ListenOnLoopback(int ABacklog)
{
    TLoopbackListener listener;
    listener.Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listener.Socket, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(listener.Socket, ABacklog);
    socklen_t len = sizeof addr;
    ::getsockname(listener.Socket, reinterpret_cast<sockaddr *>(&addr), &len);
    listener.Port = ntohs(addr.sin_port);
    return listener;
}

// The next connection to AListen, or -1 when none comes within a moment, so that a server's
// loop sees its stop soon.
inline int NextConnection(int AListen)
{
    pollfd p{AListen, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0)
        return -1;
    return ::accept(AListen, nullptr, nullptr);
}

// Reads from ASocket into AData until it holds AEnd or AMost bytes; false when the client
// closed or sent nothing more first.
inline bool ReadUntil(int ASocket, std::string &AData, const char *AEnd, std::size_t AMost = std::string::npos)
{
    char buf[2048];
    while (AData.find(AEnd) == std::string::npos && AData.size() < AMost) {
        pollfd p{ASocket, POLLIN, 0};
        // A client sends at once; the bound only keeps a broken one from hanging the server.
        if (::poll(&p, 1, 120000) <= 0)
            return false;
        const ssize_t n = ::recv(ASocket, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        AData.append(buf, std::size_t(n));
    }
    return true;
}

} // namespace testsupport
