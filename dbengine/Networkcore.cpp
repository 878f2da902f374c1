/*
 * Turns requests into lines of text and replies back into lines. A TRequest gathers name/value
 * items, and its WriteLines encodes each as one byte line. A derived client supplies Execute,
 * which fills a reply buffer, and the two Default helpers call it and cut the reply up with
 * SplitTextLines. Malformed replies are reported through EInvalidResponse.
 */
#include "Networkcore.h"

#include "bindings/Strconv.h"

namespace Network {

// Order and count matter, as entries are found by position: "id" stands at indexes 0, 18 and 57,
// the reply words at 52 to 56. A missing entry would still compile and leave a null pointer at the
// end.
const char *const RequestKeywords[RequestKeywordCount] = {
    "id",
    "login",
    "password",
    "name",
    "privileges",
    "signature",
    "userstatus",
    "sessionid",
    "clientver",
    "action",
    "query",
    "objecttype",
    "objectxml",
    "mode",
    "duplicates",
    "duplicationparam",
    "savetodictionary",
    "dictsaveparam",
    "id",
    "type",
    "complexobject",
    "listcount",
    "dismiss",
    "columns",
    "skipcolumns",
    "aliases",
    "where",
    "limit",
    "ascending",
    "orderbycol",
    "orderbyindex",
    "csv",
    "xls",
    "csvdata",
    "csvfieldseparator",
    "csvdecimalseparator",
    "csvdateformat",
    "csvincludesheaders",
    "csvimportmode",
    "indexcol",
    "duplicationcolumns",
    "createdatabase",
    "createtable",
    "exaction",
    "password1",
    "password2",
    "password_expired",
    "clientlang",
    "filename",
    "md5",
    "date",
    "params",
    "OK",
    "YES",
    "NO",
    "NULL",
    "FAIL",
    "id",
    "object",
};

EInvalidResponse::EInvalidResponse(const QByteArray &ADetail)
    : Exception(QStringLiteral("Nieprawidłowa odpowiedź serwera.")), FDetail(ADetail)
{
}

void RaiseInvalidResponse(const QByteArray &AText)
{
    throw EInvalidResponse(AText);
}

QByteArray TRequestItem::ValueAsUTF8() const
{
    return Strconv::UnicodeToUTF8(Value);
}

// ---------------------------------------------------------------------------------------

TRequest::TRequest(const TRequest &ASource)
    : CommonContainer<TRequestItem>(), EscapeLineBreaks(ASource.EscapeLineBreaks)
{
    // Each item is copied, so changing one request does not alter the other.
    for (TRequestItem *item : ASource)
        CommonContainer<TRequestItem>::Add(new TRequestItem(*item));
}

void TRequest::Clear()
{
    CommonContainer<TRequestItem>::Clear();
}

std::uint32_t TRequest::Count()
{
    return CommonContainer<TRequestItem>::Count();
}

TRequestItem *TRequest::GetItem(std::uint32_t AIndex)
{
    return At(AIndex);
}

void TRequest::Add(const QByteArray &AName, const QString &AValue)
{
    CommonContainer<TRequestItem>::Add(new TRequestItem(AName, AValue));
}

std::int32_t TRequest::WriteLines(TRequestLines &ALines, std::int32_t ABatchIndex)
{
    std::int32_t written = 0;
    for (TRequestItem *item : Items) {
        QByteArray value = item->ValueAsUTF8();
        // Either only the CR LF pairs are replaced, "a\r\nb" becoming "a%0D%0Ab", or the whole
        // value goes through the HTTP form encoding.
        if (EscapeLineBreaks)
            value.replace("\r\n", "%0D%0A");
        else
            value = Strconv::EncodeHttpPost(value);
        QByteArray line;
        // At place 2 the item id with value 7 gives "2_id=7". At place 0 or -1 it gives "id=7".
        if (ABatchIndex > 0)
            line = QByteArray::number(ABatchIndex) + '_';
        line += item->Name;
        line += '=';
        line += value;
        // Added after whatever the list holds, so several requests can be gathered into one batch.
        ALines.append(line);
        ++written;
    }
    return written;
}

// ---------------------------------------------------------------------------------------

TNetworkClient::TNetworkClient() : FDefaultRequest(new TRequest())
{
}

TNetworkClient::~TNetworkClient()
{
    delete FDefaultRequest;
}

void TNetworkClient::DefaultExecuteToStrings(QStringList &ALines, TRequest *ARequest)
{
    QBuffer reply;
    reply.open(QIODevice::ReadWrite);
    Execute(reply, ARequest);
    // Cleared only after Execute has returned, so an exception there leaves the caller's lines as
    // they were.
    ALines.clear();
    for (const QByteArray &line : SplitTextLines(reply.data()))
        ALines.append(QString::fromUtf8(line));
}

QByteArray TNetworkClient::DefaultExecuteToString(TRequest *ARequest)
{
    QBuffer reply;
    reply.open(QIODevice::ReadWrite);
    Execute(reply, ARequest);
    const QList<QByteArray> lines = SplitTextLines(reply.data());
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    // Drops the break after the last line, so "a\nb\n" comes back as "a\r\nb". An empty reply has
    // nothing to drop and stays empty.
    text.chop(2);
    return text;
}

// Scans once, with start at the beginning of the current line. "a\r\n\nb" gives "a", an empty line
// and "b".
QList<QByteArray> SplitTextLines(const QByteArray &AText)
{
    QList<QByteArray> lines;
    const qsizetype n = AText.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char c = AText.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(AText.mid(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise count as a second break and
            // add an empty line.
            if (c == '\r' && i + 1 < n && AText.at(i + 1) == '\n')
                ++i;
            start = ++i;
        } else
            ++i;
    }
    // Adds a last line that has no break. After a final break start equals n, so nothing is added.
    if (start < n)
        lines.append(AText.mid(start));
    return lines;
}

} // namespace Network
