#include "Dbappcommonsnumutils.h"

#include "Dbappcommonsstrutils.h"
#include "bindings/Guitransl.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

std::optional<TRegionalSettings> &FixedRegionalSettings()
{
    static std::optional<TRegionalSettings> fixed;
    return fixed;
}

QChar FirstChar(const QString &AText, QChar ADefault)
{
    return AText.isEmpty() ? ADefault : AText.at(0);
}

// The separator between hours and minutes in the locale's short time format.
QChar TimeSeparatorOf(const QLocale &ALocale)
{
    const QString format = ALocale.timeFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    while (i < format.size() && format.at(i) != u'h' && format.at(i) != u'H')
        ++i;
    if (i == format.size())
        return u':';
    while (i < format.size() && (format.at(i) == u'h' || format.at(i) == u'H'))
        ++i;
    if (i < format.size() && format.at(i) != u'm' && format.at(i) != u'\'')
        return format.at(i);
    return u':';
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

// The characters of a tolerant number text: digits, "-" and the decimal separator, split
// into sign, integer digits and fraction digits. False for what no conversion reads:
// a lone sign, a sign after the first character, two separators.
struct TNumberParts
{
    bool Negative = false;
    std::string IntDigits;
    std::string FracDigits;
};

bool ReadTolerantNumber(const QString &AText, TNumberParts &AParts)
{
    const QChar sep = RegionalSettings().DecimalSeparator;
    QString kept;
    for (QChar c : AText) {
        if ((c >= u'0' && c <= u'9') || c == u'-' || c == sep)
            kept.append(c);
    }
    if (kept.isEmpty())
        return false;
    bool seenSep = false;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QChar c = kept.at(i);
        if (c == sep) {
            if (seenSep)
                return false;
            seenSep = true;
        } else if (c == u'-') {
            if (i != 0)
                return false;
            AParts.Negative = true;
        } else if (seenSep) {
            AParts.FracDigits.push_back(static_cast<char>(c.unicode()));
        } else {
            AParts.IntDigits.push_back(static_cast<char>(c.unicode()));
        }
    }
    return !AParts.IntDigits.empty() || !AParts.FracDigits.empty();
}

// x rounded to 15 significant digits: value = 0.Digits × 10^Exponent.
struct TDecimal
{
    bool Negative = false;
    std::string Digits; // 15 digits
    int Exponent = 0;
};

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
    const auto last = d.Digits.find_last_not_of('0');
    d.Digits.erase(last + 1);
    const int digits = static_cast<int>(d.Digits.size());
    QString out;
    if (d.Negative)
        out += u'-';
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

QString NumberFormat(double x, int ADecimals, QChar ADecimalSep, QChar AThousandSep)
{
    if (!std::isfinite(x))
        return SpecialText(x);
    const TDecimal d = ToDecimal15(x);
    // N := the 15-digit value × 10^decimals, rounded half up on its decimal digits.
    std::string n;
    const int keep = d.Exponent + ADecimals;
    if (keep <= 0) {
        n = (keep == 0 && d.Digits[0] >= '5') ? "1" : "0";
    } else {
        n = d.Digits.substr(0, std::min<std::size_t>(keep, d.Digits.size()));
        if (static_cast<std::size_t>(keep) < d.Digits.size()) {
            if (d.Digits[keep] >= '5') {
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
    if (n.size() < static_cast<std::size_t>(ADecimals) + 1)
        n.insert(0, ADecimals + 1 - n.size(), '0');
    const std::string intPart = n.substr(0, n.size() - ADecimals);
    const std::string fracPart = n.substr(n.size() - ADecimals);

    QString out;
    if (d.Negative && !isZero)
        out += u'-';
    const int len = static_cast<int>(intPart.size());
    for (int i = 0; i < len; ++i) {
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

TRegionalSettings RegionalSettings()
{
    if (FixedRegionalSettings())
        return *FixedRegionalSettings();
    const QLocale locale = QLocale::system();
    TRegionalSettings s;
    s.DecimalSeparator = FirstChar(locale.decimalPoint(), u'.');
    s.ThousandSeparator = FirstChar(locale.groupSeparator(), QChar());
    s.TimeSeparator = TimeSeparatorOf(locale);
    return s;
}

void FixRegionalSettings(const TRegionalSettings &ASettings)
{
    FixedRegionalSettings() = ASettings;
}

void ReleaseRegionalSettings()
{
    FixedRegionalSettings().reset();
}

double RoundToDecimals(double x, std::uint32_t ADecimals)
{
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
    std::string text = parts.IntDigits.empty() ? std::string("0") : parts.IntDigits;
    if (!parts.FracDigits.empty())
        text += '.' + parts.FracDigits;
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return 0;
    return parts.Negative ? -value : value;
}

Currency TolerantStrToCurr(const QString &AText)
{
    TNumberParts parts;
    if (!ReadTolerantNumber(AText, parts))
        return Currency();
    __int128 raw = 0;
    for (char c : parts.IntDigits) {
        raw = raw * 10 + (c - '0');
        if (raw > static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) + 1)
            return Currency();
    }
    std::string frac = parts.FracDigits;
    for (int i = 0; i < 4; ++i)
        raw = raw * 10 + (i < static_cast<int>(frac.size()) ? frac[i] - '0' : 0);
    // Digits past the fourth decimal: nearest, ties to even.
    if (frac.size() > 4) {
        const char next = frac[4];
        const bool moreAfter = frac.find_first_not_of('0', 5) != std::string::npos;
        if (next > '5' || (next == '5' && (moreAfter || (raw & 1) != 0)))
            ++raw;
    }
    if (parts.Negative)
        raw = -raw;
    if (raw < std::numeric_limits<std::int64_t>::min() || raw > std::numeric_limits<std::int64_t>::max())
        return Currency();
    return Currency::FromRaw(static_cast<std::int64_t>(raw));
}

std::int64_t TolerantStrToInt64(const QString &AText)
{
    QString kept;
    for (QChar c : AText) {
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
        if (value == std::numeric_limits<std::int64_t>::min())
            RaiseInvalidInteger(kept);
        value = -value;
    }
    return value;
}

std::int32_t TolerantStrToInt(const QString &AText)
{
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
    std::string buf(static_cast<std::size_t>(decimals) + 400, '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    return QByteArray(buf.data(), res.ptr - buf.data());
}

double DBStringToFloat(const QString &AText)
{
    if (AText.isEmpty())
        return 0;
    QString rest = AText;
    bool negative = false;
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
    if (!fracText.isEmpty())
        value += static_cast<long double>(TolerantStrToInt64(fracText))
                 / std::pow(10.0L, static_cast<long double>(fracText.size()));
    if (!exponent.isEmpty())
        value *= std::pow(10.0L, static_cast<long double>(TolerantStrToInt64(exponent)));
    if (negative)
        value = -value;
    return static_cast<double>(value);
}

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
