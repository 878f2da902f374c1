/*
 * Answers the requests for trip numbers that come in as extended actions. HandleExtendedAction
 * picks a handler by the action code, the handler checks its keys and fills a query, and
 * ReplyWithNumber runs that query on the storage and writes an error code, a null or the first
 * value found.
 */
#include "Tvdbserver.h"

#include "TvdataIds.h"
#include "Tvdbstorage.h"

#include "dbengine/Dbstoragecore.h"

namespace Network {

QString TTvDBServer::GetCustomErrorMessage(std::uint32_t ACode)
{
    if (ACode == Dbstorage::tvcSeqNoCounterOverflow)
        return QStringLiteral("Nie można nadać kolejnego numeru: licznik w numerze zapisanej delegacji przekracza "
                              "dopuszczalny zakres (2147483647). Popraw numer tej delegacji lub zmień szablon "
                              "numeracji.");
    return QString();
}

void TTvDBServer::HandleExtendedAction()
{
    if (!FRequest.Exists(KwExAction)) {
        WriteError(ecUnknownActionType);
        return;
    }
    switch (FRequest.GetInt(KwExAction)) {
    case exaNextSeqNumber:
        HandleNextSeqNumber();
        break;
    case exaLastSeqNumber:
        HandleLastSeqNumber();
        break;
    default:
        WriteError(ecUnknownActionType);
        break;
    }
}

void TTvDBServer::HandleNextSeqNumber()
{
    if (!RequireKeys({KwTripType, KwSeqNoTemplate}))
        return;
    TQueryLists query;
    query.QueryId = lqNextTripNumber;
    // The parameters go by position: the trip type first, then the template.
    query.Params << FRequest.GetString(KwTripType) << FRequest.GetString(KwSeqNoTemplate);
    ReplyWithNumber(query);
}

void TTvDBServer::HandleLastSeqNumber()
{
    if (!RequireKeys({KwTripType}))
        return;
    TQueryLists query;
    query.QueryId = lqLastTripNumber;
    query.Params << FRequest.GetString(KwTripType);
    ReplyWithNumber(query);
}

void TTvDBServer::ReplyWithNumber(TQueryLists &AQuery)
{
    // 0 stands for no error. The reply is written after the try block, so only a store error from
    // the query itself becomes an error code.
    std::uint32_t code = 0;
    try {
        Dbstorage::TvDBStorage()->ExecuteQuery(AQuery);
    } catch (const Dbstorage::TStoreError &e) {
        code = e.Code;
    }
    if (code != 0) {
        WriteError(code);
        return;
    }
    // A query without a result is not an error: the client gets a null.
    if (AQuery.Values.isEmpty())
        WriteNull();
    else
        WriteResponse(AQuery.Values.first(), true);
}

TTvDBServer *TvTripDBServer()
{
    // Created on the first call and shared by all callers.
    static TTvDBServer server;
    return &server;
}

} // namespace Network
