// Captions of tables, queries and columns from the built-in Polish language.

#include "TvDatabaseTestSupport.h"

using namespace TvTest;

// Adds nothing to TvDatabaseTest; the caption tests ask its Store for the text of each id in a
// table of expected values. The key test needs no store contents, as the functions it calls are
// static.
class TripCaption : public TvDatabaseTest
{
};

TEST_F(TripCaption, ColumnsTakeTheirTextsFromDbAliases)
{
    // An empty text stands for two cases that look alike to the caller: a column whose key has no
    // text, such as 22, and a column without a key, such as 192.
    const struct
    {
        int Id;
        const char *Text;
    } rows[] = {
        {21, "Id"},
        {22, ""}, // the Polish file has no text for it
        {23, "Skąd"},
        {24, "Przez"},
        {25, "Dokąd"},
        {44, "Miejscowość/adres"},
        {62, ""},
        {63, ""},
        {83, "Imię/nazwisko"},
        {101, ""},
        {123, "Podróż"}, // written twice in the file; the first value counts
        {125, "Nr rejestracyjny"},
        {154, "NIP (VAT ID)"},
        {187, "Delegujący"},
        {190, ""},
        {192, ""}, // no key at all
        {197, "Środki lokomocji"},
        {207, "Ryczałt za przejazdy m-scowe"},
        {213, "Do zwrotu"},
        {214, "Uwagi (rozliczenie)"},
        {215, ""},
        {246, "Delegacja"},
        {265, ""},
        {288, "Rachunki/bilety"},
        {292, ""},
        {305, "Cena jedn."},
        {311, ""},
        {321, ""},
        {342, "Ułamek"},
        {347, ""},
        {369, "Uwagi"},
        {371, "Delegacja"},
        {421, ""},
        {441, ""},
        {621, ""},
        {631, ""},
        {0, ""},
        {4096, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Id);
        // The literals are UTF-8 bytes, so they are decoded before comparing: "Skąd" is four
        // characters but five bytes.
        EXPECT_EQ(Store->GetPropertyCaption(row.Id), QString::fromUtf8(row.Text));
    }
}

TEST_F(TripCaption, TablesAndQueriesTakeTheirTextsFromTheirSections)
{
    // Tables and queries are numbered apart: "Osoby delegowane" is table 18 but query 22, and 18
    // as a query gives an empty text.
    const struct
    {
        int Id;
        const char *Table;
        const char *Query;
    } rows[] = {
        {16, "Trasy przejazdu", "Trasy przejazdu"},
        {17, "Miejsca docelowe", "Miejsca docelowe"},
        {18, "Osoby delegowane", ""},
        {19, "Środki lokomocji", ""},
        {22, "", "Osoby delegowane"},
        {23, "", "Środki lokomocji"},
        {24, "Podmioty delegujące", ""},
        {26, "Podróże służbowe", "Podróże służbowe"},
        {30, "", ""},
        {11, "", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Id);
        EXPECT_EQ(Store->GetContainerCaption(row.Id), QString::fromUtf8(row.Table));
        EXPECT_EQ(Store->GetQueryCaption(row.Id), QString::fromUtf8(row.Query));
    }
}

TEST_F(TripCaption, EveryColumnKeyOfTheListHasAKeyAndTheListHas129)
{
    int keys = 0;
    for (int id = 0; id <= 4096; ++id)
        if (!Dbstorage::TTvDBStorage::PropertyCaptionKey(id).isEmpty())
            ++keys;
    // A key added or dropped within 0 to 4096 changes this number.
    EXPECT_EQ(keys, 129);
    // The count alone would miss two keys that had changed places, so a few ids are tied to their
    // keys.
    EXPECT_EQ(Dbstorage::TTvDBStorage::PropertyCaptionKey(24), QByteArray("ROUTE_VIA"));
    EXPECT_EQ(Dbstorage::TTvDBStorage::PropertyCaptionKey(197), QByteArray("TRIP_VEHICLES"));
    EXPECT_EQ(Dbstorage::TTvDBStorage::QueryCaptionKey(26), QByteArray("QRY_TRIPS_CSVLIST"));
}
