/*
 * Reads and writes single INI values, loading the file afresh on each call, so nothing is cached
 * between calls. Failures raised as Exception end here, as the default or as false.
 */
#include "PrivateProfile.h"

#include "core/MemIniFile.h"

#include "base/Exception.h"

namespace PrivateProfile {

QString ReadString(const QString &AFile, const QString &ASection, const QString &AKey, const QString &ADefault)
{
    QString value;
    try {
        const TMemIniFile ini(AFile);
        // A key that is present but empty gives empty text, not the default.
        if (!ini.ValueExists(ASection, AKey))
            return ADefault;
        value = ini.ReadString(ASection, AKey, ADefault);
    } catch (const Exception &) {
        return ADefault;
    }
    // A value in matching quotes is given without them.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    // Only the outer pair goes, and a lone quote character stays because two are needed.
    return value;
}

int ReadInteger(const QString &AFile, const QString &ASection, const QString &AKey, int ADefault)
{
    // No default is passed, so a missing key gives empty text, which toInt rejects and ADefault
    // replaces; "12x" ends the same way.
    const QString text = ReadString(AFile, ASection, AKey);
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : ADefault;
}

bool WriteString(const QString &AFile, const QString &ASection, const QString &AKey, const QString &AValue,
                 QString *AReason)
{
    // The file is loaded inside the try, so a failed load also returns false.
    try {
        TMemIniFile ini(AFile);
        // These files have always been written without blank lines between sections.
        ini.SetBlankLineAfterSection(false);
        ini.WriteString(ASection, AKey, AValue);
        ini.UpdateFile();
        return true;
    } catch (const Exception &e) {
        if (AReason)
            *AReason = e.Message();
        return false;
    }
}

} // namespace PrivateProfile
