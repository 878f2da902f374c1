/*
 * Fills a store with the built-in tables before each test and checks the rows that come out: how
 * many there are, how they are numbered, and what chosen countries, currencies, trip kinds and
 * stages hold. The tests fetch rows by table type and id through Row, or walk a container by
 * position. One test reads the resource texts themselves instead, and the last two fill a store a
 * second time and fill one that has a single table registered.
 */
#include "TvTestSupport.h"

#include <QFile>

using namespace TvTest;

namespace {

class BuiltInTablesTest : public TvModelTest
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts from its own freshly
    // filled store and cannot see another's changes.
    void SetUp() override
    {
        TvModelTest::SetUp();
        FillBuiltInTables(Store);
    }

    // Gives null when the table is not registered, when no row has the id, or when the row is of
    // another type than T, so callers assert on the pointer before reading fields.
    template <class T>
    T *Row(std::int32_t AType, std::uint32_t AId)
    {
        Dbstorage::TGlobalContainer *table = Store.GetContainerByType(AType);
        return table != nullptr ? dynamic_cast<T *>(table->FindById(AId)) : nullptr;
    }

    TBuiltInStore Store;
};

TEST_F(BuiltInTablesTest, EveryTableHoldsItsRowsNumberedFromOne)
{
    // These counts change together with the built-in data; the highest ids in the value tests
    // below, 197 for countries and 156 for currencies, are the last rows of their tables.
    const struct
    {
        std::int32_t Type;
        std::int32_t Rows;
    } tables[] = {{otCountry, 197}, {otCurrency, 156}, {otTripType, 2}, {otTripStage, 2}};
    for (const auto &t : tables) {
        SCOPED_TRACE(t.Type);
        Dbstorage::TGlobalContainer *table = Store.GetContainerByType(t.Type);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Count(), t.Rows);
        EXPECT_EQ(table->LastId, static_cast<std::uint32_t>(t.Rows));
        // Position and id run in step: the row at position 0 has id 1 and the last of the 197
        // countries, at position 196, has id 197.
        for (std::int32_t i = 0; i < table->Count(); ++i)
            EXPECT_EQ(table->GetItem(i)->GetId(), static_cast<std::uint32_t>(i + 1));
    }
}

TEST_F(BuiltInTablesTest, EachTextStartsWithAByteOrderMarkAndEndsItsLinesWithCrLf)
{
    for (int resource : {11001, 11003, 11004, 11005}) {
        SCOPED_TRACE(resource);
        QFile file(QStringLiteral(":/rcdata/%1").arg(resource));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
        // Equal counts mean that no line feed stands without its carriage return. A text with no
        // line break would pass here as 0 and 0, which the check of the ending below rules out.
        EXPECT_EQ(text.count("\n"), text.count("\r\n"));
        EXPECT_TRUE(text.endsWith("\r\n"));
    }
}

TEST_F(BuiltInTablesTest, CountriesCarryTheirPerDiemAndAccommodationLimit)
{
    // The rows are a sample that includes the first and last ids and Poland, whose currency is
    // empty and whose rates are zero. Amounts are kept as text and converted by Money when
    // compared.
    const struct
    {
        std::uint32_t Id;
        const char *Polish;
        const char *English;
        const char *Currency;
        const char *Allowance;
        const char *Accomodation;
    } rows[] = {
        {1, "Afganistan", "Afghanistan", "EUR", "47", "140"},
        {2, "Albania", "Albania", "EUR", "41", "120"},
        // The regulation rates Bolivia in euro.
        {21, "Boliwia", "Bolivia", "EUR", "41", "140"},
        {46, "Dania", "Denmark", "DKK", "446", "1430"},
        {63, "Niemcy", "Germany", "EUR", "49", "170"},
        {86, "Japonia", "Japan", "JPY", "7532", "22000"},
        {140, "Polska", "Poland", "", "0", "0"},
        {186, "Wielka Brytania", "United Kingdom", "GBP", "45", "220"},
        {187, "Stany Zjednoczone", "United States", "USD", "59", "200"},
        {197, "Demokratyczna Republika Konga", "Democratic Republic of the Congo", "USD", "66", "220"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Id);
        TCountry *country = Row<TCountry>(otCountry, r.Id);
        ASSERT_NE(country, nullptr);
        // In a country row NameEn holds the Polish name and NamePl the English one; in the
        // currency rows further down NamePl holds the Polish name.
        EXPECT_EQ(country->NameEn.AsString(), QString::fromUtf8(r.Polish));
        EXPECT_EQ(country->NamePl.AsString(), QString::fromUtf8(r.English));
        EXPECT_EQ(country->CurrencyIso.AsString(), QString::fromUtf8(r.Currency));
        EXPECT_EQ(country->Allowance, Money(r.Allowance));
        EXPECT_EQ(country->Accomodation, Money(r.Accomodation));
    }
}

