/*
 * Hands out one shared window per dialog type. The accessors are thin wrappers over one template,
 * whose static local exists once per type, so repeated calls give the same object while it lives.
 * A dialog is built without an owner when it is first asked for, not at start-up.
 */
#include "TripDialogs.h"

#include "AllowanceWnds.h"
#include "CurrencySelectWnd.h"
#include "ExchangeRateWnd.h"
#include "LocalTravelsCostWnd.h"
#include "SmallTripWnds.h"
#include "StayCostWnds.h"
#include "TravelCostWnd.h"

#include <QPointer>

namespace {

template <class T>
T *Instance()
{
    // Lives as long as the program, as every reused dialog does.
    static QPointer<T> window;
    // QPointer turns null by itself when its window is destroyed, so a dialog deleted elsewhere is
    // built again here rather than returned as a dangling pointer.
    if (!window)
        window = new T;
    return window;
}

} // namespace

TDomesticAllowanceWnd *DomesticAllowanceWnd()
{
    return Instance<TDomesticAllowanceWnd>();
}
TForeignAllowanceWnd *ForeignAllowanceWnd()
{
    return Instance<TForeignAllowanceWnd>();
}
TDomesticStayCostWnd *DomesticStayCostWnd()
{
    return Instance<TDomesticStayCostWnd>();
}
TForeignStayCostWnd *ForeignStayCostWnd()
{
    return Instance<TForeignStayCostWnd>();
}
TInvoicedStayCostWnd *InvoicedStayCostWnd()
{
    return Instance<TInvoicedStayCostWnd>();
}
TLocalTravelsCostWnd *LocalTravelsCostWnd()
{
    return Instance<TLocalTravelsCostWnd>();
}
TTravelCostWnd *TravelCostWnd()
{
    return Instance<TTravelCostWnd>();
}
TTravelRouteEditWnd *TravelRouteEditWnd()
{
    return Instance<TTravelRouteEditWnd>();
}
TExchangeRateWnd *ExchangeRateWnd()
{
    return Instance<TExchangeRateWnd>();
}
TCurrencySelectWnd *CurrencySelectWnd()
{
    return Instance<TCurrencySelectWnd>();
}
TForeignDestinationTripWnd *ForeignDestinationTripWnd()
{
    return Instance<TForeignDestinationTripWnd>();
}
TNewForeignTripWnd *NewForeignTripWnd()
{
    return Instance<TNewForeignTripWnd>();
}
