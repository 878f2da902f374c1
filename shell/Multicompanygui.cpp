/*
 * Leads the user through switching the company store between one company and several, and through
 * opening another company. Execute picks the dialogue by the store's mode. Each path asks its
 * questions first, then lets a handler refuse, changes the store in memory, and lets a handler ask
 * for that change to be undone. The settings are saved last, after the handler has agreed, so a
 * reverted step is not written by this code. The windows, the store and the controller are shared
 * single objects.
 */
#include "Multicompanygui.h"
#include "shell/WaitCursor.h"

#include "CompanyCreation.h"
#include "CompanyWnds.h"
#include "Messageboxes.h"
#include "bindings/Guitransl.h"
#include "dbengine/Multistorage.h"

namespace {

const QByteArray KSection = "MULTICOMPANYGUI";

// ADestroys: Yes writes over stored data, so No is the default button.
bool Confirmed(const char *AKey, bool ADestroys = false)
{
    return MsgBox(GTL_LngStr(KSection, AKey), MB_YESNO | MB_ICONWARNING | (ADestroys ? MB_DEFBUTTON2 : MB_DEFBUTTON1)) == IDYES;
}

// Whether the handler (if any) lets the step go on.
bool Allowed(const TMultiCompanyGUI::TAllowEvent &AEvent, TMultiCompanyGUI *ASender)
{
    bool allow = true;
    if (AEvent)
        AEvent(ASender, allow);
    return allow;
}

// Whether the handler (if any) asks for the step just made to be undone.
bool RevertAsked(const TMultiCompanyGUI::TRevertEvent &AEvent, TMultiCompanyGUI *ASender)
{
    bool revert = false;
    if (AEvent)
        AEvent(ASender, revert);
    return revert;
}

} // namespace

TMultiCompanyGUI *MultiCompanyGUI()
{
    static TMultiCompanyGUI gui;
    return &gui;
}

void TMultiCompanyGUI::Execute()
{
    // Comes first because both branches use the company windows through their globals.
    CreateCompanyWindows();
    if (MultiStorage()->FMode == msMultiple)
        ExecuteMultiple();
    else
        ExecuteSingle();
}

void TMultiCompanyGUI::ExecuteSingle()
{
    TMultiStorage *store = MultiStorage();
    if (SingleCompanyWnd->ShowModal() != QDialog::Accepted || SingleCompanyWnd->FOutcome != 1)
        return;
    if (SingleToMultipleCompaniesWnd->ShowModal() != QDialog::Accepted)
        return;
    const int choice = SingleToMultipleCompaniesWnd->FOutcome;
    // Choice 3 switches without making a company, so it needs at least one already in the store.
    if (choice < 1 || choice > 3 || (choice == 3 && store->GetItemCount() == 0))
        return;

    QString name;
    if (choice != 3) {
        // Asks until the name is usable: an empty one brings the window back without a message, a
        // taken one after an error. Cancelling leaves the whole switch with nothing changed.
        for (;;) {
            NewCompanyParamsWnd->SetName(QString());
            if (NewCompanyParamsWnd->ShowModal() != QDialog::Accepted)
                return;
            name = NewCompanyParamsWnd->GetName();
            if (name.isEmpty())
                continue;
            if (!store->FindItemByDescription(name))
                break;
            ErrorMsg(GTL_LngStr(KSection, "ErrorCompanyAlreadyExists"));
        }
    }

    // Choice 2 makes an empty company, 1 makes one filled from the single company, and 3 just
    // switches. None of them is marked as destructive, so Yes stays the default button.
    if (!Confirmed(choice == 2   ? "StmCreateEmptyPrompt"
                   : choice == 1 ? "StmCreateWithImportPrompt"
                                 : "StmSwitchOnlyPrompt"))
        return;

    TWaitCursor cursor;
    // The last point at which a handler can stop the switch before a company is created.
    if (!Allowed(OnBeforeModeSwitch, this))
        return;

    TMultiStorageItem *item = nullptr;
    if (choice != 3) {
        // Stays empty for choice 2, so the new company is created with no import step.
        std::function<bool(TMultiStorageItem *)> fill;
        if (choice == 1)
            fill = [](TMultiStorageItem *AItem) { return AItem->ImportFromSingle(); };
        item = CreateStoreCompany(name, fill, KSection, "ErrorImportingFromSingle");
        // The mode has not been touched yet, so a failed creation leaves the store in single mode.
        if (!item)
            return;
    }

    // Mode and selection are both set before OnModeSwitched runs, as its handler is to load the
    // company that is now current.
    store->FMode = msMultiple;
    if (item)
        item->Select();
    else if (!store->FSelected && store->GetItem(0))
        store->GetItem(0)->Select();

    if (RevertAsked(OnModeSwitched, this)) {
        store->FMode = msSingle;
        if (OnModeSwitchReverted)
            OnModeSwitchReverted(this);
        return;
    }
    // A failed save does not undo the switch: the new mode holds in memory and the user is warned.
    if (!store->SaveSettings(false))
        WarnMsg(GTL_LngStr(KSection, "WarnErrorSavingMultiModeInfo"));
}

