// The exported face of the exchange-rate library: each name forwards to CurrExRates::.
#include "CurrExRatesCore.h"

// C linkage keeps each name unmangled, so a program can look it up at run time by its plain text.
// The visibility attribute keeps it exported even from a library built with hidden symbols.
#define CER_EXPORT extern "C" __attribute__((visibility("default")))

using namespace CurrExRates;

// The prefix is needed as well: with the using directive above, a wrapper named just CreateTable
// would make this call ambiguous.
CER_EXPORT uint32_t CER_CreateTable()
{
    return CreateTable();
}
CER_EXPORT uint32_t CER_GetTableCount()
{
    return GetTableCount();
}
CER_EXPORT void CER_DeleteAllTables()
{
    DeleteAllTables();
}
CER_EXPORT bool CER_DeleteTable(uint32_t uTableIndex)
{
    return DeleteTable(uTableIndex);
}
CER_EXPORT void CER_ClearTable(uint32_t uTableIndex)
{
    ClearTable(uTableIndex);
}
CER_EXPORT bool CER_UpdateTableFromURL(uint32_t uTableIndex, const char *lpURL)
{
    return UpdateTableFromURL(uTableIndex, lpURL);
}
CER_EXPORT void CER_GetLastError(char *lpError, uint32_t nBufSize)
{
    GetLastError(lpError, nBufSize);
}
// nBufSize counts the closing zero, so a buffer of 8 bytes receives at most 7 characters.
CER_EXPORT void CER_GetTableNo(uint32_t uTableIndex, char *lpNo, uint32_t nBufSize)
{
    GetTableNo(uTableIndex, lpNo, nBufSize);
}
CER_EXPORT double CER_GetTableDate(uint32_t uTableIndex)
{
    return GetTableDate(uTableIndex);
}
CER_EXPORT uint32_t CER_GetCurrencyCount(uint32_t uTableIndex)
{
    return GetCurrencyCount(uTableIndex);
}
// Answers -1 when no currency matches. Test the sign before passing the result on as
// uCurrencyIndex, which is unsigned.
CER_EXPORT int32_t CER_FindCurrencyByCode(uint32_t uTableIndex, const char *lpCode)
{
    return FindCurrencyByCode(uTableIndex, lpCode);
}
CER_EXPORT int32_t CER_FindCurrencyByName(uint32_t uTableIndex, const char *lpName)
{
    return FindCurrencyByName(uTableIndex, lpName);
}
CER_EXPORT int32_t CER_FindCurrencyByCountry(uint32_t uTableIndex, const char *lpCountry)
{
    return FindCurrencyByCountry(uTableIndex, lpCountry);
}
CER_EXPORT double CER_GetCurrencyRate(uint32_t uTableIndex, uint32_t uCurrencyIndex)
{
    return GetCurrencyRate(uTableIndex, uCurrencyIndex);
}
CER_EXPORT uint32_t CER_GetCurrencyDenominator(uint32_t uTableIndex, uint32_t uCurrencyIndex)
{
    return GetCurrencyDenominator(uTableIndex, uCurrencyIndex);
}
