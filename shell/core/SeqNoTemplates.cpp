/*
 * Builds and takes apart document numbers made of a prefix, a running counter and a suffix. A
 * template is added for a document type and found again by it, while its texts and padding go to
 * and from an ini section by list position. The static helpers work on plain strings: one puts
 * date parts into a text, the others test a number against a prefix and suffix and read its
 * counter. Trip numbers take a separate path, through two callbacks shared by the whole process.
 */
#include "SeqNoTemplates.h"

#include "AppSettingsBase.h"

#include <QDate>
#include <charconv>
#include <cmath>

namespace {

QString Key(int AIndex, const char *AName)
{
    return QStringLiteral("Template") + QString::number(AIndex) + QLatin1String(AName);
}

// Days since 1899-12-30; the whole part is the day, whatever the sign of the fraction.
QDate DateOf(TDateTime ADate)
{
    // Truncation goes toward zero, so -1.25 gives day -1, 1899-12-29, where rounding down would
    // land a day earlier.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(ADate)));
}

QString TwoDigits(const QString &AText)
{
    return AText.size() == 1 ? QLatin1Char('0') + AText : AText;
}

// Returns a reference to the static pointer, so the setter can assign through it; it is null until
// then.
TNextTripNumberProc &NextProc()
{
    static TNextTripNumberProc proc = nullptr;
    return proc;
}

TLastTripNumberProc &LastProc()
{
    static TLastTripNumberProc proc = nullptr;
    return proc;
}

} // namespace

TSeqNoTemplate::TSeqNoTemplate() : FDocumentType(0), FPadding(0)
{
}

TSeqNoTemplate::TSeqNoTemplate(const TSeqNoTemplate *ASrc) : TSeqNoTemplate()
{
    Copy(ASrc);
}

// Needs a non-null source; the constructor above relies on this for its values.
void TSeqNoTemplate::Copy(const TSeqNoTemplate *ASrc)
{
    FDocumentType = ASrc->FDocumentType;
    FSuffix = ASrc->FSuffix;
    FPrefix = ASrc->FPrefix;
    FPadding = ASrc->FPadding;
}

// With several templates of one type the first in the list wins; null when there is none.
TSeqNoTemplate *TSeqNoTemplates::FindByType(std::uint32_t AType) const
{
    for (int i = 0; i < getCount(); ++i)
        if (TSeqNoTemplate *t = getPointer(i); t && t->DocumentType() == AType)
            return t;
    return nullptr;
}

// The type is not checked for duplicates, so a second template of a type is added but FindByType
// keeps returning the earlier one.
TSeqNoTemplate *TSeqNoTemplates::AddItem(std::uint32_t ADocType, const QString &APrefix, const QString &ASuffix,
                                         std::uint32_t APadding)
{
    auto *t = new TSeqNoTemplate;
    t->SetDocumentType(ADocType);
    t->SetPrefix(APrefix);
    t->SetSuffix(ASuffix);
    t->SetPadding(APadding);
    Add(t);
    return t;
}

// The document type is not written, so the list must hold the same types in the same order when it
// is read back.
void TSeqNoTemplates::SaveToIni(TMemIniFile &AIniFile, const QString &ASection) const
{
    for (int i = 0; i < getCount(); ++i) {
        const TSeqNoTemplate *t = getPointer(i);
        AIniFile.WriteString(ASection, Key(i, "Prefix"), TAppSettingsBase::EncodeSpecialChars(t->Prefix()));
        AIniFile.WriteString(ASection, Key(i, "Suffix"), TAppSettingsBase::EncodeSpecialChars(t->Suffix()));
        AIniFile.WriteInteger(ASection, Key(i, "LPadding"), static_cast<std::int32_t>(t->Padding()));
    }
}

