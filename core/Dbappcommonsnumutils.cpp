/*
 * Turns number texts into double, Currency or integer values and back, and works out the
 * separators, date and time patterns and names used for display. Decimal reading runs in stages: a
 * tolerant or a typed reader filters the characters, SplitNumber decides which separator is the
 * decimal point, and PartsToDouble or PartsToCurr builds the value. Display texts go through
 * FloatToNumberText to GeneralFormat or NumberFormat, which both work on the 15 digits of
 * ToDecimal15. RegionalSettings answers from the calling thread's hold if there is one, else from
 * a mutex-guarded cache keyed by the environment, the language texts and the fixed settings.
 */
#include "Dbappcommonsnumutils.h"
#include "RegionalSettingsHold.h"

#include "Dbappcommonsstrutils.h"
#include "bindings/Guitransl.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// Settings put in place by FixRegionalSettings; an empty optional means that the environment and
// the language decide.
std::optional<TRegionalSettings> &FixedRegionalSettings()
{
    static std::optional<TRegionalSettings> fixed;
    return fixed;
}

// Raised by each FixRegionalSettings and made part of the cache key in RegionalSettings, so that
// fixing a second record right after a first does not return the cached first one.
std::uint64_t &FixedGeneration()
{
    static std::uint64_t generation = 0;
    return generation;
}

QChar FirstChar(const QString &AText, QChar ADefault)
{
    // at(0) needs a non-empty text, so an empty one takes the caller's default; a null default
    // later means "no such separator".
    return AText.isEmpty() ? ADefault : AText.at(0);
}

// Texts of the language section NUMBERS.
QByteArray LanguageNumberText(const char *AKey)
{
    return GTL_LngStr(QByteArrayLiteral("NUMBERS"), QByteArray(AKey));
}

QString LanguageNumberTextW(const char *AKey)
{
    return GTL_LngStrW(QByteArrayLiteral("NUMBERS"), QByteArray(AKey));
}

[[noreturn]] void RaiseInvalidInteger(const QString &AText)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AText));
}

// A number text split into sign, integer digits and fraction digits.
struct TNumberParts
{
    bool Negative = false;
    // Either digit string may be empty, as in ",5" or "5,", but SplitNumber refuses a text where
    // both are.
    std::string IntDigits;
    std::string FracDigits;
};

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsSeparator(QChar c)
{
    return c == u',' || c == u'.';
}

// Blanks that stand between digit groups: spaces of any width and the regional thousands
// separator when it is neither a comma nor a full stop.
bool IsGroupBlank(QChar c, QChar ARegionalThousands)
{
    // No-break, narrow no-break and thin spaces count like the plain one, since locales group with
    // them. The regional separator is null where the locale has none, and it is left out when it
    // is a character that the readers already treat as digit, sign or separator.
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009)
           || (!ARegionalThousands.isNull() && c == ARegionalThousands && !IsSeparator(c) && !IsDigit(c)
               && c != u'-');
}

// AKept: digits, an optional leading "-" and separators, nothing else. A separator kind
// that occurs once, and after every other separator, is the decimal point; the other kind
// (or a kind that occurs several times) is grouping, which needs groups of three digits.
bool SplitNumber(const QString &AKept, TNumberParts &AParts)
{
    // AParts may be partly filled when this returns false, so callers must discard it then.
    if (AKept.isEmpty())
        return false;
    qsizetype start = 0;
    if (AKept.at(0) == u'-') {
        AParts.Negative = true;
        start = 1;
    }
    // Only a leading "-" is a sign; one further on, as in "2024-01-05", makes the whole text
    // unreadable.
    QString body = AKept.mid(start);
    if (body.contains(u'-'))
        return false;
    // Blanks between digit groups (typed texts only) group like a separator would.
    const bool blanks = body.contains(u' ');
    const qsizetype commas = body.count(u',');
    const qsizetype stops = body.count(u'.');
    QChar decimal;
    QChar grouping;
    // A lone separator is decimal even before three digits: "1,234" reads as 1.234, whatever the
    // locale says.
    if (commas + stops == 1) {
        decimal = commas ? u',' : u'.';
    } else if (commas > 0 && stops > 0) {
        // With both kinds present, the last one must be the decimal point and must occur once:
        // "1.234,50" gives decimal "," and grouping ".", while "1,234.5.6" is refused because its
        // last kind occurs twice.
        const QChar last = body.at(std::max(body.lastIndexOf(u','), body.lastIndexOf(u'.')));
        if (body.count(last) != 1)
            return false;
        decimal = last;
        grouping = last == u',' ? u'.' : u',';
        if (body.lastIndexOf(grouping) > body.indexOf(decimal))
            return false;
    } else if (commas + stops > 1) {
        grouping = commas ? u',' : u'.';
    }
    QString intText = body;
    QString fracText;
    if (!decimal.isNull()) {
        const qsizetype at = body.indexOf(decimal);
        intText = body.left(at);
        fracText = body.mid(at + 1);
    }
    // Blanks cannot be mixed with another grouping and cannot stand in the fraction: "1 234,5"
    // passes, "1 234.567,8" and "1,234 5" do not.
    if (blanks) {
        if (!grouping.isNull() || fracText.contains(u' '))
            return false;
        grouping = u' ';
    }
    if (!grouping.isNull()) {
        // The first group has one to three digits and each later one exactly three, so "1,234,567"
        // passes and "12,34,567" fails on "34". This check has to come before the grouping
        // characters are removed, as the group lengths are lost afterwards.
        const QStringList groups = intText.split(grouping);
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return false;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3)
                return false;
        intText.remove(grouping);
    }
    for (QChar c : intText) {
        if (!IsDigit(c))
            return false;
        AParts.IntDigits.push_back(static_cast<char>(c.unicode()));
    }
    for (QChar c : fracText) {
        if (!IsDigit(c))
            return false;
        AParts.FracDigits.push_back(static_cast<char>(c.unicode()));
    }
    // A sign or separator with no digit at all, such as "-" or ".", is no number.
    return !AParts.IntDigits.empty() || !AParts.FracDigits.empty();
}

