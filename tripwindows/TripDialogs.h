#pragma once

// The one instance of each dialog that the trip's item frames open, created on first use
// and kept for the life of the program (a dialog keeps the state of the controls it does
// not load from one use to the next).

class TDomesticAllowanceWnd;
class TForeignAllowanceWnd;
class TDomesticStayCostWnd;
class TForeignStayCostWnd;
class TInvoicedStayCostWnd;
class TLocalTravelsCostWnd;
class TTravelCostWnd;
class TTravelRouteEditWnd;
class TExchangeRateWnd;
class TCurrencySelectWnd;
class TForeignDestinationTripWnd;
class TNewForeignTripWnd;

TDomesticAllowanceWnd *DomesticAllowanceWnd();
TForeignAllowanceWnd *ForeignAllowanceWnd();
TDomesticStayCostWnd *DomesticStayCostWnd();
TForeignStayCostWnd *ForeignStayCostWnd();
TInvoicedStayCostWnd *InvoicedStayCostWnd();
TLocalTravelsCostWnd *LocalTravelsCostWnd();
TTravelCostWnd *TravelCostWnd();
TTravelRouteEditWnd *TravelRouteEditWnd();
TExchangeRateWnd *ExchangeRateWnd();
TCurrencySelectWnd *CurrencySelectWnd();
TForeignDestinationTripWnd *ForeignDestinationTripWnd();
TNewForeignTripWnd *NewForeignTripWnd();
