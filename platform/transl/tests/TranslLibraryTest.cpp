/*
 * Checks TTranslLibrary against language files written into a temporary folder. The fixture stores
 * files named by resource number and makes that folder the library's resource root, so a load of
 * 10102 reads the file of that name. The tests then load, query, back up, save and free shells,
 * and look at what a refused load leaves behind. Queries through Text ask the active shell, so a
 * test that switches shells also changes what Text reads.
 */
#include "TranslLibrary.h"

#include "TempDir.h"

#include <QFile>

#include "QtPrint.h"
#include "testsupport/LangFileText.h"

#include <gtest/gtest.h>

using namespace Transl;

namespace {

// The marker takes the place of an absent value, so a missing key can be told from an empty one.
QString Text(const TTranslLibrary &ALib, const char *ASection, const char *AKey,
             const QStringList &AArgs = QStringList())
{
    return ALib.GetString(ALib.ActiveShell(), ASection, AKey, AArgs).value_or(QStringLiteral("<missing>"));
}

class TranslLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FDir.write("10102", LangFile({"[HEAD]", "Symbol=PL", "Name=Polski", "[REMARKSWND]", "BOK=OK", "[PERIODFILTERS]",
                                      "Months=Wszystkie;Styczeń;Luty;"}));
        FDir.write("10002", LangFile({"[REMARKSWND]", "BOK=OK", "BCancel=Anuluj", "[STRINGS]", "7=Tekst nr %s"}));
        // A part with nothing but a byte order mark must not make a multi-part load fail.
        FDir.write("10202", QByteArray("\xEF\xBB\xBF"));
        // The key has no section above it, so both a load and a header read of this file are
        // refused.
        FDir.write("666", QByteArray("Key=before any section\r\n"));
        FLib.SetResourceRoot(FDir.path());
    }

    // Declared before FLib, so the folder is destroyed after the library.
    testsupport::TempDir FDir;
    TTranslLibrary FLib;
};

} // namespace

TEST_F(TranslLibraryTest, PartsFromResourcesFormOneLanguage)
{
    ASSERT_TRUE(FLib.LoadMultiPartShellRes({10102, 10002, 10202}));
    EXPECT_EQ(Text(FLib, "REMARKSWND", "BCancel"), QStringLiteral("Anuluj"));
    EXPECT_EQ(Text(FLib, "PERIODFILTERS", "Months"), QStringLiteral("Wszystkie;Styczeń;Luty;"));
    const THeader header = FLib.Header(FLib.Active());
    EXPECT_EQ(header.Symbol, QByteArray("PL"));
    EXPECT_EQ(header.Name, QStringLiteral("Polski"));
    // The parts came from resources, so no file name is recorded.
    EXPECT_EQ(header.FileName, QByteArray());
    // Key 7 sits in the STRINGS section, and the argument 3 takes the place of %s.
    EXPECT_EQ(FLib.GetStringRes(0, 7, {"3"}).value_or(QString()), QStringLiteral("Tekst nr 3"));
    EXPECT_FALSE(FLib.GetStringRes(0, 8, {}).has_value());
}

TEST_F(TranslLibraryTest, AFailedLoadLeavesTheShellAsItWas)
{
    ASSERT_TRUE(FLib.LoadShellRes(10102));
    // 10002 is a good part, yet 666 fails the whole load; the missing BCancel below shows that
    // nothing of 10002 was kept.
    EXPECT_FALSE(FLib.LoadMultiPartShellRes({10002, 666}));
    EXPECT_FALSE(FLib.LoadMultiPartShellRes({10002, 4242}));
    EXPECT_FALSE(FLib.LoadShell(FDir.file("missing.lng")));
    EXPECT_FALSE(FLib.LoadShellMem(QByteArray("[A\r\n")));
    EXPECT_EQ(Text(FLib, "HEAD", "Name"), QStringLiteral("Polski"));
    EXPECT_EQ(Text(FLib, "REMARKSWND", "BCancel"), QStringLiteral("<missing>"));
}

