#pragma once

// The one door through which data objects, lists and engines reach the stored data: it
// writes a request's lines, hands them to the server core inside the process, checks the
// reply and turns an error report into EDatabaseError.

#include "Networkcore.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

namespace Network {

class TDatabaseClient : public TNetworkClient
{
public:
    TDatabaseClient() = default;
    ~TDatabaseClient() override;

    void Execute(QBuffer &AReply, TRequest *ARequest = nullptr) override;
    void ExecuteToStrings(QStringList &ALines, TRequest *ARequest = nullptr) override;
    QByteArray ExecuteToString(TRequest *ARequest = nullptr) override;

    virtual bool UsesBatches();
    virtual void Reserved1();
    virtual void ProcessMeta(const QByteArray &AText);
    virtual void Reserved2();
    virtual void AddToBatch(TRequest *ARequest = nullptr);
    virtual void BeginBatch();
    virtual void EndBatch();

    bool BatchActive = false;
    bool BatchingAllowed = true;
    bool CheckChecksum = true;

protected:
    // The reply of the server as written, before any check.
    virtual QByteArray Transmit(const TRequestLines &ALines);
    // The checks on the reply bytes; the body lines that pass, for the caller.
    QList<QByteArray> CheckReply(QBuffer &AReply);

    CommonContainer<TRequest> FBatch;
};

// The program's one client, created on first use.
TDatabaseClient *DatabaseClient();

} // namespace Network
