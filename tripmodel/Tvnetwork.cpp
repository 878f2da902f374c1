/*
 * Fetches trip numbers through the database client. Both functions refill the client's default
 * request, so each clears it before adding its own fields and then hands it to Send.
 */
#include "Tvnetwork.h"

#include "Tvdbserver.h"

#include "dbengine/Databaseclient.h"

namespace {

QByteArray Send(Network::TRequest *ARequest)
{
    const QByteArray reply = Network::DatabaseClient()->ExecuteToString(ARequest);
    // A KwNull reply means there is no value and is turned into an empty array.
    return reply == Network::KwNull ? QByteArray() : reply;
}

} // namespace

QByteArray TvNextTripNumber(std::int32_t ATripKind, const QByteArray &APrefix, const QByteArray &ASuffix)
{
    Network::TRequest *request = Network::DatabaseClient()->GetDefaultRequest();
    request->Clear();
    request->Add(Network::KwAction, Network::actExtended);
    request->Add(Network::KwExAction, Network::exaNextSeqNumber);
    request->Add(Network::KwTripType, ATripKind);
    // Prefix "A/" and suffix "/24" give the template "A/#NN#/24".
    request->Add(Network::KwSeqNoTemplate, QString::fromUtf8(APrefix + "#NN#" + ASuffix));
    return Send(request);
}

QByteArray TvLastTripNumber(std::int32_t ATripKind)
{
    Network::TRequest *request = Network::DatabaseClient()->GetDefaultRequest();
    request->Clear();
    request->Add(Network::KwAction, Network::actExtended);
    request->Add(Network::KwExAction, Network::exaLastSeqNumber);
    request->Add(Network::KwTripType, ATripKind);
    return Send(request);
}
