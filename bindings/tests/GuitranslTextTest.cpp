/*
 * Checks text lookup, numbered access, editing and saving in the translation library. The fixture
 * writes two language parts as files, makes their folder the resource source and loads both into
 * shell 0. Plain lookups read the active shell, while the _2 text lookups name a shell; tests that
 * activate another shell go back to 0 before they end. Narrow results are compared as UTF-8 bytes
 * and wide ones as UTF-16 text.
 */
#include "bindings/Guitransl.h"

#include "GuitranslTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The texts are picked so that each lookup rule has a case: nested and dangling includes, a
// repeated key, a section split over both parts, and values longer than the text buffer.
class GuitranslText : public ::testing::Test
{
protected:
    // The order matters: the library must be bound before any GTL_ work, and the files, the
    // resource folder and the active shell must be in place before the parts are loaded.
    void SetUp() override
    {
        // The library stays bound from one test to the next, so only the first one to need it
        // loads it.
        if (!GUITranslLoaded())
            InitGUITransl("transl.so");
        // The file name is the resource number in decimal: "10102" here is the 10102 in the parts
        // array below.
        FDir.write("10102", LangFile({
                                "[HEAD]",
                                "Symbol=PL",
                                "Name=Polski",
                                "",
                                "",
                                "[ERRORS]",
                                "ErrorLoadSettings=Nie można wczytać ustawień z pliku %s.||Błąd: %s",
                                "",
                                "",
                                "[EXPORTREPORTWND]",
                                "GBTitle=Tytuł",
                                "BOK=OK",
                                "$include=COMMONBUTTONS;",
                                "",
                                "",
                                "[XLSREPORTWND]",
                                "$include=EXPORTREPORTWND;",
                                "GBTitle\t\t=Tytuł arkusza",
                                "",
                                "",
                                "[COMMONBUTTONS]",
                                "BCancel=Anuluj",
                                "",
                                "",
                                "[CARWND]",
                                "$include=BASEOBJECTWND;",
                                "CarWnd=Pojazd",
                                "",
                                "",
                                "[DBALIASES]",
                                "VEHICLE_TRIP=Podróż",
                                "VEHICLE_TRIP=Delegacja",
                                "",
                                "",
                                "[REMARKSWND]",
                                "RemarksWnd=Uwagi",
                                "",
                                "",
                                "[STRINGS]",
                                "12=Numer %s",
                                "",
                                "",
                                "[LONG]",
                                "Narrow=" + QString(9000, QLatin1Char('a')),
                                "Wide=" + QString(5000, QChar(u'ż')),
                            }));
        // REMARKSWND occurs in both parts: RemarksWnd is repeated, while SBRevert comes only from
        // this one.
        FDir.write("10002", LangFile({
                                "[PERIODFILTERS]",
                                "Months=Wszystkie;Styczeń;Luty;Marzec;",
                                "",
                                "",
                                "[REMARKSWND]",
                                "RemarksWnd=Uwagi",
                                "SBRevert=Przywróć",
                                "",
                                "",
                                "[MENU]",
                                "Save=Zapisz && zamknij",
                            }));
        GTL_SetResourceModule(QFile::encodeName(FDir.path()).constData());
        ASSERT_TRUE(GTL_ActivateShell(0));
        // The count passed below must match this array.
        const std::int32_t parts[] = {10102, 10002};
        ASSERT_TRUE(GTL_LoadMultiPartShellRes(parts, 2));
    }

    // Runs before FDir is destroyed, so the library is not left with a folder that belongs to a
    // finished test.
    void TearDown() override { GTL_SetResourceModule(nullptr); }

    testsupport::TempDir FDir;
};

} // namespace

TEST_F(GuitranslText, MissingKeyGivesAnEmptyText)
{
    EXPECT_EQ(GTL_LngStr("ERRORS", "NoSuchKey"), QByteArray());
    EXPECT_EQ(GTL_LngStr("NOSUCHSECTION", "ErrorLoadSettings"), QByteArray());
    EXPECT_EQ(GTL_LngStrW("ERRORS", "NoSuchKey"), QString());
    // An argument does not change the outcome: with no text there is no placeholder to fill.
    EXPECT_EQ(GTL_LngStr("ERRORS", "NoSuchKey", QByteArray("argument")), QByteArray());
    EXPECT_EQ(GTL_LngStr(13), QByteArray());
    EXPECT_EQ(GTL_GetListItem2("PERIODFILTERS", "NoSuchKey", 0), QByteArray());
    // Months has four items, numbered 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(GTL_GetListItem2("PERIODFILTERS", "Months", 4), QByteArray());
}

