#pragma once

// Where the renderer may break a word too wide for its line. Header only: the program fits
// the columns it writes into a document (a list's printout) by this very rule, without
// linking the renderer.

#include <QChar>
#include <QStringView>

namespace docrender {

// A hyphen a word may break after: the ASCII one and the Unicode hyphen.
inline bool IsHyphen(QChar AChar)
{
    return AChar == u'-' || AChar == u'\u2010';
}

// Whether a word may break after its character at AAt: after a hyphen inside it, after the
// separator of a list of values ("Niemcy;Austria"), after a slash, which parts a document's
// number ("Z/02/2026/WYSPY-ŚW-TOMASZA") as it parts a date, and after a sign between two
// digits, which is how a date, a time or a number is written in any locale ("15.12.",
// "15-12-", "10:"). Never after its first or its last character, nor inside a run of slashes.
inline bool BreaksAfter(QStringView AWord, qsizetype AAt)
{
    if (AAt <= 0 || AAt + 1 >= AWord.size())
        return false;
    const QChar c = AWord[AAt];
    if (IsHyphen(c))
        return !IsHyphen(AWord[AAt - 1]);
    if (c == u';')
        return true;
    if (c == u'/')
        return AWord[AAt + 1] != u'/';
    return !c.isLetterOrNumber() && !c.isSpace() && AWord[AAt - 1].isDigit() && AWord[AAt + 1].isDigit();
}

} // namespace docrender
