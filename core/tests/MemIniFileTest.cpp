/*
 * Exercises an INI file held in memory, from reading bytes or a file, through lookups and changes
 * by section and key, to writing the text back. Names are matched without regard to case, while
 * their spelling, their order and the lines that are no entries survive a save. Input may be
 * UTF-8, Windows-1250 or a mix of both; output is UTF-8 with CR LF. Changes reach the disk through
 * UpdateFile. The later tests cover the number texts used in such files, which keep a decimal
 * point whatever the C library locale.
 */
#include "core/MemIniFile.h"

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
    ini.LoadFromBytes("[General]\r\nView=1\r\nName = Some text \r\n");
    EXPECT_EQ(QStringLiteral("1"), ini.ReadString(QStringLiteral("GENERAL"), QStringLiteral("view"), QString()));
    // The spaces around the key and at the end of the value do not belong to them: "Name = Some
    // text " gives the key Name and the value "Some text".
    EXPECT_EQ(QStringLiteral("Some text"),
              ini.ReadString(QStringLiteral("general"), QStringLiteral("NAME"), QString()));
    EXPECT_EQ(QStringLiteral("dflt"),
              ini.ReadString(QStringLiteral("general"), QStringLiteral("Missing"), QStringLiteral("dflt")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("gEnErAl")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("GENERAL"), QStringLiteral("name")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("OTHER"), QStringLiteral("name")));
}

