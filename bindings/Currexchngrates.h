#pragma once

// Binding of the exchange-rate library currexrates.so and the search of the national bank's
// directory files for the table to load. The windows side (CER_Update with its messages,
// the update window) is in shell/CurrExchngRatesUpdateWnd.h.

#include "base/Exception.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// Loads the library from APath (".dll" is read as ".so"; a bare name is looked up in the
// program folder) and resolves its 15 operations; raises Exception
// "Cannot initialize currexrates.so" when it cannot.
void InitCurrExchngRates(const QByteArray &APath);
void FreeCurrExchngRates();

// The library's operations, resolved by InitCurrExchngRates (null before). Tables are
// numbered from 0; currency numbers are negative when absent.
extern std::uint32_t (*CER_CreateTable)();
extern std::uint32_t (*CER_GetTableCount)();
extern void (*CER_DeleteAllTables)();
extern bool (*CER_UpdateTableFromURL)(std::uint32_t uTableIndex, const char *lpURL);
extern void (*CER_GetLastError)(char *lpError, std::uint32_t nBufSize);
extern std::int32_t (*CER_FindCurrencyByCode)(std::uint32_t uTableIndex, const char *lpCode);
extern double (*CER_GetCurrencyRate)(std::uint32_t uTableIndex, std::uint32_t uCurrencyIndex);
extern std::uint32_t (*CER_GetCurrencyDenominator)(std::uint32_t uTableIndex, std::uint32_t uCurrencyIndex);
extern bool (*CER_DeleteTable)(std::uint32_t uTableIndex);
extern void (*CER_ClearTable)(std::uint32_t uTableIndex);
extern void (*CER_GetTableNo)(std::uint32_t uTableIndex, char *lpNo, std::uint32_t nBufSize);
extern double (*CER_GetTableDate)(std::uint32_t uTableIndex);
extern std::uint32_t (*CER_GetCurrencyCount)(std::uint32_t uTableIndex);
extern std::int32_t (*CER_FindCurrencyByName)(std::uint32_t uTableIndex, const char *lpName);
extern std::int32_t (*CER_FindCurrencyByCountry)(std::uint32_t uTableIndex, const char *lpCountry);

namespace Currexchngrates {

// The bank's static file host with the path of its rate tables.
inline constexpr const char *KBankAddress = "https://static.nbp.pl/dane/kursy/xml/";
// The text of a directory download that was given up, before the advice for a built-in address.
inline constexpr const char *KTimeoutText = "Serwer nie odpowiedział w ciągu 30 sekund.";

// The bank's server could not be reached: no network, its name not found, the connection
// refused. The message holds the technical detail; the user is told in plain words.
class ENoConnection : public Exception
{
public:
    using Exception::Exception;
};

// No network connection could be set up at all; the caller has the words for it.
class ENetworkStart : public Exception
{
public:
    ENetworkStart() : Exception(QString()) {}
};

// Tests point the search at their own server and shorten the wait; empty / 0 restore.
QByteArray BankAddress();
void SetBankAddress(const QByteArray &AAddress);
int DownloadTimeLimitMs();
void SetDownloadTimeLimitMs(int AMs);

// The address of the newest table of kind ALetter ('a' or 'b', any case) published on or
// before ADate (days since 1899-12-30; 0 means now), from the bank's directory files; empty
// when there is none. Raises Exception on a failed or timed-out download. While the
// download runs, the caller's events (but not user input) go on being processed.
QByteArray FindTableAddress(char ALetter, double ADate);

enum TUpdateResult {
    urLoaded,
    urWrongKind,
    urNotFound,
    urBusy
};

// Everything CER_Update does between its messages: AKind is 'A', 'B' (any case) or 0 for
// both. On urLoaded the library holds exactly the new tables (A first). A table that cannot
// be read raises Exception with the library's text and leaves the earlier tables as they
// were. urBusy: an update is already running (one started while this one waits).
TUpdateResult UpdateTables(char AKind, double ADate);

} // namespace Currexchngrates
