/*
 * Pins down how the ini class reads, edits and writes its text, and how floats turn into ini text
 * and back. Most tests push bytes in through LoadFromBytes and compare what ReadString or ToBytes
 * gives, so they need no disk; the encoding and error tests work on real files in a TempDir. The
 * float tests check the two free conversion functions first, then ReadFloat and WriteFloat, which
 * must give the same results through a section and key.
 */
#include "MemIniFile.h"

#include "base/Exception.h"
#include "testsupport/TempDir.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using testsupport::TempDir;

TEST(MemIniFile, ReadsSectionsAndKeysWithoutRegardToCase)
{
    TMemIniFile ini;
    // The blanks around the equals sign and at the end of the line are there to be dropped: "Name
    // = Some text " must give the key Name and the value "Some text".
    ini.LoadFromBytes("[General]\r\nView=1\r\nName = Some text \r\n");
    EXPECT_EQ(QStringLiteral("1"), ini.ReadString(QStringLiteral("GENERAL"), QStringLiteral("view"), QString()));
    EXPECT_EQ(QStringLiteral("Some text"), ini.ReadString(QStringLiteral("general"), QStringLiteral("NAME"), QString()));
    EXPECT_EQ(QStringLiteral("dflt"), ini.ReadString(QStringLiteral("general"), QStringLiteral("Missing"), QStringLiteral("dflt")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("gEnErAl")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("GENERAL"), QStringLiteral("name")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("OTHER"), QStringLiteral("name")));
}

TEST(MemIniFile, WritesKeepOrderAndOriginalSpelling)
{
    TMemIniFile ini;
    // The input ends its lines with a bare LF and has no blank lines, while the expected output
    // uses CR LF and puts an empty line after each section, so the layout is normalized even where
    // no value changed.
    ini.LoadFromBytes("[B]\nz=1\na=2\n[A]\nk=v\n");
    // "b" and "Z" find the existing [B] and z. Only the value is replaced, and the spelling
    // already in the file wins over the one passed in.
    ini.WriteString(QStringLiteral("b"), QStringLiteral("Z"), QStringLiteral("9"));
    ini.WriteString(QStringLiteral("C"), QStringLiteral("new"), QStringLiteral("x"));
    // [C] was created one call earlier, yet k2 must land at the end of [A], ahead of [C]: a new
    // key joins its own section and not the end of the file.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k2"), QStringLiteral("w"));
    EXPECT_EQ(QByteArray("[B]\r\nz=9\r\na=2\r\n\r\n[A]\r\nk=v\r\nk2=w\r\n\r\n[C]\r\nnew=x\r\n\r\n"), ini.ToBytes());
}

TEST(MemIniFile, ValuesAreKeptAsWritten)
{
    TMemIniFile ini;
    // Only the first equals sign splits a line, so "e==starts with equals" is the key e with the
    // value "=starts with equals". Quotes, semicolons and backslashes have no special meaning
    // inside a value.
    ini.LoadFromBytes("[S]\r\nq=\"quoted\" ; not a comment\r\nb=back\\slash\r\ne==starts with equals\r\n");
    EXPECT_EQ(QStringLiteral("\"quoted\" ; not a comment"), ini.ReadString(QStringLiteral("S"), QStringLiteral("q"), QString()));
    EXPECT_EQ(QStringLiteral("back\\slash"), ini.ReadString(QStringLiteral("S"), QStringLiteral("b"), QString()));
    EXPECT_EQ(QStringLiteral("=starts with equals"), ini.ReadString(QStringLiteral("S"), QStringLiteral("e"), QString()));
}

TEST(MemIniFile, LinesWithoutKeysStayInPlace)
{
    TMemIniFile ini;
    // Text ahead of the first section header does not come back from ToBytes. Inside a section,
    // the comment and the loose line keep their positions around the key but are not listed by
    // ReadSection.
    ini.LoadFromBytes("before any section\r\n[S]\r\n; a comment\r\na=1\r\nloose line\r\n");
    EXPECT_EQ(QStringList{QStringLiteral("a")}, ini.ReadSection(QStringLiteral("S")));
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 2);
    EXPECT_EQ(QByteArray("[S]\r\n; a comment\r\na=2\r\nloose line\r\n\r\n"), ini.ToBytes());
}