// Stored and computed texts: every character but digits, "-" and the separators is dropped.
bool ReadTolerantNumber(const QString &AText, TNumberParts &AParts)
{
    // Dropping happens before the split, so "1 234,50 zł" becomes "1234,50" and reads as 1234.5.
    QString kept;
    for (QChar c : AText) {
        if (IsDigit(c) || c == u'-' || IsSeparator(c))
            kept.append(c);
    }
    return SplitNumber(kept, AParts);
}

// Typed texts: blanks are allowed only between digit groups, anything else refuses the text.
bool ReadTypedNumber(const QString &AText, TNumberParts &AParts)
{
    // Outer blanks are cut first, so that the neighbour test below applies to inner blanks alone.
    const QString text = AText.trimmed();
    const QChar thousands = RegionalSettings().ThousandSeparator;
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (IsDigit(c) || c == u'-' || IsSeparator(c)) {
            kept.append(c);
        } else if (IsGroupBlank(c, thousands)) {
            // Only between two digits: "1 234", not "12 ,5" nor "- 5".
            if (i == 0 || i + 1 >= text.size() || !IsDigit(text.at(i - 1)) || !IsDigit(text.at(i + 1)))
                return false;
            // Every kind of group blank becomes a plain space, the one form SplitNumber looks for.
            kept.append(u' ');
        } else {
            return false;
        }
    }
    return SplitNumber(kept, AParts);
}

// Rebuilds a plain text with "." and parses it with from_chars, which ignores the C locale. A
// missing integer part becomes "0", so ",5" is parsed as "0.5". A value outside the range of
// double clears AOk and gives 0.
double PartsToDouble(const TNumberParts &AParts, bool &AOk)
{
    std::string text = AParts.IntDigits.empty() ? std::string("0") : AParts.IntDigits;
    if (!AParts.FracDigits.empty())
        text += '.' + AParts.FracDigits;
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    AOk = res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(value);
    if (!AOk)
        return 0;
    return AParts.Negative ? -value : value;
}

// Builds the amount in ten-thousandths with 128-bit arithmetic, without passing through a double.
// AValue is written only on success, which is what lets TryTypedStrToCurr leave its argument alone
// on a refusal.
bool PartsToCurr(const TNumberParts &AParts, Currency &AValue)
{
    __int128 raw = 0;
    for (char c : AParts.IntDigits) {
        raw = raw * 10 + (c - '0');
        // Stopping here keeps a very long digit string from overflowing the 128-bit value; the
        // exact range test comes after scaling and sign.
        if (raw > static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) + 1)
            return false;
    }
    const std::string &frac = AParts.FracDigits;
    for (int i = 0; i < 4; ++i)
        raw = raw * 10 + (i < static_cast<int>(frac.size()) ? frac[i] - '0' : 0);
    // Digits past the fourth decimal: nearest, ties to even.
    if (frac.size() > 4) {
        // raw is still unsigned here, so both signs round alike. 0.00005 gives raw 0, an even tie
        // that stays 0; 0.00015 gives raw 1, an odd tie that goes to 2; 0.000051 has a digit after
        // the 5 and goes up to 1.
        const char next = frac[4];
        const bool moreAfter = frac.find_first_not_of('0', 5) != std::string::npos;
        if (next > '5' || (next == '5' && (moreAfter || (raw & 1) != 0)))
            ++raw;
    }
    if (AParts.Negative)
        raw = -raw;
    if (raw < std::numeric_limits<std::int64_t>::min() || raw > std::numeric_limits<std::int64_t>::max())
        return false;
    AValue = Currency::FromRaw(static_cast<std::int64_t>(raw));
    return true;
}

