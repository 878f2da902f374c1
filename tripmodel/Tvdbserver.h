#pragma once

// The program's server: the server core with the trip numbering requests (action 51).

#include "dbengine/Dbservercore.h"

#include <QString>

#include <cstdint>

namespace Network {

// Request keys of the numbering requests.
inline constexpr char KwTripType[] = "triptype";
inline constexpr char KwSeqNoTemplate[] = "seqnotemplate";

// The extended actions of request action 51.
enum TTvExtendedAction : std::int32_t {
    exaNextSeqNumber = 1,
    exaLastSeqNumber = 2,
};

class TTvDBServer : public TDBServerCore
{
public:
    TTvDBServer() = default;
    ~TTvDBServer() override = default;

    // Empty for every code but the numbering's own, whose text no language section holds.
    QString GetCustomErrorMessage(std::uint32_t ACode) override;
    void HandleExtendedAction() override;
    virtual void HandleNextSeqNumber();
    virtual void HandleLastSeqNumber();

private:
    // Runs a numbering query and replies with its value, "NULL" without one.
    void ReplyWithNumber(TQueryLists &AQuery);
};

// The one server of the program, built on the first call and kept until the program ends.
TTvDBServer *TvTripDBServer();

} // namespace Network
