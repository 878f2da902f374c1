#pragma once

// The locale a test runs under, as the environment names it, and the forms the program must
// show there, written out here rather than asked of the program: under the C locale the
// language's own (13-12-2026, 01-03-2024, 1 410,00), under pl_PL Qt's Polish ones with the day
// in two digits as well (13.12.2026, 01.03.2024, with a no-break space between digit groups). Under any other locale the object names C.UTF-8 for
// its life, so that a test run by hand still knows what to expect. ctest runs the suites that
// use it under C.UTF-8 and again under pl_PL.UTF-8.

#include "LocaleEnvironment.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class TLocaleForms
{
public:
    TLocaleForms()
    {
        const QByteArray all = qgetenv("LC_ALL");
        QByteArray name = all;
        if (name.isEmpty()) {
            // Without LC_ALL both categories must fall back to LANG for the name to hold.
            if (!qgetenv("LC_NUMERIC").isEmpty() || !qgetenv("LC_TIME").isEmpty())
                name = "?";
            else
                name = qgetenv("LANG");
        }
        if (name.startsWith("pl_PL")) {
            FPolish = true;
        } else if (!(name.isEmpty() || name == "C" || name == "POSIX" || name.startsWith("C."))) {
            FPinned.emplace("C.UTF-8");
        }
    }
    TLocaleForms(const TLocaleForms &) = delete;
    TLocaleForms &operator=(const TLocaleForms &) = delete;

    bool Polish() const { return FPolish; }
    const char *Name() const { return FPolish ? "pl_PL" : "C"; }

    // A date as the program shows it.
    QString Date(int AYear, int AMonth, int ADay) const
    {
        return QDate(AYear, AMonth, ADay).toString(FPolish ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd-MM-yyyy"));
    }

    // A number written with a blank between digit groups, as the program shows it.
    QString Number(const char *AText) const
    {
        QString text = QString::fromUtf8(AText);
        if (FPolish)
            text.replace(u' ', QChar(0x00A0));
        return text;
    }

private:
    bool FPolish = false;
    std::optional<TLocaleEnvironment> FPinned;
};
