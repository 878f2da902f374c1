#include "GuardedConnect.h"

#include <QtGlobal>
#include <atomic>

namespace Guarded {

namespace {

std::atomic<TRefusalHandler> &Handler()
{
    static std::atomic<TRefusalHandler> handler{nullptr};
    return handler;
}

} // namespace

void SetRefusalHandler(TRefusalHandler AHandler)
{
    Handler() = AHandler;
}

bool Run(const std::function<void()> &AWork)
{
    try {
        AWork();
        return true;
    } catch (...) {
        if (const TRefusalHandler handler = Handler())
            handler(std::current_exception());
        else
            // Below the windows nothing can be shown; the handler has ended, the program goes on.
            qWarning("A handler ended with an exception and no window layer to show it.");
    }
    return false;
}

} // namespace Guarded
