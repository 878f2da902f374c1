// Texts come back from the trip database as they were typed, whichever way they are read:
// a list query, dictionaries built from queries, and the countries public list.

#include "TvDatabaseTestSupport.h"

#include "core/Datacore2Dictionaries.h"

using namespace TvTest;

namespace {

// Every character that XML reserves, a text that looks like a reference, Polish letters.
const QString TypedName = QString::fromUtf8("B&B \"Pod Lipą\" <Żółć> 'x' &amp; Ś");
// The same with a CR LF and a lone LF, which a text column gives back as CR LF.
const QString TypedText = TypedName + QStringLiteral("\r\nline2\nline3");
const QString ShownText = TypedName + QStringLiteral("\r\nline2\r\nline3");

class TripTexts : public TvDatabaseTest
{
};

} // namespace

TEST_F(TripTexts, AListQueryGivesTheTextsAsTyped)
{
    TDestination destination;
    destination.Place = TypedName;
    destination.Country = CountryPoland;
    destination.Remarks = TypedText;
    AddListed(&destination);

    TSelectQuery query;
    query.SetObjectType(17);
    query.Execute();
    ASSERT_EQ(query.Result->GetRecordCount(), 1);
    TSelectRecord *row = query.Result->GetRecord(0);
    ASSERT_NE(row->FieldBySymbol(43), nullptr);
    ASSERT_NE(row->FieldBySymbol(46), nullptr);
    EXPECT_EQ(row->FieldBySymbol(43)->Text, TypedName);
    EXPECT_EQ(row->FieldBySymbol(46)->Text, ShownText);
    EXPECT_EQ(row->FieldBySymbol(45)->Text, QStringLiteral("Polska"));
}

TEST_F(TripTexts, DictionariesBuiltFromQueriesHoldTheTextsAsTyped)
{
    TMemoDictItem memo;
    memo.DictionaryId = 1u;
    memo.Text = TypedText;
    Store->InsertObject(&memo);
    TPublicDictionary memos(1, 171, 173, 172, 0);
    EXPECT_EQ(memos.GetDictionary()->GetItemText(memo.GetId()), ShownText);
    EXPECT_EQ(memos.GetDictionary()->GetItem(0)->ExtraValue, 1);

    auto *poland = static_cast<TCountry *>(Table(otCountry)->FindById(CountryPoland));
    ASSERT_NE(poland, nullptr);
    poland->NameEn = TypedName;
    TPublicDictionary countries(19, 61, 62, 0, 0);
    EXPECT_EQ(countries.GetDictionary()->GetItemText(CountryPoland), TypedName);
    EXPECT_EQ(countries.GetDictionary()->GetItemText(CountryGermany), QStringLiteral("Niemcy"));
}

TEST_F(TripTexts, ThePublicListOfCountriesHoldsTheTextsAsTyped)
{
    auto *poland = static_cast<TCountry *>(Table(otCountry)->FindById(CountryPoland));
    ASSERT_NE(poland, nullptr);
    poland->NameEn = TypedName;
    poland->NamePl = TypedName;
    TPublicList list(otCountry);
    TBasicObjectList *countries = list.GetList();
    ASSERT_NE(countries, nullptr);
    auto *read = dynamic_cast<TCountry *>(countries->FindItemById(CountryPoland));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->NameEn.AsString(), TypedName);
    EXPECT_EQ(read->NamePl.AsString(), TypedName);
    EXPECT_EQ(countries->GetItemCount(), Table(otCountry)->Count());
}
