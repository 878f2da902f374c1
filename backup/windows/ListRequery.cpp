/*
 * Calls RequeryAll on the XDI object, then runs one optional callback that is kept in a
 * function-local static.
 */
#include "ListRequery.h"

#include "windows/Xdi.h"

namespace {

std::function<void()> &Observer()
{
    static std::function<void()> observer;
    return observer;
}

} // namespace

void RequeryAllListWindows()
{
    XDI()->RequeryAll();
    if (Observer())
        Observer()();
}

void SetListRequeryObserver(std::function<void()> AObserver)
{
    Observer() = std::move(AObserver);
}
