#pragma once

#include <QChar>
#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <array>

// The advances of the letters up to U+024F in one font, each measured once as a text of its
// own: a text of such letters is added up from them instead of being shaped. Past the table a
// character may be one the font has to find elsewhere, and its text is measured whole.
class TLetterAdvances
{
public:
    // The letters of the table: Latin, its supplement and Latin Extended-A and -B.
    static constexpr char16_t KLetters = 0x250;

    explicit TLetterAdvances(const QFont &AFont) : FMetrics(AFont) { FAdvances.fill(KUnknown); }

    const QFontMetricsF &Metrics() const { return FMetrics; }

    // The advance of ALetter, a character below KLetters.
    float Of(char16_t ALetter)
    {
        float &known = FAdvances[ALetter];
        if (known == KUnknown)
            known = float(FMetrics.horizontalAdvance(QString(QChar(ALetter))));
        return known;
    }

private:
    static constexpr float KUnknown = -1;

    const QFontMetricsF FMetrics;
    std::array<float, KLetters> FAdvances;
};
