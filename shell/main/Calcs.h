#pragma once
// The calculators are programs of their own in the program folder. One counts as running
// while the process this program started for it runs.

#include <cstdint>

namespace Calcs {

enum TCalcType : std::uint8_t {
    cvtNone = 0,
    cvtVat = 1,
    cvtInterest = 2,
    cvtCurrency = 3,
    cvtLoan = 4,
    cvtSalary = 5,
    cvtDepreciation = 6,
    cvtFuel = 7,
    cvtMileage = 8,
    cvtDomesticAllowance = 9,
    cvtAbroadAllowance = 10,
    cvtPercent = 11,
    cvtUnits = 12
};

// The program file of a calculator; empty for cvtNone and values beyond the table.
const char *CalcProgramFile(TCalcType AType);

bool IsCalcRunning(TCalcType AType);
// Asks the running calculator's windows to come to the front.
bool ActivateCalc(TCalcType AType);
// Brings a running calculator to the front, else starts it; a program that cannot be
// started gives the error box and false.
bool RunCalc(TCalcType AType);

} // namespace Calcs
