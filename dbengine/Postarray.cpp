/*
 * Turns request lines of the form name=value into two parallel lists and answers typed lookups on
 * them. The three loaders funnel into LoadFromStrings, which replaces whatever was held before.
 * Lookups by name go through IndexOf to the raw bytes, and the typed getters convert those bytes
 * anew on each call. A missing name gives empty bytes, so it converts just as an empty value does.
 */
#include "Postarray.h"

#include "Currency.h"
#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsnumutils.h"
#include "bindings/Strconv.h"

namespace Network {

namespace {

QByteArray LowerName(const QByteArray &AName)
{
    // The detour through QString lowers letters outside ASCII too, which QByteArray's own toLower
    // leaves alone.
    return QString::fromUtf8(AName).toLower().toUtf8();
}

// A value that reduces to a lone minus sign or overflows is unreadable: it reads as 0,
// since nothing in a request may fail on its content.
std::int32_t LenientInt(const QByteArray &ARaw)
{
    try {
        return TolerantStrToInt(QString::fromUtf8(ARaw));
    } catch (const EConvertError &) {
        return 0;
    }
}

} // namespace

std::int32_t TPostArray::Count() const
{
    return static_cast<std::int32_t>(FNames.size());
}

QByteArray TPostArray::GetName(std::int32_t APosition) const
{
    return APosition >= 0 && APosition < Count() ? FNames.at(APosition) : QByteArray();
}

void TPostArray::LoadFromStream(QIODevice &AStream)
{
    // Reading starts at the beginning wherever the caller left the stream.
    AStream.seek(0);
    LoadFromStrings(SplitTextLines(AStream.readAll()));
}

void TPostArray::LoadFromStrings(const TRequestLines &ALines)
{
    FNames.clear();
    FValues.clear();
    for (QByteArray line : ALines) {
        // Escaped line breaks become real ones only here, after the text was split into lines, so
        // a value can hold several lines.
        line.replace("%0D%0A", "\r\n");
        const qsizetype equals = line.indexOf('=');
        // A line without an equals sign still takes a place in both lists, so positions keep
        // matching the lines given.
        if (equals < 0) {
            FNames.append(QByteArray());
            FValues.append(QByteArray());
            continue;
        }
        // Only the first equals sign splits: "Key=a=b" gives the name "key" and the value "a=b".
        FNames.append(LowerName(line.left(equals)));
        FValues.append(line.mid(equals + 1));
    }
}

void TPostArray::LoadFromString(const QByteArray &AText)
{
    QBuffer stream;
    stream.setData(AText);
    stream.open(QIODevice::ReadOnly);
    LoadFromStream(stream);
}

std::int32_t TPostArray::IndexOf(const QByteArray &AName) const
{
    // With a repeated name the first entry wins; later ones can be reached by position only.
    return static_cast<std::int32_t>(FNames.indexOf(LowerName(AName)));
}

bool TPostArray::Exists(const QByteArray &AName) const
{
    return IndexOf(AName) >= 0;
}

QString TPostArray::GetString(const QByteArray &AName) const
{
    return Strconv::UTF8ToUnicode(GetRawString(AName));
}

QString TPostArray::GetStringAt(std::int32_t APosition) const
{
    return Strconv::UTF8ToUnicode(GetRawStringAt(APosition));
}

QByteArray TPostArray::GetRawString(const QByteArray &AName) const
{
    const std::int32_t index = IndexOf(AName);
    // An absent name and an empty value look alike here; Exists tells them apart.
    return index >= 0 ? FValues.at(index) : QByteArray();
}

QByteArray TPostArray::GetRawStringAt(std::int32_t APosition) const
{
    return APosition >= 0 && APosition < Count() ? FValues.at(APosition) : QByteArray();
}

std::int32_t TPostArray::GetInt(const QByteArray &AName) const
{
    return LenientInt(GetRawString(AName));
}

std::uint32_t TPostArray::GetUInt(const QByteArray &AName) const
{
    // The conversion wraps a negative number: -1 comes out as 4294967295.
    return static_cast<std::uint32_t>(LenientInt(GetRawString(AName)));
}

double TPostArray::GetFloat(const QByteArray &AName) const
{
    return DBStringToFloat(QString::fromUtf8(GetRawString(AName)));
}

bool TPostArray::GetBool(const QByteArray &AName) const
{
    return LenientInt(GetRawString(AName)) != 0;
}

TDateTime TPostArray::GetDate(const QByteArray &AName) const
{
    return DBStringToDate(QString::fromUtf8(GetRawString(AName)));
}

TDateTime TPostArray::GetTime(const QByteArray &AName) const
{
    return DBStringToTime(QString::fromUtf8(GetRawString(AName)));
}

TDateTime TPostArray::GetDateTime(const QByteArray &AName) const
{
    return DBStringToDateTime(QString::fromUtf8(GetRawString(AName)));
}

} // namespace Network