// x rounded to 15 significant digits: value = 0.Digits × 10^Exponent.
struct TDecimal
{
    bool Negative = false;
    std::string Digits; // 15 digits
    // The point stands before the first digit: 123.4 has Digits "123400000000000" and Exponent 3,
    // 0.05 has Exponent -1.
    int Exponent = 0;
};

// Lets to_chars write one digit, a point and 14 more, then takes the point out. 123.4 comes as
// "1.23400000000000e+02"; its exponent 2 is raised by one because the point moves in front of the
// first digit. Needs a finite x, which both formatters check first.
TDecimal ToDecimal15(double x)
{
    TDecimal d;
    d.Negative = std::signbit(x);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    d.Digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.Exponent = std::stoi(text.substr(e + 1)) + 1;
    if (d.Digits.find_first_not_of('0') == std::string::npos)
        d.Exponent = 0;
    return d;
}

QString SpecialText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString GeneralFormat(double x, QChar ADecimalSep)
{
    if (!std::isfinite(x))
        return SpecialText(x);
    if (x == 0)
        return QStringLiteral("0");
    TDecimal d = ToDecimal15(x);
    // x is not zero here, so some digit other than 0 is found and at least one digit stays.
    const auto last = d.Digits.find_last_not_of('0');
    d.Digits.erase(last + 1);
    const int digits = static_cast<int>(d.Digits.size());
    QString out;
    if (d.Negative)
        out += u'-';
    // Plain notation covers Exponent -4 to 15: 0.00001234 (Exponent -4) is written out with four
    // zeros after the point, and 1200 is "12" plus two zeros. Outside that range 1E15 (Exponent
    // 16) takes the scientific form, whose exponent is one less because one digit stands before
    // the point.
    if (d.Exponent <= 15 && d.Exponent >= -4) {
        if (d.Exponent <= 0) {
            out += u'0';
            out += ADecimalSep;
            out += QString(-d.Exponent, u'0');
            out += QString::fromLatin1(d.Digits.data(), digits);
        } else if (digits <= d.Exponent) {
            out += QString::fromLatin1(d.Digits.data(), digits);
            out += QString(d.Exponent - digits, u'0');
        } else {
            out += QString::fromLatin1(d.Digits.data(), d.Exponent);
            out += ADecimalSep;
            out += QString::fromLatin1(d.Digits.data() + d.Exponent, digits - d.Exponent);
        }
    } else {
        out += QLatin1Char(d.Digits[0]);
        if (digits > 1) {
            out += ADecimalSep;
            out += QString::fromLatin1(d.Digits.data() + 1, digits - 1);
        }
        out += u'E';
        out += QString::number(d.Exponent - 1);
    }
    return out;
}

// Rounds the decimal digits of the 15-digit form instead of the binary value, so 1.005 to 2
// decimals gives 1.01 here, whereas RoundToDecimals gives 1.0. The digits are kept as one integer
// string n, and the point is put in at the end.
QString NumberFormat(double x, int ADecimals, QChar ADecimalSep, QChar AThousandSep)
{
    if (!std::isfinite(x))
        return SpecialText(x);
    const TDecimal d = ToDecimal15(x);
    // N := the 15-digit value × 10^decimals, rounded half up on its decimal digits.
    std::string n;
    // Number of leading digits that survive. For 0.005 with 2 decimals, Exponent is -2 and keep is
    // 0, so the first digit alone decides: 5 rounds up to n = "1", shown as 0.01. With a negative
    // keep the value is below a tenth of the last shown place.
    const int keep = d.Exponent + ADecimals;
    if (keep <= 0) {
        n = (keep == 0 && d.Digits[0] >= '5') ? "1" : "0";
    } else {
        n = d.Digits.substr(0, std::min<std::size_t>(keep, d.Digits.size()));
        if (static_cast<std::size_t>(keep) < d.Digits.size()) {
            if (d.Digits[keep] >= '5') {
                // The carry runs left through nines. 999.996 to 2 decimals keeps "99999" and
                // rounds up on 6; all digits turn to 0, a 1 is put in front, and "100000" reads as
                // 1000.00.
                int i = static_cast<int>(n.size()) - 1;
                while (i >= 0 && n[i] == '9')
                    n[i--] = '0';
                if (i < 0)
                    n.insert(n.begin(), '1');
                else
                    ++n[i];
            }
        } else {
            n.append(keep - n.size(), '0');
        }
    }
    const auto first = n.find_first_not_of('0');
    const bool isZero = first == std::string::npos;
    n.erase(0, isZero ? n.size() : first);
    // Left padding guarantees a digit before the point: n = "1" with 2 decimals becomes "001",
    // split into "0" and "01". A zero, emptied just above, becomes "000".
    if (n.size() < static_cast<std::size_t>(ADecimals) + 1)
        n.insert(0, ADecimals + 1 - n.size(), '0');
    const std::string intPart = n.substr(0, n.size() - ADecimals);
    const std::string fracPart = n.substr(n.size() - ADecimals);

    QString out;
    // A negative value that rounds to zero loses its minus: -0.001 to 2 decimals is 0.00.
    if (d.Negative && !isZero)
        out += u'-';
    const int len = static_cast<int>(intPart.size());
    for (int i = 0; i < len; ++i) {
        // A separator goes in where the digits left are a multiple of three: in "1234567" before
        // the 2 and before the 5. A null separator turns grouping off.
        if (i > 0 && (len - i) % 3 == 0 && !AThousandSep.isNull())
            out += AThousandSep;
        out += QLatin1Char(intPart[i]);
    }
    if (ADecimals > 0) {
        out += ADecimalSep;
        out += QString::fromLatin1(fracPart.data(), static_cast<qsizetype>(fracPart.size()));
    }
    return out;
}

} // namespace

