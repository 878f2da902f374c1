#pragma once

#include <functional>

// The user's side of the company store: switching between one company and several,
// creating, renaming and deleting companies, and opening another one. It changes only the
// store; saving the running company before a switch and loading the other one afterwards is
// left to whoever handles its events.
class TMultiCompanyGUI
{
public:
    // AAllow starts true; false stops the switch or the opening.
    using TAllowEvent = std::function<void(TMultiCompanyGUI *ASender, bool &AAllow)>;
    // ARevert starts false; true undoes what was just done.
    using TRevertEvent = std::function<void(TMultiCompanyGUI *ASender, bool &ARevert)>;
    using TNotifyEvent = std::function<void(TMultiCompanyGUI *ASender)>;

    TMultiCompanyGUI() = default;
    virtual ~TMultiCompanyGUI() = default;
    TMultiCompanyGUI(const TMultiCompanyGUI &) = delete;
    TMultiCompanyGUI &operator=(const TMultiCompanyGUI &) = delete;

    TAllowEvent OnBeforeModeSwitch;     // before the mode changes
    TRevertEvent OnModeSwitched;        // the mode has changed (in memory): load the company
    TAllowEvent OnBeforeCompanyOpen;    // before another company becomes current
    TRevertEvent OnCompanyOpened;       // another company is current: load it
    TNotifyEvent OnCompaniesChanged;    // companies created, renamed or deleted, no switch
    TNotifyEvent OnCompanyOpenReverted; // an opening was undone
    TNotifyEvent OnModeSwitchReverted;  // a mode switch was undone

    // Leads the user through the dialogue of the store's current mode. The outcome reaches
    // the caller only through the events.
    virtual void Execute();

private:
    void ExecuteSingle();
    void ExecuteMultiple();
    void SwitchToSingle();
    void OpenSelected();
};

// The one controller, made on first use.
TMultiCompanyGUI *MultiCompanyGUI();
