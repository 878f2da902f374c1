#include "TripWindowsSetup.h"

#include "MainWnd.h"

#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/DictionaryWnds.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/TripCommands.h"
#include "tripwindows/TripDialogs.h"
#include "tripwindows/TripForm.h"
#include "windows/Xdi.h"

#include <QObject>

namespace {

// Makes the window once; the global is cleared when the window goes with its owner.
template <class TBase, class T>
T *Make(TBase *&AGlobal, QWidget *AOwner)
{
    if (!AGlobal) {
        auto *window = new T(AOwner);
        AGlobal = window;
        QObject::connect(window, &QObject::destroyed, [&AGlobal, window] {
            if (AGlobal == window)
                AGlobal = nullptr;
        });
    }
    return static_cast<T *>(AGlobal);
}

void ShowDictionaryList(MainWndHooks::TDictionaryList AList)
{
    switch (AList) {
    case MainWndHooks::dlPersons:
        XDI()->ShowForm(&PersonsListWnd, 0);
        break;
    case MainWndHooks::dlDestinations:
        XDI()->ShowForm(&DestinationsListWnd, 0);
        break;
    case MainWndHooks::dlRoutes:
        XDI()->ShowForm(&RoutesListWnd, 0);
        break;
    case MainWndHooks::dlVehicles:
        XDI()->ShowForm(&VehiclesListWnd, 0);
        break;
    }
}

} // namespace

void CreateTripWindows(QWidget *AOwner)
{
    // The list windows take their edit windows when they are made, so these come first.
    Make<TDestinationWnd, TDestinationWnd>(DestinationWnd, AOwner);
    Make<TOrganizationWnd, TOrganizationWnd>(OrganizationWnd, AOwner);
    Make<TPersonWnd, TPersonWnd>(PersonWnd, AOwner);
    Make<TRouteWnd, TRouteWnd>(RouteWnd, AOwner);
    Make<TVehicleWnd, TVehicleWnd>(VehicleWnd, AOwner);
    Make<TDestinationsPickWnd, TDestinationsPickWnd>(DestinationsPickWnd, AOwner);
    Make<TOrganizationsPickWnd, TOrganizationsPickWnd>(OrganizationsPickWnd, AOwner);
    Make<TPersonsPickWnd, TPersonsPickWnd>(PersonsPickWnd, AOwner);
    Make<TRoutesPickWnd, TRoutesPickWnd>(RoutesPickWnd, AOwner);
    Make<TVehiclesPickWnd, TVehiclesPickWnd>(VehiclesPickWnd, AOwner);

    if (!TripWnd) {
        TTripWnd *trip = Make<TObjectBaseWnd, TTripWnd>(TripWnd, AOwner);
        trip->FPersonsPickWnd = PersonsPickWnd;
        trip->FDestinationsPickWnd = DestinationsPickWnd;
        trip->FVehiclesPickWnd = VehiclesPickWnd;
        trip->FRoutesPickWnd = RoutesPickWnd;
        trip->OnDestinationsPickTripKind = [](std::uint32_t AKind) {
            if (DestinationsPickWnd)
                DestinationsPickWnd->SetTripKind(static_cast<std::int32_t>(AKind));
        };
    }

    SetNewForeignTripQuestion([] { return NewForeignTripWnd()->ShowModal(); },
                              [] { return NewForeignTripWnd()->GetDestinationMode(); });
    MainWndHooks::NewTrip = [](int AKind) { NewTrip(static_cast<std::uint32_t>(AKind), nullptr, nullptr); };
    MainWndHooks::ShowDictionaryList = ShowDictionaryList;
}