namespace {

// The locale the environment names for a category: LC_ALL, then the category, then LANG.
// The C/POSIX locale (or a name no locale answers to) gives QLocale::c().
QLocale EnvironmentLocale(const char *ACategory)
{
    QString name;
    for (const char *variable : {"LC_ALL", ACategory, "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    // Variants with a suffix, such as "C.UTF-8", count as the C locale too.
    if (name.isEmpty() || name == u"C" || name == u"POSIX" || name.startsWith(u"C.") || name.startsWith(u"C@"))
        return QLocale::c();
    return QLocale(name);
}

bool IsRealLocale(const QLocale &ALocale)
{
    return ALocale.language() != QLocale::C && ALocale.language() != QLocale::AnyLanguage;
}

// A Qt date or time format in the program's letters; AM/PM and the time zone are dropped.
QString ProgramPattern(const QString &AQtFormat)
{
    QString out;
    for (qsizetype i = 0; i < AQtFormat.size(); ++i) {
        const QChar c = AQtFormat.at(i);
        // Quoted literal text is copied without translating its letters, with double quotes as the
        // program's marks. A missing closing quote lets the literal run to the end of the pattern.
        if (c == u'\'') {
            const qsizetype end = AQtFormat.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? AQtFormat.size() : end;
            out += u'"' + AQtFormat.mid(i + 1, stop - i - 1) + u'"';
            i = stop;
            continue;
        }
        switch (c.unicode()) {
        // Each character is translated once, so Qt's minutes "m" become "n" without touching the
        // "m" just made from the month "M": "HH:mm:ss t" gives "hh:nn:ss".
        case u'M':
            out += u'm';
            break;
        case u'm':
            out += u'n';
            break;
        case u'H':
        case u'h':
            out += u'h';
            break;
        case u'A':
        case u'a':
        case u'P':
        case u'p':
        case u't':
            break;
        default:
            out += c;
        }
    }
    // Dropping AM/PM or the zone can leave a blank at either end.
    return out.trimmed();
}

// A date pattern whose day and month take two digits: a locale's "d.mm.yyyy" would put
// "2.12.2026" above "14.12.2026" in one column, where the program's own form writes "02".
QString TwoDigitDayAndMonth(const QString &APattern)
{
    QString out;
    for (qsizetype i = 0; i < APattern.size();) {
        const QChar c = APattern.at(i);
        if (c == u'"') {
            const qsizetype end = APattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? APattern.size() : end + 1;
            out += APattern.mid(i, stop - i);
            i = stop;
            continue;
        }
        // Works on whole runs of one letter: a single "d" or "m" is doubled, while "mmmm" or
        // "yyyy" keeps its length. Expects the output of ProgramPattern, where months are "m" and
        // literals stand in double quotes.
        qsizetype run = 1;
        while (i + run < APattern.size() && APattern.at(i + run) == c)
            ++run;
        out += QString(run == 1 && (c == u'd' || c == u'm') ? 2 : run, c);
        i += run;
    }
    return out;
}

// Searches from the first "h" for a character that is no letter: "hh:nn" gives ":". Only a
// lower-case "h" is recognised, so callers pass a pattern already in lower case or translated by
// ProgramPattern.
QChar TimeSeparatorOf(const QString &APattern)
{
    const qsizetype h = APattern.indexOf(u'h');
    for (qsizetype i = h < 0 ? 0 : h; i < APattern.size(); ++i)
        if (!APattern.at(i).isLetter())
            return APattern.at(i);
    return u':';
}

QStringList NamesOf(const QLocale &ALocale, bool AMonths, QLocale::FormatType AFormat)
{
    QStringList names;
    // Qt numbers months from 1 and weekdays from 1 for Monday, which gives the order that
    // TRegionalSettings promises.
    for (int i = 1; i <= (AMonths ? 12 : 7); ++i)
        names << (AMonths ? ALocale.standaloneMonthName(i, AFormat) : ALocale.standaloneDayName(i, AFormat));
    return names;
}

// The program's own language (Polish) where no locale was chosen.
QLocale LanguageLocale()
{
    return QLocale(QLocale::Polish, QLocale::Poland);
}

QStringList LanguageMonthNames()
{
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        const QString name = QString::fromUtf8(GTL_GetListItem2("NUMBERS", "Months", i)).trimmed();
        // One blank entry discards the whole list in favour of the Polish locale's names, so the
        // two sources are not mixed.
        if (name.isEmpty())
            return NamesOf(LanguageLocale(), true, QLocale::LongFormat);
        names << name;
    }
    return names;
}

// Completes the names a settings record leaves empty from the language.
void CompleteNames(TRegionalSettings &s)
{
    // A list of the wrong length is replaced as a whole, not topped up.
    if (s.MonthNames.size() != 12)
        s.MonthNames = LanguageMonthNames();
    if (s.ShortMonthNames.size() != 12)
        s.ShortMonthNames = NamesOf(LanguageLocale(), true, QLocale::ShortFormat);
    if (s.DayNames.size() != 7)
        s.DayNames = NamesOf(LanguageLocale(), false, QLocale::LongFormat);
    if (s.ShortDayNames.size() != 7)
        s.ShortDayNames = NamesOf(LanguageLocale(), false, QLocale::ShortFormat);
}

} // namespace

QChar TRegionalSettings::DateSeparator() const
{
    for (const QChar c : ShortDateFormat)
        if (!c.isLetter() && c != u'"' && c != u'\'')
            return c;
    return u'-';
}

QLocale SortingLocale()
{
    const QLocale user = EnvironmentLocale("LC_COLLATE");
    return IsRealLocale(user) ? user : LanguageLocale();
}

bool UserChoseNumberLocale()
{
    return IsRealLocale(EnvironmentLocale("LC_NUMERIC"));
}

bool UserChoseTimeLocale()
{
    return IsRealLocale(EnvironmentLocale("LC_TIME"));
}

namespace {

// Fixed settings win outright. Otherwise numbers and times are decided separately, so a real
// LC_NUMERIC locale can stand beside the language's own date format. Runs under the mutex of
// RegionalSettings, which is not recursive, so nothing called from here may ask RegionalSettings
// again.
TRegionalSettings ComputeRegionalSettings()
{
    TRegionalSettings s;
    if (FixedRegionalSettings()) {
        s = *FixedRegionalSettings();
        CompleteNames(s);
        return s;
    }
    const QLocale numbers = EnvironmentLocale("LC_NUMERIC");
    if (IsRealLocale(numbers)) {
        s.DecimalSeparator = FirstChar(numbers.decimalPoint(), u'.');
        // A locale without a group separator leaves this null, and NumberFormat then writes no
        // grouping.
        s.ThousandSeparator = FirstChar(numbers.groupSeparator(), QChar());
    } else {
        s.DecimalSeparator = FirstChar(QString::fromUtf8(LanguageNumberText("DecimalSeparator")), u',');
        // An empty thousands separator of the language stands for a blank.
        s.ThousandSeparator = FirstChar(QString::fromUtf8(LanguageNumberText("ThousandSeparator")), u' ');
    }
    const QLocale time = EnvironmentLocale("LC_TIME");
    if (IsRealLocale(time)) {
        // ProgramPattern has to run first, because TwoDigitDayAndMonth would take Qt's "m" for a
        // month.
        s.ShortDateFormat = TwoDigitDayAndMonth(ProgramPattern(time.dateFormat(QLocale::ShortFormat)));
        s.LongTimeFormat = ProgramPattern(time.timeFormat(QLocale::LongFormat));
        s.TimeSeparator = TimeSeparatorOf(ProgramPattern(time.timeFormat(QLocale::ShortFormat)));
        s.MonthNames = NamesOf(time, true, QLocale::LongFormat);
        s.ShortMonthNames = NamesOf(time, true, QLocale::ShortFormat);
        s.DayNames = NamesOf(time, false, QLocale::LongFormat);
        s.ShortDayNames = NamesOf(time, false, QLocale::ShortFormat);
    } else {
        // Where the language gives no date format, the default of TRegionalSettings stays.
        const QString date = QString::fromUtf8(LanguageNumberText("DateFormat")).trimmed();
        if (!date.isEmpty())
            s.ShortDateFormat = date;
        const QString shortTime = QString::fromUtf8(LanguageNumberText("TimeFormat")).trimmed();
        s.TimeSeparator = shortTime.isEmpty() ? u':' : TimeSeparatorOf(shortTime.toLower());
        s.LongTimeFormat = QStringLiteral("hh") + s.TimeSeparator + QStringLiteral("nn") + s.TimeSeparator
                           + QStringLiteral("ss");
        // The name lists are still empty at this point, so all four are filled from the language.
        CompleteNames(s);
    }
    return s;
}

} // namespace

namespace {

// Settings of the innermost hold on this thread, null when there is none. Other threads are not
// affected by it.
thread_local const TRegionalSettings *GHeldSettings = nullptr;

} // namespace

// The pointer is changed only in the body, so both initialisers still see the outer state: a
// nested hold copies the outer hold's settings instead of reading new ones.
TRegionalSettingsHold::TRegionalSettingsHold() : FSettings(RegionalSettings()), FOuter(GHeldSettings)
{
    GHeldSettings = &FSettings;
}

// Puts the outer hold back. Holds must therefore end in reverse order and on the thread that began
// them, or the pointer would outlive the settings it names.
TRegionalSettingsHold::~TRegionalSettingsHold()
{
    GHeldSettings = FOuter;
}

TRegionalSettings RegionalSettings()
{
    // A hold outranks everything else on its thread, including settings fixed after it began.
    if (GHeldSettings)
        return *GHeldSettings;
    // Answered afresh for every change of the environment or the language; the same
    // question again is served from the last answer.
    QByteArray key = FixedRegionalSettings() ? QByteArray::number(FixedGeneration()) : QByteArray("-");
    // The separator byte keeps neighbouring values apart, so that text moving from one variable to
    // the next still changes the key.
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"})
        key += '\x1f' + qgetenv(variable);
    for (const char *name : {"DecimalSeparator", "ThousandSeparator", "DateFormat", "TimeFormat", "Months"})
        key += '\x1f' + LanguageNumberText(name);
    static QMutex mutex;
    static QByteArray lastKey;
    static TRegionalSettings last;
    QMutexLocker lock(&mutex);
    // The key starts with "-" or a generation number and so is not empty; an empty lastKey marks
    // the first call. The return value is copied out while the lock is still held.
    if (key != lastKey || lastKey.isEmpty()) {
        last = ComputeRegionalSettings();
        lastKey = key;
    }
    return last;
}

void FixRegionalSettings(const TRegionalSettings &ASettings)
{
    FixedRegionalSettings() = ASettings;
    ++FixedGeneration();
}

void ReleaseRegionalSettings()
{
    // The generation is left as it is: the cache key goes back to "-", and the next fix takes a
    // number not used before.
    FixedRegionalSettings().reset();
}

double RoundToDecimals(double x, std::uint32_t ADecimals)
{
    // Rounding is done on the magnitude, because floor after adding a half would treat negative
    // ties differently: -2.5 to 0 decimals becomes 2.5, 3, then -3.
    const bool negative = x < 0;
    if (negative)
        x = -x;
    const double p = std::pow(10.0, static_cast<double>(ADecimals));
    // Each step is stored as a double on purpose: the result depends on what the double holds.
    volatile double y = x * p;
    volatile double half = y + 0.5;
    const double r = std::floor(half) / p;
    return negative ? -r : r;
}

double Abs(double x)
{
    return std::fabs(x);
}

double TolerantStrToFloat(const QString &AText)
{
    TNumberParts parts;
    if (!ReadTolerantNumber(AText, parts))
        return 0;
    bool ok = false;
    // ok needs no test, as PartsToDouble already returns 0 when it fails.
    return PartsToDouble(parts, ok);
}

Currency TolerantStrToCurr(const QString &AText)
{
    TNumberParts parts;
    Currency value;
    if (!ReadTolerantNumber(AText, parts) || !PartsToCurr(parts, value))
        return Currency();
    return value;
}

bool TryTypedStrToFloat(const QString &AText, double &AValue)
{
    TNumberParts parts;
    if (!ReadTypedNumber(AText, parts))
        return false;
    bool ok = false;
    // Goes through a local, so that a number too large for a double leaves AValue alone.
    const double value = PartsToDouble(parts, ok);
    if (ok)
        AValue = value;
    return ok;
}

bool TryTypedStrToCurr(const QString &AText, Currency &AValue)
{
    TNumberParts parts;
    return ReadTypedNumber(AText, parts) && PartsToCurr(parts, AValue);
}

bool TypedNumberRefused(const QString &AText)
{
    double value = 0;
    // Blank text is not refused here although TryTypedStrToFloat returns false for it, so a caller
    // must handle an empty field separately.
    return !AText.trimmed().isEmpty() && !TryTypedStrToFloat(AText, value);
}

bool RoundAmount(Currency AValue, std::int32_t ADecimals, Currency &ARounded)
{
    // Raw counts ten-thousandths, so the step is 10 to the power of 4 - ADecimals: 100 for 2
    // decimals. For a negative count or one of 4 and more the loop does not run, and step 1 leaves
    // the amount unchanged.
    std::int64_t step = 1;
    for (std::int32_t d = ADecimals; d >= 0 && d < 4; ++d)
        step *= 10;
    const __int128 raw = AValue.Raw;
    const __int128 rest = raw % step; // of the sign of raw
    __int128 rounded = raw - rest;
    // The remainder has the sign of raw, which sends ties away from zero: 1.2350 is raw 12350,
    // rest 50, and goes from 12300 to 12400, that is 1.24; -1.2350 goes to -1.24. The 128-bit type
    // keeps this step from overflowing near the ends of the range.
    if (2 * (rest < 0 ? -rest : rest) >= step)
        rounded += rest < 0 ? -step : step;
    if (rounded < std::numeric_limits<std::int64_t>::min() || rounded > std::numeric_limits<std::int64_t>::max())
        return false;
    ARounded = Currency::FromRaw(static_cast<std::int64_t>(rounded));
    return true;
}

Currency AmountLimit()
{
    // In ten-thousandths: 99,999,999,999,999,900 / 10,000 = 9,999,999,999,999.99, thirteen digits
    // before the point and two after.
    return Currency::FromRaw(99'999'999'999'999'900);
}

bool AmountWithinLimit(Currency AValue)
{
    Currency shown;
    // Rounding comes first, so 9,999,999,999,999.9949 is accepted as ...99.99, while ...99.9950
    // rounds up past the limit. An amount that cannot be rounded within the money type is outside
    // too.
    return RoundAmount(AValue, 2, shown) && shown >= -AmountLimit() && shown <= AmountLimit();
}

bool AmountWithinLimit(long double AValue)
{
    // Compared in whole grosze; dividing Raw by 100 turns ten-thousandths into hundredths. A NaN
    // fails both comparisons and so is not within the limit.
    const long double grosze = std::round(AValue * 100);
    const auto limit = static_cast<long double>(AmountLimit().Raw / 100);
    return grosze >= -limit && grosze <= limit;
}

QString LeastAmountText()
{
    return QString::fromUtf8(CurrToNumberText(-AmountLimit(), 2, true, false));
}

QString GreatestAmountText()
{
    return QString::fromUtf8(CurrToNumberText(AmountLimit(), 2, true, false));
}

std::int64_t TolerantStrToInt64(const QString &AText)
{
    QString kept;
    for (QChar c : AText) {
        // A "-" counts only ahead of the first digit; later ones are dropped like other
        // characters, so "x-5" gives -5 and "12-3" gives 123. Text with nothing kept gives 0,
        // without an exception.
        if (c >= u'0' && c <= u'9')
            kept.append(c);
        else if (c == u'-' && kept.isEmpty())
            kept.append(c);
    }
    if (kept.isEmpty())
        return 0;
    const bool negative = kept.at(0) == u'-';
    const qsizetype start = negative ? 1 : 0;
    if (start == kept.size())
        RaiseInvalidInteger(kept);
    // Accumulated negatively so that the smallest value fits.
    std::int64_t value = 0;
    for (qsizetype i = start; i < kept.size(); ++i) {
        const int digit = kept.at(i).unicode() - u'0';
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, digit, &value))
            RaiseInvalidInteger(kept);
    }
    if (!negative) {
        // 9223372036854775808 without a sign gets this far without overflow, but its positive
        // value does not fit, so it must be caught before the negation.
        if (value == std::numeric_limits<std::int64_t>::min())
            RaiseInvalidInteger(kept);
        value = -value;
    }
    return value;
}

