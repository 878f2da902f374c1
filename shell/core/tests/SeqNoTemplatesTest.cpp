/*
 * Checks the numbering templates of documents: how date placeholders are filled in, how a number
 * is recognised and its counter cut out, and how a list of templates is searched, copied and kept
 * in an ini section. The text functions are static and tested through tables of cases. The list
 * tests save and load through an in-memory TMemIniFile, so ToBytes shows the exact keys. The last
 * test covers the replaceable source of trip numbers, which is state shared between tests and has
 * to be put back.
 */
#include "SeqNoTemplates.h"

#include "testsupport/TestDates.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Day;

TEST(TranslateSeqNoTemplate, Placeholders)
{
    struct Row
    {
        const char *Template;
        TDateTime DateValue;
        const char *Expected;
    };
    // A one-digit day and month show the difference between doubled and single letters: #MM# gives
    // 03 and #m# gives 3. November 25 in other rows shows that two-digit parts come out whole in
    // both forms.
    const TDateTime march5 = Day(2024, 3, 5);
    // R and Y both stand for the year and case is ignored. An unknown name such as #NN# stays in
    // the text as it is. Adding 0.75 makes the time 18:00 on the same day, which must not change
    // the result.
    const Row rows[] = {
        {"/#MM#/#RRRR#", march5, "/03/2024"},
        {"#m#.#d#", march5, "3.5"},
        {"K/12/", march5, "K/12/"},
        {"#RR#-#YY#-#yyyy#", march5, "24-24-2024"},
        {"#DD#.#MM#.#YYYY#", Day(2024, 11, 25), "25.11.2024"},
        {"#D#/#M#", Day(2024, 11, 25), "25/11"},
        {"#Rr##Rr#", march5, "2424"},
        {"#MM#/#MM#", march5 + 0.75, "03/03"},
        {"#NN#/#RRRR#", march5, "#NN#/2024"},
        {"", march5, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Template);
        EXPECT_EQ(QString::fromLatin1(r.Expected),
                  TSeqNoTemplates::TranslateSeqNoTemplate(QString::fromLatin1(r.Template), r.DateValue));
    }
}

TEST(SeqNoMatchesTemplate, Cases)
{
    struct Row
    {
        const char *SeqNo;
        const char *Prefix;
        const char *Suffix;
        bool Expected;
    };
    // Prefix and suffix must match exactly, including case, with nothing but digits between them,
    // and no digits at all will do. In the row with "K/" and "/", the single slash cannot serve as
    // the end of the prefix and as the suffix at once, so the match fails.
    const Row rows[] = {
        {"K/12/03/2024", "K/", "/03/2024", true},
        {"K/1a/03/2024", "K/", "/03/2024", false},
        {"K//03/2024", "K/", "/03/2024", true},
        {"k/12/03/2024", "K/", "/03/2024", false},
        {"Z/12/03/2024", "K/", "/03/2024", false},
        {"K/12/04/2024", "K/", "/03/2024", false},
        {"12", "", "", true},
        {"", "", "", true},
        {"1 2", "", "", false},
        {"K/", "K/", "/", false},
        {"K/7", "K/", "", true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.SeqNo);
        EXPECT_EQ(r.Expected,
                  TSeqNoTemplates::SeqNoMatchesTemplate(QString::fromLatin1(r.SeqNo), QString::fromLatin1(r.Prefix),
                                                        QString::fromLatin1(r.Suffix)));
    }
}

TEST(GetSeqNoCounter, Cases)
{
    struct Row
    {
        const char *SeqNo;
        const char *Prefix;
        const char *Suffix;
        std::int32_t Expected;
    };
    // The counter is found by the lengths of prefix and suffix, not by their text: "X/34/99/9999"
    // has 12 characters, and without the first 2 and the last 8 it leaves 34. Letters in between
    // are skipped, so 1a2 gives 12. No digits, too short a text or a number beyond 32 bits give 0.
    const Row rows[] = {
        {"K/12/03/2024", "K/", "/03/2024", 12},
        {"K/ab/03/2024", "K/", "/03/2024", 0},
        {"K/1a2/03/2024", "K/", "/03/2024", 12},
        {"X/34/99/9999", "K/", "/03/2024", 34},
        {"K//03/2024", "K/", "/03/2024", 0},
        {"K/", "K/", "/03/2024", 0},
        {"K/99999999999/03/2024", "K/", "/03/2024", 0},
        {"007", "", "", 7},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.SeqNo);
        EXPECT_EQ(r.Expected,
                  TSeqNoTemplates::GetSeqNoCounter(QString::fromLatin1(r.SeqNo), QString::fromLatin1(r.Prefix),
                                                   QString::fromLatin1(r.Suffix)));
    }
}

TEST(SeqNoTemplates, AddFindAndCopy)
{
    TSeqNoTemplates list;
    EXPECT_EQ(nullptr, list.First());
    TSeqNoTemplate *a = list.AddItem(1, QStringLiteral("K/"), QStringLiteral("/#RRRR#"), 3);
    list.AddItem(2, QStringLiteral("Z/"), QStringLiteral("/#YY#"), 0);
    // A second template of type 1 is accepted, and FindByType must go on returning the first one
    // added.
    list.AddItem(1, QStringLiteral("dup"), QString(), 0);
    EXPECT_EQ(a, list.FindByType(1));
    EXPECT_EQ(QStringLiteral("Z/"), list.FindByType(2)->Prefix());
    EXPECT_EQ(nullptr, list.FindByType(7));
    EXPECT_EQ(a, list.First());
    EXPECT_EQ(QStringLiteral("dup"), list.Last()->Prefix());

    TSeqNoTemplates copy;
    // Copy replaces what the target held, so the count afterwards is 3 and not 4, and the item
    // "old" is gone.
    copy.AddItem(9, QStringLiteral("old"), QString(), 0);
    copy.Copy(list);
    ASSERT_EQ(3, copy.getCount());
    // The copied items must be objects of their own, so that changing or freeing one list leaves
    // the other alone.
    EXPECT_NE(a, copy.Pointer(0));
    EXPECT_EQ(1u, copy.Pointer(0)->DocumentType());
    EXPECT_EQ(QStringLiteral("K/"), copy.Pointer(0)->Prefix());
    EXPECT_EQ(QStringLiteral("/#RRRR#"), copy.Pointer(0)->Suffix());
    EXPECT_EQ(3u, copy.Pointer(0)->Padding());

    TSeqNoTemplate single(a);
    EXPECT_EQ(QStringLiteral("/#RRRR#"), single.Suffix());
}

