/*
 * Runs a small HTTP server on the loopback address in a thread of its own and passes each
 * well-formed GET to the storage client's HandleRedirect. Start opens the socket and a wake pipe,
 * then launches the thread; Run accepts connections one at a time, and Serve reads a request, asks
 * the client and writes the reply. Each wait goes through WaitReadable, which also watches the
 * pipe, so one byte written by Stop interrupts an idle accept as well as a half-read request.
 */
#include "GoogledrivefilestorageListener.h"

#include "Googledrivefilestorage.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Remotefilestorage {

namespace {

// A browser's request line and headers fit easily; anything longer is not a sign-in redirect.
constexpr qsizetype MaxRequestSize = 16384;
// A connection that sends nothing for this long is dropped.
constexpr int ConnectionTimeoutMs = 10000;

void WriteAll(int AFd, const QByteArray &AData)
{
    qsizetype sent = 0;
    while (sent < AData.size()) {
        // MSG_NOSIGNAL turns a connection the browser has already closed into an error return;
        // otherwise SIGPIPE would by default end the whole program. send may also take only part
        // of the data, hence the loop.
        const ssize_t n = ::send(AFd, AData.constData() + sent, size_t(AData.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += n;
    }
}

// The system's reason would be English; what the user can act on is that it failed here,
// which the client's own listener error says.
QString ListenerStartText()
{
    return QString::fromLatin1(TGoogleDriveStorageClient::ListenerErrorText);
}

} // namespace

TGoogleDriveListener::TGoogleDriveListener(TGoogleDriveStorageClient *AOwner, std::uint16_t APort)
    : FOwner(AOwner), FPort(APort)
{
}

TGoogleDriveListener::~TGoogleDriveListener()
{
    Stop();
}

void TGoogleDriveListener::Start()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw Exception(ListenerStartText());
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(FPort);
    // The loopback address only: nothing outside this computer can reach the listener.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        throw Exception(ListenerStartText());
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(fd);
        throw Exception(ListenerStartText());
    }
    // The members are set only once every system call has succeeded, and before the thread starts,
    // because Run reads them at once. Start needs a Stop before it is called again: assigning to a
    // joinable std::thread terminates the program.
    FListenFd = fd;
    FWakeRead = wake[0];
    FWakeWrite = wake[1];
    FThread = std::thread([this] { Run(); });
}

void TGoogleDriveListener::Stop()
{
    if (FThread.joinable()) {
        const char byte = 1;
        while (::write(FWakeWrite, &byte, 1) < 0 && errno == EINTR) {
        }
        if (FThread.get_id() == std::this_thread::get_id())
            FThread.detach(); // stopped from its own handler: the loop ends by itself
        else
            FThread.join();
    }
    // When another thread stops the listener, the join above comes first, so Run is no longer
    // using these descriptors when they close. The -1 lets the destructor call Stop a second time
    // without closing anything twice.
    for (int *fd : {&FListenFd, &FWakeRead, &FWakeWrite}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool TGoogleDriveListener::WaitReadable(int AFd, int ATimeoutMs)
{
    pollfd fds[2] = {{AFd, POLLIN, 0}, {FWakeRead, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, ATimeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // The wake byte is never read, so the pipe stays readable: a wait cut short inside Serve
        // is followed by one in Run that ends too.
        if (fds[1].revents)
            return false; // asked to stop
        return fds[0].revents != 0;
    }
}

void TGoogleDriveListener::Run()
{
    for (;;) {
        if (!WaitReadable(FListenFd, -1))
            return;
        const int client = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            // These errors concern a single attempt or connection; any other ends the thread.
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN)
                continue;
            return;
        }
        Serve(client);
        ::close(client);
    }
}

void TGoogleDriveListener::Serve(int AFd)
{
    QByteArray request;
    while (!request.contains("\r\n\r\n") && !request.contains("\n\n")) {
        // The size is checked before each read, so a request can reach 16384 + 2048 bytes. The
        // timeout applies to each wait, not to the whole request. Returning here sends no reply;
        // Run just closes the connection.
        if (request.size() > MaxRequestSize || !WaitReadable(AFd, ConnectionTimeoutMs))
            return;
        char buffer[2048];
        const ssize_t n = ::recv(AFd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        request.append(buffer, qsizetype(n));
    }
    const qsizetype lineEnd = request.indexOf('\n');
    const QList<QByteArray> parts = request.left(lineEnd < 0 ? request.size() : lineEnd).trimmed().split(' ');

    TRedirectResponse response;
    // "GET /cb?code=1 HTTP/1.1" gives three parts, then Path "/cb" and Query "code=1". An empty or
    // malformed line falls through to the 404.
    if (parts.size() == 3 && parts.at(0) == "GET") {
        const QByteArray target = parts.at(1);
        const qsizetype question = target.indexOf('?');
        TRedirectRequest redirect;
        redirect.Path = question < 0 ? target : target.left(question);
        redirect.Query = question < 0 ? QByteArray() : target.mid(question + 1);
        try {
            // Runs on the listener's thread, so state the handler shares with other threads needs
            // locking.
            FOwner->HandleRedirect(redirect, response);
        } catch (...) {
            // Nothing may leave the listener's thread; the browser gets the plain answer.
            response = TRedirectResponse();
        }
    }
    QByteArray reply;
    if (response.Handled) {
        reply = "HTTP/1.1 200 OK\r\nContent-Type: " + response.ContentType
                + "\r\nContent-Length: " + QByteArray::number(response.Body.size())
                + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + response.Body;
    } else {
        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    WriteAll(AFd, reply);
}

} // namespace Remotefilestorage
