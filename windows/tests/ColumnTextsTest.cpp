// How much of a field's text a column keeps, counted as the property stores it: the trimmed
// text's UTF-8 bytes, a one-line column's CR LF as one space, a window's line breaks as it
// joins them; the part that fits never ends inside a character.

#include "windows/ColumnTexts.h"

#include "core/Datacore2Properties.h"

#include <gtest/gtest.h>

namespace {

QString Repeated(const char *AUtf8, int ACount)
{
    return QString::fromUtf8(AUtf8).repeated(ACount);
}

struct TFitCase
{
    const char *Name;
    QString Text;
    std::int32_t Kind;
    TStoredLineBreaks Breaks;
    qsizetype Bytes;
    qsizetype FittingChars; // the whole text when it fits
};

const QString Emoji = QString::fromUtf8("😀");

const TFitCase FitCases[] = {
    {"empty", QString(), pkVarchar, TStoredLineBreaks::AsTyped, 0, 0},
    {"255 ASCII letters", Repeated("a", 255), pkVarchar, TStoredLineBreaks::AsTyped, 255, 255},
    {"256 ASCII letters", Repeated("a", 256), pkVarchar, TStoredLineBreaks::AsTyped, 256, 255},
    {"127 Ż and an emoji", Repeated("Ż", 127) + Emoji, pkVarchar, TStoredLineBreaks::AsTyped, 258, 127},
    {"126 ł, x and an emoji", Repeated("ł", 126) + u'x' + Emoji, pkVarchar, TStoredLineBreaks::AsTyped, 257, 127},
    {"128 ą", Repeated("ą", 128), pkVarchar, TStoredLineBreaks::AsTyped, 256, 127},
    // 254 bytes and half an emoji would make 255: the emoji goes whole.
    {"254 letters and an emoji", Repeated("a", 254) + Emoji, pkVarchar, TStoredLineBreaks::AsTyped, 258, 254},
    {"251 letters and an emoji", Repeated("a", 251) + Emoji, pkVarchar, TStoredLineBreaks::AsTyped, 255, 253},
    // Blanks around the text are not stored; the part that fits counts the leading ones.
    {"blanks around", QStringLiteral("  ") + Repeated("Ż", 127) + Emoji + QStringLiteral("  "), pkVarchar,
     TStoredLineBreaks::AsTyped, 258, 129},
    {"CR LF is one space", Repeated("a", 253) + QStringLiteral("\r\nbc"), pkVarchar, TStoredLineBreaks::AsTyped, 256,
     256},
    {"long text kept as typed", Repeated("a", 65533) + QStringLiteral("\nb"), pkText, TStoredLineBreaks::AsTyped,
     65535, 65535},
    {"long text joined by CR LF", Repeated("a", 65533) + QStringLiteral("\nb"), pkText, TStoredLineBreaks::CrLf, 65536,
     65534},
    {"long text of Polish letters", Repeated("ż", 32767) + QStringLiteral("ab"), pkText, TStoredLineBreaks::AsTyped,
     65536, 32768},
};

} // namespace

TEST(ColumnTexts, TheFittingPartIsCountedAsThePropertyStoresIt)
{
    for (const TFitCase &c : FitCases) {
        SCOPED_TRACE(c.Name);
        const TColumnTextFit fit = FitInColumn(c.Text, c.Kind, c.Breaks);
        EXPECT_EQ(fit.Bytes, c.Bytes);
        EXPECT_EQ(fit.Limit, c.Kind == pkVarchar ? 255 : 65535);
        EXPECT_EQ(fit.Fits(), c.Bytes <= fit.Limit);
        EXPECT_EQ(fit.FittingChars, c.Bytes <= fit.Limit ? c.Text.size() : c.FittingChars);
        // The property keeps the part that fits as it is, and the part is whole characters.
        const QString part = c.Text.left(fit.FittingChars).trimmed();
        const QByteArray stored = TStringProperty::StoredForm(
            c.Kind, c.Breaks == TStoredLineBreaks::CrLf ? QString(part).replace(u'\n', QLatin1String("\r\n")) : part);
        EXPECT_LE(stored.size(), fit.Limit);
        EXPECT_EQ(QString::fromUtf8(stored).toUtf8(), stored);
    }
}
