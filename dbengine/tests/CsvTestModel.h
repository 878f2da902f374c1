#pragma once

// A store with two dictionary tables for the CSV exchange: persons, whose dictionary is
// kept through a directory table (records no entry refers to belong to trips), and
// routes, a table that is its own dictionary. Export queries list them as the trip
// database's query engine does, texts XML-escaped.

#include "ProtocolTestModel.h"

#include "dbengine/Dataexchangecore.h"

#include <QStringList>

namespace CsvTestModel {

enum : std::uint16_t {
    PersonType = 3300,
    PersonDirType = 3301,
    RouteType = 3302,

    PersonName = 3310, // key
    PersonPost = 3311,
    PersonBorn = 3312,
    PersonRate = 3313,
    PersonAmount = 3314,
    PersonNotes = 3315,
    PersonCount = 3316,

    PersonDirRef = 3320,

    RouteFrom = 3330, // key
    RouteTo = 3331,   // key
    RouteLength = 3332,
};

enum : std::int32_t {
    PersonsQuery = 330, // the persons of the dictionary, every column
    RoutesQuery = 332,  // every route
    StampsQuery = 333,  // fixed rows: 1 date-time, 2 time, 3 date, 4 double, 5 text
};

class TPerson : public TBasicDataObject
{
public:
    TPerson()
        : TBasicDataObject(PersonType), Name(this, QString(), PersonName), Post(this, QString(), PersonPost),
          Born(this, EmptyDate, PersonBorn), Rate(this, 0.0, PersonRate), Amount(this, Currency(), PersonAmount),
          Notes(this, QString(), PersonNotes), Count(this, 0, PersonCount)
    {
    }
    // Every column as text, in property order.
    QString Row() const;

    TVarcharProperty Name;
    TVarcharProperty Post;
    TDateProperty Born;
    TDoubleProperty Rate;
    TCurrencyProperty Amount;
    TTextProperty Notes;
    TIntegerProperty Count;
};

class TPersonDirItem : public TBasicDataObject
{
public:
    TPersonDirItem() : TBasicDataObject(PersonDirType), Ref(this, 0, PersonDirRef) {}
    TUnsignedIntegerProperty Ref;
};

class TRoute : public TBasicDataObject
{
public:
    TRoute()
        : TBasicDataObject(RouteType), From(this, QString(), RouteFrom), To(this, QString(), RouteTo),
          Length(this, 0.0, RouteLength)
    {
    }
    QString Row() const;

    TVarcharProperty From;
    TVarcharProperty To;
    TDoubleProperty Length;
};

class TStore : public ProtocolTestModel::TStore
{
public:
    TStore();
    void ExecuteQuery(TQueryLists &AQuery) override;
    void InsertObject(TBasicDataObject *AObject) override;

    // Inserts that succeed before the store refuses one with code 5; -1 never refuses.
    int InsertsBeforeFailure = -1;
    // The fixed rows of the stamps query: per row five cells.
    QList<QStringList> Stamps;
};

// The model's factory, the store and a server as the program's, the Polish error texts.
class Scope
{
public:
    Scope();
    ~Scope();

    // A person put into the dictionary (or, when AListed is false, only into the table, as
    // a trip's copy); its id.
    std::uint32_t AddPerson(const QString &AName, const QString &APost, const QString &ABorn = QString(),
                            double ARate = 0.0, const QString &ANotes = QString(), int ACount = 0, bool AListed = true);
    std::uint32_t AddRoute(const QString &AFrom, const QString &ATo, double ALength);

    // The records of a table as text rows, in table order, with their ids.
    QStringList Persons();
    QStringList Routes();
    // The ids the directory refers to.
    QStringList Directory();
    // Everything the two dictionary tables hold, last ids included.
    QStringList Everything();

    // An utility with the persons and routes items, all columns selected.
    void Fill(Dataexchange::TCsvExchangeUtility &AUtility);

    testsupport::TempDir Dir;
    TestModel::Scope Model;
    TStore Store;
    ProtocolTestModel::TServer Server;
};

// Sends one import request through the server; the reply bytes.
QByteArray Import(TStore &AStore, ProtocolTestModel::TServer &AServer, std::int32_t AType, const QString &AColumns,
                  const QString &ACsv, const Network::TRequestLines &AOptions = {});

} // namespace CsvTestModel
