#pragma once

// The HTTPS stand-in for Google and the vendor's service (mock_google.py) as a child process
// of one test: a certificate authority made for it with openssl, a free port on 127.0.0.1,
// the program's address hooks pointed at it, and the process ended with the fixture.

#include "testsupport/TempDir.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

// Readable values in the failure messages.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

inline void PrintTo(const QByteArray &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

namespace gdrivetest {

class TMockGoogle
{
public:
    TMockGoogle();
    ~TMockGoogle();

    // False (with the reason in Error) when the server could not be started.
    bool Start();
    void Stop();

    QString BaseUrl() const; // https://127.0.0.1:<port>
    int Port() const { return FPort; }
    QString Error;

    // Replaces the scenario the server reads at each request.
    void SetScenario(const QJsonObject &AScenario);
    // The requests received so far, oldest first.
    QList<QJsonObject> Requests() const;
    void ClearRequests();
    // The requests whose path is APath.
    QList<QJsonObject> RequestsTo(const QString &APath) const;

    QString ErrorFolder() const;
    QString CaFile() const;

private:
    bool RunOpenssl(const QStringList &AArgs);

    testsupport::TempDir FDir;
    std::unique_ptr<QProcess> FProcess;
    int FPort = 0;
};

// The Polish user-interface texts, loaded once per test program.
void LoadInterfaceTexts();

struct THttpReply
{
    int Status = 0;
    QByteArray Headers;
    QByteArray Body;
};

// A plain-HTTP GET to 127.0.0.1 as a browser would send it after the redirect.
THttpReply BrowserGet(int APort, const QByteArray &ATarget);

// The value of a query parameter of an address, decoded.
QString QueryValue(const QString &AUrl, const QString &AName);

} // namespace gdrivetest