std::int32_t TolerantStrToInt(const QString &AText)
{
    // Large values wrap instead of raising: 4294967301 gives 5. Overflow of 64 bits still raises
    // in TolerantStrToInt64.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(TolerantStrToInt64(AText)));
}

double StrToRatio(const QString &AText)
{
    if (AText.contains(u'%'))
        return TolerantStrToFloat(AText) / 100;
    const qsizetype slash = AText.indexOf(u'/');
    if (slash >= 0) {
        const double numerator = TolerantStrToFloat(AText.left(slash));
        const double denominator = TolerantStrToFloat(AText.mid(slash + 1));
        // An unreadable denominator also reads as 0 and ends here, so the division has a nonzero
        // divisor.
        if (denominator == 0)
            return 0;
        return numerator / denominator;
    }
    return TolerantStrToFloat(AText);
}

QByteArray FloatToNumberText(double x, std::int32_t ADecimals, bool AUseRegionalSettings, bool APlusSign)
{
    QChar decimalSep;
    QChar thousandSep;
    if (AUseRegionalSettings) {
        const TRegionalSettings s = RegionalSettings();
        decimalSep = s.DecimalSeparator;
        thousandSep = s.ThousandSeparator;
    } else {
        decimalSep = FirstChar(QString::fromUtf8(LanguageNumberText("DecimalSeparator")), u' ');
        thousandSep = FirstChar(QString::fromUtf8(LanguageNumberText("ThousandSeparator")), u' ');
    }
    // A negative ADecimals selects the general form, which has no thousands grouping.
    QString text = ADecimals < 0 ? GeneralFormat(x, decimalSep) : NumberFormat(x, ADecimals, decimalSep, thousandSep);
    if (APlusSign && x > 0)
        text.prepend(u'+');
    return text.toUtf8();
}