TEST_F(BuiltInTablesTest, EveryCountryButPolandHasARateInAKnownCurrency)
{
    Dbstorage::TGlobalContainer *countries = Store.GetContainerByType(otCountry);
    Dbstorage::TGlobalContainer *currencies = Store.GetContainerByType(otCurrency);
    // The codes come from the same store, so a country whose currency has no row in the currency
    // table fails the test.
    QStringList codes;
    for (std::int32_t i = 0; i < currencies->Count(); ++i)
        codes << static_cast<TCurrency *>(currencies->GetItem(i))->Iso.AsString();
    for (std::int32_t i = 0; i < countries->Count(); ++i) {
        auto *country = static_cast<TCountry *>(countries->GetItem(i));
        SCOPED_TRACE(country->NameEn.AsString().toStdString());
        // Poland has zero rates and no currency code, so the checks below cannot hold for it.
        if (country->GetId() == CountryPoland)
            continue;
        EXPECT_TRUE(codes.contains(country->CurrencyIso.AsString()));
        EXPECT_GT(country->Allowance, Currency());
        // The limit for a night must be strictly above the per-diem, as with Germany's 170 against
        // 49.
        EXPECT_GT(country->Accomodation, country->Allowance);
    }
}

TEST_F(BuiltInTablesTest, CurrenciesCarryCodeTableAndUnit)
{
    // An empty English name is expected for some currencies, and the złoty row has an empty Table.
    // Unit is compared with Denominator, which is 1 for the euro and 100 for the forint.
    const struct
    {
        std::uint32_t Id;
        const char *Polish;
        const char *English;
        const char *Iso;
        const char *Table;
        std::uint32_t Unit;
    } rows[] = {
        {1, "złoty", "złoty", "PLN", "", 1},
        {11, "euro", "euro", "EUR", "A", 1},
        {15, "forint", "forint", "HUF", "A", 100},
        {16, "rupia indonezyjska", "Indonesian rupiah", "IDR", "A", 10000},
        {34, "dolar amerykański", "American dollar", "USD", "A", 1},
        {57, "peso chilijskie", "", "CLP", "A", 100},
        {127, "dobra", "", "STD", "B", 10000},
        {156, "rubel białoruski (od 07.2016)", "", "BYN", "B", 1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Id);
        TCurrency *currency = Row<TCurrency>(otCurrency, r.Id);
        ASSERT_NE(currency, nullptr);
        EXPECT_EQ(currency->NamePl.AsString(), QString::fromUtf8(r.Polish));
        EXPECT_EQ(currency->NameEn.AsString(), QString::fromUtf8(r.English));
        EXPECT_EQ(currency->Iso.AsString(), QString::fromUtf8(r.Iso));
        EXPECT_EQ(currency->Table.AsString(), QString::fromUtf8(r.Table));
        EXPECT_EQ(currency->Denominator, r.Unit);
    }
}

TEST_F(BuiltInTablesTest, TripKindsAndStagesAreKeyedByTheirFirstValue)
{
    TTripType *domestic = Row<TTripType>(otTripType, 1);
    TTripType *foreign = Row<TTripType>(otTripType, 2);
    TTripStage *domesticPart = Row<TTripStage>(otTripStage, 1);
    TTripStage *foreignPart = Row<TTripStage>(otTripStage, 2);
    // A missing row must end the test here, because the lines below dereference all four pointers.
    ASSERT_TRUE(domestic && foreign && domesticPart && foreignPart);
    EXPECT_EQ(domestic->Value.AsString(), QStringLiteral("krajowa"));
    EXPECT_EQ(foreign->Value.AsString(), QStringLiteral("zagraniczna"));
    EXPECT_EQ(domesticPart->Value.AsString(), QStringLiteral("krajowy"));
    EXPECT_EQ(foreignPart->Value.AsString(), QStringLiteral("zagraniczny"));
    // Two rows are held, so the next id is 3.
    EXPECT_EQ(Store.GetContainerByType(otTripType)->NextId(), 3u);
}

TEST_F(BuiltInTablesTest, FillingAgainKeepsTheSameRowsAndIds)
{
    // SetUp has already filled the store once. Rows appended by this second call would make 394
    // countries, and rows renumbered from 198 would no longer be found under CountryPoland.
    FillBuiltInTables(Store);
    EXPECT_EQ(Store.GetContainerByType(otCountry)->Count(), 197);
    EXPECT_EQ(Store.GetContainerByType(otCurrency)->Count(), 156);
    TCountry *poland = Row<TCountry>(otCountry, CountryPoland);
    ASSERT_NE(poland, nullptr);
    EXPECT_EQ(poland->NameEn.AsString(), QStringLiteral("Polska"));
}

TEST_F(BuiltInTablesTest, AStoreWithoutTheTablesIsLeftAlone)
{
    // The three overrides return fixed answers, as this test neither runs a query nor restores an
    // archive.
    struct TBare : Dbstorage::TDBStorageCore
    {
        void ExecuteQuery(TQueryLists &) override {}
        bool IsValidArchiveSignature(const QByteArray &) override { return false; }
        bool CanReadContainer(const QByteArray &, const QByteArray &) override { return true; }
    } bare;
    // Only the currency table is registered: it must be filled as usual, while the missing country
    // table must be neither created nor needed.
    bare.RegisterContainer(otCurrency, QByteArray(), QByteArray(), false, 0);
    FillBuiltInTables(bare);
    EXPECT_EQ(bare.GetContainerCount(), 1);
    EXPECT_EQ(bare.GetContainerByType(otCurrency)->Count(), 156);
    EXPECT_EQ(bare.GetContainerByType(otCountry), nullptr);
}

} // namespace
