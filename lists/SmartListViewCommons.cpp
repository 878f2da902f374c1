#include "SmartListViewCommons.h"

#include "core/Dbappcommonsnumutils.h"

#include <cmath>
#include <limits>

void TSmartListViewCommons::FilterNumberString(QString &AStr, bool AIntegral)
{
    const QChar separator = RegionalSettings().DecimalSeparator;
    QString out;
    out.reserve(AStr.size());
    int separators = 0;
    for (qsizetype i = 0; i < AStr.size(); ++i) {
        const QChar c = AStr.at(i);
        if (c >= u'0' && c <= u'9')
            out += c;
        else if (c == separator) {
            if (!AIntegral && separators == 0)
                out += c;
            ++separators;
        } else if (c == u'-' && i == 0)
            out += c;
    }
    AStr = out.isEmpty() ? QStringLiteral("0") : out;
}

std::int32_t TSmartListViewCommons::StrToIntEx(const QString &AStr)
{
    QString text = AStr;
    FilterNumberString(text, true);
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

double TSmartListViewCommons::StrToDoubleEx(const QString &AStr)
{
    // The program's one reading of numbers: a lone comma or full stop is the decimal point,
    // and what does not read is 0 rather than another number.
    return TolerantStrToFloat(AStr);
}

Currency TSmartListViewCommons::StrToCurrEx(const QString &AStr)
{
    return TolerantStrToCurr(AStr);
}

bool TSmartListViewCommons::NumberTextRefused(const QString &AStr)
{
    return TypedNumberRefused(AStr);
}

double TSmartListViewCommons::Approx(double AValue, std::int32_t AMagnitude)
{
    if (AMagnitude < 0)
        return AValue;
    const double power = std::pow(10.0, AMagnitude);
    const double s = AValue * power;
    // Whole numbers are kept in a double, so that large amounts are not cut to 32 bits.
    const double whole = AValue >= 0 ? std::floor(s + 0.5) : -std::floor(0.5 - s);
    return whole / power;
}

bool TSmartListViewCommons::CurrencyCellValue(const QString &AText, std::int32_t ADigits, Currency &AValue)
{
    if (AText.trimmed().isEmpty()) {
        AValue = Currency();
        return true;
    }
    // Read and rounded on the exact amount, halves away from zero: through a double the large
    // amounts would keep other ten-thousandths than shown. An amount the money type cannot hold
    // does not read as one, and is no 0.
    Currency typed, rounded;
    if (!TryTypedStrToCurr(AText, typed) || !RoundAmount(typed, ADigits, rounded) || !AmountWithinLimit(rounded))
        return false;
    AValue = rounded;
    return true;
}
