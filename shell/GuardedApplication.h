#pragma once

#include "base/GuardedConnect.h"

#include <QApplication>
#include <exception>
#include <functional>

// The program's application object: an exception that escapes an event handler is shown in
// an error box and the program carries on, since no exception may cross Qt's event loop.
class TGuardedApplication : public QApplication
{
    Q_OBJECT

public:
    TGuardedApplication(int &argc, char **argv);

    bool notify(QObject *AReceiver, QEvent *AEvent) override;

    // Runs AWork; an exception it raises is shown with ErrorMsg (a non-exception as an empty
    // message) and answers false.
    static bool Guard(const std::function<bool()> &AWork);

    // Runs a user's command under Guard: what it raises ends as the window's refusal.
    static void RunCommand(const std::function<void()> &ACommand);

    // Shows AError as Guard does.
    static void ShowRefusal(std::exception_ptr AError);
};

// The window layer shows what a guarded handler raised in the error box of the guard.
inline const bool GuardedRefusalsShown = [] {
    Guarded::SetRefusalHandler(&TGuardedApplication::ShowRefusal);
    return true;
}();
