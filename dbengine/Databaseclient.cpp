/*
 * Turns requests into text lines, passes them to the in-process server core and hands back only
 * the checked body of the reply. Execute drives the sequence: it gathers lines from one request or
 * from the queued batch, calls Transmit, then CheckReply, which unpacks, verifies and strips the
 * reply. Notices in the reply's trailing meta block go to ProcessMeta, which drops cached
 * dictionaries or lists. For a batch, the order is BeginBatch, AddToBatch, Execute, EndBatch,
 * since EndBatch discards the queue without sending it.
 */
#include "Databaseclient.h"

#include "Datacore2Dictionaries.h"
#include "Dbservercore.h"

#include "Dbappcommonsnumutils.h"
#include "Dbappcommonsstrutils.h"
#include "Dbappcommonsxml.h"
#include "Dbappcommonszip.h"
#include "bindings/Strconv.h"

#include <memory>

namespace Network {

TDatabaseClient *DatabaseClient()
{
    static TDatabaseClient client;
    return &client;
}

TDatabaseClient::~TDatabaseClient()
{
    FBatch.Clear();
}

bool TDatabaseClient::UsesBatches()
{
    return false;
}

void TDatabaseClient::Reserved1()
{
}

void TDatabaseClient::Reserved2()
{
}

void TDatabaseClient::AddToBatch(TRequest *ARequest)
{
    if (!BatchActive)
        return;
    // Queues a copy, so later changes to the caller's request or to FDefaultRequest's own fields
    // don't reach the queued entry.
    FBatch.Add(new TRequest(ARequest != nullptr ? *ARequest : *FDefaultRequest));
}

void TDatabaseClient::BeginBatch()
{
    if (!BatchingAllowed)
        return;
    // Drops requests left from an earlier batch, so batches don't nest: a second BeginBatch starts
    // over with an empty queue.
    EndBatch();
    BatchActive = true;
}

void TDatabaseClient::EndBatch()
{
    if (!BatchingAllowed)
        return;
    BatchActive = false;
    FBatch.Clear();
}

QByteArray TDatabaseClient::Transmit(const TRequestLines &ALines)
{
    QBuffer reply;
    reply.open(QIODevice::ReadWrite);
    TvDBServer()->ProcessRequest(ALines, &reply);
    return reply.data();
}

void TDatabaseClient::Execute(QBuffer &AReply, TRequest *ARequest)
{
    TRequest *request = ARequest != nullptr ? ARequest : FDefaultRequest;
    // QBuffer ignores setData while open, hence the close first. If a later step throws, the
    // caller is left with an open, empty buffer.
    AReply.close();
    AReply.setData(QByteArray());
    AReply.open(QIODevice::ReadWrite);

    TRequestLines lines;
    // While a batch is active, ARequest is ignored and the queue is sent, numbered from 0; a
    // single request gets -1 instead. The queue stays filled afterwards, so another Execute would
    // send it again.
    if (BatchActive) {
        std::int32_t position = 0;
        for (TRequest *batched : FBatch)
            batched->WriteLines(lines, position++);
    } else
        request->WriteLines(lines, -1);

    QBuffer received;
    received.setData(Transmit(lines));
    received.open(QIODevice::ReadWrite);
    const QList<QByteArray> body = CheckReply(received);
    for (const QByteArray &line : body) {
        AReply.write(line);
        AReply.write("\r\n");
    }
}

QList<QByteArray> TDatabaseClient::CheckReply(QBuffer &AReply)
{
    if (IsZipStream(AReply)) {
        try {
            UnzipStreamInPlace(AReply);
        } catch (const EZipError &) {
            RaiseInvalidResponse();
        }
    }
    QList<QByteArray> lines = SplitTextLines(AReply.data());
    if (lines.size() < 2 || Trim(lines.join("\r\n")).isEmpty())
        RaiseInvalidResponse(AReply.data());

    // The last line is the checksum and must come off before hashing. The digest covers the rest,
    // meta block included, so this check has to precede the removal of that block.
    const QByteArray checksum = lines.takeLast();
    if (CheckChecksum) {
        const QString computed = MD5OfAnsiString(Trim(lines.join("\r\n")));
        if (computed.toLower() != QString::fromLatin1(checksum).toLower())
            RaiseInvalidResponse(AReply.data());
    }

    if (Trim(lines.last()).toLower() == "</meta>") {
        if (lines.size() < 2)
            RaiseInvalidResponse(AReply.data());
        qsizetype start = -1;
        // Searches backwards for the nearest opening tag. With lines A, <meta>, <updatedicts/>,
        // </meta>, start becomes 1, three lines are removed and A remains as the body.
        for (qsizetype i = lines.size() - 2; i >= 0; --i)
            if (Trim(lines.at(i)).toLower() == "<meta>") {
                start = i;
                break;
            }
        if (start < 0)
            RaiseInvalidResponse(AReply.data());
        QByteArray meta;
        for (qsizetype i = start; i < lines.size(); ++i)
            meta += lines.at(i);
        lines.remove(start, lines.size() - start);
        // Runs before the FAIL test, so cache notices take effect even when the reply reports an
        // error.
        ProcessMeta(meta);
    }

    // An error report: "FAIL", the code, the text. A text that holds line breaks spreads
    // over further lines; a report cut short lacks its text or its code. Whatever follows,
    // a first line "FAIL" is an error and never a body.
    if (!lines.isEmpty() && lines.first() == KwFail) {
        try {
            // Set before the throw so a handler can read it. FAIL, 12, a, b gives code 12 and the
            // text "a" and "b" on two lines.
            LastErrorCode = lines.size() >= 2 ? TolerantStrToInt(QString::fromLatin1(lines.at(1))) : 0;
        } catch (const EConvertError &) {
            LastErrorCode = 0; // a code line of a lone "-" or too many digits
        }
        QStringList text;
        for (qsizetype i = 2; i < lines.size(); ++i)
            text.append(Strconv::UTF8ToUnicode(lines.at(i)));
        throw EDatabaseError(text.join(QLatin1Char('\n')));
    }
    return lines;
}

void TDatabaseClient::ExecuteToStrings(QStringList &ALines, TRequest *ARequest)
{
    DefaultExecuteToStrings(ALines, ARequest);
}

QByteArray TDatabaseClient::ExecuteToString(TRequest *ARequest)
{
    return DefaultExecuteToString(ARequest);
}

void TDatabaseClient::ProcessMeta(const QByteArray &AText)
{
    std::unique_ptr<XML> document;
    try {
        document = std::make_unique<XML>(AText);
    } catch (const XMLParseError &) {
        RaiseInvalidResponse(AText);
    }
    XMLElement *root = document->GetRootElement();
    if (root == nullptr)
        RaiseInvalidResponse(AText);
    // Only direct children of the root count, and names other than these two are skipped.
    const int n = root->GetChildrenNum();
    for (int i = 0; i < n; ++i) {
        const QByteArray name = XMLElementName(root->GetChild(i));
        if (name == "updatedicts")
            UnloadPublicDictionaries();
        else if (name == "updatelists")
            UnloadPublicLists();
    }
}

} // namespace Network
