#pragma once

#include "Currency.h"

// Days since 1899-12-30, the fraction being the time of day; 0 is the empty date.
// Before 1899-12-30 the integer part is the day and the fraction, taken positive, the time.
using TDateTime = double;