// A write to an existing entry changes the value only, so "b" and "Z" are saved as [B] and z. A
// new key goes to the end of its section and a new section to the end of the file.
TEST(MemIniFile, WritesKeepOrderAndOriginalSpelling)
{
    TMemIniFile ini;
    ini.LoadFromBytes("[B]\nz=1\na=2\n[A]\nk=v\n");
    ini.WriteString(QStringLiteral("b"), QStringLiteral("Z"), QStringLiteral("9"));
    ini.WriteString(QStringLiteral("C"), QStringLiteral("new"), QStringLiteral("x"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k2"), QStringLiteral("w"));
    // The LF line ends of the input become CR LF, and an empty line closes each section.
    EXPECT_EQ(QByteArray("[B]\r\nz=9\r\na=2\r\n\r\n[A]\r\nk=v\r\nk2=w\r\n\r\n[C]\r\nnew=x\r\n\r\n"), ini.ToBytes());
}

// The first equals sign ends the key and what follows is the value, so "e==starts with equals"
// keeps the second sign. Quotes, backslashes and a semicolon inside a value have no special
// meaning.
TEST(MemIniFile, ValuesAreKeptAsWritten)
{
    TMemIniFile ini;
    ini.LoadFromBytes("[S]\r\nq=\"quoted\" ; not a comment\r\nb=back\\slash\r\ne==starts with equals\r\n");
    EXPECT_EQ(QStringLiteral("\"quoted\" ; not a comment"),
              ini.ReadString(QStringLiteral("S"), QStringLiteral("q"), QString()));
    EXPECT_EQ(QStringLiteral("back\\slash"), ini.ReadString(QStringLiteral("S"), QStringLiteral("b"), QString()));
    EXPECT_EQ(QStringLiteral("=starts with equals"),
              ini.ReadString(QStringLiteral("S"), QStringLiteral("e"), QString()));
}

TEST(MemIniFile, LinesWithoutKeysStayInPlace)
{
    TMemIniFile ini;
    ini.LoadFromBytes("; made by hand\r\nbefore any section\r\n[S]\r\n; a comment\r\na=1\r\nloose line\r\n");
    // A comment or a line without an equals sign is not listed as a key, yet it keeps its place
    // when the text is written.
    EXPECT_EQ(QStringList{QStringLiteral("a")}, ini.ReadSection(QStringLiteral("S")));
    EXPECT_EQ(QStringList{QStringLiteral("S")}, ini.ReadSections());
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 2);
    EXPECT_EQ(QByteArray("; made by hand\r\nbefore any section\r\n[S]\r\n; a comment\r\na=2\r\nloose line\r\n\r\n"),
              ini.ToBytes());
}

TEST(MemIniFile, LeadingLinesSurviveASaveOfTheFile)
{
    TempDir dir;
    dir.write(QStringLiteral("t.ini"), "# kept\n[S]\nk=1\n");
    {
        TMemIniFile ini(dir.file(QStringLiteral("t.ini")));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
        ini.UpdateFile();
    }
    EXPECT_EQ(QByteArray("# kept\r\n[S]\r\nk=2\r\n\r\n"), dir.read(QStringLiteral("t.ini")));
    TMemIniFile ini;
    ini.LoadFromBytes("only = a line outside\r\n");
    // A line before the first section is no entry even when it has an equals sign. It is returned
    // exactly as it stood, with the spaces around the sign.
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_EQ(QByteArray("only = a line outside\r\n"), ini.ToBytes());
    // Clear has to drop these leading lines as well as the sections.
    ini.Clear();
    EXPECT_TRUE(ini.ToBytes().isEmpty());
}

// When two keys differ only in case, the first one answers, and deleting it uncovers the second. A
// repeated section header continues the earlier section instead of starting another.
TEST(MemIniFile, TwinNamesAnswerWithTheFirstUntilItIsDeleted)
{
    // A small section is looked through, a large one is indexed: both answer alike.
    for (int padding : {0, 20}) {
        SCOPED_TRACE(padding);
        QByteArray bytes("[S]\n");
        // The padding keys come first, so the twins stand at the end of the section, away from its
        // start.
        for (int i = 0; i < padding; ++i)
            bytes += "pad" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        bytes += "k=first\nK=second\n[s]\nother=x\n";
        TMemIniFile ini;
        ini.LoadFromBytes(bytes);
        EXPECT_EQ(QStringList{QStringLiteral("S")}, ini.ReadSections());
        EXPECT_EQ(QStringLiteral("first"), ini.ReadString(QStringLiteral("s"), QStringLiteral("k"), QString()));
        // "other" was written under the second header, [s], and must be found through S.
        EXPECT_EQ(QStringLiteral("x"), ini.ReadString(QStringLiteral("S"), QStringLiteral("OTHER"), QString()));
        // Only the first of the twins goes; the next lookup has to find K=second, not report the
        // key as missing.
        ini.DeleteKey(QStringLiteral("S"), QStringLiteral("k"));
        EXPECT_EQ(QStringLiteral("second"), ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()));
        // The write lands on the remaining twin and keeps its spelling, hence "K=third" below and
        // no new key k.
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("third"));
        const QStringList values = ini.ReadSectionValues(QStringLiteral("S"));
        // mid skips the padding entries, so both sizes are compared with the same two lines.
        EXPECT_EQ((QStringList{QStringLiteral("K=third"), QStringLiteral("other=x")}), values.mid(padding));
        ini.DeleteKey(QStringLiteral("S"), QStringLiteral("k"));
        EXPECT_FALSE(ini.ValueExists(QStringLiteral("S"), QStringLiteral("k")));
        if (padding > 0) {
            EXPECT_EQ(QStringLiteral("19"), ini.ReadString(QStringLiteral("S"), QStringLiteral("PAD19"), QString()));
            // Removing the first key moves the later ones forward by one place; lookups by name
            // must not land on a neighbour afterwards.
            ini.DeleteKey(QStringLiteral("S"), QStringLiteral("pad0"));
            EXPECT_EQ(QStringLiteral("7"), ini.ReadString(QStringLiteral("S"), QStringLiteral("pad7"), QString()));
            EXPECT_EQ(QStringLiteral("x"), ini.ReadString(QStringLiteral("S"), QStringLiteral("other"), QString()));
        }
    }
}

// Erasing B moves C into its place, and C must still be found by name. When B is written again it
// is a new section and goes to the end, not to its old position.
TEST(MemIniFile, ErasedSectionCanBeAddedAgainAtTheEnd)
{
    TMemIniFile ini;
    ini.LoadFromBytes("[A]\nx=1\n[B]\ny=2\n[C]\nz=3\n");
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
    EXPECT_EQ(QStringLiteral("3"), ini.ReadString(QStringLiteral("C"), QStringLiteral("z"), QString()));
    ini.WriteString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("4"));
    EXPECT_EQ((QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}), ini.ReadSections());
}

TEST(MemIniFile, CopyIsIndependent)
{
    TDBSafeMemIniFile ini;
    ini.LoadFromBytes("[S]\nk=1\n");
    // Both the copy constructor and the assignment must duplicate the entries: a write to the copy
    // leaves the source at 1, and the assignment afterwards replaces the 2 by that 1.
    TDBSafeMemIniFile copy(ini);
    copy.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    EXPECT_EQ(QStringLiteral("1"), ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()));
    EXPECT_EQ(QStringLiteral("2"), copy.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()));
    copy = ini;
    EXPECT_EQ(QStringLiteral("1"), copy.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()));
}

