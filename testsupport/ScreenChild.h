#pragma once

// Runs tests of the running test program again in a child process on an offscreen screen of
// a given size at a given scale: the toolkit reads the screen and QT_SCALE_FACTOR once, at
// start, so each screen needs a process of its own.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

struct TScreenRun
{
    bool Passed = false;
    QString Output;
};

// AFilter names the tests (a gtest filter); disabled tests run too, so that a test meant only
// for such a screen can be kept out of the ordinary run.
inline TScreenRun RunOnScreen(const QString &AFilter, const QSize &AScreen, const QString &AScale)
{
    TScreenRun run;
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) {
        run.Output = QStringLiteral("no screen configuration");
        return run;
    }
    file.write(QStringLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
"logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})")
                   .arg(AScreen.width())
                   .arg(AScreen.height())
                   .toUtf8());
    file.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), AScale);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + AFilter, QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
    }
    run.Output = QString::fromLocal8Bit(child.readAll());
    run.Passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                 && run.Output.contains(QStringLiteral("[  PASSED  ]"));
    return run;
}

} // namespace testsupport