void TSeqNoTemplates::LoadFromIni(const TMemIniFile &AIniFile, const QString &ASection)
{
    for (int i = 0; i < getCount(); ++i) {
        TSeqNoTemplate *t = getPointer(i);
        const QString prefixKey = Key(i, "Prefix");
        const QString suffixKey = Key(i, "Suffix");
        const QString paddingKey = Key(i, "LPadding");
        // All three keys are checked before the first setter runs, so a template never mixes
        // stored and old values.
        if (!AIniFile.ValueExists(ASection, prefixKey) || !AIniFile.ValueExists(ASection, suffixKey)
            || !AIniFile.ValueExists(ASection, paddingKey))
            continue;
        t->SetPrefix(TAppSettingsBase::DecodeSpecialChars(AIniFile.ReadString(ASection, prefixKey, t->Prefix())));
        t->SetSuffix(TAppSettingsBase::DecodeSpecialChars(AIniFile.ReadString(ASection, suffixKey, t->Suffix())));
        // Casting back undoes the signed cast made on saving: a padding of 4294967295 is handed
        // over as -1 and becomes 4294967295 again.
        t->SetPadding(static_cast<std::uint32_t>(
            AIniFile.ReadInteger(ASection, paddingKey, static_cast<std::int32_t>(t->Padding()))));
    }
}

void TSeqNoTemplates::Copy(const TSeqNoTemplates &ASrc)
{
    Clear();
    for (int i = 0; i < ASrc.getCount(); ++i)
        Add(new TSeqNoTemplate(ASrc.getPointer(i)));
}

QString TSeqNoTemplates::TranslateSeqNoTemplate(const QString &ATemplate, TDateTime ADocumentDate)
{
    const QDate date = DateOf(ADocumentDate);
    const QString year = QString::number(date.year());
    const QString shortYear = year.mid(2, 2);
    const QString month = QString::number(date.month());
    const QString day = QString::number(date.day());

    const std::pair<const char *, QString> replacements[] = {
        {"#RRRR#", year},           {"#RR#", shortYear}, {"#YYYY#", year},         {"#YY#", shortYear},
        {"#MM#", TwoDigits(month)}, {"#M#", month},      {"#DD#", TwoDigits(day)}, {"#D#", day},
    };
    QString result = ATemplate;
    // The values are digits without #, so a replacement can't form a new placeholder. For
    // 2024-03-05, "FV/#MM#/#yy#" becomes "FV/03/24".
    for (const auto &[placeholder, value] : replacements)
        result.replace(QLatin1String(placeholder), value, Qt::CaseInsensitive);
    return result;
}

// Letter case counts here. With prefix "A1" and suffix "1B", "A1B" passes both end tests but fails
// on length, 3 against 4.
bool TSeqNoTemplates::SeqNoMatchesTemplate(const QString &ASeqNo, const QString &APrefix, const QString &ASuffix)
{
    // The prefix and the suffix may not share characters of the number.
    if (ASeqNo.size() < APrefix.size() + ASuffix.size())
        return false;
    if (!ASeqNo.startsWith(APrefix, Qt::CaseSensitive) || !ASeqNo.endsWith(ASuffix, Qt::CaseSensitive))
        return false;
    const QString middle = ASeqNo.mid(APrefix.size(), ASeqNo.size() - APrefix.size() - ASuffix.size());
    for (QChar c : middle)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Only the lengths of prefix and suffix are used, not their text. "FV/0012/24" with "FV/" and
// "/24" leaves "0012", so 12.
std::int32_t TSeqNoTemplates::GetSeqNoCounter(const QString &ASeqNo, const QString &APrefix, const QString &ASuffix)
{
    const qsizetype count = ASeqNo.size() - APrefix.size() - ASuffix.size();
    if (count <= 0)
        return 0;
    QByteArray digits;
    // Other characters are skipped rather than rejected: "1-2" in the middle reads as 12.
    for (QChar c : ASeqNo.mid(APrefix.size(), count))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(static_cast<char>(c.unicode()));
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    // A counter above 2147483647 doesn't fit and gives 0, the same answer as no digits.
    if (digits.isEmpty() || ec != std::errc() || ptr != digits.constData() + digits.size())
        return 0;
    return value;
}

// Replaces both callbacks at once; passing null makes the matching request answer empty again.
void SetTripNumberSource(TNextTripNumberProc ANext, TLastTripNumberProc ALast)
{
    NextProc() = ANext;
    LastProc() = ALast;
}

QByteArray SourceNextTripNumber(std::int32_t ATripKind, const QByteArray &APrefix, const QByteArray &ASuffix)
{
    return NextProc() ? NextProc()(ATripKind, APrefix, ASuffix) : QByteArray();
}

QByteArray SourceLastTripNumber(std::int32_t ATripKind)
{
    return LastProc() ? LastProc()(ATripKind) : QByteArray();
}
