#pragma once

#include "base/Exception.h"
#include "core/Systypes.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>

// A refusal of the server or a failure of the connection; the text is the server's reply
// or the transport's description, never a credential.
class EFtpError : public Exception
{
public:
    using Exception::Exception;
};

// Entry types of a directory listing.
enum TFtpItemType : std::uint8_t {
    ditDirectory = 0,
    ditFile = 1,
    ditSymbolicLink = 2,
    ditSymbolicLinkDir = 3,
    ditBlockDev = 4,
    ditCharDev = 5,
    ditFIFO = 6,
    ditSocket = 7
};

struct TFtpListItem
{
    QString FileName;
    std::uint8_t ItemType = ditFile;
    std::int64_t Size = 0;
    TDateTime ModifiedDate = 0;
    QString PermissionDisplay;
};

// Parses the text of a LIST reply (Unix "ls -l" and MS-DOS styles); lines of any other form
// are left out. ANow (a date-time) decides the year of Unix dates written without one.
QList<TFtpListItem> ParseFtpListing(const QByteArray &AText, TDateTime ANow);

enum TFtpUseTLS {
    utNoTLSSupport,
    utUseExplicitTLS,
    utUseImplicitTLS
};

// One FTP session over libcurl. The handle keeps the control connection between commands;
// libcurl moves the server's working directory to the path of each request, so the session
// tracks its directory as a path from the login directory (or from "/" once asked for).
class TFtpSession
{
public:
    TFtpSession();
    ~TFtpSession();
    TFtpSession(const TFtpSession &) = delete;
    TFtpSession &operator=(const TFtpSession &) = delete;

    QString Host;
    QString Username;
    std::uint16_t Port = 21;
    bool Passive = true;
    TFtpUseTLS UseTLS = utNoTLSSupport;
    std::int32_t TLSVersion = 3;  // lowest TLS accepted: 1 = 1.0, 2 = 1.1, 3 = 1.2
    std::int32_t ReadTimeout = 0; // ms; 0 waits as long as the transport does
    void SetPassword(const QString &APassword);

    // Work events of Put and Get: bytes moved so far.
    std::function<void()> OnWorkBegin;
    std::function<void(std::int64_t ADone)> OnWork;
    std::function<void()> OnWorkEnd;

    void Connect();
    // Closes the control connection (QUIT when it still answers); errors are not reported.
    void Disconnect();
    bool Connected();
    // A command is running (its transfer reports work and lets events through meanwhile).
    bool Busy() const { return FBusy; }

    // The working directory as a path ("" is the login directory).
    QString WorkingPath() const;

    QList<TFtpListItem> List();
    // A name below the working directory, or "/" for the server's root.
    void ChangeDir(const QString &APath);
    void ChangeDirUp();
    void MakeDir(const QString &AName);
    void Delete(const QString &AName);
    void RemoveDir(const QString &AName);
    void Noop();
    void Put(QIODevice *ASource, const QString &AName);
    void Get(const QString &AName, QIODevice *ADestination);

    // Certificates are checked against the system's store; tests name their own authority.
    static void SetTrustedCaFile(const QString &APath);

    // Largest listing accepted, in bytes.
    static constexpr std::int64_t MaxListingSize = 32 * 1024 * 1024;

private:
    enum TRequestKind {
        rkInfo,
        rkList,
        rkPut,
        rkGet
    };

    void Perform(TRequestKind AKind, const QStringList &ADirs, const QString &AFile, const QString &ACommand);
    void PerformOnce(TRequestKind AKind, const QStringList &ADirs, const QString &AFile, const QString &ACommand);
    QByteArray UrlFor(const QStringList &ADirs, const QString &AFile) const;
    void ApplyCommonOptions();
    [[noreturn]] void Fail(int ACode);
    static void CheckArgument(const QString &AText);

    static size_t HeaderCallback(char *AData, size_t ASize, size_t ACount, void *AUser);
    static size_t WriteCallback(char *AData, size_t ASize, size_t ACount, void *AUser);
    static size_t ReadCallback(char *AData, size_t ASize, size_t ACount, void *AUser);
    static int ProgressCallback(void *AUser, std::int64_t ADlTotal, std::int64_t ADlNow, std::int64_t AUlTotal,
                                std::int64_t AUlNow);

    void *FCurl = nullptr;
    QByteArray FPassword;
    bool FLoggedIn = false;
    bool FBusy = false;
    bool FFromServerRoot = false; // the path starts at "/" rather than at the login directory
    QStringList FPath;

    // State of the running request.
    QList<QByteArray> FReplies;
    bool FLocalFailure = false;
    QByteArray FListing;
    QIODevice *FSource = nullptr;
    QIODevice *FDestination = nullptr;
    TRequestKind FKind = rkInfo;
    std::int64_t FLastReported = -1;
    bool FStreamFailed = false;
    bool FListingTooLong = false;
    std::exception_ptr FCallbackError;
    char FErrorBuffer[256] = {};
};
