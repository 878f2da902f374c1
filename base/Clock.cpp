/*
 * Keeps one fixed time for the whole process; while it is invalid, callers get the system's local
 * time.
 */
#include "Clock.h"

namespace Clock {

namespace {
QDateTime &Fixed()
{
    static QDateTime fixed;
    return fixed;
}
} // namespace

QDateTime CurrentDateTime()
{
    return Fixed().isValid() ? Fixed() : QDateTime::currentDateTime();
}

void SetFixed(const QDateTime &ANow)
{
    Fixed() = ANow;
}

void Release()
{
    Fixed() = QDateTime();
}

} // namespace Clock
