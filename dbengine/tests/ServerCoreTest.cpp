// The server core: reply bytes, error texts, the dispatch and the request handlers.

#include "ProtocolTestModel.h"

#include "dbengine/Databaseclient.h"
#include "dbengine/Dbservercore.h"

#include "bindings/Strconv.h"
#include "platform/xmlkit/XML.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace Network;
using namespace ProtocolTestModel;
using namespace TestModel;

namespace {

// The text of error 7, for a request that is invalid. Replies are compared byte for byte, so its
// UTF-8 letters count.
const QByteArray KInvalidRequest = "Zapytanie do serwera jest nieprawidłowe.";

// An error body has three lines: FAIL, the code and the text. Reply turns that body into the full
// expected bytes.
QByteArray Error(std::uint32_t ACode, const QByteArray &AText)
{
    return Reply("FAIL\r\n" + QByteArray::number(ACode) + "\r\n" + AText);
}

class ServerCore : public ::testing::Test
{
protected:
    // Calls within one test reach the same server and store, so one request can insert a record
    // and the next can change it.
    QByteArray Run(const TRequestLines &ALines) { return Process(S.Server, ALines); }

    // A new parent stored directly, with its id.
    std::uint32_t StoreParent(const QString &AName)
    {
        // Goes straight to the store, past the dispatch and its key checks. InsertObject puts the
        // new id into the object, 1 for the first parent of a test.
        TParent parent(true);
        parent.Name.SetAsString(AName);
        S.Store.InsertObject(&parent);
        return parent.GetId();
    }

    // Google Test builds a new fixture for each test, so ids start at 1 again; many expected
    // replies rely on that.
    ProtocolTestModel::Scope S;
};

} // namespace

// The first digest is written out, which pins the algorithm and the lower-case hex form
// independently of QCryptographicHash. The checksum covers the word alone, without its line break.
TEST_F(ServerCore, StatusRepliesAreTheWordCrLfAndTheMd5OfTheWord)
{
    struct Row
    {
        void (TDBServerCore::*Writer)();
        QByteArray Bytes;
    } rows[] = {
        {&TDBServerCore::WriteOK, "OK\r\ne0aa021e21dddbd6d8cecec71e9cf564"},
        {&TDBServerCore::WriteYes, "YES\r\n" + QCryptographicHash::hash("YES", QCryptographicHash::Md5).toHex()},
        {&TDBServerCore::WriteNo, "NO\r\n" + QCryptographicHash::hash("NO", QCryptographicHash::Md5).toHex()},
        {&TDBServerCore::WriteNull, "NULL\r\n" + QCryptographicHash::hash("NULL", QCryptographicHash::Md5).toHex()},
        {&TDBServerCore::WriteFail, "FAIL\r\n" + QCryptographicHash::hash("FAIL", QCryptographicHash::Md5).toHex()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Bytes.toStdString());
        QBuffer reply;
        reply.open(QIODevice::ReadWrite);
        // The buffer lives only for this row, so the server must be given the new one before it
        // writes.
        S.Server.SetReply(&reply);
        (S.Server.*row.Writer)();
        EXPECT_EQ(row.Bytes, reply.data());
    }
}

// Here the checksum covers word, code and text together, unlike WriteFail, where it covers FAIL
// alone. The text of 27 arrives with its limit of 5000 filled in.
TEST_F(ServerCore, ErrorRepliesCarryCodeAndPolishText)
{
    struct Row
    {
        std::uint32_t Code;
        QByteArray Bytes;
    } rows[] = {
        {7, "FAIL\r\n7\r\n" + KInvalidRequest + "\r\n"
                + QCryptographicHash::hash("FAIL\r\n7\r\n" + KInvalidRequest, QCryptographicHash::Md5).toHex()},
        {27, Error(27, "Przekroczona maksymalna liczba wierszy w źródłowym CSV (5000). Aby zaimportować więcej "
                       "danych należy podzielić je na części.")},
        // No text: the third line ends empty, and the checksum covers the trimmed body.
        {26, "FAIL\r\n26\r\n\r\n" + QCryptographicHash::hash("FAIL\r\n26", QCryptographicHash::Md5).toHex()},
        {46, "FAIL\r\n46\r\n\r\n" + QCryptographicHash::hash("FAIL\r\n46", QCryptographicHash::Md5).toHex()},
        {0, "FAIL\r\n0\r\n\r\n" + QCryptographicHash::hash("FAIL\r\n0", QCryptographicHash::Md5).toHex()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Code);
        QBuffer reply;
        reply.open(QIODevice::ReadWrite);
        S.Server.SetReply(&reply);
        S.Server.WriteError(row.Code);
        EXPECT_EQ(row.Bytes, reply.data());
    }
}

