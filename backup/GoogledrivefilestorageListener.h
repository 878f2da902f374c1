#pragma once

// The small HTTP listener that receives the browser's redirect after the Google sign-in.
// It listens on 127.0.0.1 only, serves one request per connection on its own thread and
// hands every GET to the engine's HandleRedirect.

#include <cstdint>
#include <thread>

namespace Remotefilestorage {

class TGoogleDriveStorageClient;

class TGoogleDriveListener
{
public:
    TGoogleDriveListener(TGoogleDriveStorageClient *AOwner, std::uint16_t APort);
    TGoogleDriveListener(const TGoogleDriveListener &) = delete;
    TGoogleDriveListener &operator=(const TGoogleDriveListener &) = delete;
    ~TGoogleDriveListener();

    // Binds and starts serving; Exception when the port cannot be had.
    void Start();
    // Ends the thread (waiting for a request being served) and closes the socket.
    void Stop();
    std::uint16_t Port() const { return FPort; }

private:
    void Run();
    void Serve(int AFd);
    // False on time-out or when asked to stop.
    bool WaitReadable(int AFd, int ATimeoutMs);

    TGoogleDriveStorageClient *FOwner;
    std::uint16_t FPort;
    int FListenFd = -1;
    int FWakeRead = -1;
    int FWakeWrite = -1;
    std::thread FThread;
};

} // namespace Remotefilestorage
