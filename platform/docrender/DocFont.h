#pragma once

// The font the renderer lays out and draws a text with. Header only: the program measures
// what it writes into a document (a list's columns) with this very font, without linking
// the renderer.

#include <QFont>
#include <QString>

#include <algorithm>
#include <cmath>

namespace docrender {

// Layout works in points (1/72 inch) with font metrics taken at a fixed large pixel size
// without hinting, so that every device paginates a document identically.
constexpr double FontScale = 64.0;

// AFamily at APointSize points, FontScale pixels a point.
inline QFont RenderFont(const QString &AFamily, double APointSize, bool ABold = false, bool AItalic = false,
                        bool AUnderline = false)
{
    QFont font(AFamily);
    font.setPixelSize(std::max(1, int(std::lround(APointSize * FontScale))));
    font.setBold(ABold);
    font.setItalic(AItalic);
    font.setUnderline(AUnderline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

} // namespace docrender
