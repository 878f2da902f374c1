#pragma once

// For tests: a server on 127.0.0.1 that drops every connection it takes, as a server that
// fails mid-session or a broken network does. It either closes at once, without a byte, or
// greets as an FTP server does, reads the client's first line and resets the connection.

#include "LoopbackSockets.h"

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
        const TLoopbackListener listener = ListenOnLoopback(16);
        FListen = listener.Socket;
        FPort = listener.Port;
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
            const int s = NextConnection(FListen);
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
        if (!ReadUntil(s, line, "\n"))
            return;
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