TEST(MemIniFile, DeleteKeyAndEraseSection)
{
    TMemIniFile ini;
    ini.LoadFromBytes("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    // Both removals are given names in another case than the stored ones.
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
    // Spaces around the number and a sign are accepted. One above the largest int, a fraction, a
    // hexadecimal text and an empty value give the default, 99, which no valid row holds.
    const Row rows[] = {{"12", 12},         {" -7 ", -7}, {"+3", 3},   {"2147483647", 2147483647},
                        {"2147483648", 99}, {"abc", 99},  {"1.5", 99}, {"", 99},
                        {"0x10", 99}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Stored);
        TMemIniFile ini;
        ini.LoadFromBytes(QByteArray("[S]\nk=") + r.Stored + "\n");
        EXPECT_EQ(r.Expected, ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 99));
    }
    TMemIniFile ini;
    ini.LoadFromBytes("[S]\nt=5\nf=0\nx=yes\n");
    // A number other than 0, here 5, reads as true, although WriteBool itself stores 1.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("t"), false));
    // The default is the opposite of what the stored 0 means, so a default returned by mistake
    // would show.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("f"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("x"), true));
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("t"), true);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("f"), false);
    EXPECT_EQ(QStringLiteral("1"), ini.ReadString(QStringLiteral("S"), QStringLiteral("t"), QString()));
    EXPECT_EQ(QStringLiteral("0"), ini.ReadString(QStringLiteral("S"), QStringLiteral("f"), QString()));
}

// A line break in a value or in a section name would split the line when the file is read again,
// and an equals sign in a key would move the end of the key. Such a write raises an exception.
TEST(MemIniFile, RefusesEntriesThatWouldBreakTheFile)
{
    TMemIniFile ini;
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two\nlines")), Exception);
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v")), Exception);
    EXPECT_THROW(ini.WriteString(QStringLiteral("S\r"), QStringLiteral("k"), QStringLiteral("v")), Exception);
    // A refused write leaves nothing behind, not even the empty section S it would have needed.
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST(MemIniFile, FileIsUtf8WithoutBomAndCrLf)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("t.ini"));
    {
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("zażółć"));
        ini.UpdateFile();
    }
    // Each of the four Polish letters takes two bytes in UTF-8, and the text starts directly with
    // the section header, with no byte order mark before it.
    EXPECT_EQ(QByteArray("[S]\r\nk=za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n\r\n"), dir.read(QStringLiteral("t.ini")));
    TMemIniFile again(path);
    EXPECT_EQ(QStringLiteral("zażółć"), again.ReadString(QStringLiteral("s"), QStringLiteral("K"), QString()));
}

TEST(MemIniFile, ReadsWindows1250AndUtf8WithBom)
{
    TempDir dir;
    // "Łódź" in Windows-1250, lines ending in CR LF as written on Windows.
    dir.write(QStringLiteral("cp.ini"), QByteArray("[S]\r\nk=\xA3\xF3\x64\x9F\r\n"));
    TMemIniFile cp(dir.file(QStringLiteral("cp.ini")));
    // The four bytes are no valid UTF-8, so each of them is read as one Windows-1250 character: A3
    // is Ł, F3 is ó, 64 is d and 9F is ź.
    EXPECT_EQ(QStringLiteral("Łódź"), cp.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()));

    dir.write(QStringLiteral("bom.ini"), QByteArray("\xEF\xBB\xBF[S]\nk=\xC5\x81\xC3\xB3\x64\xC5\xBA\n"));
    TMemIniFile bom(dir.file(QStringLiteral("bom.ini")));
    // The byte order mark has to be removed before the lines are read; left in place it would
    // stand before the bracket and hide the header.
    EXPECT_EQ(QStringList{QStringLiteral("S")}, bom.ReadSections());
    EXPECT_EQ(QStringLiteral("Łódź"), bom.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()));

    // A UTF-8 sequence cut off at the end is no UTF-8: the line is Windows-1250.
    EXPECT_EQ(QStringLiteral("x\u0139"), TMemIniFile::DecodeFileText(QByteArray("x\xC5")));
    // C5 and C3 each announce a two-byte sequence. With nothing after them they are read as single
    // Windows-1250 letters, U+0139 and U+0102.
    EXPECT_EQ(QStringLiteral("\u0102"), TMemIniFile::DecodeFileText(QByteArray("\xC3")));
}

