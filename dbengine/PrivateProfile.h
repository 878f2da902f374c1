#pragma once

#include <QString>

// Small INI files read and written a key at a time (the company store's mode file and the
// companies' info files), through the program's one INI class: names compare without regard
// to case, other sections, keys and lines of the file are kept, a line that is not UTF-8 is
// read as Windows-1250, and files are written as UTF-8 with CR LF line ends.
namespace PrivateProfile {

// A value in matching quotes is given without them. A file that cannot be read gives the
// default.
QString ReadString(const QString &AFile, const QString &ASection, const QString &AKey,
                   const QString &ADefault = QString());
int ReadInteger(const QString &AFile, const QString &ASection, const QString &AKey, int ADefault);
// Writes through a temporary file that replaces the old one only when complete; the new file
// is readable by its owner only. Returns false when the file cannot be read or written, and
// when the section, key or value holds a line break (it would read back as other keys); the
// file is left as it was then, and AReason (when given) says why in the user's words.
bool WriteString(const QString &AFile, const QString &ASection, const QString &AKey, const QString &AValue,
                 QString *AReason = nullptr);

} // namespace PrivateProfile
