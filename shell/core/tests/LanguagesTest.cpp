/*
 * Checks how user-interface and document languages are registered, switched, loaded from files and
 * repaired against a reference language. One GTL shell is active at a time and a TLanguageRecord
 * refers to its own by DLLIndex, so the lookup helpers activate that shell and then put the
 * previous one back. The language lists, the active shell and the message callback are shared by
 * the whole process, which is why the fixture resets them around each test. Tests that load a
 * document file call RegisterLanguages first, since LoadDocLang throws without a reference.
 * Messages end up in RecordMessage, which replies with the value of Answer().
 */
#include "Languages.h"

#include "AppSettings.h"
#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <functional>

namespace {

using testsupport::TempDir;

// Resource ids that together make up one language; the record reports the first of them as its own
// id.
const QList<std::int32_t> BuiltInParts{10102, 10002, 10202, 10402};

// A document language used as the reference, published as resource 30001.
const QByteArray ReferenceLanguage = QByteArray("\xEF\xBB\xBF[HEAD]\r\n"
                                                "Symbol=PL\r\n"
                                                "Name=Polski\r\n"
                                                "\r\n"
                                                "[Numbers]\r\n"
                                                "DecimalSeparator=,\r\n"
                                                "ThousandSeparator=.\r\n"
                                                "CurrencySignPos=after\r\n"
                                                "CurrencyISOCodePos=before\r\n"
                                                "NumbersToWords=pl\r\n"
                                                "DateFormat=dd-mm-yyyy\r\n"
                                                "Months=I;II;III;IV;V;VI;VII;VIII;IX;X;XI;XII;\r\n"
                                                "Digits=0;1;2;3;4;5;6;7;8;9;\r\n"
                                                "\r\n"
                                                "[Payments]\r\n"
                                                "PaymentDateToWords=pl\r\n"
                                                "\r\n"
                                                "[Commons]\r\n"
                                                "DrawerVatID=NIP: %s\r\n"
                                                "Footer=koniec\r\n");

struct TMessage
{
    TLangMessageKind Kind;
    QString Text;
};

// The callback is a plain function without a context argument, so what it records has to live in
// static storage.
QList<TMessage> &Messages()
{
    static QList<TMessage> messages;
    return messages;
}

// The reply RecordMessage gives. It matters for lmQuestion, where true agrees to replacing the
// file; SetUp puts it back to false, a refusal.
bool &Answer()
{
    static bool answer = false;
    return answer;
}

bool RecordMessage(TLangMessageKind AKind, const QByteArray &AText)
{
    Messages().append(TMessage{AKind, QString::fromUtf8(AText)});
    return Answer();
}

// A value of a language as stored; "<none>" when it lacks the key.
QString StoredValue(TLanguageRecord *ARecord, const char *ASection, const char *AKey)
{
    // Tests assert which shell is active after a call, so looking up a value must leave that
    // unchanged.
    const std::uint32_t active = GTL_GetActiveShell();
    ARecord->Activate();
    const std::int32_t section = GTL_GetSectionIndex(ASection);
    const std::int32_t value = section < 0 ? -1 : GTL_GetValueIndex(section, AKey);
    const QString result = value < 0 ? QStringLiteral("<none>") : GTL_GetValueW2(section, value);
    GTL_ActivateShell(active);
    return result;
}

bool HasSection(TLanguageRecord *ARecord, const char *ASection)
{
    const std::uint32_t active = GTL_GetActiveShell();
    ARecord->Activate();
    const bool found = GTL_GetSectionIndex(ASection) >= 0;
    GTL_ActivateShell(active);
    return found;
}

// ReferenceLanguage with one line replaced (or removed when AWith is empty) or added to a
// section's end.
QByteArray Edited(const QByteArray &ALine, const QByteArray &AWith)
{
    QByteArray text = ReferenceLanguage;
    // The line break is part of the search, so ALine has to reach the end of its line and cannot
    // match just the beginning of a longer value.
    const qsizetype at = text.indexOf(ALine + "\r\n");
    EXPECT_GE(at, 0) << ALine.constData();
    // The 2 covers CR and LF, so an empty AWith takes out the whole line and leaves no blank one.
    // AWith may hold several lines: "A=1", "B=2" and the original line put two extra keys in front
    // of it.
    text.replace(at, ALine.size() + 2, AWith.isEmpty() ? QByteArray() : AWith + "\r\n");
    return text;
}

TEST(LanguageCodes, Symbols)
{
    struct Row
    {
        std::int32_t Code;
        const char *Expected;
    };
    // Codes 0 to 6 have a symbol; 7 and -1 lie just outside on either side and must leave the
    // passed string as it was.
    for (const Row &r : {Row{0, "PL"}, Row{1, "EN"}, Row{2, "DE"}, Row{3, "IT"}, Row{4, "SE"}, Row{5, "NL"},
                         Row{6, "ES"}, Row{7, "unchanged"}, Row{-1, "unchanged"}}) {
        SCOPED_TRACE(r.Code);
        QString s = QStringLiteral("unchanged");
        LanguageCodeToString(r.Code, s);
        EXPECT_EQ(QString::fromLatin1(r.Expected), s);
    }
}

class LanguagesTest : public ::testing::Test
{
protected:
    // Runs once, ahead of the first SetUp, which already calls GTL functions.
    static void SetUpTestSuite() { InitGUITransl("transl.so"); }