// The encoding is decided line by line. Deciding for the whole text would let the one Windows-1250
// line spoil the UTF-8 lines around it.
TEST(MemIniFile, OneLineInTheOldCodePageLeavesTheUtf8LinesAlone)
{
    // "Zakład Żółty" in UTF-8, then "Łódź" in Windows-1250, then UTF-8 again.
    const QByteArray mixed("[S]\r\nname=Zak\xC5\x82\x61\x64 \xC5\xBB\xC3\xB3\xC5\x82ty\r\ncity=\xA3\xF3\x64\x9F\r\n"
                           "note=\xC5\xBC\x61\x62\x61\r\n");
    EXPECT_EQ(QStringLiteral("[S]\r\nname=Zakład Żółty\r\ncity=Łódź\r\nnote=żaba\r\n"),
              TMemIniFile::DecodeFileText(mixed));
    // After a byte order mark the text comes back without the mark, and a lone LF or CR stays as
    // it is. Only writing the file makes the line ends uniform.
    EXPECT_EQ(QStringLiteral("a\nb\rc"), TMemIniFile::DecodeFileText(QByteArray("\xEF\xBB\xBF"
                                                                                "a\nb\rc")));

    TempDir dir;
    dir.write(QStringLiteral("mixed.ini"), mixed);
    {
        TMemIniFile ini(dir.file(QStringLiteral("mixed.ini")));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("extra"), QStringLiteral("1"));
        ini.UpdateFile();
    }
    // Written back, everything is UTF-8 and reads as it was typed.
    const QByteArray written = dir.read(QStringLiteral("mixed.ini"));
    // The city line, not touched by the write of "extra", must have been converted as well.
    EXPECT_TRUE(written.isValidUtf8());
    TMemIniFile again(dir.file(QStringLiteral("mixed.ini")));
    EXPECT_EQ(QStringLiteral("Zakład Żółty"), again.ReadString(QStringLiteral("S"), QStringLiteral("name"), QString()));
    EXPECT_EQ(QStringLiteral("Łódź"), again.ReadString(QStringLiteral("S"), QStringLiteral("city"), QString()));
    EXPECT_EQ(QStringLiteral("żaba"), again.ReadString(QStringLiteral("S"), QStringLiteral("note"), QString()));
}

TEST(MemIniFile, Windows1250FileRoundTripsAsUtf8)
{
    TempDir dir;
    // "[Firma]\nNazwa=Zakład Żółty" wholly in Windows-1250.
    dir.write(QStringLiteral("cp.ini"), QByteArray("[Firma]\r\nNazwa=Zak\xB3\x61\x64 \xAF\xF3\xB3ty\r\n"));
    {
        TMemIniFile ini(dir.file(QStringLiteral("cp.ini")));
        EXPECT_EQ(QStringLiteral("Zakład Żółty"),
                  ini.ReadString(QStringLiteral("Firma"), QStringLiteral("Nazwa"), QString()));
        // No entry was changed since loading, yet the save has to write the file, as the UTF-8
        // bytes compared below show.
        ini.UpdateFile();
    }
    // The single bytes B3, AF and F3 become the pairs C5 82, C5 BB and C3 B3, and the closing
    // empty line is added.
    EXPECT_EQ(QByteArray("[Firma]\r\nNazwa=Zak\xC5\x82\x61\x64 \xC5\xBB\xC3\xB3\xC5\x82ty\r\n\r\n"),
              dir.read(QStringLiteral("cp.ini")));
    TMemIniFile again(dir.file(QStringLiteral("cp.ini")));
    EXPECT_EQ(QStringLiteral("Zakład Żółty"),
              again.ReadString(QStringLiteral("Firma"), QStringLiteral("Nazwa"), QString()));
}

