// The database client's checks on a reply: checksum, meta block, error report, ZIP.

#include "ProtocolTestModel.h"

#include "dbengine/Databaseclient.h"
#include "Datacore2Dictionaries.h"

#include "testsupport/ZippedBytes.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace Network;
using namespace ProtocolTestModel;

namespace {

// A client that answers every request with a reply of the test's own.
class TCannedClient : public TDatabaseClient
{
public:
    QByteArray Canned;
    TRequestLines Sent;

protected:
    QByteArray Transmit(const TRequestLines &ALines) override
    {
        Sent = ALines;
        return Canned;
    }
};

QByteArray Body(TCannedClient &AClient)
{
    // Execute keeps the line break that ends the body, so "OK" comes out here as "OK\r\n", while
    // ExecuteToString gives it without.
    QBuffer reply;
    reply.open(QIODevice::ReadWrite);
    AClient.Execute(reply);
    return reply.data();
}

const QString KInvalid = QStringLiteral("Nieprawidłowa odpowiedź serwera.");

} // namespace

TEST(DatabaseClient, AcceptsRepliesWhoseChecksumMatches)
{
    // The checksum may be in upper case. Only an upper-case FAIL makes an error report: the same
    // three lines with "fail" pass through as a body.
    struct Row
    {
        const char *Name;
        QByteArray Reply;
        QByteArray Body;
    } rows[] = {
        {"plain", Reply("OK"), "OK\r\n"},
        {"upper-case checksum", "OK\r\n" + QByteArray("E0AA021E21DDDBD6D8CECEC71E9CF564"), "OK\r\n"},
        {"lower-case fail is a body", Reply("fail\r\n7\r\ntext"), "fail\r\n7\r\ntext\r\n"},
        {"id", Reply("id=57"), "id=57\r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        TCannedClient client;
        client.Canned = row.Reply;
        EXPECT_EQ(row.Body, Body(client));
    }
}

TEST(DatabaseClient, RefusesRepliesOfTheWrongForm)
{
    // In the LF row the digest is that of the text before its last break, so it is the missing
    // CRLF that gets the reply refused. The last three rows carry a checksum from Reply(), which
    // leaves the broken meta block as the cause.
    struct Row
    {
        const char *Name;
        QByteArray Reply;
    } rows[] = {
        {"one line", "OK"},
        {"empty", ""},
        {"blank lines", " \r\n \r\n"},
        {"wrong checksum", "OK\r\n00000000000000000000000000000000"},
        {"lines joined by LF", "A\nB\n" + QCryptographicHash::hash("A\nB", QCryptographicHash::Md5).toHex()},
        {"meta end without start", Reply("OK\r\n<updatedicts/>\r\n</meta>")},
        {"meta end alone", Reply("</meta>")},
        {"meta that is no XML", Reply("OK\r\n<meta>\r\n<a>\r\n</meta>")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        TCannedClient client;
        client.Canned = row.Reply;
        QBuffer reply;
        reply.open(QIODevice::ReadWrite);
        // Old content shows whether a refused reply clears the buffer: it must end up empty,
        // neither keeping "old" nor taking part of the reply.
        reply.write("old");
        try {
            client.Execute(reply);
            FAIL() << "accepted";
        } catch (const EInvalidResponse &e) {
            EXPECT_EQ(KInvalid, e.Message());
        }
        EXPECT_EQ(QByteArray(), reply.data());
    }
}

TEST(DatabaseClient, ChecksumCheckCanBeTurnedOff)
{
    TCannedClient client;
    client.CheckChecksum = false;
    // The last line is still cut off as the checksum line, only not compared, so the result is
    // "OK".
    client.Canned = "OK\r\nnot a checksum";
    EXPECT_EQ(QByteArray("OK"), client.ExecuteToString());
}

TEST(DatabaseClient, ErrorReportRaisesWithTextAndCode)
{
    // The line after FAIL is the code and the rest is the text, its lines joined by LF. The code
    // is read leniently: "x-4y" gives -4, and "-", which has no digit, gives 0.
    struct Row
    {
        const char *Name;
        QByteArray Reply;
        QString Message;
        std::int32_t Code;
    } rows[] = {
        {"plain", Reply("FAIL\r\n23\r\nObiekt już istnieje, a duplikaty nie są dozwolone."),
         QStringLiteral("Obiekt już istnieje, a duplikaty nie są dozwolone."), 23},
        {"empty text", Reply("FAIL\r\n26\r\n"), QString(), 26},
        // A text with a line break spreads over more lines and is still an error.
        {"text of two lines", Reply("FAIL\r\n7\r\nfirst\r\nsecond"), QStringLiteral("first\nsecond"), 7},
        {"lenient code", Reply("FAIL\r\nx-4y\r\ntext"), QStringLiteral("text"), -4},
        {"unreadable code", Reply("FAIL\r\n-\r\ntext"), QStringLiteral("text"), 0},
        // A report cut short is an error all the same.
        {"code without text", Reply("FAIL\r\n7"), QString(), 7},
        {"status alone", Reply("FAIL"), QString(), 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        TCannedClient client;
        client.Canned = row.Reply;
        try {
            client.ExecuteToString();
            FAIL() << "no error";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(row.Message, e.Message());
        }
        EXPECT_EQ(row.Code, client.LastErrorCode);
    }
}

TEST(DatabaseClient, ZippedReplyIsAcceptedLikeThePlainOne)
{
    TCannedClient client;
    client.Canned = testsupport::ZippedBytes(Reply("id=57"));
    // Without this signature of a ZIP entry the test would pass on a plain reply. The checksum is
    // inside the archive, so unzipping has to come before the check.
    ASSERT_TRUE(client.Canned.startsWith("PK\x03\x04"));
    EXPECT_EQ(QByteArray("id=57"), client.ExecuteToString());
}

TEST(DatabaseClient, MetaBlockIsTakenOffTheBodyAndUnloadsDictionaries)
{
    ProtocolTestModel::Scope scope;
    TPublicDictionary letters(LettersQuery, 61, 62, 0, 0);
    // Has the dictionary loaded first; otherwise the null pointer at the end would say nothing
    // about the reply.
    ASSERT_NE(nullptr, letters.GetDictionary());
    ASSERT_NE(nullptr, letters.Dictionary);

    TCannedClient client;
    // An element of another name stands before updatedicts and must not keep it from being acted
    // on.
    client.Canned = Reply("OK\r\n<meta>\r\n<other/>\r\n<updatedicts/>\r\n</meta>");
    EXPECT_EQ(QByteArray("OK"), client.ExecuteToString());
    EXPECT_EQ(nullptr, letters.Dictionary);
}

TEST(DatabaseClient, ExecuteToStringsGivesTheBodyLines)
{
    TCannedClient client;
    client.Canned = Reply("<a>\r\nzażółć");
    QStringList lines;
    client.ExecuteToStrings(lines);
    EXPECT_EQ(QStringList({QStringLiteral("<a>"), QStringLiteral("zażółć")}), lines);
}

TEST(DatabaseClient, BatchWritesEveryRequestWithItsPrefix)
{
    TCannedClient client;
    client.Canned = Reply("OK");
    EXPECT_FALSE(client.UsesBatches());
    client.GetDefaultRequest()->Add(KwAction, 7);
    client.BeginBatch();
    client.AddToBatch();
    // The default request goes into the batch twice; the second copy gets the prefix "1_" and the
    // first none, which keeps their keys apart in one list of lines.
    client.AddToBatch();
    TRequest other;
    other.Add(KwAction, 8);
    QBuffer reply;
    reply.open(QIODevice::ReadWrite);
    // While the batch is active the stored requests go out and the one passed in is left aside:
    // action 8 is not sent until after EndBatch.
    client.Execute(reply, &other);
    EXPECT_EQ(TRequestLines({"action=7", "1_action=7"}), client.Sent);
    client.EndBatch();
    client.ExecuteToString(&other);
    EXPECT_EQ(TRequestLines({"action=8"}), client.Sent);
}

TEST(DatabaseClient, BatchingNotAllowedDoesNothing)
{
    TCannedClient client;
    client.Canned = Reply("OK");
    client.BatchingAllowed = false;
    // Has no effect when batching is not allowed, and AddToBatch after it adds nothing either: the
    // request goes out once, without a prefix.
    client.BeginBatch();
    client.GetDefaultRequest()->Add(KwAction, 7);
    client.AddToBatch();
    EXPECT_FALSE(client.BatchActive);
    client.ExecuteToString();
    EXPECT_EQ(TRequestLines({"action=7"}), client.Sent);
}
