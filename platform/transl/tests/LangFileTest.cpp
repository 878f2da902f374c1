/*
 * Exercises reading, look-up, merging, editing and writing of language files with small texts
 * given in the tests themselves. Parsed turns lines into a shell and Value reads one key back, so
 * a test can state its input and the expected texts side by side. Two levels of strictness are
 * covered: ParseLanguage is lenient about line ends and the byte-order mark, while
 * CheckLanguageFormat reports them as errors. The tests share no state and can run in any order.
 */
#include "LangFile.h"

#include "QtPrint.h"
#include "testsupport/LangFileText.h"

#include <gtest/gtest.h>

using namespace Transl;

namespace {

// A failed look-up is recorded as a failure of its own and yields an empty text. A comparison with
// an empty value therefore cannot pass unnoticed for a key that is missing.
QString Value(const TLangShell &AShell, const char *ASection, const char *AKey)
{
    QString value;
    EXPECT_TRUE(AShell.Lookup(ASection, AKey, value)) << ASection << "/" << AKey;
    return value;
}

// A parse error is reported but does not stop the test, since ASSERT is not possible in a function
// with a result. The test then goes on with whatever the shell holds.
TLangShell Parsed(const QStringList &ALines)
{
    TLangShell shell;
    QString error;
    EXPECT_TRUE(ParseLanguage(LangFile(ALines), shell, &error)) << error.toStdString();
    return shell;
}

} // namespace

TEST(LangFile, KeysValuesAndSections)
{
    const TLangShell shell = Parsed({
        "[HEAD]",
        "Symbol=PL",
        "Name\t\t=Polski",
        "",
        "",
        "[NUMBERS]",
        "ThousandSeparator=",
        "Spaced   = two  words ",
        "Formula=a=b",
        "this line carries no key",
        "Months=styczeń;luty;",
    });
    ASSERT_EQ(shell.Sections.size(), 2);
    EXPECT_EQ(shell.Sections.at(1).Name, QByteArray("NUMBERS"));
    // Five lines follow [NUMBERS], but the one without "=" is skipped without an error, which
    // leaves 4 values.
    EXPECT_EQ(shell.Sections.at(1).Values.size(), 4);
    EXPECT_EQ(shell.Symbol(), QByteArray("PL"));
    EXPECT_EQ(shell.Name(), QStringLiteral("Polski"));
    EXPECT_EQ(Value(shell, "NUMBERS", "ThousandSeparator"), QString());
    // Blanks before "=" do not belong to the key, while those after it are part of the value,
    // including the last one on the line.
    EXPECT_EQ(Value(shell, "NUMBERS", "Spaced"), QStringLiteral(" two  words "));
    // The line is split at its first "=", so later ones stay in the value.
    EXPECT_EQ(Value(shell, "NUMBERS", "Formula"), QStringLiteral("a=b"));
    EXPECT_EQ(Value(shell, "NUMBERS", "Months"), QStringLiteral("styczeń;luty;"));
    // Names are compared regardless of case.
    EXPECT_EQ(Value(shell, "numbers", "SPACED"), QStringLiteral(" two  words "));
    QString missing;
    EXPECT_FALSE(shell.Lookup("NUMBERS", "NoSuchKey", missing));
    EXPECT_FALSE(shell.Lookup("NOSUCHSECTION", "Symbol", missing));
}

TEST(LangFile, ByteOrderMarkAndCrLfAreOptionalWhenReading)
{
    TLangShell shell;
    // The text has no byte-order mark, mixes LF with CR LF, and ends without a line end. The
    // strict check would report each of these.
    ASSERT_TRUE(ParseLanguage("[A]\nKey=value\n[B]\r\nOther=x", shell));
    EXPECT_EQ(Value(shell, "A", "Key"), QStringLiteral("value"));
    EXPECT_EQ(Value(shell, "B", "Other"), QStringLiteral("x"));
}