void TMultiCompanyGUI::ExecuteMultiple()
{
    if (MultipleCompaniesWnd->ShowModal() != QDialog::Accepted)
        return;
    switch (MultipleCompaniesWnd->FOutcome) {
    case 1:
        SwitchToSingle();
        break;
    case 2:
        OpenSelected();
        break;
    // These three outcomes change the list of companies without a switch, so a notification is all
    // they need.
    case 3:
    case 4:
    case 5:
        if (OnCompaniesChanged)
            OnCompaniesChanged(this);
        break;
    default:
        break;
    }
}

void TMultiCompanyGUI::SwitchToSingle()
{
    TMultiStorage *store = MultiStorage();
    if (MultipleToSingleCompanyWnd->ShowModal() != QDialog::Accepted)
        return;
    const int choice = MultipleToSingleCompanyWnd->FOutcome;
    if (choice != 1 && choice != 2)
        return;
    // Taking the chosen company's data in replaces the single company's own.
    if (!Confirmed(choice == 1 ? "MtsImportFromSelectedPrompt" : "MtsSwitchOnlyPrompt", choice == 1))
        return;

    if (!Allowed(OnBeforeModeSwitch, this))
        return;

    // The export runs while the mode is still msMultiple, so a missing selection or a failed
    // export ends here with the mode as it was. The error text takes the reason from the company,
    // if there is one.
    if (choice == 1) {
        TMultiStorageItem *source = MultipleToSingleCompanyWnd->GetSelectedItem();
        if (!source || !GuardedStoreOperation([&] { return source->ExportToSingle(); })) {
            ErrorMsg(WithStoreReason(GTL_LngStr(KSection, "ErrorImportingFromSelected"),
                                     source ? source->FailureText() : QString()));
            return;
        }
    }

    store->FMode = msSingle;
    if (RevertAsked(OnModeSwitched, this)) {
        store->FMode = msMultiple;
        if (OnModeSwitchReverted)
            OnModeSwitchReverted(this);
        return;
    }
    if (!store->SaveSettings(false))
        WarnMsg(GTL_LngStr(KSection, "WarnErrorSavingSingleModeInfo"));
}

void TMultiCompanyGUI::OpenSelected()
{
    TMultiStorage *store = MultiStorage();
    TMultiStorageItem *target = MultipleCompaniesWnd->GetSelectedItem();
    if (!target)
        return;
    if (!Allowed(OnBeforeCompanyOpen, this))
        return;

    // Kept for the undo below. It may be null when no company was selected, and then the undo
    // clears the selection instead of selecting.
    TMultiStorageItem *previous = store->FSelected;
    target->Select();
    if (RevertAsked(OnCompanyOpened, this)) {
        if (previous)
            previous->Select();
        else
            store->FSelected = nullptr;
        if (OnCompanyOpenReverted)
            OnCompanyOpenReverted(this);
        return;
    }
    store->SaveSettings(false); // a failure only means the next start opens the former company
}
