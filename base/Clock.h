#pragma once

#include <QDateTime>

// The one source of "now" in the program, so that tests can fix the time.
namespace Clock {

QDateTime CurrentDateTime();          // local time
void SetFixed(const QDateTime &ANow); // tests: every later call answers ANow
void Release();                       // back to the system clock

} // namespace Clock