// Sizes at which a search from the start for every name took a minute: each is read,
// looked up name by name, written and read again.
TEST(MemIniFile, EightyThousandSectionsReadAndWriteInOnePass)
{
    // The largest value stored is 79999 * 7 = 559993, well within an int.
    constexpr int Count = 80000;
    QByteArray bytes;
    for (int i = 0; i < Count; ++i)
        bytes += "[Section" + QByteArray::number(i) + "]\r\nValue=" + QByteArray::number(i * 7) + "\r\n";
    TMemIniFile ini;
    ini.LoadFromBytes(bytes);
    ASSERT_EQ(Count, ini.ReadSections().size());
    // Mismatches are counted and checked once after the loop, so that a general failure gives one
    // message instead of up to 80000.
    int wrong = 0;
    for (int i = 0; i < Count; ++i) {
        // The name is in another case than in the file, so the lookup cannot get by with comparing
        // the spelling.
        const QString section = QStringLiteral("SECTION%1").arg(i);
        if (ini.ReadInteger(section, QStringLiteral("value"), -1) != i * 7)
            ++wrong;
        // Reading and adding alternate, so the lookup has to stay quick while the sections are
        // growing.
        ini.WriteInteger(section, QStringLiteral("Next"), i + 1);
    }
    EXPECT_EQ(0, wrong);
    // Erasing the first section moves all the others, the worst case for positions kept per name.
    ini.EraseSection(QStringLiteral("Section0"));
    TMemIniFile again;
    again.LoadFromBytes(ini.ToBytes());
    EXPECT_EQ(Count - 1, again.ReadSections().size());
    EXPECT_EQ(QStringLiteral("Section1"), again.ReadSections().constFirst());
    // The last section, number 79999, was given Next = 79999 + 1, which equals Count.
    EXPECT_EQ(Count, again.ReadInteger(QStringLiteral("Section79999"), QStringLiteral("Next"), -1));
    EXPECT_FALSE(again.SectionExists(QStringLiteral("Section0")));
}

// Covers the opposite shape to many sections: one section of 4000 * 12 = 48000 keys, filled,
// loaded, erased and filled again.
TEST(MemIniFile, RemoteIniOfFourThousandAccounts)
{
    // One section of numbered keys per storage, as the remote accounts are kept.
    constexpr int Accounts = 4000;
    const char *const Keys[] = {"SessionName", "Host",         "Username",   "Port",
                                "Passive",     "UseTLS",       "TLSMode",    "TLSVersion",
                                "Noop",        "NoopInterval", "DefaultDir", "AutoUseDefaultDir"};
    // The index is padded with zeros to at least three digits and is not cut when longer: 7 gives
    // "Host007" and 3999 gives "Host3999".
    const auto key = [](const char *AName, int AIndex) {
        return QString::fromLatin1(AName) + QString::number(AIndex).rightJustified(3, QLatin1Char('0'));
    };
    TDBSafeMemIniFile source;
    for (int i = 0; i < Accounts; ++i)
        for (const char *k : Keys)
            source.WriteString(QStringLiteral("Ftp"), key(k, i), QStringLiteral("%1-%2").arg(QLatin1String(k)).arg(i));
    TempDir dir;
    dir.write(QStringLiteral("remote.ini"), source.ToBytes());

    TDBSafeMemIniFile ini(dir.file(QStringLiteral("remote.ini")));
    // Accounts are counted up to the first index without a SessionName, so the numbering must have
    // no gaps.
    int loaded = 0;
    while (ini.ValueExists(QStringLiteral("Ftp"), key("SessionName", loaded)))
        ++loaded;
    EXPECT_EQ(Accounts, loaded);
    EXPECT_EQ(QStringLiteral("Host-3999"), ini.ReadString(QStringLiteral("FTP"), key("host", 3999), QString()));
    // Saving erases the section and writes every account again.
    ini.EraseSection(QStringLiteral("Ftp"));
    for (int i = 0; i < Accounts; ++i)
        for (const char *k : Keys)
            ini.WriteString(QStringLiteral("Ftp"), key(k, i), QStringLiteral("%1-%2").arg(QLatin1String(k)).arg(i));
    ini.UpdateFile();
    // Written in the same order after the erase, the section must give the same bytes as the
    // source, with no remains of the erased keys.
    EXPECT_EQ(source.ToBytes(), dir.read(QStringLiteral("remote.ini")));
}

// A file that does not exist is no error on opening. A path that cannot be written raises only
// when UpdateFile is called; the constructor and WriteString accept it.
TEST(MemIniFile, MissingFileStartsEmptyAndUnwritableFolderRaises)
{
    TempDir dir;
    TMemIniFile ini(dir.file(QStringLiteral("absent.ini")));
    EXPECT_TRUE(ini.ReadSections().isEmpty());

    dir.write(QStringLiteral("plainfile"), "x");
    // "plainfile" is an ordinary file, so nothing can be created beneath it, whatever rights the
    // user has.
    TMemIniFile bad(dir.file(QStringLiteral("plainfile/settings.ini")));
    bad.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_THROW(bad.UpdateFile(), Exception);
}