QByteArray CurrToNumberText(Currency AAmount, std::int32_t ADecimals, bool AUseRegionalSettings, bool APlusSign)
{
    return FloatToNumberText(AAmount.ToDouble(), ADecimals, AUseRegionalSettings, APlusSign);
}

QString BoolToYesNoText(bool AValue)
{
    const QString text = LanguageNumberTextW(AValue ? "Yes" : "No");
    if (!text.isEmpty())
        return text;
    return AValue ? QStringLiteral("TAK") : QStringLiteral("NIE");
}

QByteArray FloatToFixedText(double x, std::int32_t ADecimals)
{
    const int decimals = ADecimals < 0 ? 6 : ADecimals;
    // 400 spare characters hold the sign, the point and the up to 309 integer digits of the
    // largest double.
    std::string buf(static_cast<std::size_t>(decimals) + 400, '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    return QByteArray(buf.data(), res.ptr - buf.data());
}

// Reads the parts separately and joins them: "-12.5e-3" gives 12 + 5/10, times 10^-3, negated:
// -0.0125. An EConvertError from TolerantStrToInt64 passes through to the caller, for instance
// when the fraction has more digits than 64 bits can hold.
double DBStringToFloat(const QString &AText)
{
    if (AText.isEmpty())
        return 0;
    QString rest = AText;
    bool negative = false;
    // The sign is set aside first because an integer part of 0 could not carry it: "-0.5" would
    // come out positive.
    if (rest.at(0) == u'-') {
        negative = true;
        rest.remove(0, 1);
        if (rest.isEmpty())
            return 0;
    }
    rest = rest.toLower();
    QString mantissa = rest;
    QString exponent;
    const qsizetype e = rest.indexOf(u'e');
    if (e >= 0) {
        mantissa = rest.left(e);
        exponent = rest.mid(e + 1);
    }
    QString intText = mantissa;
    QString fracText;
    const qsizetype dot = mantissa.indexOf(u'.');
    if (dot >= 0) {
        intText = Trim(mantissa.left(dot));
        fracText = Trim(mantissa.mid(dot + 1));
    }
    // Summed in extended precision, rounded to a double once at the end.
    long double value = 0;
    if (!intText.isEmpty())
        value = static_cast<long double>(TolerantStrToInt64(intText));
    // The divisor comes from the text's length, so leading zeros count: "05" is 5/100.
    if (!fracText.isEmpty())
        value += static_cast<long double>(TolerantStrToInt64(fracText))
                 / std::pow(10.0L, static_cast<long double>(fracText.size()));
    if (!exponent.isEmpty())
        value *= std::pow(10.0L, static_cast<long double>(TolerantStrToInt64(exponent)));
    if (negative)
        value = -value;
    return static_cast<double>(value);
}

// Formats for display and filters the result. With "." grouping and "," as decimal separator,
// 1234.5 to 2 decimals is "1.234,50"; the grouping stop is dropped, the comma becomes ".", and
// "1234.50" remains.
QByteArray FloatToDBString(double x, std::int32_t ADecimals)
{
    const QChar decimalSep = RegionalSettings().DecimalSeparator;
    const QString text = QString::fromUtf8(FloatToNumberText(x, ADecimals, true, false));
    QByteArray out;
    for (QChar c : text) {
        if (c == decimalSep)
            out += '.';
        else if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'E')
            out += static_cast<char>(c.unicode());
    }
    return out;
}
