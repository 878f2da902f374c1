#pragma once

// Where the renderer may break a word too wide for its line. Header only: the program fits
// the columns it writes into a document (a list's printout) by this very rule, without
// linking the renderer.

#include <QChar>

namespace docrender {

// A hyphen a word may break after: the ASCII one and the Unicode hyphen.
inline bool IsHyphen(QChar AChar)
{
    return AChar == u'-' || AChar == u'\u2010';
}

} // namespace docrender