TEST(MemIniFile, DeleteKeyAndEraseSection)
{
    TMemIniFile ini;
    ini.LoadFromBytes("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    // Deleting ignores case just as reading does: "a" and "X" remove x from [A], and "b" removes
    // the whole of [B].
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(QStringList{QStringLiteral("A")}, ini.ReadSections());
    EXPECT_EQ(QStringList{QStringLiteral("y=2")}, ini.ReadSectionValues(QStringLiteral("A")));
}

TEST(MemIniFile, IntegersAndBooleans)
{
    struct Row
    {
        const char *Stored;
        int Expected;
    };
    // The default 99 marks text refused as a 32-bit decimal integer. 2147483647 still fits, while
    // 2147483648 is one too large and must give the default instead of wrapping to a negative
    // number. Outer blanks and a plus sign are accepted; hexadecimal, fractions and empty text are
    // not.
    const Row rows[] = {{"12", 12}, {" -7 ", -7}, {"+3", 3}, {"2147483647", 2147483647}, {"2147483648", 99},
                        {"abc", 99}, {"1.5", 99}, {"", 99}, {"0x10", 99}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Stored);
        TMemIniFile ini;
        ini.LoadFromBytes(QByteArray("[S]\nk=") + r.Stored + "\n");
        EXPECT_EQ(r.Expected, ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 99));
    }
    TMemIniFile ini;
    // A boolean is read as an integer, with nonzero meaning true, so 5 is true. "yes" is no
    // integer, so the caller's default comes back.
    ini.LoadFromBytes("[S]\nt=5\nf=0\nx=yes\n");
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("t"), false));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("f"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("x"), true));
    // Writing normalizes the stored text: t held 5 and must now hold 1.
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("t"), true);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("f"), false);
    EXPECT_EQ(QStringLiteral("1"), ini.ReadString(QStringLiteral("S"), QStringLiteral("t"), QString()));
    EXPECT_EQ(QStringLiteral("0"), ini.ReadString(QStringLiteral("S"), QStringLiteral("f"), QString()));
}

TEST(MemIniFile, RefusesEntriesThatWouldBreakTheFile)
{
    TMemIniFile ini;
    // Each of these would be read back as something else: a line break in the value starts a new
    // line, "a=b" would split into the key a and the value "b=v", and a CR would cut the section
    // header.
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two\nlines")), Exception);
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v")), Exception);
    EXPECT_THROW(ini.WriteString(QStringLiteral("S\r"), QStringLiteral("k"), QStringLiteral("v")), Exception);
    // The check must come before anything is changed, so a refused write may not leave an empty
    // section S behind.
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST(MemIniFile, FileIsUtf8WithoutBomAndCrLf)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("t.ini"));
    {
        // The inner scope ends the writing object before the bytes are compared, and the second
        // object then has nothing but the file to read from.
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("zażółć"));
        ini.UpdateFile();
    }
    EXPECT_EQ(QByteArray("[S]\r\nk=za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n\r\n"), dir.read(QStringLiteral("t.ini")));
    TMemIniFile again(path);
    EXPECT_EQ(QStringLiteral("zażółć"), again.ReadString(QStringLiteral("s"), QStringLiteral("K"), QString()));
}

TEST(MemIniFile, ReadsWindows1250AndUtf8WithBom)
{
    TempDir dir;
    // "Łódź" in Windows-1250, lines ending in CR LF as written on Windows.
    dir.write(QStringLiteral("cp.ini"), QByteArray("[S]\r\nk=\xA3\xF3\x64\x9F\r\n"));
    // A3 cannot begin a UTF-8 sequence, so these bytes fail as UTF-8 and are decoded as
    // Windows-1250.
    TMemIniFile cp(dir.file(QStringLiteral("cp.ini")));
    EXPECT_EQ(QStringLiteral("Łódź"), cp.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()));

    // The byte order mark has to be removed before parsing; left in, it would stand ahead of the
    // bracket and the first line would not be the header [S].
    dir.write(QStringLiteral("bom.ini"), QByteArray("\xEF\xBB\xBF[S]\nk=\xC5\x81\xC3\xB3\x64\xC5\xBA\n"));
    TMemIniFile bom(dir.file(QStringLiteral("bom.ini")));
    EXPECT_EQ(QStringList{QStringLiteral("S")}, bom.ReadSections());
    EXPECT_EQ(QStringLiteral("Łódź"), bom.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()));

    // A UTF-8 sequence cut off at the end is no UTF-8: the whole file is Windows-1250.
    EXPECT_EQ(QStringLiteral("x\u0139"), TMemIniFile::DecodeFileText(QByteArray("x\xC5")));
    // A lone lead byte falls back in the same way: C3 on its own is U+0102 in Windows-1250.
    EXPECT_EQ(QStringLiteral("\u0102"), TMemIniFile::DecodeFileText(QByteArray("\xC3")));
}

TEST(MemIniFile, MissingFileStartsEmptyAndUnwritableFolderRaises)
{
    TempDir dir;
    TMemIniFile ini(dir.file(QStringLiteral("absent.ini")));
    EXPECT_TRUE(ini.ReadSections().isEmpty());

    // A plain file stands where the folder should be, so the write fails whatever rights the user
    // running the tests has. The constructor and WriteString must still succeed; only UpdateFile
    // touches the disk and raises.
    dir.write(QStringLiteral("plainfile"), "x");
    TMemIniFile bad(dir.file(QStringLiteral("plainfile/settings.ini")));
    bad.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_THROW(bad.UpdateFile(), Exception);
}

