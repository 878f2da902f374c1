#pragma once

// The input checks of the dictionary edit windows and the reading and showing of a route
// length, kept apart from the windows so that they read as tables.

#include <QString>

#include <functional>
#include <vector>

struct TDictionaryCheck
{
    enum TKind {
        ckNotEmpty,
        ckNumber,     // blank or a number
        ckNotNegative // not below 0 (text that is no number is left to ckNumber)
    };
    const char *Control; // the control checked and focused when the check fails
    const char *Key;     // the message key in the window's language section
    TKind Kind;
};

// The checks of each edit window, in the order they run.
const std::vector<TDictionaryCheck> &DestinationChecks();
const std::vector<TDictionaryCheck> &OrganizationChecks();
const std::vector<TDictionaryCheck> &PersonChecks();
const std::vector<TDictionaryCheck> &RouteChecks();
const std::vector<TDictionaryCheck> &VehicleChecks();

// The first check that fails on the texts of the controls (read through AText by control
// name, trimmed before they are judged); null when every check passes.
const TDictionaryCheck *FirstFailedCheck(const std::vector<TDictionaryCheck> &AChecks,
                                         const std::function<QString(const char *AControl)> &AText);

// A typed route length as stored: the tolerant reading (unreadable text is 0) rounded half
// away from zero to two decimals.
double RouteLengthFromText(const QString &AText);
// A stored route length as shown: two decimals in the regional format with thousands
// separators.
QString RouteLengthText(double ALength);