TEST(SeqNoTemplates, SaveToIniWritesMappedTextsByPosition)
{
    TSeqNoTemplates list;
    // The blank and the quotes are here because SaveToIni replaces them: the blank becomes C3 B7
    // and each quote C5 AF. LoadFromIni turns them back.
    list.AddItem(5, QStringLiteral("DEL \"A\""), QStringLiteral("/#RRRR#"), 4);
    list.AddItem(6, QStringLiteral("Z/"), QString(), 0);
    TMemIniFile ini;
    list.SaveToIni(ini, QStringLiteral("NUMBERING"));
    // The keys carry the position in the list, while the document types 5 and 6 are not written at
    // all. The literal is split before "A" because the compiler would otherwise take that letter
    // as one more digit of the hex escape.
    EXPECT_EQ(QByteArray("[NUMBERING]\r\n"
                         "Template0Prefix=DEL\xC3\xB7\xC5\xAF"
                         "A\xC5\xAF\r\n"
                         "Template0Suffix=/#RRRR#\r\n"
                         "Template0LPadding=4\r\n"
                         "Template1Prefix=Z/\r\n"
                         "Template1Suffix=\r\n"
                         "Template1LPadding=0\r\n"
                         "\r\n"),
              ini.ToBytes());

    // Loading fills items that already exist, so the list has to be set up with the same templates
    // in the same order first.
    TSeqNoTemplates back;
    back.AddItem(5, QString(), QString(), 0);
    back.AddItem(6, QString(), QString(), 0);
    back.LoadFromIni(ini, QStringLiteral("numbering"));
    EXPECT_EQ(QStringLiteral("DEL \"A\""), back.Pointer(0)->Prefix());
    EXPECT_EQ(4u, back.Pointer(0)->Padding());
    EXPECT_EQ(QStringLiteral("Z/"), back.Pointer(1)->Prefix());
}

TEST(SeqNoTemplates, LoadFromIniReadsOnlyCompleteKeySetsOfExistingTemplates)
{
    TMemIniFile ini;
    // Three cases in one section: Template1 has its three keys and is taken over, Template2 is
    // complete but has no item to go to, and Template0 lacks suffix and padding, so its item must
    // keep even its old prefix.
    ini.LoadFromBytes("[S]\r\nTemplate1Prefix=B/\r\nTemplate1Suffix=/b\r\nTemplate1LPadding=2\r\n"
                      "Template2Prefix=C/\r\nTemplate2Suffix=/c\r\nTemplate2LPadding=1\r\n"
                      "Template0Prefix=only the prefix\r\n");

    TSeqNoTemplates empty;
    empty.LoadFromIni(ini, QStringLiteral("S"));
    EXPECT_EQ(0, empty.getCount());

    TSeqNoTemplates two;
    two.AddItem(0, QStringLiteral("A/"), QStringLiteral("/a"), 0);
    two.AddItem(0, QStringLiteral("x"), QStringLiteral("y"), 0);
    two.LoadFromIni(ini, QStringLiteral("S"));
    ASSERT_EQ(2, two.getCount());
    EXPECT_EQ(QStringLiteral("A/"), two.Pointer(0)->Prefix());
    EXPECT_EQ(QStringLiteral("/a"), two.Pointer(0)->Suffix());
    EXPECT_EQ(QStringLiteral("B/"), two.Pointer(1)->Prefix());
    EXPECT_EQ(QStringLiteral("/b"), two.Pointer(1)->Suffix());
    EXPECT_EQ(2u, two.Pointer(1)->Padding());
}

// Joins its arguments in order, so that the answer "K/2/x" proves that kind, prefix and suffix
// each arrived in their own place.
QByteArray FakeNext(std::int32_t AKind, const QByteArray &APrefix, const QByteArray &ASuffix)
{
    return APrefix + QByteArray::number(AKind) + ASuffix;
}

QByteArray FakeLast(std::int32_t AKind)
{
    return "last" + QByteArray::number(AKind);
}

TEST(TripNumberSource, AnswersComeFromTheInstalledSource)
{
    // Starts from a known state, since the installed source outlives a single test. With no
    // source, both functions must answer with empty text.
    SetTripNumberSource(nullptr, nullptr);
    EXPECT_EQ(QByteArray(), SourceNextTripNumber(1, "K/", "/x"));
    EXPECT_EQ(QByteArray(), SourceLastTripNumber(1));
    SetTripNumberSource(&FakeNext, &FakeLast);
    EXPECT_EQ(QByteArray("K/2/x"), SourceNextTripNumber(2, "K/", "/x"));
    EXPECT_EQ(QByteArray("last1"), SourceLastTripNumber(1));
    // Takes the fakes out again so that tests running later do not get their answers.
    SetTripNumberSource(nullptr, nullptr);
}

} // namespace
