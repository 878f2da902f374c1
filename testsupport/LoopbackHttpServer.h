#pragma once

// For tests: a small HTTP/1.0 server on 127.0.0.1 that serves fixed bodies by path and
// records the paths asked for. In silent mode it takes connections and never answers.
// A server told to go at a path answers that request and refuses every later connection: a
// network that fails between two downloads. One told to drop a path closes that request's
// connection without a word.

#include "LoopbackSockets.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(bool ASilent = false) : FSilent(ASilent)
    {
        const TLoopbackListener listener = ListenOnLoopback(16);
        FListen = listener.Socket;
        FPort = listener.Port;
        FThread = std::thread([this] { Run(); });
    }
    ~LoopbackHttpServer()
    {
        FStop = true;
        FThread.join();
        for (int s : FHeld)
            ::close(s);
        if (FListen >= 0)
            ::close(FListen);
    }
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    int Port() const { return FPort; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(FPort); }
    void Serve(const std::string &APath, const std::string &ABody)
    {
        std::lock_guard g(FLock);
        FBodies[APath] = ABody;
    }
    void GoAfter(const std::string &APath)
    {
        std::lock_guard g(FLock);
        FLastPath = APath;
    }
    // A request for APath is read and the connection closed with no answer.
    void DropAt(const std::string &APath)
    {
        std::lock_guard g(FLock);
        FDropPath = APath;
    }
    std::vector<std::string> Requests() const
    {
        std::lock_guard g(FLock);
        return FRequests;
    }

private:
    void Run()
    {
        while (!FStop) {
            if (FListen < 0) {
                ::poll(nullptr, 0, 20);
                continue;
            }
            const int s = NextConnection(FListen);
            if (s < 0)
                continue;
            if (FSilent) {
                FHeld.push_back(s);
                continue;
            }
            Answer(s);
            ::close(s);
        }
    }
    void Answer(int s)
    {
        std::string request;
        if (!ReadUntil(s, request, "\r\n\r\n", 65536))
            return;
        const size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
        const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
        std::string body, status = "200 OK";
        {
            std::lock_guard g(FLock);
            FRequests.push_back(path);
            // Gone before the answer leaves, so that no later request can come in first.
            if (!FLastPath.empty() && path == FLastPath) {
                ::close(FListen);
                FListen = -1;
            }
            if (path == FDropPath)
                return;
            auto it = FBodies.find(path);
            if (it == FBodies.end())
                status = "404 Not Found";
            else
                body = it->second;
        }
        const std::string reply = "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(body.size())
                                  + "\r\nConnection: close\r\n\r\n" + body;
        size_t sent = 0;
        while (sent < reply.size()) {
            const ssize_t n = ::send(s, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }

    bool FSilent;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    std::vector<int> FHeld;
    mutable std::mutex FLock;
    std::map<std::string, std::string> FBodies;
    std::string FLastPath;
    std::string FDropPath;
    std::vector<std::string> FRequests;
};

} // namespace testsupport
