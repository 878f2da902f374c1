/*
 * Provides an in-memory setup for CSV tests: a store with persons, their directory and routes, a
 * server wired to it, and helpers to fill and read them. Scope connects the parts and adds records
 * beneath the store's failure counter, so only inserts made through the store's own InsertObject
 * use it up. Import turns a text and its options into a request and returns the server's raw
 * reply. Tests then compare the tables as text, while ExecuteQuery supplies the rows for export.
 */
#include "CsvTestModel.h"

#include "dbengine/Databaseclient.h"
#include "bindings/Strconv.h"

#include <gtest/gtest.h>

namespace CsvTestModel {

using namespace ProtocolTestModel;

// The order of fields is a contract with the tests, which cut rows by position. Once the id is put
// in front, the name is section 1, the rate 4, the notes 6 and the count 7; moving a field here
// shifts those numbers.
QString TPerson::Row() const
{
    return QStringList({Name.AsString(), Post.AsString(), Born.AsString(), Rate.AsString(), Amount.AsString(),
                        Notes.AsString(), Count.AsString()})
        .join(QLatin1Char('|'));
}

QString TRoute::Row() const
{
    return QStringList({From.AsString(), To.AsString(), Length.AsString()}).join(QLatin1Char('|'));
}

namespace {

// Types not listed here go on to the general test model, so its own objects can still be created.
// AShallow matters only on that path.
TBasicDataObject *CreateObject(std::uint32_t AType, bool AShallow)
{
    switch (AType) {
    case PersonType:
        return new TPerson();
    case PersonDirType:
        return new TPersonDirItem();
    case RouteType:
        return new TRoute();
    case KeyedType:
        return new TKeyed();
    default:
        return TestModel::Create(AType, AShallow);
    }
}

// The query engine's habit: every alias and cell XML-escaped.
void Escape(QStringList &ALines)
{
    for (QString &line : ALines)
        line = Strconv::FilterEntitiesIn(line, 0);
}

} // namespace

// The key columns decide which records an import treats as the same: the name alone for persons,
// both places for routes. Persons name PersonDirType as their directory, while routes pass 0 there
// and serve as their own dictionary.
TStore::TStore()
{
    TColsRange personKeys;
    personKeys << static_cast<unsigned int>(PersonName);
    RegisterContainer(PersonType, QByteArray(), "Data\\csvpersons.dat", true, PersonDirType, &personKeys);
    RegisterContainer(PersonDirType, QByteArray(), "Data\\csvpersonsdir.dat", false, 0);
    TColsRange routeKeys;
    routeKeys << static_cast<unsigned int>(RouteFrom) << static_cast<unsigned int>(RouteTo);
    RegisterContainer(RouteType, QByteArray(), "Data\\csvroutes.dat", true, 0, &routeKeys);
}

// Cells go into one flat list, row after row, so each row must add exactly one value per declared
// column and in the same order, or all later cells slip into wrong columns.
void TStore::ExecuteQuery(TQueryLists &AQuery)
{
    switch (AQuery.QueryId) {
    case PersonsQuery: {
        AddQueryColumn(AQuery, PersonName, pkVarchar, QStringLiteral("Imię i nazwisko"));
        AddQueryColumn(AQuery, PersonPost, pkVarchar, QStringLiteral("Stanowisko"));
        AddQueryColumn(AQuery, PersonBorn, pkDate, QStringLiteral("Data"));
        AddQueryColumn(AQuery, PersonRate, pkDouble, QStringLiteral("Stawka"));
        AddQueryColumn(AQuery, PersonAmount, pkCurrency, QStringLiteral("Kwota"));
        // The alias contains characters that XML escaping changes, so a reader that fails to undo
        // the escaping shows up.
        AddQueryColumn(AQuery, PersonNotes, pkText, QStringLiteral("Uwagi <&>"));
        AddQueryColumn(AQuery, PersonCount, pkInteger, QStringLiteral("Liczba"));
        Dbstorage::TGlobalContainer *directory = RequireContainer(PersonDirType);
        Dbstorage::TGlobalContainer *table = RequireContainer(PersonType);
        // Goes through the directory and not the person table, so unlisted copies stay out of the
        // result. An entry whose person cannot be found is skipped.
        for (TBasicDataObject *entry : directory->Records) {
            auto *person = static_cast<TPerson *>(
                table->FindById(static_cast<std::uint32_t>(static_cast<TPersonDirItem *>(entry)->Ref)));
            if (person == nullptr)
                continue;
            AQuery.Values << person->Name.AsString() << person->Post.AsString() << person->Born.AsString()
                          << person->Rate.AsString() << person->Amount.AsString() << person->Notes.AsString()
                          << person->Count.AsString();
        }
        break;
    }
    case RoutesQuery:
        AddQueryColumn(AQuery, RouteFrom, pkVarchar, QStringLiteral("Skąd"));
        AddQueryColumn(AQuery, RouteTo, pkVarchar, QStringLiteral("Dokąd"));
        AddQueryColumn(AQuery, RouteLength, pkDouble, QStringLiteral("Długość"));
        for (TBasicDataObject *record : RequireContainer(RouteType)->Records) {
            auto *route = static_cast<TRoute *>(record);
            AQuery.Values << route->From.AsString() << route->To.AsString() << route->Length.AsString();
        }
        break;
    case StampsQuery:
        AddQueryColumn(AQuery, 1, pkDateTime, QStringLiteral("Chwila"));
        AddQueryColumn(AQuery, 2, pkTime, QStringLiteral("Godzina"));
        AddQueryColumn(AQuery, 3, pkDate, QStringLiteral("Dzień"));
        AddQueryColumn(AQuery, 4, pkDouble, QStringLiteral("Liczba"));
        AddQueryColumn(AQuery, 5, pkText, QStringLiteral("Tekst\r\nw dwóch wierszach"));
        // Rows are appended as they stand, so each one in Stamps needs five cells.
        for (const QStringList &row : Stamps)
            AQuery.Values << row;
        break;
    default:
        ProtocolTestModel::TStore::ExecuteQuery(AQuery);
        // Returns before the escaping below, leaving the base store's results as it made them.
        return;
    }
    Escape(AQuery.ColumnAliases);
    Escape(AQuery.Values);
}

void TStore::InsertObject(TBasicDataObject *AObject)
{
    // Throws before the base store sees the object, so a refused insert adds nothing. From 1, the
    // first insert passes and leaves 0, and the second throws; at 0 the counter stays put, so
    // later inserts fail too until a test resets it. Negative values set no limit.
    if (InsertsBeforeFailure == 0)
        throw Dbstorage::TStoreError(ecDbQueryFailed);
    if (InsertsBeforeFailure > 0)
        --InsertsBeforeFailure;
    ProtocolTestModel::TStore::InsertObject(AObject);
}

Scope::Scope()
{
    Model.Factory.SetObjectCreator(&CreateObject);
    Register(Store, Server, Dir);
}

Scope::~Scope()
{
    Unregister();
}

std::uint32_t Scope::AddPerson(const QString &AName, const QString &APost, const QString &ABorn, double ARate,
                               const QString &ANotes, int ACount, bool AListed)
{
    TPerson person;
    person.Name.SetAsString(AName);
    person.Post.SetAsString(APost);
    person.Born.SetAsString(ABorn);
    person.Rate = ARate;
    // The amount is derived as twice the rate, so a rate of 1.0 shows as 2.000000 in a row.
    person.Amount.SetAsString(QString::number(ARate * 2, 'f', 2));
    person.Notes.SetAsString(ANotes);
    person.Count = ACount;
    // The qualified call bypasses the override above, so preparing data neither uses up the
    // failure counter nor trips over it. It also gives the record the id that is returned at the
    // end.
    Store.ProtocolTestModel::TStore::InsertObject(&person);
    // Without a directory entry the record exists only in the person table, like a copy that
    // belongs to a trip.
    if (AListed) {
        const TDictionaryOptions option{0};
        Store.AddToDictionary(&person, &option);
    }
    return person.GetId();
}

std::uint32_t Scope::AddRoute(const QString &AFrom, const QString &ATo, double ALength)
{
    TRoute route;
    route.From.SetAsString(AFrom);
    route.To.SetAsString(ATo);
    route.Length = ALength;
    Store.ProtocolTestModel::TStore::InsertObject(&route);
    return route.GetId();
}

QStringList Scope::Persons()
{
    QStringList rows;
    // The id goes in front so that a row can be matched with the ref that Directory writes after
    // its ">".
    for (TBasicDataObject *record : Store.GetContainerByType(PersonType)->Records)
        rows << QString::number(record->GetId()) + u'|' + static_cast<TPerson *>(record)->Row();
    return rows;
}

QStringList Scope::Routes()
{
    QStringList rows;
    for (TBasicDataObject *record : Store.GetContainerByType(RouteType)->Records)
        rows << QString::number(record->GetId()) + u'|' + static_cast<TRoute *>(record)->Row();
    return rows;
}

QStringList Scope::Directory()
{
    QStringList ids;
    for (TBasicDataObject *entry : Store.GetContainerByType(PersonDirType)->Records)
        ids << QString::number(entry->GetId()) + u'>' + static_cast<TPersonDirItem *>(entry)->Ref.AsString();
    return ids;
}

QStringList Scope::Everything()
{
    QStringList all = Persons() + Directory() + Routes();
    // The last ids are part of the snapshot, so an undone import must also put the id counters
    // back, not just the records.
    for (std::int32_t type : {PersonType, PersonDirType, RouteType})
        all << QStringLiteral("last %1: %2").arg(type).arg(Store.GetContainerByType(type)->LastId);
    return all;
}

// Columns are offered in the same order in which ExecuteQuery declares them for the query named
// here; a column added in one place needs its match in the other.
void Scope::Fill(Dataexchange::TCsvExchangeUtility &AUtility)
{
    Dataexchange::TCsvExchangeItem *persons = AUtility.AddItem(PersonType);
    persons->FQuery = PersonsQuery;
    persons->FPossibleColumns.Add(PersonName)
        .Add(PersonPost)
        .Add(PersonBorn)
        .Add(PersonRate)
        .Add(PersonAmount)
        .Add(PersonNotes)
        .Add(PersonCount);
    persons->SelectAllColumns();
    Dataexchange::TCsvExchangeItem *routes = AUtility.AddItem(RouteType);
    routes->FQuery = RoutesQuery;
    routes->FPossibleColumns.Add(RouteFrom).Add(RouteTo).Add(RouteLength);
    routes->SelectAllColumns();
}

QByteArray Import(TStore &, ProtocolTestModel::TServer &AServer, std::int32_t AType, const QString &AColumns,
                  const QString &ACsv, const Network::TRequestLines &AOptions)
{
    Network::TRequest request;
    request.Add(Network::KwAction, Network::actImportCsv);
    request.Add(Network::KwObjectType, AType);
    request.Add(Network::KwColumns, AColumns);
    request.Add(Network::KwCsvData, ACsv);
    Network::TRequestLines lines;
    request.WriteLines(lines, -1);
    // Options are appended as ready "name=value" lines after the request's own, so a test can pass
    // any option text without this helper knowing it.
    lines += AOptions;
    return Process(AServer, lines);
}

} // namespace CsvTestModel
