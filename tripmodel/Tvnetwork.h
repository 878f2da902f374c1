#pragma once

// The trip numbering as the client asks for it: request action 51 through the database
// client. The shell's start-up hands these two to SetTripNumberSource.

#include <QByteArray>

#include <cstdint>

// The next free number of the trip kind for the template prefix + "#NN#" + suffix, with
// today's date in its date tokens; empty when the database gives none. Error replies raise
// Network::EDatabaseError.
QByteArray TvNextTripNumber(std::int32_t ATripKind, const QByteArray &APrefix, const QByteArray &ASuffix);
// The number of the trip of that kind stored last; empty when there is none.
QByteArray TvLastTripNumber(std::int32_t ATripKind);