// Walks the whole table, so a new row is checked without touching the test, as long as its text
// has no placeholder to fill.
TEST_F(ServerCore, EveryErrorCodeHasItsPolishText)
{
    for (int i = 0; i < ErrorTextCount; ++i) {
        const TErrorText &row = ErrorTexts[i];
        SCOPED_TRACE(row.Code);
        EXPECT_EQ(QByteArray(row.Key), TDBServerCore::ErrorKey(row.Code));
        // The table holds %s in this text and the server puts 5000 in its place, so a plain
        // comparison would fail.
        if (row.Code == ecCsvTooManyImportLines)
            EXPECT_EQ(QString::fromUtf8(row.Text).replace(QStringLiteral("%s"), QStringLiteral("5000")),
                      S.Server.GetErrorMessage(row.Code));
        else
            EXPECT_EQ(QString::fromUtf8(row.Text), S.Server.GetErrorMessage(row.Code));
    }
}

// The body is sent unchanged, outer blanks included, but the checksum is taken from the trimmed
// form. Blanks inside stay: the digest is that of "A \r\n B".
TEST_F(ServerCore, BlanksAroundTheBodyStayOutOfTheChecksum)
{
    QBuffer reply;
    reply.open(QIODevice::ReadWrite);
    S.Server.SetReply(&reply);
    S.Server.WriteResponse(QStringLiteral(" \r\nA \r\n B\r\n "), true);
    EXPECT_EQ(QByteArray(" \r\nA \r\n B\r\n \r\n")
                  + QCryptographicHash::hash("A \r\n B", QCryptographicHash::Md5).toHex(),
              reply.data());
}

// No action at all is error 7, while an action that is present but unknown is 13. Text without a
// number, such as abc or a single minus, is answered like action 0. A known action that lacks a
// required key is 7 again.
TEST_F(ServerCore, DispatchAnswersMissingAndUnknownActions)
{
    struct Row
    {
        TRequestLines Lines;
        std::uint32_t Code;
    } rows[] = {
        {{}, 7},
        {{"objecttype=3000", "id=1"}, 7},
        {{"action=99"}, 13},
        {{"action=abc"}, 13},
        {{"action=0"}, 13},
        {{"action=-"}, 13},
        {{"action=51"}, 13},
        {{"action=6", "objecttype=3000"}, 7},
        {{"action=6", "id=1"}, 7},
        {{"action=3"}, 7},
        {{"action=15", "objecttype=3000", "columns=1"}, 7},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Lines.join(' ').toStdString());
        const QByteArray reply = Run(row.Lines);
        // Only the start of the reply is compared, up to the line break after the code, so 7
        // cannot match a longer code such as 75.
        EXPECT_TRUE(reply.startsWith("FAIL\r\n" + QByteArray::number(row.Code) + "\r\n")) << reply.toStdString();
    }
}

// Insert, update and read answer 12 for a type the store does not know. Delete, count and action
// 16 answer 5 for the same type, as later tests show.
TEST_F(ServerCore, UnknownObjectTypeIsError12)
{
    for (const char *action : {"4", "5", "6"}) {
        SCOPED_TRACE(action);
        const QByteArray reply = Run({QByteArray("action=") + action, "objecttype=4000", "id=1"});
        EXPECT_EQ(Error(12, "Zażądano operacji na obiekcie nieznanego typu."), reply);
    }
}

// StoreParent sets only the name, so the other fields show how unset values are written: a float
// with six decimals, a date as day zero, 1899-12-30, and 7 for column 3033. The columns come in
// ascending order.
TEST_F(ServerCore, ReadAnswersTheObjectXmlWithEscapedValues)
{
    const std::uint32_t id = StoreParent(QStringLiteral("A \"quoted\" <name> & more"));
    const QByteArray reply = Run({"action=6", "objecttype=3000", "id=" + QByteArray::number(id)});
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<object>\r\n<record>\r\n"
                            "<fld column=\"3030\" value=\"A &quot;quoted&quot; &lt;name&gt; &amp; more\" />\r\n"
                            "<fld column=\"3031\" value=\"0\" />\r\n"
                            "<fld column=\"3032\" value=\"0\" />\r\n"
                            "<fld column=\"3033\" value=\"7\" />\r\n"
                            "<fld column=\"3034\" value=\"0.000000\" />\r\n"
                            "<fld column=\"3035\" value=\"1899-12-30\" />\r\n"
                            "</record>\r\n</object>";
    // Compared as std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(Reply(body).toStdString(), reply.toStdString());
}

// The request itself is complete, so the answer is 14 and not 7; the store of a new test has no
// parents.
TEST_F(ServerCore, ReadOfAMissingIdIsError14)
{
    EXPECT_EQ(Error(14, "Obiekt nie istnieje."), Run({"action=6", "objecttype=3000", "id=42"}));
}

