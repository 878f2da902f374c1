#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

// What the loopback test servers share: running tools, ports, certificates and server
// processes that end with the test program.
namespace testserver {

// How a client reaches a test server: in the clear, upgrading to TLS, or TLS from the start.
enum TMode {
    mPlain,
    mExplicit,
    mImplicit
};

// CI must run the server tests: there a missing server is a failure, not a skip.
bool RunningInCI();

// Runs a program to its end, AInput on its standard input; false with AError set when it
// does not start or does not end well.
bool Run(const QString &AProgram, const QStringList &AArgs, const QByteArray &AInput, QString &AError);

// A port on 127.0.0.1 free a moment ago; 0 when none is found.
quint16 FreePort();
// Whether something listens on 127.0.0.1:APort, read from the kernel's table (a test
// connection would start a session of its own).
bool Listening(quint16 APort);

bool WriteFile(const QString &APath, const QByteArray &AData, QString &AError);
// The whole file; empty when it cannot be read.
QByteArray ReadFile(const QString &APath);
// ASize random bytes.
QByteArray RandomBytes(int ASize);
// ALength letters and digits that cannot be taken for one another.
QString RandomText(int ALength);

// The files of a test certificate authority, another that signed nothing here, and a
// server certificate for 127.0.0.1 signed by the first.
struct TCertificates
{
    QString CaFile;
    QString OtherCaFile;
    QString CertFile;
    QString KeyFile;
};
// Makes them in ADir (as ca.crt, other.crt, server.crt and server.key); ACaName names the
// first authority.
bool MakeCertificates(const QTemporaryDir &ADir, const QString &ACaName, TCertificates &ACerts, QString &AError);

// Starts a server in a process group of its own that ends with the test program, whatever
// ends it; AEnvironment replaces the inherited one when given.
std::unique_ptr<QProcess> StartGrouped(const QString &AProgram, const QStringList &AArgs,
                                       QProcess::ProcessChannelMode AChannels = QProcess::SeparateChannels,
                                       const QProcessEnvironment *AEnvironment = nullptr);
// Ends the process group (SIGTERM, then SIGKILL) and drops the process.
void StopGrouped(std::unique_ptr<QProcess> &AProcess);

} // namespace testserver