    void SetUp() override
    {
        GTL_SetResourceModule("");
        GUILanguages()->Clear();
        DocLanguages()->Clear();
        GTL_ActivateShell(0);
        Messages().clear();
        Answer() = false;
        SetLangMessageProc(&RecordMessage);
    }

    // The temporary folders are members and still exist here; they go only when the fixture object
    // is destroyed.
    void TearDown() override
    {
        SetLangMessageProc(nullptr);
        GTL_SetResourceModule("");
        GTL_ActivateShell(0);
        GUILanguages()->Clear();
        DocLanguages()->Clear();
    }

    // The built-in user-interface language in shell 0 and the reference document
    // language from a resource folder of the test.
    TLanguageRecord *RegisterLanguages()
    {
        LoadEmbeddedGUILang(0, BuiltInParts);
        GTL_ActivateShell(0);
        // Registration stops at the header; the texts come with this separate Load.
        GUILanguages()->FindByCode(0)->Load();
        resources.write(QStringLiteral("30001"), ReferenceLanguage);
        // The test folder holds nothing but 30001, so the built-in parts have to be loaded before
        // lookups are directed there. The resource file itself must be written before
        // LoadEmbeddedDocLang asks for it.
        GTL_SetResourceModule(QFile::encodeName(resources.path()).constData());
        LoadEmbeddedDocLang(0, 30001);
        return GetReferentialRes();
    }

    // Writes the file first, so LoadDocLang reads and checks it instead of creating it. Code 1
    // keeps it apart from the reference, which has code 0. The record stays in DocLanguages(), so
    // callers do not free it.
    TLanguageRecord *LoadFromFile(const QByteArray &AContent)
    {
        const QString path = files.write(QStringLiteral("doc.lng"), AContent);
        LoadDocLang(1, QFile::encodeName(path));
        return DocLanguages()->FindByCode(1);
    }

    // The same path LoadFromFile writes to, used directly by tests in which the file is missing or
    // a directory takes its place.
    QByteArray DocPath() const { return QFile::encodeName(files.file(QStringLiteral("doc.lng"))); }