// Type 3001 needs both 3010 and 3011. The first request lacks 3011 and must store nothing; the
// second gets id 1, so the refused one used up no id. Of the two 3010 lines the first wins.
TEST_F(ServerCore, InsertNeedsEveryPropertyKey)
{
    const QByteArray reply = Run({"action=4", "objecttype=3001", "3010=name"});
    EXPECT_EQ(Error(7, KInvalidRequest), reply);
    EXPECT_EQ(0, S.Store.GetObjectCount(ChildType));

    const QByteArray stored = Run({"action=4", "objecttype=3001", "3010=first", "3011=5", "3010=second"});
    EXPECT_EQ(Reply("id=1"), stored);
    // ReadObject finds the record by the id set on the object, so SetId must come first.
    TChild child;
    child.SetId(1);
    S.Store.ReadObject(&child);
    EXPECT_EQ(QStringLiteral("first"), child.Name.AsString());
    EXPECT_EQ(5, child.Count);
}

// Unlike an insert, an update may leave keys out: without 3010 the name stays and only the count
// goes from 5 to 9. An id that does not exist is error 14.
TEST_F(ServerCore, UpdateChangesOnlyThePropertiesItCarries)
{
    ASSERT_EQ(Reply("id=1"), Run({"action=4", "objecttype=3001", "3010=name", "3011=5"}));
    EXPECT_EQ(Reply("OK"), Run({"action=5", "objecttype=3001", "id=1", "3011=9"}));
    TChild child;
    child.SetId(1);
    S.Store.ReadObject(&child);
    EXPECT_EQ(QStringLiteral("name"), child.Name.AsString());
    EXPECT_EQ(9, child.Count);
    EXPECT_EQ(Error(14, "Obiekt nie istnieje."), Run({"action=5", "objecttype=3001", "id=2", "3011=9"}));
}

TEST_F(ServerCore, DeleteStopsAtTheFirstFailingId)
{
    for (int i = 0; i < 3; ++i)
        StoreParent(QStringLiteral("p%1").arg(i));
    // The loop stored ids 1 to 3. A semicolon separates ids, so this deletes 1 and 3 and leaves 2.
    EXPECT_EQ(Reply("OK"), Run({"action=8", "objecttype=3000", "id=1;3"}));
    EXPECT_FALSE(S.Store.ObjectExists(ParentType, 1));
    EXPECT_TRUE(S.Store.ObjectExists(ParentType, 2));
    EXPECT_EQ(Error(5, "Nie można wykonać żądanej operacji, gdyż serwer bazy danych nie działa prawidłowo, kwerenda "
                       "ma błędną składnię lub zaistniał konflikt w dostępie do danych."),
              Run({"action=8", "objecttype=4000", "id=2"}));
    // Record 2 exists, but the minus after it is no usable id, so the request is answered as
    // invalid.
    EXPECT_EQ(Error(7, KInvalidRequest), Run({"action=8", "objecttype=3000", "id=2;-"}));
}

// Only parent 1 exists. Action 7 still answers OK for id 77, so it does not depend on the record
// being there, while action 11 tells 1 from 2. Action 16 answers column numbers joined by
// semicolons, or OK for a type that has none to report.
TEST_F(ServerCore, LocksExistenceAndCounts)
{
    StoreParent(QStringLiteral("p"));
    struct Row
    {
        TRequestLines Lines;
        QByteArray Body;
    } rows[] = {
        {{"action=7", "objecttype=3000", "id=77"}, "OK"},  {{"action=10", "objecttype=3000", "id=77"}, "NO"},
        {{"action=11", "objecttype=3000", "id=1"}, "YES"}, {{"action=11", "objecttype=3000", "id=2"}, "NO"},
        {{"action=14", "objecttype=3000"}, "1"},           {{"action=14", "objecttype=3000", "dictsaveparam=3"}, "1"},
        {{"action=16", "objecttype=3000"}, "OK"},          {{"action=16", "objecttype=3200"}, "3210;3211"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Lines.join(' ').toStdString());
        EXPECT_EQ(Reply(row.Body), Run(row.Lines));
    }
    // An unknown type gives 5 here, not the 12 that insert, update and read answer.
    EXPECT_TRUE(Run({"action=16", "objecttype=4000"}).startsWith("FAIL\r\n5\r\n"));
    EXPECT_TRUE(Run({"action=14", "objecttype=4000"}).startsWith("FAIL\r\n5\r\n"));
}

