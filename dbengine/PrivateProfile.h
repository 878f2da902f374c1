#pragma once

#include <QString>

// Small INI files read and written a key at a time (the company store's mode file and the
// companies' info files). Names compare without regard to case; other sections, keys and
// lines of the file are kept as they are. Files are UTF-8 with CR LF line ends.
namespace PrivateProfile {

QString ReadString(const QString &AFile, const QString &ASection, const QString &AKey,
                   const QString &ADefault = QString());
int ReadInteger(const QString &AFile, const QString &ASection, const QString &AKey, int ADefault);
// Writes through a temporary file that replaces the old one only when complete; the new file
// is readable by its owner only. Returns false when the file cannot be written.
bool WriteString(const QString &AFile, const QString &ASection, const QString &AKey, const QString &AValue);

} // namespace PrivateProfile