TEST_F(TranslLibraryTest, ListItemsByNameAndCountBySectionNumber)
{
    ASSERT_TRUE(FLib.LoadShellRes(10102));
    EXPECT_EQ(FLib.GetListItem(0, "PERIODFILTERS", "Months", 0).value_or(QString()), QStringLiteral("Wszystkie"));
    EXPECT_EQ(FLib.GetListItem(0, "PERIODFILTERS", "Months", 1).value_or(QString()), QStringLiteral("Styczeń"));
    // The text ends in a semicolon, which does not open a fourth item: valid indexes are 0 to 2.
    EXPECT_FALSE(FLib.GetListItem(0, "PERIODFILTERS", "Months", 3).has_value());
    EXPECT_FALSE(FLib.GetListItem(0, "PERIODFILTERS", "Months", -1).has_value());
    const int section = FLib.Active().SectionIndex("PERIODFILTERS");
    EXPECT_EQ(FLib.GetListItemCount(0, section, "Months"), 3);
    EXPECT_EQ(FLib.GetListItemCount(0, section, "Missing"), 0);
    // A section number out of range counts as an empty list.
    EXPECT_EQ(FLib.GetListItemCount(0, 99, "Months"), 0);
    EXPECT_EQ(FLib.GetListItemIndex(0, "PERIODFILTERS", "Months", QStringLiteral("Luty")), 2);
    EXPECT_EQ(FLib.GetListItemIndex(0, "PERIODFILTERS", "Months", QStringLiteral("Marzec")), -1);
}

TEST_F(TranslLibraryTest, ShellsAreSeparate)
{
    ASSERT_TRUE(FLib.LoadShellRes(10102));
    const std::uint32_t second = FLib.CreateNewShell();
    EXPECT_EQ(second, 1u);
    // Creating a shell does not make it active.
    EXPECT_EQ(FLib.ActiveShell(), 0u);
    ASSERT_TRUE(FLib.ActivateShell(second));
    ASSERT_TRUE(FLib.LoadShellMem(LangFile({"[HEAD]", "Symbol=EN", "Name=English"})));
    EXPECT_EQ(Text(FLib, "HEAD", "Symbol"), QStringLiteral("EN"));
    EXPECT_EQ(FLib.GetString(0, "HEAD", "Symbol", {}).value_or(QString()), QStringLiteral("PL"));
    EXPECT_FALSE(FLib.ActivateShell(7));
    EXPECT_FALSE(FLib.GetString(7, "HEAD", "Symbol", {}).has_value());

    EXPECT_TRUE(FLib.FreeShell(second));
    // Freeing the active shell makes shell 0 active again.
    EXPECT_EQ(FLib.ActiveShell(), 0u);
    EXPECT_FALSE(FLib.ActivateShell(second));
    EXPECT_EQ(FLib.ShellCount(), 1);
    // Number 1 is not given out again although only one shell is left, so a stale number cannot
    // reach a newer shell.
    EXPECT_EQ(FLib.CreateNewShell(), 2u);
}

TEST_F(TranslLibraryTest, BackupAndRestoreOfAShell)
{
    ASSERT_TRUE(FLib.LoadShellRes(10102));
    // No backup has been made yet, so there is nothing to restore.
    EXPECT_FALSE(FLib.RestoreShell(0));
    ASSERT_TRUE(FLib.BackupShell(0));
    // Section 0, key 0 is Symbol under HEAD.
    ASSERT_TRUE(FLib.Active().SetValue(0, 0, QStringLiteral("XX")));
    EXPECT_EQ(Text(FLib, "HEAD", "Symbol"), QStringLiteral("XX"));
    ASSERT_TRUE(FLib.RestoreShell(0));
    EXPECT_EQ(Text(FLib, "HEAD", "Symbol"), QStringLiteral("PL"));
}