    TempDir resources;
    TempDir files;
};

TEST_F(LanguagesTest, UserInterfaceLanguageIsRegisteredWithItsHeaderBeforeLoading)
{
    LoadEmbeddedGUILang(0, BuiltInParts);
    ASSERT_EQ(1, GUILanguages()->getCount());
    TLanguageRecord *pl = GUILanguages()->FindByCode(0);
    ASSERT_NE(nullptr, pl);
    EXPECT_EQ(QByteArray("PL"), pl->ISOCode());
    EXPECT_EQ(QStringLiteral("Polski"), pl->Name());
    EXPECT_EQ(0, pl->DLLIndex());
    EXPECT_EQ(10102, pl->GetResID());
    EXPECT_EQ(QByteArray(), pl->GetFileName());
    EXPECT_EQ(nullptr, GUILanguages()->FindByCode(1));

    EXPECT_TRUE(ActivateGUILang(0));
    EXPECT_EQ(pl, GUILanguages()->GetActive());
    EXPECT_EQ(pl, GUILanguages()->FindByDLLIndex(0));
    // No language was registered under code 3, so there is nothing to activate.
    EXPECT_FALSE(ActivateGUILang(3));

    ASSERT_TRUE(pl->Load());
    EXPECT_EQ(QByteArray("PL"), pl->ISOCode());
    // The argument is filled into the text, and the Polish letters are compared as UTF-8 bytes.
    EXPECT_EQ(QStringLiteral("Nie udało się przywrócić prawidłowego pliku a.lng, gdyż jest on niedostępny do zapisu.")
                  .toUtf8(),
              GTL_LngStr("INIT", "ErrorCannotRestoreDocTransl", QByteArray("a.lng")));
    // The parts are one language: texts of the last part are there too.
    EXPECT_FALSE(GTL_LngStr("NUMBERS", "DateFormat").isEmpty());
}

TEST_F(LanguagesTest, RecordWithoutSourceDoesNotLoad)
{
    TLanguageRecord record;
    EXPECT_FALSE(record.Load());
    EXPECT_FALSE(record.LoadHeader());
    // With no parts there is no first id to report, hence the 0 below.
    TComplexLanguageRecord complex;
    EXPECT_FALSE(complex.Load());
    EXPECT_EQ(0, complex.GetResID());
}

TEST_F(LanguagesTest, DocumentLanguageGetsAShellOfItsOwnAndSwitchingComesBack)
{
    TLanguageRecord *reference = RegisterLanguages();
    ASSERT_NE(nullptr, reference);
    // Shell 0 belongs to the user-interface language; sharing it would mix the two sets of texts.
    EXPECT_NE(0, reference->DLLIndex());
    EXPECT_EQ(reference, DocLanguages()->GetActive());
    EXPECT_EQ(QStringLiteral("koniec"), StoredValue(reference, "Commons", "Footer"));

    SwitchToGUILang(0);
    EXPECT_EQ(0u, GTL_GetActiveShell());
    // The active shell is now 0, which no document language refers to, so the list finds no active
    // record.
    EXPECT_EQ(nullptr, DocLanguages()->GetActive());
    BackToDocLang();
    EXPECT_EQ(reference, DocLanguages()->GetActive());
    // Nothing remembered any more: a second return changes nothing.
    GTL_ActivateShell(0);
    BackToDocLang();
    EXPECT_EQ(0u, GTL_GetActiveShell());
    // With no document language active there is nothing to switch from.
    SwitchToGUILang(0);
    BackToDocLang();
    EXPECT_EQ(0u, GTL_GetActiveShell());
}

TEST_F(LanguagesTest, LoadDocLangNeedsTheReference)
{
    EXPECT_THROW(LoadDocLang(1, DocPath()), Exception);
    // The failed call must not leave a half-built record behind in the list.
    EXPECT_EQ(0, DocLanguages()->getCount());
}

TEST_F(LanguagesTest, MissingFileIsCreatedFromTheReference)
{
    RegisterLanguages();
    LoadDocLang(1, DocPath());
    TLanguageRecord *doc = DocLanguages()->FindByCode(1);
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(doc, DocLanguages()->GetActive());
    EXPECT_EQ(DocPath(), doc->FileName());
    // The record's source is a file, so it carries a file name and no resource id.
    EXPECT_EQ(0, doc->ResID());
    EXPECT_EQ(QStringLiteral("NIP: %s"), StoredValue(doc, "Commons", "DrawerVatID"));
    EXPECT_TRUE(files.exists(QStringLiteral("doc.lng")));
    // Creating a missing file is routine and goes unreported; only a failure to create it warns.
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(LanguagesTest, MissingFileThatCannotBeCreatedIsReported)
{
    RegisterLanguages();
    // A regular file stands where the path needs a folder, so creation fails whatever rights the
    // user running the test has.
    files.write(QStringLiteral("plain"), "x");
    const QByteArray path = QFile::encodeName(files.file(QStringLiteral("plain/doc.lng")));
    LoadDocLang(1, path);
    TLanguageRecord *doc = DocLanguages()->FindByCode(1);
    // The failed write affects only the disk: the reference texts are in memory and the language
    // still becomes active.
    EXPECT_EQ(QStringLiteral("koniec"), StoredValue(doc, "Commons", "Footer"));
    ASSERT_EQ(1, Messages().size());
    EXPECT_EQ(lmWarning, Messages()[0].Kind);
    EXPECT_TRUE(Messages()[0].Text.startsWith(QStringLiteral("Plik ") + QString::fromUtf8(path)
                                              + QStringLiteral(", który powinien zawierać jedno z tłumaczeń")));
    EXPECT_EQ(doc, DocLanguages()->GetActive());
}

TEST_F(LanguagesTest, UnreadableFileGivesTheReference)
{
    RegisterLanguages();
    // A directory of that name exists but cannot be read as a file, which leads to the unreadable
    // case and not the missing one.
    QDir(files.path()).mkdir(QStringLiteral("doc.lng"));
    LoadDocLang(1, DocPath());
    TLanguageRecord *doc = DocLanguages()->FindByCode(1);
    EXPECT_EQ(QStringLiteral("koniec"), StoredValue(doc, "Commons", "Footer"));
    ASSERT_EQ(1, Messages().size());
    EXPECT_EQ(lmWarning, Messages()[0].Kind);
    EXPECT_EQ(QStringLiteral("Nie można odczytać pliku tłumaczenia dokumentów (%1), gdyż jest on niedostępny. Do "
                             "pamięci zostanie wczytane tłumaczenie domyślne.")
                  .arg(QString::fromUtf8(DocPath())),
              Messages()[0].Text);
}

TEST_F(LanguagesTest, CompleteFileIsLoadedAsItIs)
{
    RegisterLanguages();
    // Only a value differs and the structure matches, so the file must keep its exact bytes and no
    // message may appear.
    const QByteArray content = Edited("Footer=koniec", "Footer=inna stopka");
    TLanguageRecord *doc = LoadFromFile(content);
    EXPECT_EQ(QStringLiteral("inna stopka"), StoredValue(doc, "Commons", "Footer"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(content, files.read(QStringLiteral("doc.lng")));
}

TEST_F(LanguagesTest, BrokenFileAsksBeforeItIsReplaced)
{
    RegisterLanguages();
    // The key stands ahead of any section header, so the text is not accepted as a language.
    const QByteArray broken("key before any section=1\r\n[Numbers]\r\n");

    TLanguageRecord *doc = LoadFromFile(broken);
    EXPECT_EQ(QStringLiteral("koniec"), StoredValue(doc, "Commons", "Footer"));
    ASSERT_EQ(1, Messages().size());
    EXPECT_EQ(lmQuestion, Messages()[0].Kind);
    // Refusing still gives working texts in memory, while the user's file stays untouched.
    EXPECT_EQ(broken, files.read(QStringLiteral("doc.lng")));

    // Takes out the first record so that FindByCode(1) in the second round can only return the new
    // one.
    DocLanguages()->Delete(doc);
    Messages().clear();
    Answer() = true;
    doc = LoadFromFile(broken);
    ASSERT_EQ(1, Messages().size());
    EXPECT_NE(broken, files.read(QStringLiteral("doc.lng")));
    EXPECT_TRUE(files.read(QStringLiteral("doc.lng")).contains("DrawerVatID=NIP: %s"));
}

TEST_F(LanguagesTest, RepairedFileIsSavedWithANotice)
{
    RegisterLanguages();
    TLanguageRecord *doc = LoadFromFile(Edited("Footer=koniec", QByteArray()));
    EXPECT_EQ(QStringLiteral("koniec"), StoredValue(doc, "Commons", "Footer"));
    ASSERT_EQ(1, Messages().size());
    // A missing key is filled in and saved without asking; a question is kept for a file that
    // would be replaced as a whole.
    EXPECT_EQ(lmNotice, Messages()[0].Kind);
    EXPECT_TRUE(Messages()[0].Text.contains(QStringLiteral("Sytuacja taka jest zwykle wynikiem aktualizacji")));
    EXPECT_TRUE(files.read(QStringLiteral("doc.lng")).contains("Footer=koniec"));
    EXPECT_EQ(doc, DocLanguages()->GetActive());
}

TEST_F(LanguagesTest, VerifyResourceBringsTheStructureInLine)
{
    TLanguageRecord *reference = RegisterLanguages();
    // Changed is the result expected from the first VerifyResource call; Check then looks at the
    // repaired record.
    struct Row
    {
        const char *Name;
        QByteArray Content;
        bool Changed;
        std::function<void(TLanguageRecord *)> Check;
    };
    // Missing keys and sections are copied from the reference, surplus ones are dropped, and a
    // differing value alone is no change. Neighbouring and final surplus entries have rows of
    // their own because a removal shifts the indexes: after A is dropped, B sits in A's place, and
    // a loop that simply steps on would miss it. The missing-section row removes the key along
    // with the header, since otherwise the key would fall into [Numbers].
    const Row rows[] = {
        {"identical", ReferenceLanguage, false, [](TLanguageRecord *) {}},
        {"key missing", Edited("NumbersToWords=pl", QByteArray()), true,
         [](TLanguageRecord *d) { EXPECT_EQ(QStringLiteral("pl"), StoredValue(d, "Numbers", "NumbersToWords")); }},
        {"surplus key last in the last section", ReferenceLanguage + "Extra=1\r\n", true,
         [](TLanguageRecord *d) {
             EXPECT_EQ(QStringLiteral("<none>"), StoredValue(d, "Commons", "Extra"));
             EXPECT_EQ(QStringLiteral("koniec"), StoredValue(d, "Commons", "Footer"));
         }},
        {"two surplus keys in a row", Edited("DrawerVatID=NIP: %s", "A=1\r\nB=2\r\nDrawerVatID=NIP: %s"), true,
         [](TLanguageRecord *d) {
             EXPECT_EQ(QStringLiteral("<none>"), StoredValue(d, "Commons", "A"));
             EXPECT_EQ(QStringLiteral("<none>"), StoredValue(d, "Commons", "B"));
         }},
        {"surplus sections, the last one included", "[Old]\r\nx=1\r\n" + ReferenceLanguage + "\r\n[Older]\r\ny=2\r\n",
         true,
         [](TLanguageRecord *d) {
             EXPECT_FALSE(HasSection(d, "Old"));
             EXPECT_FALSE(HasSection(d, "Older"));
             EXPECT_TRUE(HasSection(d, "Commons"));
         }},
        {"section missing", Edited("[Payments]", QByteArray()).replace("PaymentDateToWords=pl\r\n", ""), true,
         [](TLanguageRecord *d) { EXPECT_EQ(QStringLiteral("pl"), StoredValue(d, "Payments", "PaymentDateToWords")); }},
        {"own values are kept", Edited("Footer=koniec", "Footer=stopka"), false,
         [](TLanguageRecord *d) { EXPECT_EQ(QStringLiteral("stopka"), StoredValue(d, "Commons", "Footer")); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        auto *doc = new TLanguageRecord;
        // The rows all add records with this same code, so the test works through the pointer and
        // not through FindByCode.
        doc->SetCode(9);
        doc->SetDLLIndex(static_cast<std::int32_t>(GTL_CreateNewShell()));
        DocLanguages()->Add(doc);
        // GTL_LoadShellMem fills the active shell, so the new one has to be active before the
        // load.
        doc->Activate();
        const TGTLStream stream{r.Content.constData(), r.Content.size()};
        ASSERT_TRUE(GTL_LoadShellMem(&stream));
        // Leaves a known shell active, so the check after the call shows that VerifyResource puts
        // back the one it found.
        GTL_ActivateShell(0);
        EXPECT_EQ(r.Changed, VerifyResource(reference, doc));
        EXPECT_EQ(0u, GTL_GetActiveShell());
        r.Check(doc);
        // A second pass must find nothing to do; otherwise a repaired file would be reported and
        // saved again at every load.
        EXPECT_FALSE(VerifyResource(reference, doc));
    }
}

TEST_F(LanguagesTest, VerifyStrictValuesRepairsTheValuesNumbersAreBuiltFrom)
{
    TLanguageRecord *reference = RegisterLanguages();
    // Section and Key name the value to inspect afterwards, which need not be the one edited,
    // because a repair can reach its neighbours.
    struct Row
    {
        const char *Line;
        const char *Replacement;
        bool Changed;
        const char *Section;
        const char *Key;
        const char *Expected;
    };
    // A separator is repaired when it is longer than one character or equals the other: a decimal
    // "." clashes with the reference's thousand ".", so both return to the reference. A space is
    // accepted. Keywords match without regard to case and keep their spelling, as BEFORE and EN
    // show. Months needs twelve entries, so eleven are replaced, while DateFormat is not judged at
    // all. DrawerVatID needs its %s and no other percent sign.
    const Row rows[] = {
        {"DecimalSeparator=,", "DecimalSeparator=,,", true, "Numbers", "DecimalSeparator", ","},
        {"DecimalSeparator=,", "DecimalSeparator=.", true, "Numbers", "DecimalSeparator", ","},
        {"DecimalSeparator=,", "DecimalSeparator=.", true, "Numbers", "ThousandSeparator", "."},
        {"ThousandSeparator=.", "ThousandSeparator=,x", true, "Numbers", "DecimalSeparator", ","},
        {"ThousandSeparator=.", "ThousandSeparator=,x", true, "Numbers", "ThousandSeparator", "."},
        {"ThousandSeparator=.", "ThousandSeparator= ", false, "Numbers", "ThousandSeparator", " "},
        {"CurrencySignPos=after", "CurrencySignPos=BEFORE", false, "Numbers", "CurrencySignPos", "BEFORE"},
        {"CurrencySignPos=after", "CurrencySignPos=left", true, "Numbers", "CurrencySignPos", "after"},
        {"NumbersToWords=pl", "NumbersToWords=de", true, "Numbers", "NumbersToWords", "pl"},
        {"NumbersToWords=pl", "NumbersToWords=Generic", false, "Numbers", "NumbersToWords", "Generic"},
        {"Months=I;II;III;IV;V;VI;VII;VIII;IX;X;XI;XII;", "Months=I;II;III;IV;V;VI;VII;VIII;IX;X;XI;", true, "Numbers",
         "Months", "I;II;III;IV;V;VI;VII;VIII;IX;X;XI;XII;"},
        // One bad value brings all five back, the right ones with it.
        {"Digits=0;1;2;3;4;5;6;7;8;9;", "Digits=0;1;", true, "Numbers", "CurrencyISOCodePos", "before"},
        {"DateFormat=dd-mm-yyyy", "DateFormat=??", false, "Numbers", "DateFormat", "??"},
        {"PaymentDateToWords=pl", "PaymentDateToWords=xx", true, "Payments", "PaymentDateToWords", "pl"},
        {"PaymentDateToWords=pl", "PaymentDateToWords=EN", false, "Payments", "PaymentDateToWords", "EN"},
        {"DrawerVatID=NIP: %s", "DrawerVatID=NIP: %s (100%)", true, "Commons", "DrawerVatID", "NIP: %s"},
        {"DrawerVatID=NIP: %s", "DrawerVatID=NIP:", true, "Commons", "DrawerVatID", "NIP: %s"},
        {"DrawerVatID=NIP: %s", "DrawerVatID=%s", false, "Commons", "DrawerVatID", "%s"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Replacement);
        auto *doc = new TLanguageRecord;
        doc->SetCode(9);
        doc->SetDLLIndex(static_cast<std::int32_t>(GTL_CreateNewShell()));
        DocLanguages()->Add(doc);
        doc->Activate();
        // Held in a variable because the stream stores only a pointer into these bytes, which must
        // stay valid until the load is done.
        const QByteArray content = Edited(r.Line, r.Replacement);
        const TGTLStream stream{content.constData(), content.size()};
        ASSERT_TRUE(GTL_LoadShellMem(&stream));
        GTL_ActivateShell(0);
        // The record to repair comes first here, the reverse of VerifyResource, where the
        // reference leads. Both parameters take a TLanguageRecord pointer, so the compiler would
        // not notice a swap.
        EXPECT_EQ(r.Changed, VerifyStrictValues(doc, reference));
        EXPECT_EQ(0u, GTL_GetActiveShell());
        EXPECT_EQ(QString::fromUtf8(r.Expected), StoredValue(doc, r.Section, r.Key));
    }
}

TEST_F(LanguagesTest, VerifyStrictValuesWithoutNumbersChecksNothing)
{
    TLanguageRecord *reference = RegisterLanguages();
    auto *doc = new TLanguageRecord;
    doc->SetDLLIndex(static_cast<std::int32_t>(GTL_CreateNewShell()));
    DocLanguages()->Add(doc);
    doc->Activate();
    // The value has no %s and would be repaired if [Numbers] were present; without that section
    // the check ends before reaching it.
    const QByteArray content("[Commons]\r\nDrawerVatID=bad\r\n");
    const TGTLStream stream{content.constData(), content.size()};
    ASSERT_TRUE(GTL_LoadShellMem(&stream));
    EXPECT_FALSE(VerifyStrictValues(doc, reference));
    EXPECT_EQ(QStringLiteral("bad"), StoredValue(doc, "Commons", "DrawerVatID"));
}

TEST_F(LanguagesTest, StrictValueRepairInAFileIsSaved)
{
    RegisterLanguages();
    // The %s is there, but the percent sign after 50 is one too many, so the whole value returns
    // to the reference.
    TLanguageRecord *doc = LoadFromFile(Edited("DrawerVatID=NIP: %s", "DrawerVatID=NIP %s 50%"));
    EXPECT_EQ(QStringLiteral("NIP: %s"), StoredValue(doc, "Commons", "DrawerVatID"));
    ASSERT_EQ(1, Messages().size());
    EXPECT_EQ(lmNotice, Messages()[0].Kind);
    // Including the line break shows that the saved line ends right after %s, with nothing of the
    // old value left behind it.
    EXPECT_TRUE(files.read(QStringLiteral("doc.lng")).contains("DrawerVatID=NIP: %s\r\n"));
}

} // namespace