TEST_F(GuitranslText, ArgumentsFillThePlaceholdersInOrder)
{
    // Two conversions meet here: each %s takes the next argument, and the stored "||" comes out as
    // a line break.
    EXPECT_EQ(GTL_LngStr("ERRORS", "ErrorLoadSettings", GTL_StrArgsA("trevio.ini", "brak dostępu"), 2),
              QByteArray("Nie można wczytać ustawień z pliku trevio.ini.\nBłąd: brak dostępu"));
    EXPECT_EQ(GTL_LngStrW("ERRORS", "ErrorLoadSettings", GTL_StrArgsW("trevio.ini", "brak dostępu"), 2),
              QStringLiteral("Nie można wczytać ustawień z pliku trevio.ini.\nBłąd: brak dostępu"));
    // One argument: the second placeholder has none and stays as written.
    EXPECT_EQ(GTL_LngStr("ERRORS", "ErrorLoadSettings", QByteArray("a.ini")),
              QByteArray("Nie można wczytać ustawień z pliku a.ini.\nBłąd: %s"));
    EXPECT_EQ(GTL_LngStrW("ERRORS", "ErrorLoadSettings", QStringLiteral("ą.ini")),
              QStringLiteral("Nie można wczytać ustawień z pliku ą.ini.\nBłąd: %s"));
    // Only the first count places are read.
    EXPECT_EQ(GTL_LngStr("ERRORS", "ErrorLoadSettings", GTL_StrArgsA("x", "y"), 1),
              QByteArray("Nie można wczytać ustawień z pliku x.\nBłąd: %s"));
    // A numeric key is looked up in the STRINGS section, where 12 is the only entry.
    EXPECT_EQ(GTL_LngStr(12, QByteArray("7")), QByteArray("Numer 7"));
    EXPECT_EQ(GTL_LngStrW(12, QStringLiteral("8")), QStringLiteral("Numer 8"));
}

TEST_F(GuitranslText, ArgumentArraysAreOverwrittenWhole)
{
    // Both calls return the same storage, as the pointer comparison shows, so the second call
    // replaces what first refers to. An argument array has to be used before the next GTL_StrArgsA
    // call.
    TGTLArgsA first = GTL_StrArgsA("a", "b", "c", "d", "e", "f", "g", "h", "i");
    TGTLArgsA second = GTL_StrArgsA("x", QByteArray(), "z");
    EXPECT_EQ(first, second);
    EXPECT_EQ(QByteArray(second[0]), QByteArray("x"));
    // An empty argument is stored as a null pointer, just like a place that was not given.
    EXPECT_EQ(second[1], nullptr);
    EXPECT_EQ(QByteArray(second[2]), QByteArray("z"));
    // Places 3 to 8 held "d" to "i" after the first call; the shorter second call must clear them.
    for (int i = 3; i < 9; ++i)
        EXPECT_EQ(second[i], nullptr) << i;

    TGTLArgsW wide = GTL_StrArgsW(QStringLiteral("ż"));
    EXPECT_EQ(QString::fromUtf16(wide[0]), QStringLiteral("ż"));
    EXPECT_EQ(wide[1], nullptr);
    // An empty place reads as an empty text.
    EXPECT_EQ(GTL_LngStr("ERRORS", "ErrorLoadSettings", GTL_StrArgsA(QByteArray(), "b"), 2),
              QByteArray("Nie można wczytać ustawień z pliku .\nBłąd: b"));
}

TEST_F(GuitranslText, IncludedSectionsAndTheirPrecedence)
{
    // BCancel under XLSREPORTWND takes two steps: that section includes EXPORTREPORTWND, which
    // includes COMMONBUTTONS. The own GBTitle wins although its line follows the include, so
    // precedence does not come from line order. Its key is written with tabs before the equals
    // sign, which are not part of the name. The last row shows that section and key ignore case.
    const struct
    {
        const char *Section;
        const char *Key;
        QByteArray Expected;
    } rows[] = {
        {"XLSREPORTWND", "GBTitle", "Tytuł arkusza"}, // its own key wins over the included one
        {"EXPORTREPORTWND", "GBTitle", "Tytuł"},
        {"XLSREPORTWND", "BOK", "OK"},           // from the included section
        {"XLSREPORTWND", "BCancel", "Anuluj"},   // from a section that one includes
        {"CARWND", "CarWnd", "Pojazd"},          // the included section exists nowhere
        {"DBALIASES", "VEHICLE_TRIP", "Podróż"}, // a key given twice: its first value
        {"REMARKSWND", "SBRevert", "Przywróć"},  // a section in two parts holds the keys of both
        {"remarkswnd", "remarkswnd", "Uwagi"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.Section) + "/" + row.Key);
        EXPECT_EQ(GTL_LngStr(row.Section, row.Key), row.Expected);
        EXPECT_EQ(GTL_LngStrW(row.Section, row.Key), QString::fromUtf8(row.Expected));
    }
}

