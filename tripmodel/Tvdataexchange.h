#pragma once

// What of the trip database can be exchanged as CSV: trips (export only), persons,
// destinations (export only), routes and vehicles, each through its list query.

#include "dbengine/Dataexchangecore.h"

// The one exchange definition of the program, built on the first call and kept until the
// program ends, with the changes its users make to the selected columns.
Dataexchange::TCsvExchangeUtility *TvCsvExchangeUtility();
