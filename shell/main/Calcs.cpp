/*
 * Starts the calculator programs as separate processes and remembers one process per calculator
 * type, so a second request for the same type finds the running one instead of starting another.
 * Types outside the table are turned away before a process is looked up or started.
 */
#include "Calcs.h"

#include "bindings/Guitransl.h"
#include "bindings/ModuleLoader.h"
#include "shell/Messageboxes.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>

namespace Calcs {

namespace {

const char *const ProgramFiles[13] = {
    "",         "calcvat",     "calcinterest", "calccurrency", "calcloan",    "calcsalary", "calcdeprec",
    "calcfuel", "calcmileage", "calcdomestic", "calcforeign",  "calcpercent", "calcunits"};

QPointer<QProcess> &Running(TCalcType AType)
{
    static QPointer<QProcess> processes[13];
    // An out-of-range type falls to slot 0, which RunCalc does not fill, so the index stays within
    // the 13 entries.
    return processes[AType <= cvtUnits ? AType : 0];
}

bool Valid(TCalcType AType)
{
    return AType > cvtNone && AType <= cvtUnits;
}

} // namespace

const char *CalcProgramFile(TCalcType AType)
{
    return Valid(AType) ? ProgramFiles[AType] : "";
}

bool IsCalcRunning(TCalcType AType)
{
    if (!Valid(AType))
        return false;
    QProcess *process = Running(AType);
    return process && process->state() != QProcess::NotRunning;
}

bool ActivateCalc(TCalcType AType)
{
    // The calculator is a process of its own: the window system gives it the focus when it
    // asks; all this program can do is tell whether it still runs.
    return IsCalcRunning(AType);
}

bool RunCalc(TCalcType AType)
{
    if (IsCalcRunning(AType))
        return ActivateCalc(AType);
    const QString path = QDir(Bindings::ProgramFolder()).filePath(QString::fromLatin1(CalcProgramFile(AType)));
    if (Valid(AType) && QFile::exists(path)) {
        auto *process = new QProcess;
        // Once the process ends it deletes itself, and the QPointer in its slot turns null with
        // it.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->setProgram(path);
        process->start();
        if (process->waitForStarted(5000)) {
            // The slot is filled after a successful start, so a failed start leaves the type free
            // for another try.
            Running(AType) = process;
            return true;
        }
        process->deleteLater();
    }
    ErrorMsg(GTL_LngStr("Calculators", "ErrorCannotRun", QFile::encodeName(path)));
    return false;
}

} // namespace Calcs