TEST_F(GuitranslText, ListItemsAndLineBreaks)
{
    EXPECT_EQ(GTL_GetListItem2("PERIODFILTERS", "Months", 0), QByteArray("Wszystkie"));
    EXPECT_EQ(GTL_GetListItem2("PERIODFILTERS", "Months", 1), QByteArray("Styczeń"));
    EXPECT_EQ(GTL_GetListItemW2("PERIODFILTERS", "Months", 3), QStringLiteral("Marzec"));
    EXPECT_EQ(GTL_GetListItem2(0, "PERIODFILTERS", "Months", 2), QByteArray("Luty"));
    const std::int32_t section = GTL_GetSectionIndex("PERIODFILTERS");
    // The list ends in a semicolon, which closes the fourth item and does not start an empty
    // fifth.
    EXPECT_EQ(GTL_GetListItemCount(section, "Months"), 4);
    // "&&" stays for the caption that shows it as one ampersand.
    EXPECT_EQ(GTL_LngStr("MENU", "Save"), QByteArray("Zapisz && zamknij"));
}

TEST_F(GuitranslText, TextsLongerThanTheBufferAreCut)
{
    // 9000 letters are stored; both the narrow and the wide call return the first 8191.
    EXPECT_EQ(GTL_LngStr("LONG", "Narrow"), QByteArray(8191, 'a'));
    EXPECT_EQ(GTL_LngStrW("LONG", "Narrow"), QString(8191, QLatin1Char('a')));
    // 8191 bytes hold 4095 two-byte letters; the half of the next one is not kept.
    EXPECT_EQ(GTL_LngStr("LONG", "Wide"), QString(4095, QChar(u'ż')).toUtf8());
    // The limit counts bytes in the narrow call but 16-bit units in the wide one. These 5000
    // letters are 10000 bytes and get cut there, yet only 5000 units, so here they come back
    // whole.
    EXPECT_EQ(GTL_LngStrW("LONG", "Wide"), QString(5000, QChar(u'ż')));
}

TEST_F(GuitranslText, SectionsAndValuesByNumber)
{
    const int section = GTL_GetSectionIndex("ERRORS");
    // A section that is not found has index -1, which would make the numbered calls below
    // meaningless.
    ASSERT_GE(section, 0);
    EXPECT_EQ(GTL_GetSectionName2(section), QByteArray("ERRORS"));
    EXPECT_EQ(GTL_GetValueName2(section, 0), QByteArray("ErrorLoadSettings"));
    // As stored: nothing resolved.
    EXPECT_EQ(GTL_GetValue2(section, 0), QByteArray("Nie można wczytać ustawień z pliku %s.||Błąd: %s"));
    EXPECT_EQ(GTL_GetValueW2(section, 0), QStringLiteral("Nie można wczytać ustawień z pliku %s.||Błąd: %s"));
    // ERRORS holds one key, so index 1 is past the end; the blank lines after it in the file do
    // not count as values.
    EXPECT_EQ(GTL_GetValueName2(section, 1), QByteArray());
    EXPECT_EQ(GTL_GetSectionName2(GTL_GetSectionCount()), QByteArray());

    const int xls = GTL_GetSectionIndex("XLSREPORTWND");
    // An include line is stored as an ordinary value and keeps its place: $include is 0 and the
    // section's own GBTitle is 1.
    EXPECT_EQ(GTL_GetValueName2(xls, 1), QByteArray("GBTitle"));
    EXPECT_EQ(GTL_GetValueIndex(xls, "$include"), 0);
}

TEST_F(GuitranslText, HeaderOfTheLoadedLanguage)
{
    TLangHeader header{};
    GTL_GetLangHeader(&header);
    EXPECT_EQ(QByteArray(header.Symbol), QByteArray("PL"));
    EXPECT_EQ(QString::fromUtf16(header.Name), QStringLiteral("Polski"));
    // The shell was loaded from numbered resources and not from a path, so there is no file name
    // to report.
    EXPECT_EQ(QByteArray(header.FileName), QByteArray());

    const QString file = FDir.write("en.lng", LangFile({"[HEAD]", "Symbol=EN", "Name=English"}));
    TLangHeader fromFile{};
    ASSERT_TRUE(GTL_LoadShellHdr(QFile::encodeName(file).constData(), &fromFile));
    EXPECT_EQ(QByteArray(fromFile.Symbol), QByteArray("EN"));
    EXPECT_EQ(QByteArray(fromFile.FileName), QFile::encodeName(file));
    // Reading a header loads nothing.
    EXPECT_EQ(GTL_LngStr("HEAD", "Symbol"), QByteArray("PL"));
}

