#pragma once

// A store and a server over the framework's test model, registered as the program's for
// the life of a scope, with the Polish language loaded for the error texts.

#include "dbengine/Dbservercore.h"
#include "dbengine/Dbstoragecore.h"
#include "TestModel.h"
#include "testsupport/PropertyPrinters.h"
#include "testsupport/TempDir.h"

#include <QBuffer>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

inline void PrintTo(const QByteArray &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

inline void PrintTo(const QStringList &AList, std::ostream *AOut)
{
    *AOut << '[' << AList.join(QStringLiteral("] [")).toStdString() << ']';
}

namespace ProtocolTestModel {

enum : std::int32_t {
    MemoQuery = 1,      // the memo dictionary entries: 171 id, 172 dictionary id, 173 text
    ItemsQuery = 301,   // the items of a parent (first parameter: the parent's id)
    LettersQuery = 302, // ids 1, 2, 4, 8 with the texts A, B, empty, D
    NotesQuery = 303,   // one row: 61 id, 62 a text with quotes, markup and line breaks
};

enum : std::uint16_t {
    KeyedType = 3200, // a table with key columns
    KeyedA = 3210,
    KeyedB = 3211,
    KeyedC = 3212,
    KeyedD = 3213,
};

// The text of the notes query's cell.
QString NotesText();

class TKeyed : public TBasicDataObject
{
public:
    TKeyed()
        : TBasicDataObject(KeyedType), A(this, QString(), KeyedA), B(this, 0, KeyedB), C(this, 0.0, KeyedC),
          D(this, EmptyDate, KeyedD)
    {
    }
    // Two records with the same A are duplicates.
    bool IsDuplicateOf(TBasicDataObject *AObject) override
    {
        auto *other = dynamic_cast<TKeyed *>(AObject);
        return other != nullptr && other->A.AsString() == A.AsString();
    }
    QString DuplicateKey() override { return A.AsString(); }
    TVarcharProperty A;
    TIntegerProperty B;
    TDoubleProperty C;
    TDateProperty D;
};

class TStore : public Dbstorage::TDBStorageCore
{
public:
    TStore();
    void ExecuteQuery(TQueryLists &AQuery) override;
    bool IsValidArchiveSignature(const QByteArray &AToken) override;
    bool CanReadContainer(const QByteArray &AName, const QByteArray &AToken) override;
};

class TServer : public Network::TDBServerCore
{
public:
    QString GetCustomErrorMessage(std::uint32_t ACode) override;
    void HandleExtendedAction() override;
    // Lets a test call the reply writers on a stream of its own.
    void SetReply(QIODevice *AReply) { FReply = AReply; }
};

struct TErrorText
{
    std::uint32_t Code;
    const char *Key;
    const char *Text;
};

// The error texts of the language section DBSERVER, as the Polish language file has them.
extern const TErrorText ErrorTexts[];
extern const int ErrorTextCount;

// Registers the store and the server as the program's, clears the client's request and
// loads a language whose DBSERVER section holds the texts above (written into ADir).
void Register(Dbstorage::TDBStorageCore &AStore, Network::TDBServerCore &AServer, testsupport::TempDir &ADir);
// Undoes Register.
void Unregister();

// The model's factory, a store and a server as the program's, and a language whose
// DBSERVER section holds the texts above.
class Scope
{
public:
    Scope();
    ~Scope();

    testsupport::TempDir Dir;
    TestModel::Scope Model;
    TStore Store;
    TServer Server;
};

// One request through the server, its reply bytes as written.
QByteArray Process(Network::TDBServerCore &AServer, const Network::TRequestLines &ALines);
// The reply bytes for a body: body, CR LF, MD5 of the trimmed body.
QByteArray Reply(const QByteArray &ABody);

} // namespace ProtocolTestModel
