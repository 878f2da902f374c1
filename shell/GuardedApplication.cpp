/*
 * Runs event deliveries and commands under one catch, so that an exception ends as an error
 * message instead of unwinding through the toolkit's event loop.
 */
#include "GuardedApplication.h"

#include "IconCacheStyle.h"
#include "Messageboxes.h"
#include "base/Exception.h"
#include "core/UserErrorText.h"

TGuardedApplication::TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallIconCacheStyle();
    Guarded::SetRefusalHandler(&ShowRefusal);
}

bool TGuardedApplication::notify(QObject *AReceiver, QEvent *AEvent)
{
    return Guard([&] { return QApplication::notify(AReceiver, AEvent); });
}

bool TGuardedApplication::Guard(const std::function<bool()> &AWork)
{
    try {
        return AWork();
    } catch (...) {
        ShowRefusal(std::current_exception());
    }
    return false;
}

void TGuardedApplication::ShowRefusal(std::exception_ptr AError)
{
    try {
        // Rethrown to regain its type: a std::exception gives its own text, anything else the
        // unknown-error text.
        std::rethrow_exception(AError);
    } catch (const std::exception &e) {
        ErrorMsg(UserErrorText(e));
    } catch (...) {
        ErrorMsg(UnknownErrorText());
    }
}

void TGuardedApplication::RunCommand(const std::function<void()> &ACommand)
{
    Guard([&] {
        ACommand();
        // Only satisfies Guard's signature; its result is dropped, so the caller is not told that
        // a command failed.
        return true;
    });
}
