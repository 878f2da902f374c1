// The calculators are programs of the program folder, started once and brought back.

#include "ShellMainTestSupport.h"

#include "shell/main/Calcs.h"

#include "testsupport/ScriptedMessageBoxes.h"

#include <QDeadlineTimer>
#include <QThread>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// Each test gets a started application and a program folder where shell scripts stand in for the
// calculators. The scripts and the tests talk only through two files in the test's folder,
// "starts" and "stop".
class Calculators : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        TScriptedMessageBoxes boxes;
        StartApplication(true);
    }
    // A calculator that counts its starts and runs until told to stop.
    void InstallCalculator(const char *AFile)
    {
        const QString path = Dir.file(QStringLiteral("program/") + QString::fromLatin1(AFile));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each run appends one line to "starts", so a second process would show as a second line.
        // The script then looks for "stop" every 0.05 s and ends once it exists.
        f.write(QStringLiteral("#!/bin/sh\necho start >> '%1'\nwhile [ ! -e '%2' ]; do sleep 0.05; done\n")
                    .arg(Dir.file("starts"), Dir.file("stop"))
                    .toUtf8());
        // Closing flushes the script and drops the write handle, as Linux refuses to execute a
        // file still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    int Starts()
    {
        QFile f(Dir.file("starts"));
        // No file yet means no script has run, so polling may begin before the first start.
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(f.readAll().count('\n'));
    }
};

} // namespace

TEST_F(Calculators, ARunningCalculatorIsNotStartedTwice)
{
    InstallCalculator("calcmileage");
    TScriptedMessageBoxes boxes;
    EXPECT_FALSE(Calcs::IsCalcRunning(Calcs::cvtMileage));
    EXPECT_TRUE(Calcs::RunCalc(Calcs::cvtMileage));
    EXPECT_TRUE(Calcs::IsCalcRunning(Calcs::cvtMileage));
    // True is also the answer for a calculator already running, so only the count of lines tells
    // whether a second one started.
    EXPECT_TRUE(Calcs::RunCalc(Calcs::cvtMileage));
    // The bounds only keep a broken start from hanging the run.
    for (const QDeadlineTimer started(120000); Starts() < 1 && !started.hasExpired();)
        QThread::msleep(20);
    EXPECT_EQ(Starts(), 1);
    EXPECT_FALSE(Calcs::IsCalcRunning(Calcs::cvtDomesticAllowance));
    // The script checks only that the file exists, so an empty one ends it.
    QFile stop(Dir.file("stop"));
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    for (const QDeadlineTimer ended(120000); Calcs::IsCalcRunning(Calcs::cvtMileage) && !ended.hasExpired();) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_FALSE(Calcs::IsCalcRunning(Calcs::cvtMileage));
}

TEST_F(Calculators, AMissingCalculatorGivesTheErrorBoxAndFalse)
{
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(Calcs::RunCalc(Calcs::cvtAbroadAllowance));
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(Dir.file("program/calcforeign")));
    // QByteArray compares the text, not the pointer, and takes a null pointer as empty.
    EXPECT_EQ(QByteArray(Calcs::CalcProgramFile(Calcs::cvtNone)), QByteArray());
    EXPECT_FALSE(Calcs::IsCalcRunning(static_cast<Calcs::TCalcType>(13)));
}
