#pragma once

// For tests: a server on 127.0.0.1 that drops every connection it takes, as a server that
// fails mid-session or a broken network does. It either closes at once, without a byte, or
// greets as an FTP server does, reads the client's first line and resets the connection.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

class DroppingServer
{
public:
    enum TMode {
        dmCloseAtOnce,
        dmResetAfterGreeting
    };

    explicit DroppingServer(TMode AMode) : FMode(AMode)
    {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(FListen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(FListen, 16);
        socklen_t len = sizeof addr;
        ::getsockname(FListen, reinterpret_cast<sockaddr *>(&addr), &len);
        FPort = ntohs(addr.sin_port);
        FThread = std::thread([this] { Run(); });
    }
    ~DroppingServer()
    {
        FStop = true;
        FThread.join();
        ::close(FListen);
    }
    DroppingServer(const DroppingServer &) = delete;
    DroppingServer &operator=(const DroppingServer &) = delete;

    int Port() const { return FPort; }
    int Dropped() const { return FDropped; }

private:
    void Run()
    {
        while (!FStop) {
            pollfd p{FListen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int s = ::accept(FListen, nullptr, nullptr);
            if (s < 0)
                continue;
            if (FMode == dmResetAfterGreeting)
                GreetAndReset(s);
            // Counted before the client can see the end.
            ++FDropped;
            ::close(s);
        }
    }
    static void GreetAndReset(int s)
    {
        const std::string greeting = "220 Serwer testowy\r\n";
        if (::send(s, greeting.data(), greeting.size(), MSG_NOSIGNAL) != ssize_t(greeting.size()))
            return;
        std::string line;
        char buf[256];
        while (line.find('\n') == std::string::npos) {
            pollfd p{s, POLLIN, 0};
            // A client answers a greeting at once; the bound only keeps a broken one from hanging the server.
            if (::poll(&p, 1, 120000) <= 0)
                return;
            const ssize_t n = ::recv(s, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            line.append(buf, size_t(n));
        }
        // Closed with no lingering: the client's next read meets a reset, not an orderly end.
        const linger reset{1, 0};
        ::setsockopt(s, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }

    TMode FMode;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FDropped{0};
    std::thread FThread;
};

} // namespace testsupport
