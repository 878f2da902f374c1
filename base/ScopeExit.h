#pragma once

#include <exception>
#include <utility>

// The "finally" of a block: runs an action when the scope ends, however it ends. An action
// that may fail (a caller's event, a view update) belongs here rather than in qScopeGuard:
// when the scope is left by an exception, a failure of the action is dropped, so that the
// caller hears of the error that ended the block; otherwise the failure goes on to the caller.
template <typename F>
class [[nodiscard]] TScopeExit
{
public:
    explicit TScopeExit(F AAction) : FAction(std::move(AAction)) {}
    ~TScopeExit() noexcept(false)
    {
        if (std::uncaught_exceptions() == FUncaught) {
            FAction();
            return;
        }
        try {
            FAction();
        } catch (...) {
        }
    }
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;

private:
    F FAction;
    int FUncaught = std::uncaught_exceptions();
};
