#pragma once

#include "Systypes.h"

#include <cstdint>

// AAmount × ARate ÷ AUnit rounded half away from zero to ADecimals (0 means 2). A rate or
// unit at or below 0 returns the amount unchanged. A result outside the money range
// raises EConvertError.
Currency ConvertByExchangeRate(Currency AAmount, double ARate, std::int32_t AUnit, std::int32_t ADecimals);
