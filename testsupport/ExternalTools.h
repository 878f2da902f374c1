#pragma once

// The command-line tools the tests check their output with (poppler, qpdf, openssl).

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <initializer_list>

inline bool ToolInstalled(const QString &ATool)
{
    return !QStandardPaths::findExecutable(ATool).isEmpty();
}

// The first of ATools that is not installed, or null when all are.
inline const char *MissingTool(std::initializer_list<const char *> ATools)
{
    for (const char *tool : ATools)
        if (!ToolInstalled(QLatin1String(tool)))
            return tool;
    return nullptr;
}

// Runs a command-line tool; false when it is missing, did not finish or failed. AOutput gets
// its standard output followed by its errors.
inline bool RunTool(const QString &ATool, const QStringList &AArguments, QByteArray *AOutput = nullptr,
                    int *AExitCode = nullptr)
{
    const QString program = QStandardPaths::findExecutable(ATool);
    if (program.isEmpty())
        return false;
    QProcess process;
    process.start(program, AArguments);
    if (!process.waitForFinished(120000))
        return false;
    if (AOutput)
        *AOutput = process.readAllStandardOutput() + process.readAllStandardError();
    if (AExitCode)
        *AExitCode = process.exitCode();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