TEST(SafeIniStrToFloat, Cases)
{
    struct Row
    {
        const char *Text;
        double Expected;
    };
    // The whole text has to be a number with a decimal dot; otherwise the result is 0, with no
    // partial reading: "1.5abc" is 0 and not 1.5. Overflow, as in 1e999, also gives 0 and not
    // infinity. Blanks at the ends are allowed, blanks inside are not.
    const Row rows[] = {
        {"1.5", 1.5},   {"1,5", 0},       {"-2.25", -2.25}, {"+3", 3},     {" 4.5 ", 4.5}, {"1E3", 1000},
        {"1.5e-2", 0.015}, {".5", 0.5},   {"5.", 5},        {"", 0},       {"abc", 0},     {"1.5abc", 0},
        {"1e", 0},      {"1 000", 0},     {"1e999", 0},     {"-", 0},      {".", 0},       {"0.1", 0.1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text);
        EXPECT_EQ(r.Expected, SafeIniStrToFloat(QString::fromLatin1(r.Text)));
    }
}

TEST(SafeIniFloatToStr, Cases)
{
    struct Row
    {
        double Value;
        const char *Expected;
    };
    // At most 15 significant digits are kept, so 2/3 ends in a rounded 7. Plain notation reaches
    // up to 15 integer digits and down to 0.00001; 1e15 and 0.000001 are the first values to
    // switch to an exponent, which has no plus sign and no leading zeros.
    const Row rows[] = {
        {1.5, "1.5"},
        {0, "0"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {100, "100"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {1234567.125, "1234567.125"},
        {-1.5e-7, "-1.5E-7"},
        {123456789012345678.0, "1.23456789012346E17"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Expected);
        EXPECT_EQ(QString::fromLatin1(r.Expected), SafeIniFloatToStr(r.Value));
    }
}

TEST(SafeIniFloatToStr, TextDoesNotFollowTheCLibraryLocale)
{
    // A locale of our own whose decimal separator is a comma, as under Polish settings.
    TempDir dir;
    QFile source(dir.file("comma.src"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
    source.close();
    // The source defines LC_NUMERIC alone, and -c makes localedef write its output despite
    // warnings. The exit code is not looked at, because the setlocale call below shows whether a
    // usable locale came out.
    QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), source.fileName(),
                                                    QStringLiteral("-f"), QStringLiteral("ANSI_X3.4-1968"),
                                                    dir.file("comma")});
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied into a string before the locale is switched.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ::setenv("LOCPATH", QFile::encodeName(dir.path()).constData(), 1);
    // LOCPATH tells the C library where to find the "comma" folder. It is needed only during this
    // call and is unset right after.
    const bool switched = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    ::unsetenv("LOCPATH");
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma can be made here";

    // The texts are collected first and compared only after the old locale is back. A failing
    // ASSERT leaves the function at once and would otherwise leave the comma in force for later
    // tests.
    const QString half = SafeIniFloatToStr(1.5);
    const QString third = SafeIniFloatToStr(1.0 / 3.0);
    const QString tiny = SafeIniFloatToStr(-1.5e-7);
    const bool commaLocale = std::localeconv()->decimal_point[0] == ',';
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(commaLocale);
    EXPECT_EQ(QStringLiteral("1.5"), half);
    EXPECT_EQ(QStringLiteral("0.333333333333333"), third);
    EXPECT_EQ(QStringLiteral("-1.5E-7"), tiny);
}

TEST(SafeIniFloat, RoundTripThroughTheText)
{
    // These values have at most 15 significant digits, so the text holds them exactly and plain
    // equality is right. 1.0 / 3.0 would not survive, since its text stops after 15 digits.
    for (double v : {1.5, -0.015, 1e20, 1.25e-9, 987654.321}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(v, SafeIniStrToFloat(SafeIniFloatToStr(v)));
    }
}

TEST(DBSafeMemIniFile, ReadFloatAndWriteFloat)
{
    TDBSafeMemIniFile ini;
    // A missing key and a blank value give the caller's default, but text that is present and
    // unreadable gives 0. So "2,5" with a decimal comma reads as 0.0, not as 7.0 or 2.5.
    ini.LoadFromBytes("[S]\r\nletters=abc\r\nblank=   \r\ncomma=2,5\r\ndot=2.5\r\n");
    EXPECT_EQ(7.0, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("missing"), 7.0));
    EXPECT_EQ(7.0, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("blank"), 7.0));
    EXPECT_EQ(0.0, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("letters"), 7.0));
    EXPECT_EQ(0.0, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("comma"), 7.0));
    EXPECT_EQ(2.5, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("dot"), 7.0));
    ini.WriteFloat(QStringLiteral("S"), QStringLiteral("out"), 1234.5);
    EXPECT_EQ(QStringLiteral("1234.5"), ini.ReadString(QStringLiteral("S"), QStringLiteral("out"), QString()));
}

} // namespace