TEST_F(GuitranslText, TextsOfAnotherShell)
{
    const std::uint32_t other = GTL_CreateNewShell();
    ASSERT_TRUE(GTL_ActivateShell(other));
    // The stream only points at these bytes, so the array has to stay alive until the load has
    // returned.
    const QByteArray english = LangFile({"[HEAD]", "Symbol=EN", "[ERRORS]", "ErrorLoadSettings=Cannot read %s"});
    const TGTLStream stream{english.constData(), english.size()};
    ASSERT_TRUE(GTL_LoadShellMem(&stream));
    // Back to shell 0, so that the _2 calls below prove they reach the other shell without it
    // being active.
    ASSERT_TRUE(GTL_ActivateShell(0));
    EXPECT_EQ(GTL_LngStr("HEAD", "Symbol"), QByteArray("PL"));
    EXPECT_EQ(GTL_LngStr_2(other, "HEAD", "Symbol"), QByteArray("EN"));
    EXPECT_EQ(GTL_LngStrW_2(other, "ERRORS", "ErrorLoadSettings", QStringLiteral("a.ini")),
              QStringLiteral("Cannot read a.ini"));
    // An unknown shell number gives an empty text, as a missing key does.
    EXPECT_EQ(GTL_LngStr_2(other + 1000, "HEAD", "Symbol"), QByteArray());
    // Reading from another shell must not switch the active one.
    EXPECT_EQ(GTL_GetActiveShell(), 0u);
}

TEST_F(GuitranslText, AFileThatIsNoLanguageLeavesTheTextsAsTheyWere)
{
    // A key ahead of the first section header makes the file invalid. Both this file and an absent
    // one must be refused without disturbing the loaded texts.
    const QString broken = FDir.write("broken.lng", QByteArray("Key=before any section\r\n"));
    EXPECT_FALSE(GTL_LoadShell(QFile::encodeName(broken).constData()));
    EXPECT_FALSE(GTL_LoadShell(QFile::encodeName(FDir.file("missing.lng")).constData()));
    EXPECT_EQ(GTL_LngStr("HEAD", "Name"), QByteArray("Polski"));
}

TEST_F(GuitranslText, EditedShellIsSavedAndLoadsBack)
{
    const std::int32_t sections = GTL_GetSectionCount();
    const std::int32_t added = GTL_AddSection("NUMBERS");
    // A new section goes to the end, so its index equals the former count.
    EXPECT_EQ(added, sections);
    // Names are compared without regard to case, so this finds the section just added and returns
    // its index.
    EXPECT_EQ(GTL_AddSection("numbers"), added);
    // Section headers are written in square brackets and keys end at the equals sign, so names
    // containing those characters are refused with -1, here and for "Bad=Key" below.
    EXPECT_EQ(GTL_AddSection("BAD]NAME"), -1);
    EXPECT_EQ(GTL_AddValue(added, "DecimalSeparator", u".,"), 0);
    EXPECT_EQ(GTL_AddValue(added, "Months", u"a;b;"), 1);
    EXPECT_EQ(GTL_AddValue(added, "Bad=Key", u"x"), -1);
    EXPECT_EQ(GTL_GetValueCount(added), 2);
    EXPECT_EQ(GTL_GetListItemCount(added, "Months"), 2);
    ASSERT_TRUE(GTL_SetValueW(added, GTL_GetValueIndex(added, "DecimalSeparator"), u","));
    EXPECT_EQ(GTL_LngStrW("NUMBERS", "DecimalSeparator"), QStringLiteral(","));
    // Index 1 is Months. Once it is gone only index 0 remains, so deleting the same index again
    // fails.
    EXPECT_TRUE(GTL_DeleteValue(added, 1));
    EXPECT_FALSE(GTL_DeleteValue(added, 1));
    EXPECT_TRUE(GTL_DeleteSection(GTL_GetSectionIndex("LONG")));
    EXPECT_EQ(GTL_GetSectionIndex("LONG"), -1);

    const QByteArray path = QFile::encodeName(FDir.file("saved.lng"));
    ASSERT_TRUE(GTL_SaveShell(path.constData()));
    // Loading into a new shell makes sure the texts checked below come from the saved file and not
    // from the edited shell.
    const std::uint32_t other = GTL_CreateNewShell();
    ASSERT_TRUE(GTL_ActivateShell(other));
    ASSERT_TRUE(GTL_LoadShell(path.constData()));
    EXPECT_EQ(GTL_LngStr("NUMBERS", "DecimalSeparator"), QByteArray(","));
    EXPECT_EQ(GTL_LngStr("NUMBERS", "Months"), QByteArray());
    // Finding BCancel here needs both include lines, so they must have been saved as lines and not
    // dropped.
    EXPECT_EQ(GTL_LngStr("XLSREPORTWND", "BCancel"), QByteArray("Anuluj"));
    TLangHeader header{};
    GTL_GetLangHeader(&header);
    EXPECT_EQ(QByteArray(header.FileName), path);
    ASSERT_TRUE(GTL_ActivateShell(0));
}