TEST_F(TranslLibraryTest, SavedShellLoadsBackWithItsFileName)
{
    ASSERT_TRUE(FLib.LoadMultiPartShellRes({10102, 10002}));
    const QString path = FDir.file("pl.lng");
    ASSERT_TRUE(FLib.SaveShell(0, path));
    EXPECT_FALSE(FLib.SaveShell(0, FDir.file("no/such/folder/pl.lng")));
    EXPECT_FALSE(FLib.SaveShell(5, FDir.file("other.lng")));

    // A fresh shell proves that the values come from the file, since shell 0 still holds them in
    // memory.
    const std::uint32_t other = FLib.CreateNewShell();
    ASSERT_TRUE(FLib.ActivateShell(other));
    ASSERT_TRUE(FLib.LoadShell(path));
    EXPECT_EQ(Text(FLib, "REMARKSWND", "BCancel"), QStringLiteral("Anuluj"));
    EXPECT_EQ(FLib.DefaultFileName(), QFile::encodeName(path));

    THeader header;
    ASSERT_TRUE(FLib.LoadShellHdr(path, header));
    EXPECT_EQ(header.Symbol, QByteArray("PL"));
    EXPECT_EQ(header.FileName, QFile::encodeName(path));
    EXPECT_FALSE(FLib.LoadShellHdr(FDir.file("666"), header));
}

TEST_F(TranslLibraryTest, AvailableLanguagesByPathMask)
{
    FDir.write("langs/en.lng", LangFile({"[HEAD]", "Symbol=EN", "Name=English"}));
    FDir.write("langs/de.lng", LangFile({"[HEAD]", "Symbol=DE", "Name=Deutsch"}));
    FDir.write("langs/broken.lng", QByteArray("Key=v\r\n"));
    FDir.write("langs/notes.txt", LangFile({"[HEAD]", "Symbol=XX"}));
    // The mask leaves out notes.txt, and broken.lng is skipped because its key has no section, so
    // two of the four files count.
    EXPECT_EQ(FLib.LoadAvailableShellsHdrs(FDir.file("langs/*.lng")), 2);
    ASSERT_EQ(FLib.Available().size(), 2);
    // DE comes first although en.lng was written first.
    EXPECT_EQ(FLib.Available().at(0).Symbol, QByteArray("DE"));
    EXPECT_EQ(FLib.Available().at(1).Name, QStringLiteral("English"));
}

TEST_F(TranslLibraryTest, ResourceWrittenOutAsAFile)
{
    const QString path = FDir.file("restored.lng");
    ASSERT_TRUE(FLib.RestoreLngFile(path, 10002));
    EXPECT_EQ(FDir.read("restored.lng"), FDir.read("10002"));
    EXPECT_FALSE(FLib.RestoreLngFile(FDir.file("x.lng"), 4242));
}

namespace {
// Stored content has each byte moved by one.
bool ShiftDecoder(char *AData, std::int64_t *ASize)
{
    // Works in place and leaves the size alone: a stored 0x5C becomes 0x5B, the opening bracket.
    for (std::int64_t i = 0; i < *ASize; ++i)
        AData[i] = static_cast<char>(AData[i] - 1);
    return true;
}

bool RefusingDecoder(char *, std::int64_t *)
{
    // A false result makes the load fail, and the shell keeps its former content.
    return false;
}
} // namespace

TEST_F(TranslLibraryTest, StreamDecoderSeesContentFirst)
{
    QByteArray shifted = LangFile({"[HEAD]", "Symbol=PL"});
    for (char &c : shifted)
        c = static_cast<char>(c + 1);
    FLib.SetStreamDecoder(&ShiftDecoder);
    ASSERT_TRUE(FLib.LoadShellMem(shifted));
    EXPECT_EQ(Text(FLib, "HEAD", "Symbol"), QStringLiteral("PL"));
    FLib.SetStreamDecoder(&RefusingDecoder);
    EXPECT_FALSE(FLib.LoadShellMem(LangFile({"[HEAD]", "Symbol=EN"})));
    EXPECT_EQ(Text(FLib, "HEAD", "Symbol"), QStringLiteral("PL"));
}
