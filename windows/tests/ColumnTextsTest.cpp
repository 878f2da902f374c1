// How much of a field's text a column keeps, counted as the property stores it: the trimmed
// text's UTF-8 bytes, a one-line column's CR LF as one space, a window's line breaks as it
// joins them; the part that fits never ends inside a character.

#include "windows/ColumnTexts.h"

#include "core/Datacore2Properties.h"

#include <QLineEdit>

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

// No text holds a zero character, nor any other control character but the tab and the line
// breaks, DEL or a C1 control: such a text is not one the column keeps, short or long,
// trimmed or not, and the first such character is the one named.
TEST(ColumnTexts, ACharacterNoTextHoldsIsNoTextTheColumnKeeps)
{
    const QString zero(QChar(0));
    const struct
    {
        const char *Name;
        QString Text;
        std::int32_t Kind;
        TStoredBlanks Blanks;
        qsizetype UnkeptAt;
        bool Keeps;
    } cases[] = {
        {"a zero inside", QStringLiteral("Anna") + zero + QStringLiteral("Zero"), pkVarchar, TStoredBlanks::Trimmed, 4,
         false},
        {"a zero alone", zero, pkVarchar, TStoredBlanks::AsTyped, 0, false},
        {"a zero after blanks", QStringLiteral("  ") + zero, pkVarchar, TStoredBlanks::Trimmed, 2, false},
        {"a zero at the end of a long text", Repeated("ż", 32000) + zero, pkText, TStoredBlanks::AsTyped, 32000, false},
        {"a bell", QStringLiteral("Start\aBell"), pkVarchar, TStoredBlanks::Trimmed, 5, false},
        {"an escape before a bell", QStringLiteral("x\x1b[1m\a"), pkText, TStoredBlanks::AsTyped, 1, false},
        {"DEL", QStringLiteral("ab\x7f"), pkVarchar, TStoredBlanks::AsTyped, 2, false},
        {"a C1 control", QStringLiteral("a") + QChar(0x85), pkText, TStoredBlanks::AsTyped, 1, false},
        {"a tab and line breaks", QStringLiteral("a\tb\r\nc\nd\re"), pkText, TStoredBlanks::AsTyped, -1, true},
        {"the letters after the C1 controls", QStringLiteral("\u00a0\u00e9ż"), pkVarchar, TStoredBlanks::AsTyped, -1,
         true},
        {"too long without such a character", Repeated("a", 256), pkVarchar, TStoredBlanks::AsTyped, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TColumnTextFit fit = FitInColumn(c.Text, c.Kind, TStoredLineBreaks::AsTyped, c.Blanks);
        EXPECT_EQ(fit.UnkeptAt, c.UnkeptAt);
        EXPECT_EQ(fit.Keeps(), c.Keeps);
        EXPECT_EQ(ColumnKeepsText(c.Text, c.Kind, TStoredLineBreaks::AsTyped, c.Blanks), c.Keeps);
        // What the column keeps is what the property gives back.
        if (c.Keeps) {
            EXPECT_EQ(QString::fromUtf8(TStringProperty::StoredForm(c.Kind, c.Text)).toStdString(),
                      c.Text.toStdString());
        }
    }
}

// A grid cell keeps its blanks: a text that fits only once trimmed does not fit there.
TEST(ColumnTexts, ACellsBlanksCountAsItKeepsThem)
{
    const QString text = Repeated("a", 254) + QStringLiteral("  ");
    EXPECT_TRUE(ColumnKeepsText(text, pkVarchar));
    EXPECT_FALSE(ColumnKeepsText(text, pkVarchar, TStoredLineBreaks::AsTyped, TStoredBlanks::AsTyped));
    EXPECT_EQ(FitInColumn(text, pkVarchar, TStoredLineBreaks::AsTyped, TStoredBlanks::AsTyped).Bytes, 256);
}

// A one-line field shows a pasted line break as the one blank its column keeps, the keys where
// they were; a long-text column keeps the break, and a field without a column is left alone.
TEST(ColumnTexts, AOneLineFieldShowsALineBreakAsItsColumnKeepsIt)
{
    const struct
    {
        const char *Name;
        QString Text;
        int Cursor;
        std::int32_t Kind;
        QString Shown;
        int ShownCursor;
    } cases[] = {
        {"CR LF", QStringLiteral("a\r\nb"), 4, pkVarchar, QStringLiteral("a b"), 3},
        {"LF and the keys before it", QStringLiteral("a\nb\nc"), 1, pkVarchar, QStringLiteral("a b c"), 1},
        {"a lone CR comes back", QStringLiteral("a\rb"), 3, pkVarchar, QStringLiteral("a\rb"), 3},
        {"a long-text column", QStringLiteral("a\nb"), 3, pkText, QStringLiteral("a\nb"), 3},
        {"no column", QStringLiteral("a\nb"), 3, 0, QStringLiteral("a\nb"), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QLineEdit edit;
        edit.setText(c.Text);
        edit.setCursorPosition(c.Cursor);
        EXPECT_EQ(ShowLineBreaksAsStored(&edit, c.Kind), c.Text != c.Shown);
        EXPECT_EQ(edit.text().toStdString(), c.Shown.toStdString());
        EXPECT_EQ(edit.cursorPosition(), c.ShownCursor);
        EXPECT_EQ(QString::fromUtf8(TStringProperty::StoredForm(c.Kind ? c.Kind : pkText, c.Text)).toStdString(),
                  c.Kind == pkVarchar ? c.Shown.toStdString() : c.Text.toStdString());
    }
}
