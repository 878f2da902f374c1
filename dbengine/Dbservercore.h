#pragma once

// The in-process server of the request protocol: parses the lines of one request,
// dispatches on its action to the record store and writes exactly one reply. Besides the
// text entry it has direct entries that take objects and query records. Nothing here opens
// a socket or talks to another process: the server is one object inside the program.

#include "Networkcore.h"
#include "Postarray.h"
#include "QueryLists.h"

#include "Datacore2.h"
#include "Dberrorcodes.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Dbstorage {
class TDBStorageCore;

// The trip database, registered by the trip model at start-up (tests register their own
// store). Raises Exception when none is registered.
TDBStorageCore *TvDBStorage();
// Null unregisters; the store is not owned.
void RegisterTvDBStorage(TDBStorageCore *AStorage);
} // namespace Dbstorage

namespace Network {

class TDBServerCore
{
public:
    // The settings of one CSV import, handed to the import hooks.
    struct TImportSettings
    {
        char FieldSeparator = ',';
        char DecimalSeparator = ',';
        bool HasHeader = false;
        std::int32_t YearPosition = 0;
        std::int32_t MonthPosition = 0;
        std::int32_t DayPosition = 0;
        std::int32_t YearLength = 4;
    };

    TDBServerCore() = default;
    TDBServerCore(const TDBServerCore &) = delete;
    TDBServerCore &operator=(const TDBServerCore &) = delete;
    virtual ~TDBServerCore() = default;

    virtual QString GetCustomErrorMessage(std::uint32_t ACode) = 0;
    virtual QString GetErrorMessage(std::uint32_t ACode);
    virtual void WriteError(std::uint32_t ACode);
    virtual void WriteResponse(const QString &AText, bool AUTF8);
    virtual void WriteXmlResponse(const QString &AText, bool AUTF8);
    virtual void WriteOK();
    virtual void WriteYes();
    virtual void WriteNo();
    virtual void WriteNull();
    virtual void WriteFail();
    virtual void WriteRaw(const QByteArray &AText);
    virtual void HandleQuery();
    virtual void HandleReadObject();
    virtual void HandleInsertObject();
    virtual void HandleUpdateObject();
    virtual void HandleDeleteObjects();
    virtual void HandleClearTable();
    virtual void HandleIsObjectLocked();
    virtual void HandleObjectExists();
    virtual void HandleCountObjects();
    virtual void HandleUnlockObject();
    virtual void OnImportValue(TBasicDataObject *AObject, std::uint32_t AColumn, QString &AText,
                               TImportSettings *ASettings, bool &AHandled);
    virtual void OnImportRecordStart(TBasicDataObject *AObject, const QList<std::uint32_t> &AColumns,
                                     const QStringList &ACells, TImportSettings *ASettings);
    virtual void OnImportColumnSet(TBasicDataObject *AObject, std::uint32_t AColumn);
    virtual void OnImportRecordEnd(TBasicDataObject *AObject, const QList<std::uint32_t> &AColumns);
    virtual void HandleImportCsv();
    virtual void HandleGetDuplicationColumns();
    virtual void HandleExtendedAction() = 0;
    // Parses and answers one request into AReply, which the caller hands over empty.
    virtual void ProcessRequest(const TRequestLines &ALines, QIODevice *AReply);
    virtual void ExecuteQuery(TQueryLists &AQuery);
    virtual void ReadObject(TBasicDataObject *AObject);
    virtual void UpdateObject(TBasicDataObject *AObject, const TDuplicateOptions *ADuplicates);
    virtual std::uint32_t InsertObject(TBasicDataObject *AObject, const TDuplicateOptions *ADuplicates,
                                       const TDictionaryOptions *ADictionary);

    // The request being answered.
    const TPostArray &Request() const { return FRequest; }

    // The language key of an error code of the server's table; empty for 0, 26 and every
    // code above 45.
    static QByteArray ErrorKey(std::uint32_t ACode);

protected:
    // Whether every key is present; otherwise error 7 has been answered.
    bool RequireKeys(std::initializer_list<const char *> AKeys);
    // A new object of the type for a handler, or null after answering error 12.
    TBasicDataObject *CreateRequestObject(std::uint32_t AType);
    // The reply as bytes: body, CR LF, the MD5 of the trimmed body.
    void WriteBody(const QByteArray &ABody);
    // Sets the client's last error code and raises EDatabaseError with the code's text.
    [[noreturn]] void RaiseCode(std::uint32_t ACode);

    // The steps of the CSV import: read the request, check it against the table, read the
    // records into objects, drop the repeated ones, store them. A step that fails gives its
    // error code; 0 when it did not fail.
    struct TCsvImport;
    void ReadImportRequest(TCsvImport &AImport);
    std::uint32_t ValidateImport(TCsvImport &AImport);
    std::uint32_t ReadImportRecords(TCsvImport &AImport);
    void RemoveImportDuplicates(TCsvImport &AImport);
    std::int32_t StoreImport(TCsvImport &AImport);

    TPostArray FRequest;
    QIODevice *FReply = nullptr;
};

// The program's one server, registered by the trip model at start-up (tests register their
// own). Raises Exception when none is registered.
TDBServerCore *TvDBServer();
// Null unregisters; the server is not owned.
void RegisterTvDBServer(TDBServerCore *AServer);

} // namespace Network
