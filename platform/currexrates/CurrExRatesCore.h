#pragma once

// The exchange-rate library: tables of the national bank's average rates held in memory,
// each filled from the address of one of the bank's XML tables.

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace CurrExRates {

// A failure with a text for the user (Polish, UTF-8; the caller shows it inside its own message).
class ERatesError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct TCurrency
{
    std::string Name;    // "bat (Tajlandia)"
    std::string Country; // "Tajlandia", from the name's brackets or the table's own field
    std::string Code;    // "THB"
    uint32_t Denominator = 1;
    double Rate = 0; // złoty for Denominator units
};

struct TRateTable
{
    std::string Kind; // "A" or "B"
    std::string No;   // "001/A/NBP/2023"
    double Date = 0;  // days since 1899-12-30
    std::vector<TCurrency> Currencies;
};

// Reads one table from the bytes of the bank's XML file (any encoding its declaration
// names that iconv knows; ISO-8859-2 in practice). Raises ERatesError on anything else.
TRateTable ParseTable(const std::string &AXml);

// Fetches an address over HTTP or HTTPS (certificates verified) into memory; at most
// AMaxBytes are taken. Raises ERatesError. AAbort, when given, ends the transfer early.
std::string FetchUrl(const std::string &AUrl, long ATimeoutMs = 30000, size_t AMaxBytes = 16u << 20,
                     const std::atomic<bool> *AAbort = nullptr);

// The library's operations on its table store (thread-safe).
uint32_t CreateTable();
uint32_t GetTableCount();
void DeleteAllTables();
bool DeleteTable(uint32_t uTableIndex);
void ClearTable(uint32_t uTableIndex);
bool UpdateTableFromURL(uint32_t uTableIndex, const char *lpURL);
// Fills the table from XML bytes already in memory; what UpdateTableFromURL does after
// its download. A failure keeps the table as it was.
bool UpdateTableFromXml(uint32_t uTableIndex, const std::string &AXml);
void GetLastError(char *lpError, uint32_t nBufSize);
void GetTableNo(uint32_t uTableIndex, char *lpNo, uint32_t nBufSize);
double GetTableDate(uint32_t uTableIndex);
uint32_t GetCurrencyCount(uint32_t uTableIndex);
int32_t FindCurrencyByCode(uint32_t uTableIndex, const char *lpCode);
int32_t FindCurrencyByName(uint32_t uTableIndex, const char *lpName);
int32_t FindCurrencyByCountry(uint32_t uTableIndex, const char *lpCountry);
double GetCurrencyRate(uint32_t uTableIndex, uint32_t uCurrencyIndex);
uint32_t GetCurrencyDenominator(uint32_t uTableIndex, uint32_t uCurrencyIndex);

} // namespace CurrExRates
