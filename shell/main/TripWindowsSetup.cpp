/*
 * Makes the dictionary edit windows, the pick windows and the trip editor, then connects the
 * commands that open them. The order matters: the editor is made last because it is handed
 * pointers to four of the pick windows. From then on control arrives through callbacks, set on the
 * editor, the trip commands and the main window's hooks.
 */
#include "TripWindowsSetup.h"

#include "MainWnd.h"

#include "shell/OnceWindow.h"
#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/DictionaryWnds.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/TripCommands.h"
#include "tripwindows/TripDialogs.h"
#include "tripwindows/TripForm.h"
#include "windows/Xdi.h"

#include <QObject>

namespace {

void ShowDictionaryList(MainWndHooks::TDictionaryList AList)
{
    // ShowForm gets the address of each global rather than its value, so the global may still be
    // null here; CreateTripWindows makes none of these list windows.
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
    MakeWindowOnce<TDestinationWnd>(DestinationWnd, AOwner);
    MakeWindowOnce<TOrganizationWnd>(OrganizationWnd, AOwner);
    MakeWindowOnce<TPersonWnd>(PersonWnd, AOwner);
    MakeWindowOnce<TRouteWnd>(RouteWnd, AOwner);
    MakeWindowOnce<TVehicleWnd>(VehicleWnd, AOwner);
    MakeWindowOnce<TDestinationsPickWnd>(DestinationsPickWnd, AOwner);
    MakeWindowOnce<TOrganizationsPickWnd>(OrganizationsPickWnd, AOwner);
    MakeWindowOnce<TPersonsPickWnd>(PersonsPickWnd, AOwner);
    MakeWindowOnce<TRoutesPickWnd>(RoutesPickWnd, AOwner);
    MakeWindowOnce<TVehiclesPickWnd>(VehiclesPickWnd, AOwner);

    // With an editor already in place the whole block is skipped, so a repeated call leaves its
    // pick windows and callback as they were.
    if (!TripWnd) {
        TTripWnd *trip = MakeWindowOnce<TTripWnd>(TripWnd, AOwner);
        trip->FPersonsPickWnd = PersonsPickWnd;
        trip->FDestinationsPickWnd = DestinationsPickWnd;
        trip->FVehiclesPickWnd = VehiclesPickWnd;
        trip->FRoutesPickWnd = RoutesPickWnd;
        // Reads the global at each call instead of capturing the window, so a pick window that has
        // gone by then is passed over.
        trip->OnDestinationsPickTripKind = [](std::uint32_t AKind) {
            if (DestinationsPickWnd)
                DestinationsPickWnd->SetTripKind(static_cast<std::int32_t>(AKind));
        };
    }

    // Both lambdas ask for NewForeignTripWnd() only when the question comes up, so nothing is
    // opened during set-up.
    SetNewForeignTripQuestion([] { return NewForeignTripWnd()->ShowModal(); },
                              [] { return NewForeignTripWnd()->GetDestinationMode(); });
    MainWndHooks::NewTrip = [](int AKind) { NewTrip(static_cast<std::uint32_t>(AKind), nullptr, nullptr); };
    MainWndHooks::ShowDictionaryList = ShowDictionaryList;
}
