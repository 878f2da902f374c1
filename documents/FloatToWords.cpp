/*
 * Spells an amount by working backwards through its printed form. MakeFloatToWords has the number
 * rounded and formatted as text, cuts off the fraction and the sign, then walks the integer digits
 * from right to left and puts each word in front of what it has so far. MakeWords supplies the
 * tables for the chosen language, with the currency as the scale word of the lowest group of three
 * digits. Values that are not finite, or have more than 13 integer digits, raise Exception.
 */
#include "FloatToWords.h"

#include "base/Exception.h"
#include "core/Dbappcommonsnumutils.h"

#include <cmath>

namespace {

// Words looked up by digit. Scale is indexed by the group of three digits (0 the currency, 1
// thousands, 2 millions) and then by grammatical form: 0 "tysiąc", 1 "tysiące", 2 "tysięcy".
struct TWords
{
    QString Units[10];
    QString Teens[10];
    QString Tens[10];
    QString Hundreds[10];
    QString Scale[5][3];
};

TWords MakeWords(const QString &ACurrency, TFloatToWordsLng ALanguage)
{
    TWords w;
    if (ALanguage == lngPL) {
        const char *units[] = {"zero", "jeden", "dwa",    "trzy",  "cztery",
                               "pięć", "sześć", "siedem", "osiem", "dziewięć"};
        const char *teens[] = {"dziesięć",   "jedenaście", "dwanaście",    "trzynaście",  "czternaście",
                               "piętnaście", "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};
        const char *tens[] = {"",
                              "dziesięć",
                              "dwadzieścia",
                              "trzydzieści",
                              "czterdzieści",
                              "pięćdziesiąt",
                              "sześćdziesiąt",
                              "siedemdziesiąt",
                              "osiemdziesiąt",
                              "dziewięćdziesiąt"};
        const char *hundreds[] = {"",        "sto",      "dwieście",  "trzysta",  "czterysta",
                                  "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};
        const char *scale[4][3] = {{"tysiąc", "tysiące", "tysięcy"},
                                   {"milion", "miliony", "milionów"},
                                   {"miliard", "miliardy", "miliardów"},
                                   {"bilion", "biliony", "bilionów"}};
        // The Polish letters are UTF-8 in the source, so fromLatin1 would garble them.
        for (int i = 0; i < 10; ++i) {
            w.Units[i] = QString::fromUtf8(units[i]);
            w.Teens[i] = QString::fromUtf8(teens[i]);
            w.Tens[i] = QString::fromUtf8(tens[i]);
            w.Hundreds[i] = QString::fromUtf8(hundreds[i]);
        }
        // Row 0 is left for the currency, hence g + 1.
        for (int g = 0; g < 4; ++g)
            for (int f = 0; f < 3; ++f)
                w.Scale[g + 1][f] = QString::fromUtf8(scale[g][f]);
    } else {
        const char *units[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
        const char *teens[] = {"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                               "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
        const char *tens[] = {"", "ten", "twenty", "thirty", "fourty", "fifty", "sixty", "seventy", "eighty", "ninety"};
        const char *hundreds[] = {"",
                                  "one hundred",
                                  "two hundred",
                                  "three hundred",
                                  "four hundred",
                                  "five hundred",
                                  "six hundred",
                                  "seven hundred",
                                  "eight hundred",
                                  "nine hundred"};
        // Form 0 carries its own "one", which is why the main loop leaves out the unit word for a
        // leading 1.
        const char *scale[4][3] = {{"one thousand", "thousand", "thousand"},
                                   {"one million", "million", "million"},
                                   {"one billion", "billion", "billion"},
                                   {"one trillion", "trillion", "trillion"}};
        for (int i = 0; i < 10; ++i) {
            w.Units[i] = QString::fromLatin1(units[i]);
            w.Teens[i] = QString::fromLatin1(teens[i]);
            w.Tens[i] = QString::fromLatin1(tens[i]);
            w.Hundreds[i] = QString::fromLatin1(hundreds[i]);
        }
        for (int g = 0; g < 4; ++g)
            for (int f = 0; f < 3; ++f)
                w.Scale[g + 1][f] = QString::fromLatin1(scale[g][f]);
    }
    // The currency text is not inflected, so its three forms are the same.
    for (int f = 0; f < 3; ++f)
        w.Scale[0][f] = ACurrency;
    return w;
}

// Accepts plain 0 to 9, unlike QChar::isDigit: the digits become indexes into tables of ten, so
// digits of other scripts must not pass.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString MakeFloatToWords(double AValue, const QString &ACurrency, int ADecimals, TFloatToWordsLng ALanguage)
{
    if (!std::isfinite(AValue))
        throw Exception(QStringLiteral("Kwoty, która nie jest liczbą, nie można zapisać słownie."));
    // At least one decimal, since the fraction and its separator are cut off by count below; 0
    // gives tenths, as in 5/10.
    const int decimals = std::max(1, ADecimals);
    const TWords w = MakeWords(ACurrency, ALanguage);

    // 1. The amount as the user's locale writes it, rounded to the decimals.
    QString t = QString::fromUtf8(FloatToNumberText(AValue, decimals, true, false));
    // 2. The fraction in figures.
    QString result = t.right(decimals) + u'/' + u'1' + QString(decimals, u'0');
    // 3. The sign.
    QString prefix;
    if (t.startsWith(u'-')) {
        prefix = QStringLiteral("minus ");
        t.remove(0, 1);
    }
    // 4. The integer part.
    const QString in = t.left(std::max<qsizetype>(0, t.size() - decimals - 1));
    int digits = 0;
    for (QChar c : in)
        if (IsDigit(c))
            ++digits;
    // Every amount a field or a total holds (up to 9 999 999 999 999,99) has at most 13.
    if (digits > 13)
        throw Exception(QStringLiteral("Kwoty %1 nie można zapisać słownie: ma więcej niż 13 cyfr całości.")
                            .arg(QString::fromUtf8(FloatToNumberText(AValue, decimals, true, false))));
    // 5. Below one unit.
    if (in == u"0")
        return prefix + w.Units[0] + u' ' + w.Scale[0][2] + u' ' + result;

    // 6. From the last character to the first; positions count from 1.
    const int len = int(in.size());
    // A position out of range gives a null character, which equals no digit, so looking at p - 1
    // and p - 2 needs no bounds check.
    auto at = [&](int APos) { return APos >= 1 && APos <= len ? in[APos - 1] : QChar(); };
    auto digitAt = [&](int APos) { return at(APos).unicode() - u'0'; };
    auto put = [&](const QString &AWord) { result = AWord + u' ' + result; };
    // p is the position in the text, c the place within a group (0 units, 1 tens, 2 hundreds) and
    // g the group. "2 105" in English puts the currency, then five, passes the 0, puts one hundred
    // and, steps over the separator, and ends with two thousand.
    int p = len, c = 0, g = 0;
    while (p >= 1) {
        if (!IsDigit(at(p))) {
            --p;
            continue;
        }
        const int d = digitAt(p);
        if (c == 0) {
            // A group of 000 above the lowest gets no scale word: 1 000 000 must not mention
            // thousands. Group 0 is exempt, so the currency is still written.
            const bool zeroGroup = g > 0 && p > 3 && at(p) == u'0' && at(p - 1) == u'0' && at(p - 2) == u'0';
            if (!zeroGroup) {
                int form = 2;
                if (p == 1) {
                    form = d == 1 ? 0 : (d >= 2 && d <= 4) ? 1 : 2;
                } else {
                    // The tens digit decides first: 12 takes form 2 (tysięcy) although it ends in
                    // 2, while 22 takes form 1 (tysiące).
                    const QChar tc = at(p - 1), hc = at(p - 2);
                    if (tc == u'1')
                        form = 2;
                    else if (d >= 2 && d <= 4)
                        form = 1;
                    else if (d == 1)
                        form = (p > 3 && g > 0 && tc == u'0' && hc == u'0') ? 0 : 2;
                    else
                        form = 2;
                }
                put(w.Scale[g][form]);
            }
            // Ten to nineteen is one word for two digits: 15 puts Teens[5], and p moves back by
            // two, straight to the hundreds.
            if (p > 1 && at(p - 1) == u'1') {
                put(w.Teens[d]);
                p -= 2;
                c = 2;
                continue;
            }
        }
        // Zeros are silent. A leading 1 of a higher group is left out too, since form 0 already
        // reads "tysiąc" or "one thousand".
        if (d != 0 && !(c == 0 && d == 1 && p == 1 && g > 0)) {
            if (c == 0)
                put(w.Units[d]);
            else if (c == 1)
                put(w.Tens[d]);
            else if (ALanguage == lngEN && !(at(p + 1) == u'0' && at(p + 2) == u'0'))
                result = w.Hundreds[d] + QStringLiteral(" and ") + result;
            else
                put(w.Hundreds[d]);
        }
        --p;
        if (c == 2) {
            c = 0;
            ++g;
        } else {
            ++c;
        }
    }
    return prefix + result;
}
