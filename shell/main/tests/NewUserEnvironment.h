#pragma once
// The environment of the program itself started as a child process for a new user: a home with
// its data, settings and cache folders and a runtime folder of its own, a locale, a screen.

#include <QProcessEnvironment>
#include <QString>

namespace ShellMainTest {

inline QProcessEnvironment NewUserEnvironment(const QString &AHome, const QString &ARuntime, const QString &ALang,
                                              const QString &APlatform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), AHome);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), AHome + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), AHome + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), AHome + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), ARuntime);
    environment.insert(QStringLiteral("LANG"), ALang);
    environment.remove(QStringLiteral("LC_ALL"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), APlatform);
    return environment;
}

} // namespace ShellMainTest
