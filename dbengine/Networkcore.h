#pragma once

// Requests as name/value items, the exceptions of the request protocol and the base of the
// program's clients.

#include "CommonContainer.h"
#include "base/Exception.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Network {

// The lines of a request: ASCII name, "=", UTF-8 value. They travel as a list of byte
// lines, so a value can never become a line of its own.
using TRequestLines = QList<QByteArray>;

// The vocabulary of requests, in the order of the table: "id" stands three times and the
// nineteenth entry is the one requests use; then the five reply words.
constexpr int RequestKeywordCount = 59;
extern const char *const RequestKeywords[RequestKeywordCount];

inline constexpr char KwId[] = "id";
inline constexpr char KwAction[] = "action";
inline constexpr char KwQuery[] = "query";
inline constexpr char KwObjectType[] = "objecttype";
inline constexpr char KwMode[] = "mode";
inline constexpr char KwDuplicates[] = "duplicates";
inline constexpr char KwDuplicationParam[] = "duplicationparam";
inline constexpr char KwSaveToDictionary[] = "savetodictionary";
inline constexpr char KwDictSaveParam[] = "dictsaveparam";
inline constexpr char KwType[] = "type";
inline constexpr char KwListCount[] = "listcount";
inline constexpr char KwDismiss[] = "dismiss";
inline constexpr char KwColumns[] = "columns";
inline constexpr char KwSkipColumns[] = "skipcolumns";
inline constexpr char KwAscending[] = "ascending";
inline constexpr char KwCsvData[] = "csvdata";
inline constexpr char KwCsvFieldSeparator[] = "csvfieldseparator";
inline constexpr char KwCsvDecimalSeparator[] = "csvdecimalseparator";
inline constexpr char KwCsvDateFormat[] = "csvdateformat";
inline constexpr char KwCsvIncludesHeaders[] = "csvincludesheaders";
inline constexpr char KwCsvImportMode[] = "csvimportmode";
inline constexpr char KwDuplicationColumns[] = "duplicationcolumns";
inline constexpr char KwExAction[] = "exaction";
inline constexpr char KwOK[] = "OK";
inline constexpr char KwYes[] = "YES";
inline constexpr char KwNo[] = "NO";
inline constexpr char KwNull[] = "NULL";
inline constexpr char KwFail[] = "FAIL";

// The modes of the CSV import ("csvimportmode").
enum TCsvImportMode : std::int32_t {
    imReplace = 1,        // empty the dictionary, then insert every record
    imAddNew = 2,         // insert the records that match no entry
    imUpdateExisting = 3, // update the entries that a record matches
    imAddAndUpdate = 4,   // both
};

// The action numbers of the server core.
enum TAction : std::int32_t {
    actQuery = 3,
    actInsert = 4,
    actUpdate = 5,
    actRead = 6,
    actUnlock = 7,
    actDelete = 8,
    actIsLocked = 10,
    actExists = 11,
    actCount = 14,
    actImportCsv = 15,
    actDuplicationColumns = 16,
    actExtended = 51,
};

// An error report of the server; the message is the error text of its code.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// A reply or document without the expected form. The message is always the same; what was
// wrong stays in the detail, for tests and debugging, never for the user.
class EInvalidResponse : public Exception
{
public:
    explicit EInvalidResponse(const QByteArray &ADetail = QByteArray());
    const QByteArray &Detail() const noexcept { return FDetail; }

private:
    QByteArray FDetail;
};

// Raises EInvalidResponse with the text as its detail; the text never enters the message.
[[noreturn]] void RaiseInvalidResponse(const QByteArray &AText = QByteArray());

class TRequestItem
{
public:
    TRequestItem() = default;
    TRequestItem(const QByteArray &AName, const QString &AValue) : Name(AName), Value(AValue) {}
    TRequestItem(const TRequestItem &) = default;
    TRequestItem &operator=(const TRequestItem &) = default;

    virtual QByteArray ValueAsUTF8() const;
    virtual ~TRequestItem() = default;

    QByteArray Name;
    QString Value;
};

class TRequest : public CommonContainer<TRequestItem>
{
public:
    TRequest() = default;
    TRequest(const TRequest &ASource);
    TRequest &operator=(const TRequest &) = delete;

    void Clear() override;

    virtual std::uint32_t Count() override;
    virtual TRequestItem *GetItem(std::uint32_t AIndex);
    virtual void Add(const QByteArray &AName, const QString &AValue);
    // Appends one line per item; ABatchIndex is -1 for a single request, else the request's
    // place in a batch (names of places above 0 get the prefix "N_").
    virtual std::int32_t WriteLines(TRequestLines &ALines, std::int32_t ABatchIndex);

    void Add(const QByteArray &AName, std::int64_t AValue) { Add(AName, QString::number(AValue)); }

    bool EscapeLineBreaks = true;

private:
    using CommonContainer<TRequestItem>::Add;
};

// The base of the program's clients: a default request and the code of the last error.
class TNetworkClient
{
public:
    TNetworkClient();
    TNetworkClient(const TNetworkClient &) = delete;
    TNetworkClient &operator=(const TNetworkClient &) = delete;
    virtual ~TNetworkClient();

    // A null request means the default request.
    virtual void Execute(QBuffer &AReply, TRequest *ARequest = nullptr) = 0;
    virtual void ExecuteToStrings(QStringList &ALines, TRequest *ARequest = nullptr) = 0;
    virtual QByteArray ExecuteToString(TRequest *ARequest = nullptr) = 0;

    TRequest *GetDefaultRequest() { return FDefaultRequest; }

    std::int32_t LastErrorCode = 0;

protected:
    void DefaultExecuteToStrings(QStringList &ALines, TRequest *ARequest);
    QByteArray DefaultExecuteToString(TRequest *ARequest);

    TRequest *FDefaultRequest;
};

// Lines of 8-bit text as a string list loads them: a line ends at CR LF, CR or LF, and a
// break at the very end adds no empty line.
QList<QByteArray> SplitTextLines(const QByteArray &AText);

} // namespace Network
