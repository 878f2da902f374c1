/*
 * Loads comma-separated seed text into one table of a test store and checks the records, their ids
 * and the next free id. The flag of LoadFromText decides what the first value of a line means:
 * with false it is the record's id, with true it is an ordinary column and ids run from 1 in line
 * order. Each load that goes through replaces the table, and later inserts continue after its last
 * id.
 */
#include "StoreTestModel.h"

#include <gtest/gtest.h>

using namespace Dbstorage;
using namespace StoreTestModel;

namespace {

// LoadFromText drops three bytes from the front of any text, so a text without this mark would
// lose its first three characters.
const QByteArray Bom("\xEF\xBB\xBF");

class Seeding : public ::testing::Test
{
protected:
    // Declared before FStore, so it is constructed first and destroyed last, and the store lives
    // entirely inside it.
    Scope FModel;
    TTestStore FStore;

    TGlobalContainer *Seeds() { return FStore.GetContainerByType(SeedType); }
    // The cast is unchecked and relies on the container holding TSeed records. The tests
    // dereference the result, so the position must be below Count().
    TSeed *Seed(std::int32_t APosition) { return static_cast<TSeed *>(Seeds()->GetItem(APosition)); }
    // Ids of the records in table order.
    std::vector<std::uint32_t> Ids()
    {
        std::vector<std::uint32_t> ids;
        for (TBasicDataObject *record : Seeds()->Records)
            ids.push_back(record->GetId());
        return ids;
    }
};

TEST_F(Seeding, KeyedTextGivesItsIdsAndInsertsGoOn)
{
    Seeds()->LoadFromText(Bom + "1, krajowa\r\n2, zagraniczna\r\n", false);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), Ids());
    // The text has a blank after each comma; trimmed() lets the check hold whether or not the
    // loader keeps it.
    EXPECT_EQ(QStringLiteral("krajowa"), Seed(0)->Code.AsString().trimmed());
    EXPECT_EQ(QStringLiteral("zagraniczna"), Seed(1)->Code.AsString().trimmed());
    EXPECT_EQ(Seed(1), Seeds()->FindById(2));

    TSeed next;
    FStore.InsertObject(&next);
    EXPECT_EQ(3u, next.GetId());
}

// The same text as in the keyed test, but now the key lands in Code and the name moves on to
// Label.
TEST_F(Seeding, AppendedTextIsNumberedInLineOrder)
{
    Seeds()->LoadFromText(Bom + "1, krajowa\r\n2, zagraniczna\r\n", true);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), Ids());
    EXPECT_EQ(QStringLiteral("1"), Seed(0)->Code.AsString());
    EXPECT_EQ(QStringLiteral("2"), Seed(1)->Code.AsString());
    EXPECT_EQ(QStringLiteral("zagraniczna"), Seed(1)->Label.AsString().trimmed());
    EXPECT_EQ(3u, Seeds()->NextId());
}

TEST_F(Seeding, LinesAndValues)
{
    const struct
    {
        const char *Name;
        QByteArray Text;
        std::vector<std::string> Codes;
    } cases[] = {
        {"empty lines, one at the end", "a,b\r\n\r\nc,d\r\n\r\n", {"a", "c"}},
        {"lone CR and LF", "a\rb\nc", {"a", "b", "c"}},
        {"quoted line break", "\"one\r\ntwo\",x\r\nnext,y", {"one two", "next"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Seeds()->LoadFromText(Bom + c.Text, true);
        std::vector<std::string> codes;
        // The count starts afresh for each case because the load replaces the previous table.
        // simplified() turns the quoted line break into one blank, which gives "one two".
        for (std::int32_t i = 0; i < Seeds()->Count(); ++i)
            codes.push_back(Seed(i)->Code.AsString().simplified().toStdString());
        EXPECT_EQ(c.Codes, codes);
    }
}

TEST_F(Seeding, ExtraValuesAreIgnoredAndMissingOnesKeepDefaults)
{
    Seeds()->LoadFromText(Bom + "a,b,3,extra,more\r\nz\r\n", true);
    ASSERT_EQ(2, Seeds()->Count());
    EXPECT_EQ(QStringLiteral("a"), Seed(0)->Code.AsString());
    EXPECT_EQ(QStringLiteral("b"), Seed(0)->Label.AsString());
    EXPECT_EQ(3, Seed(0)->Count);
    EXPECT_EQ(QStringLiteral("z"), Seed(1)->Code.AsString());
    EXPECT_EQ(QString(), Seed(1)->Label.AsString());
    EXPECT_EQ(0, Seed(1)->Count);
}

TEST_F(Seeding, TheFirstThreeBytesAreSkippedUnchecked)
{
    Seeds()->LoadFromText("XYZcode,label", true);
    ASSERT_EQ(1, Seeds()->Count());
    EXPECT_EQ(QStringLiteral("code"), Seed(0)->Code.AsString());
}

// The first load uses ids 1 to 4, so a counter that was not reset would answer 5 here instead of
// 3.
TEST_F(Seeding, SeedingReplacesTheTableAndItsLastId)
{
    Seeds()->LoadFromText(Bom + "a\r\nb\r\nc\r\nd\r\n", true);
    Seeds()->LoadFromText(Bom + "1,x\r\n2,y", false);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), Ids());
    EXPECT_EQ(3u, Seeds()->NextId());
}

// Two bytes cannot hold the mark, and the resource does not exist. Both loads must give up before
// the table is emptied.
TEST_F(Seeding, ShortOrMissingTextsChangeNothing)
{
    Seeds()->LoadFromText(Bom + "a\r\nb", true);
    Seeds()->LoadFromText("\xEF\xBB", true);
    EXPECT_EQ(2, Seeds()->Count());
    Seeds()->LoadFromResource(65000, true);
    EXPECT_EQ(2, Seeds()->Count());
    EXPECT_EQ(3u, Seeds()->NextId());
}

TEST_F(Seeding, KeyedIdBeyondTheIndexStopsTheLoad)
{
    EXPECT_THROW(Seeds()->LoadFromText(Bom + "1,a\r\n52428801,b\r\n3,c\r\n", false), EMaxIndexSizeExceeded);
    EXPECT_EQ((std::vector<std::uint32_t>{1}), Ids());
    EXPECT_EQ(2u, Seeds()->NextId());
}

} // namespace