TEST_F(ServerCore, QueryByTextEscapesAliasesAndValues)
{
    const QByteArray reply = Run({"action=3", "query=303"});
    // Aliases are written out with their escapes, but the long value is built with
    // FilterEntitiesIn. The comparison therefore shows that the filter is applied, and the parse
    // below shows that its result is valid in XML.
    const QByteArray body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<select>\r\n<columns>\r\n"
        "<column symbol=\"61\" type=\"3\" alias=\"Id &quot;x&quot;\" />\r\n"
        "<column symbol=\"62\" type=\"10\" alias=\"&lt;Uwagi&gt;\" />\r\n"
        "</columns>\r\n<record>\r\n<fld value=\"5\" />\r\n"
        "<fld value=\""
        + Strconv::UnicodeToUTF8(Strconv::FilterEntitiesIn(QStringLiteral("Say \"hi\" <b> & 'bye'\r\nnext\r\nline"), 0))
        + "\" />\r\n</record>\r\n</select>\r\n";
    EXPECT_EQ(Reply(body), reply);
    // The reply is well-formed: a quote or "<" in the data cannot break it.
    const QByteArray xml = body.mid(body.indexOf("<select>"));
    EXPECT_NO_THROW(XML document(xml));
}

// The same failure takes two forms: a request gets a reply with code and text, while a direct call
// raises EDatabaseError with the text and leaves the code in the database client.
TEST_F(ServerCore, UnknownQueryIsError22BothWays)
{
    EXPECT_EQ(Error(22, "Zażądano wykonania nieistniejącej kwerendy."), Run({"action=3", "query=999"}));

    TQueryLists query;
    query.QueryId = 999;
    // Reset first, since a code left over from an earlier failure could make the last check pass
    // by itself.
    DatabaseClient()->LastErrorCode = 0;
    try {
        S.Server.ExecuteQuery(query);
        // FAIL() records the failure and returns from the test; it throws nothing, so the catch
        // below cannot swallow it.
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(QStringLiteral("Zażądano wykonania nieistniejącej kwerendy."), e.Message());
    }
    EXPECT_EQ(ecQueryDoesntExist, DatabaseClient()->LastErrorCode);
}

// The exception type alone does not tell which error occurred, so the code is read from the
// client.
TEST_F(ServerCore, DirectReadOfAMissingIdRaisesWithCode14)
{
    TParent parent(true);
    parent.SetId(9);
    EXPECT_THROW(S.Server.ReadObject(&parent), EDatabaseError);
    EXPECT_EQ(ecObjectDoesntExist, DatabaseClient()->LastErrorCode);
}

// With duplicate options and no changed column, the server marks the columns as changed, seen here
// at column 0. Without options the set stays empty. No duplicate exists, so both objects are
// stored, as ids 1 and 2.
TEST_F(ServerCore, DirectInsertWithDuplicateOptionsTakesAllColumnsWhenNoneChanged)
{
    TParent parent(true);
    const TDuplicateOptions options{1, 0};
    EXPECT_EQ(1u, S.Server.InsertObject(&parent, &options, nullptr));
    EXPECT_TRUE(parent.ChangedColumns().Contains(0));
    TParent other(true);
    EXPECT_EQ(2u, S.Server.InsertObject(&other, nullptr, nullptr));
    EXPECT_TRUE(other.ChangedColumns().Empty());
}

// All requests share 3210=a and differ in 3211, and that difference does not stop them from
// counting as duplicates. Mode 1 refuses with 23 and stores nothing. Mode 3 adds no record but
// writes the column named in duplicationcolumns, so 3211 of record 1 goes from 1 to 3.
TEST_F(ServerCore, InsertResolvesDuplicatesByMode)
{
    ASSERT_EQ(Reply("id=1"), Run({"action=4", "objecttype=3200", "3210=a", "3211=1", "3212=0", "3213="}));
    EXPECT_EQ(Error(23, "Obiekt już istnieje, a duplikaty nie są dozwolone."),
              Run({"action=4", "objecttype=3200", "3210=a", "3211=2", "3212=0", "3213=", "duplicates=1",
                   "duplicationparam=0"}));
    EXPECT_EQ(1, S.Store.GetObjectCount(KeyedType));
    // Mode 3 writes into the duplicate and answers its id.
    EXPECT_EQ(Reply("id=1"), Run({"action=4", "objecttype=3200", "3210=a", "3211=3", "3212=0", "3213=", "duplicates=3",
                                  "duplicationparam=0", "duplicationcolumns=3211"}));
    EXPECT_EQ(1, S.Store.GetObjectCount(KeyedType));
    TKeyed stored;
    stored.SetId(1);
    S.Store.ReadObject(&stored);
    EXPECT_EQ(3, stored.B);
    // Duplicates are looked for only when both options are given.
    EXPECT_EQ(Reply("id=2"),
              Run({"action=4", "objecttype=3200", "3210=a", "3211=4", "3212=0", "3213=", "duplicates=1"}));
}

// This core answers 51 like any unknown action, even when exaction is given; handling it is left
// to a subclass.
TEST_F(ServerCore, ExtendedActionIsTheSubclassOne)
{
    EXPECT_EQ(Error(13, "Zażądano operacji nieznanego typu."), Run({"action=51", "exaction=1"}));
}