TEST(LangFile, ContentThatIsNoLanguageFileIsRefused)
{
    // In the first row, C5 opens a character of two bytes, but the CR after it cannot continue
    // one.
    const struct
    {
        const char *Name;
        QByteArray Content;
    } rows[] = {
        {"not UTF-8", QByteArray("[A]\r\nKey=\xC5\r\n")},
        {"key before any section", QByteArray("Key=value\r\n[A]\r\n")},
        {"section line not closed", QByteArray("[A\r\nKey=value\r\n")},
        {"empty section name", QByteArray("[]\r\nKey=value\r\n")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The target shell is filled beforehand to show that a refused content does not touch it:
        // the old key must still be there afterwards.
        TLangShell shell = Parsed({"[KEPT]", "Key=kept"});
        QString error;
        EXPECT_FALSE(ParseLanguage(row.Content, shell, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Value(shell, "KEPT", "Key"), QStringLiteral("kept"));
    }
}

TEST(LangFile, IncludedSectionsAndPrecedence)
{
    // BASEOBJECTWND is included but defined nowhere, which is no error: the include simply adds
    // nothing. LOOPA and LOOPB include each other, so a look-up that did not remember where it had
    // been would not end.
    const TLangShell shell = Parsed({
        "[EXPORTREPORTWND]",
        "GBTitle=Tytuł",
        "BOK=OK",
        "$include=COMMONBUTTONS;",
        "[XLSREPORTWND]",
        "$include=EXPORTREPORTWND;BASEOBJECTWND;",
        "GBTitle=Tytuł arkusza",
        "[COMMONBUTTONS]",
        "BCancel=Anuluj",
        "BOK=Zamknij",
        "[LOOPA]",
        "$include=LOOPB;",
        "A=a",
        "[LOOPB]",
        "$include=LOOPA;",
        "B=b",
    });
    // The section's own key wins even when written after the include.
    EXPECT_EQ(Value(shell, "XLSREPORTWND", "GBTitle"), QStringLiteral("Tytuł arkusza"));
    // Keys of an included section, and of the sections that one includes.
    EXPECT_EQ(Value(shell, "XLSREPORTWND", "BOK"), QStringLiteral("OK"));
    // Found two steps away: XLSREPORTWND includes EXPORTREPORTWND, which includes COMMONBUTTONS.
    EXPECT_EQ(Value(shell, "XLSREPORTWND", "BCancel"), QStringLiteral("Anuluj"));
    // Includes that run in a circle end.
    EXPECT_EQ(Value(shell, "LOOPA", "B"), QStringLiteral("b"));
    QString missing;
    // A missing key is the hard case for a circle, since no match ends the search early.
    EXPECT_FALSE(shell.Lookup("LOOPA", "C", missing));

    bool found = false;
    const QList<TLangValue> values = shell.ResolvedValues("XLSREPORTWND", &found);
    EXPECT_TRUE(found);
    QStringList keys;
    for (const TLangValue &v : values)
        keys << QString::fromUtf8(v.Key) + QLatin1Char('=') + v.Value;
    // Own keys come first, then those of the included section, then those it includes. GBTitle and
    // BOK each occur in two of these sections but are listed once, with the value a look-up would
    // give, and $include itself is left out.
    EXPECT_EQ(keys.join(QLatin1Char('|')), QStringLiteral("GBTitle=Tytuł arkusza|BOK=OK|BCancel=Anuluj"));
    // The flag is still true from the call before, so this also shows that it is actively set to
    // false.
    shell.ResolvedValues("NOSUCHWND", &found);
    EXPECT_FALSE(found);
}

// The repetition is accepted when reading; the strict check mentions it only as a note.
TEST(LangFile, AKeyGivenTwiceKeepsItsFirstValue)
{
    const TLangShell shell = Parsed({"[DBALIASES]", "VEHICLE_TRIP=Podróż", "VEHICLE_TRIP=Delegacja"});
    EXPECT_EQ(Value(shell, "DBALIASES", "VEHICLE_TRIP"), QStringLiteral("Podróż"));
}

TEST(LangFile, PartsOfOneLanguageAreMerged)
{
    TLangShell shell = Parsed({"[HEAD]", "Symbol=PL", "[REMARKSWND]", "RemarksWnd=Uwagi", "BOK=OK"});
    // The part repeats BOK with another text, adds BCancel to a section that exists, and brings a
    // new section. The value already in the shell wins, so the order in which parts are merged
    // matters.
    shell.MergePart(Parsed({"[REMARKSWND]", "BOK=Inny", "BCancel=Anuluj", "[DBSERVER]", "Error1=Błąd"}));
    EXPECT_EQ(Value(shell, "REMARKSWND", "RemarksWnd"), QStringLiteral("Uwagi"));
    EXPECT_EQ(Value(shell, "REMARKSWND", "BOK"), QStringLiteral("OK"));
    EXPECT_EQ(Value(shell, "REMARKSWND", "BCancel"), QStringLiteral("Anuluj"));
    EXPECT_EQ(Value(shell, "DBSERVER", "Error1"), QStringLiteral("Błąd"));
    // HEAD, REMARKSWND and DBSERVER: the section that occurs in both parts is not doubled.
    EXPECT_EQ(shell.Sections.size(), 3);
}

TEST(LangFile, ResolvedTexts)
{
    // Each %s takes the next argument; a %s without one stays and surplus arguments are ignored. A
    // double bar becomes a line break, so four bars give two, while a single bar is kept for file
    // filters. The last row shows that an inserted argument is not processed again: its bars and
    // its %s stay as they are.
    const struct
    {
        QString Value;
        QStringList Args;
        QString Expected;
    } rows[] = {
        {"Plik %s: %s", {"a.ini", "brak dostępu"}, "Plik a.ini: brak dostępu"},
        {"Plik %s: %s", {"a.ini"}, "Plik a.ini: %s"},
        {"Bez argumentów", {"nadmiarowy"}, "Bez argumentów"},
        {"Pierwsza||Druga", {}, "Pierwsza\nDruga"},
        {"A||||B", {}, "A\n\nB"},
        {"|<<", {}, "|<<"},
        {">>|", {}, ">>|"},
        {"Pliki HTML (*.htm, *html)|*.html;*.htm", {}, "Pliki HTML (*.htm, *html)|*.html;*.htm"},
        {"Interlinia (%):", {}, "Interlinia (%):"},
        {"Zapisz && zamknij", {}, "Zapisz && zamknij"},
        {"[%s]", {"||%s"}, "[||%s]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Value.toStdString());
        EXPECT_EQ(ResolveText(row.Value, row.Args), row.Expected);
    }
}

TEST(LangFile, ListItems)
{
    // A semicolon closes an item, so one at the end adds no empty item, and the last item may do
    // without it. An empty value has no items, but a lone ";" closes one empty item.
    const struct
    {
        QString Value;
        QStringList Items;
    } rows[] = {
        {"Wszystkie;Styczeń;Luty;", {"Wszystkie", "Styczeń", "Luty"}},
        {"a;b", {"a", "b"}},
        {"", {}},
        {";", {""}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Value.toStdString());
        EXPECT_EQ(SplitListValue(row.Value), row.Items);
    }
}

TEST(LangFile, WrittenShellReadsBackAndPassesTheStrictCheck)
{
    TLangShell shell = Parsed(
        {"[HEAD]", "Symbol=PL", "Name=Polski", "[MAINWND]", "$include=EDITMENU;", "Empty=", "Caption=Zapis||odczyt"});
    // Section 1 is MAINWND. CR LF and a bare LF each count as one line break and must come back as
    // a double bar, since a value has to fit on one line of the file.
    ASSERT_GE(shell.AddValue(1, "Typed", QStringLiteral("linia 1\r\nlinia 2\nlinia 3")), 0);
    const QByteArray written = WriteLanguage(shell);
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF[HEAD]\r\nSymbol=PL\r\n"));
    // The writer separates sections with two empty lines; the first CR LF here still ends the Name
    // line.
    EXPECT_TRUE(written.contains("Name=Polski\r\n\r\n\r\n[MAINWND]\r\n"));
    QStringList notes;
    EXPECT_EQ(CheckLanguageFormat(written, &notes), QStringList());
    EXPECT_EQ(notes, QStringList());

    TLangShell back;
    ASSERT_TRUE(ParseLanguage(written, back));
    EXPECT_EQ(Value(back, "MAINWND", "Typed"), QStringLiteral("linia 1||linia 2||linia 3"));
    EXPECT_EQ(Value(back, "MAINWND", "Caption"), QStringLiteral("Zapis||odczyt"));
    EXPECT_EQ(Value(back, "MAINWND", "Empty"), QString());
    const TLangSection &section = back.Sections.at(back.SectionIndex("MAINWND"));
    // The include is stored as an ordinary value of the section, so it survives writing and
    // reading although EDITMENU does not exist here.
    EXPECT_EQ(section.Values.at(section.ValueIndex("$include")).Value, QStringLiteral("EDITMENU;"));
}

TEST(LangFile, StrictCheckFindsFormatErrors)
{
    const QByteArray bom("\xEF\xBB\xBF");
    // Each row breaks a single rule and is otherwise correct. Lines count from 1, and the
    // byte-order mark is not a line of its own.
    const struct
    {
        const char *Name;
        QByteArray Content;
        const char *Error;
    } rows[] = {
        {"no byte-order mark", "[A]\r\nKey=v\r\n", "byte-order mark"},
        {"bare LF", bom + "[A]\r\nKey=v\nOther=w\r\n", "line 2: line end"},
        {"last line without CR LF", bom + "[A]\r\nKey=v", "last line"},
        {"lower-case section", bom + "[Head]\r\nKey=v\r\n", "line 1: section line"},
        {"blank after section name", bom + "[HEAD] \r\nKey=v\r\n", "line 1: section line"},
        {"section twice", bom + "[A]\r\nKey=v\r\n[A]\r\nOther=w\r\n", "line 3: section [A] occurs twice"},
        {"key with a blank", bom + "[A]\r\nBad key=v\r\n", "line 2: bad key"},
        {"key with a leading blank", bom + "[A]\r\n Key=v\r\n", "line 2: bad key"},
        {"key before any section", bom + "Key=v\r\n[A]\r\n", "line 1: key before"},
        {"include not closed", bom + "[A]\r\n$include=B;C\r\n", "line 2: $include"},
        {"include of a lower-case name", bom + "[A]\r\n$include=b;\r\n", "line 2: $include"},
        {"not UTF-8", bom + "[A]\r\nKey=\xFF\r\n", "not UTF-8"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const QStringList errors = CheckLanguageFormat(row.Content);
        // Exactly one error is expected, so a fault must not cause follow-up messages for the same
        // content.
        ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(errors.first().contains(QLatin1String(row.Error))) << errors.first().toStdString();
    }
}

TEST(LangFile, StrictCheckNotesWhatIsAllowed)
{
    QStringList notes;
    const QByteArray content =
        LangFile({"[A]", "Key\t=v", "a line without a key", "Key=w", "", "", "[B]", "$include=A;C;", "Empty="});
    EXPECT_EQ(CheckLanguageFormat(content, &notes), QStringList());
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes.at(0).startsWith(QLatin1String("line 3:")));
    EXPECT_TRUE(notes.at(1).startsWith(QLatin1String("line 4:")));
}

TEST(LangFile, ResultBuffersNeverCutACharacter)
{
    char small[5];
    // "ab" + "ń" (2 bytes) + "c": the fifth byte would be the terminating zero.
    CopyToBuffer(QByteArray("abńc"), small, 4);
    // A size of 4 leaves 3 bytes for text, which would end in the middle of "ń", so the copy stops
    // before it.
    EXPECT_EQ(QByteArray(small), QByteArray("ab"));
    CopyToBuffer(QByteArray("abńc"), small, 5);
    EXPECT_EQ(QByteArray(small), QByteArray("abń"));
    CopyToBuffer(QByteArray("abc"), small, 1);
    // With room for nothing but the terminating zero, the result is an empty text.
    EXPECT_EQ(QByteArray(small), QByteArray());
    CopyToBuffer(QByteArray("abc"), nullptr, 10); // nothing to write into

    char16_t wide[4];
    // The emoji takes two UTF-16 units, which makes four with "ab". Three fit beside the
    // terminating zero, so the pair is dropped as a whole instead of leaving half of it.
    const QString withPair = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600");
    CopyToBuffer(withPair, wide, 4);
    EXPECT_EQ(QString::fromUtf16(wide), QStringLiteral("ab"));
    CopyToBuffer(QStringLiteral("abc"), wide, 4);
    EXPECT_EQ(QString::fromUtf16(wide), QStringLiteral("abc"));
}

TEST(LangFile, EditingRefusesNamesAFileCannotHold)
{
    TLangShell shell;
    EXPECT_EQ(shell.AddSection("NEW"), 0);
    // The name exists already apart from its case, so its position is returned and nothing is
    // added.
    EXPECT_EQ(shell.AddSection("new"), 0);
    // An empty name, one that closes the bracket early, one that breaks the line and one with a
    // leading blank could not be read back as the same section.
    for (const QByteArray &bad : {QByteArray(), QByteArray("A]B"), QByteArray("A\nB"), QByteArray(" A")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(shell.AddSection(bad), -1);
    }
    // A key with "=" would be split in the wrong place, and "[A]" at the start of a line looks
    // like a section.
    for (const QByteArray &bad : {QByteArray(), QByteArray("A=B"), QByteArray("A\r\nB"), QByteArray("[A]")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(shell.AddValue(0, bad, QStringLiteral("v")), -1);
    }
    EXPECT_EQ(shell.AddValue(0, "Key", QStringLiteral("v")), 0);
    // Only section 0 exists at this point, so the call must stay before OTHER is added.
    EXPECT_EQ(shell.AddValue(1, "Key", QStringLiteral("v")), -1);
    EXPECT_EQ(shell.AddSection("OTHER"), 1);
    // The name belongs to section 0, and two sections of one name could not be told apart in
    // look-ups.
    EXPECT_FALSE(shell.SetSectionName(1, "NEW"));
    EXPECT_TRUE(shell.SetSectionName(1, "THIRD"));
    EXPECT_TRUE(shell.MoveSection(1, 0));
    EXPECT_EQ(shell.Sections.at(0).Name, QByteArray("THIRD"));
    // Two sections are left, at positions 0 and 1, so 2 is the first position past the end.
    EXPECT_FALSE(shell.DeleteSection(2));
}