// The whole text, apart from spaces around it, has to be a number with a decimal point, or the
// result is 0. That holds for a comma, a space between digits, trailing letters, an unfinished
// exponent and a value beyond the range of a double.
TEST(SafeIniStrToFloat, Cases)
{
    struct Row
    {
        const char *Text;
        double Expected;
    };
    const Row rows[] = {
        {"1.5", 1.5},      {"1,5", 0},   {"-2.25", -2.25}, {"+3", 3}, {" 4.5 ", 4.5}, {"1E3", 1000},
        {"1.5e-2", 0.015}, {".5", 0.5},  {"5.", 5},        {"", 0},   {"abc", 0},     {"1.5abc", 0},
        {"1e", 0},         {"1 000", 0}, {"1e999", 0},     {"-", 0},  {".", 0},       {"0.1", 0.1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Text);
        // The comparison is exact: 0.1 must give the very double the compiler makes of it.
        EXPECT_EQ(r.Expected, SafeIniStrToFloat(QString::fromLatin1(r.Text)));
    }
}

// At most 15 significant digits are written, without trailing zeros. The exponent form starts at
// 1E15 upwards and below 0.00001, so 123456789012345 is written in full while 0.000001 becomes
// "1E-6".
TEST(SafeIniFloatToStr, Cases)
{
    struct Row
    {
        double Value;
        const char *Expected;
    };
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
    // localedef compiles the source into the temporary folder; -c makes it write the result even
    // when it has warnings about the categories left out.
    QProcess::execute(QStringLiteral("localedef"),
                      {QStringLiteral("-c"), QStringLiteral("-i"), source.fileName(), QStringLiteral("-f"),
                       QStringLiteral("ANSI_X3.4-1968"), dir.file("comma")});
    // The name is copied into a string, because a later setlocale call may overwrite the text the
    // pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ::setenv("LOCPATH", QFile::encodeName(dir.path()).constData(), 1);
    // LOCPATH makes the C library look for "comma" in the temporary folder. It is needed for this
    // call only and is removed straight afterwards.
    const bool switched = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    ::unsetenv("LOCPATH");
    // Without localedef, or with a C library that ignores LOCPATH, the switch fails and there is
    // nothing to test.
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma can be made here";

    // The texts are made while the comma locale is active and checked only after the old one is
    // back, so a failed check cannot leave the comma to the tests that follow.
    const QString half = SafeIniFloatToStr(1.5);
    const QString third = SafeIniFloatToStr(1.0 / 3.0);
    const QString tiny = SafeIniFloatToStr(-1.5e-7);
    // Read before the locale is restored, as proof that a comma was really in force during the
    // conversions.
    const bool commaLocale = std::localeconv()->decimal_point[0] == ',';
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(commaLocale);
    EXPECT_EQ(QStringLiteral("1.5"), half);
    EXPECT_EQ(QStringLiteral("0.333333333333333"), third);
    EXPECT_EQ(QStringLiteral("-1.5E-7"), tiny);
}

// These values have no more than 15 significant digits and therefore come back exactly. One third
// would not, since its text ends after 15 digits.
TEST(SafeIniFloat, RoundTripThroughTheText)
{
    for (double v : {1.5, -0.015, 1e20, 1.25e-9, 987654.321}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(v, SafeIniStrToFloat(SafeIniFloatToStr(v)));
    }
}

TEST(DBSafeMemIniFile, ReadFloatAndWriteFloat)
{
    TDBSafeMemIniFile ini;
    ini.LoadFromBytes("[S]\r\nletters=abc\r\nblank=   \r\ncomma=2,5\r\ndot=2.5\r\n");
    // A missing or blank value gives the default, 7. A value that is present but unreadable, such
    // as "abc" or "2,5", gives 0 instead.
    EXPECT_EQ(7.0, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("missing"), 7.0));
    EXPECT_EQ(7.0, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("blank"), 7.0));
    EXPECT_EQ(0.0, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("letters"), 7.0));
    EXPECT_EQ(0.0, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("comma"), 7.0));
    EXPECT_EQ(2.5, ini.ReadFloat(QStringLiteral("S"), QStringLiteral("dot"), 7.0));
    ini.WriteFloat(QStringLiteral("S"), QStringLiteral("out"), 1234.5);
    EXPECT_EQ(QStringLiteral("1234.5"), ini.ReadString(QStringLiteral("S"), QStringLiteral("out"), QString()));
}

} // namespace
