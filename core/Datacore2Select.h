#pragma once

#include "CommonContainer.h"
#include "Systypes.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QBuffer;
class TSelectRecord;
class TSelectResult;
class TQueryLists;

// A text by its place in memory, with a tag for the use made of it. The query engine hands a
// repeated value out as one shared text, so whatever is worked out from a text holds for
// every cell that shares it, for as long as the cells hold it: a key for such work that
// needs neither hashing the characters nor a copy.
struct TTextPlace
{
    TTextPlace() = default;
    explicit TTextPlace(const QString &AText, std::int32_t ATag = 0)
        : Data(AText.constData()), Size(AText.size()), Tag(ATag)
    {
    }
    bool operator==(const TTextPlace &) const = default;

    const QChar *Data = nullptr;
    qsizetype Size = 0;
    std::int32_t Tag = 0;
};

inline size_t qHash(const TTextPlace &AKey, size_t ASeed = 0) noexcept
{
    return qHashMulti(ASeed, AKey.Data, AKey.Size, AKey.Tag);
}

// One cell of a query result, kept in its stored text form.
class TSelectField
{
public:
    explicit TSelectField(const QString &AText = QString(), TSelectRecord *ARecord = nullptr)
        : Text(AText), Record(ARecord)
    {
    }
    virtual ~TSelectField() = default;
    virtual std::int32_t AsInteger();
    virtual std::uint32_t AsUnsigned();
    virtual double AsFloat();
    virtual bool AsBoolean();
    virtual TDateTime AsDate();
    virtual TDateTime AsTime();
    virtual TDateTime AsDateTime();
    virtual QByteArray AsUTF8();
    virtual bool IsNull();

    // The description of the cell's column, through its row and result.
    std::int32_t GetSymbol();
    std::int32_t GetType();
    QString GetAlias();

    QString Text;
    QString DisplayText;
    TSelectRecord *Record;

private:
    std::int32_t ColumnIndex();
};

// One row: its cells in column order. The cells of a query answer are made in one block a
// row (a list holds hundreds of thousands of them); cells added one by one are allocated on
// their own. Either kind is freed with the row, or when deleted or removed from it; a cell
// extracted from the block stays the row's.
class TSelectRecord : public CommonContainer<TSelectField>
{
public:
    explicit TSelectRecord(TSelectResult *AResult = nullptr) : Result(AResult) {}
    ~TSelectRecord() override;

    bool Remove(TSelectField *AField) override;
    bool Delete(std::uint32_t AIndex) override;
    void Clear() override;
    // Appends ACount empty cells; answers the index of the first.
    std::uint32_t AddFields(std::uint32_t ACount);

    virtual TSelectField *GetField(std::int32_t AIndex);
    virtual std::int32_t GetIndex();
    // Compared after both are lower-cased.
    virtual TSelectField *FieldByAlias(const QString &AAlias);
    virtual TSelectField *FieldBySymbol(std::int32_t ASymbol);
    virtual std::int32_t IndexOfField(TSelectField *AField);
    virtual TSelectField *AddField(const QString &AText);
    virtual TSelectField *InsertField(std::int32_t AIndex, const QString &AText);

    TSelectResult *Result;
    bool CheckMark = false;

private:
    bool InBlock(const TSelectField *AField) const;

    std::unique_ptr<TSelectField[]> FBlock;
    std::uint32_t FBlockSize = 0;
};

// The rows of a query with the description of their columns.
class TSelectResult : public CommonContainer<TSelectRecord>
{
public:
    TSelectResult() = default;

    bool Remove(TSelectRecord *ARecord) override;
    bool Delete(std::uint32_t AIndex) override;
    // Also empties the column description; the sort settings stay.
    void Clear() override;

    virtual std::int32_t GetRecordCount();
    virtual std::int32_t GetColumnCount();
    virtual TSelectRecord *GetRecord(std::int32_t AIndex);
    virtual std::int32_t GetColumnSymbol(std::int32_t AIndex);
    virtual std::int32_t GetColumnType(std::int32_t AIndex);
    // Empty for an index out of range.
    virtual QString GetColumnAlias(std::int32_t AIndex);
    virtual void SetColumnSymbol(std::int32_t AIndex, std::int32_t ASymbol);
    virtual void SetColumnType(std::int32_t AIndex, std::int32_t AType);
    virtual void SetColumnAlias(std::int32_t AIndex, const QString &AAlias);
    virtual void Sort();
    virtual void QuickSort(std::int32_t AFirst, std::int32_t ALast);
    virtual std::int32_t CompareRecords(TSelectRecord *AFirst, TSelectRecord *ASecond, std::int32_t &AResult);
    virtual std::int32_t IndexOfColumn(std::int32_t ASymbol);
    virtual std::int32_t IndexOfRecord(TSelectRecord *ARecord);
    virtual TSelectRecord *FindRecord(std::int32_t ASymbol, const QString &AText);
    virtual TSelectRecord *AddRecord();
    virtual void MoveRecord(std::int32_t AFrom, std::int32_t ATo);
    virtual void ReadXML(QBuffer &AStream);
    virtual void WriteXML(QStringList &ALines);
    virtual bool ReadXMLText(const QByteArray &AText);
    // Fills the result from a query answer; an answer given away (an rvalue) hands its texts over.
    virtual void ReadAnswer(TQueryLists &AQuery);
    virtual void ReadAnswer(TQueryLists &&AQuery);
    virtual bool InsertColumn(std::int32_t AIndex, std::int32_t ASymbol, std::int32_t AType, const QString &AAlias);
    virtual bool InsertColumnAfter(std::int32_t AExisting, std::int32_t ASymbol, std::int32_t AType,
                                   const QString &AAlias);
    virtual bool InsertColumnBefore(std::int32_t AExisting, std::int32_t ASymbol, std::int32_t AType,
                                    const QString &AAlias);
    virtual void SetSortColumn(std::int32_t ASymbol, bool AAscending);

    std::vector<std::int32_t> ColumnSymbols;
    QStringList ColumnAliases;
    std::vector<std::int32_t> ColumnTypes;
    std::int32_t SortSymbol = 0;
    std::int32_t SortIndex = -1;
    bool SortAscending = true;

private:
    void ReadCells(TQueryLists &AQuery, bool ATake);
};

// A numbered list query of the trip database with its result.
class TSelectQuery
{
public:
    struct TColumn
    {
        std::int32_t Id = 0;
        QString Alias;
    };
    using TRunEvent = std::function<void(TSelectQuery *)>;

    TSelectQuery();
    TSelectQuery(const TSelectQuery &) = delete;
    TSelectQuery &operator=(const TSelectQuery &) = delete;

    virtual void Run(std::int32_t AUnused);
    virtual ~TSelectQuery();
    virtual void AddColumn(std::int32_t AId, const QString &AAlias);
    virtual std::int32_t IndexOfColumn(std::int32_t AId);
    virtual void SetWhere(const QString &AWhere);
    virtual void SetLimit(std::int32_t AFirst, std::int32_t ASecond);
    virtual void SetOrderByColumn(std::int32_t AColumn);
    virtual void SetOrderByIndex(std::int32_t AIndex);
    virtual std::int32_t GetOrderMode();
    virtual void SetOrderMode(std::int32_t AMode);
    virtual std::int32_t GetOrderValue();
    virtual void SetAscending(bool AAscending);
    virtual bool IsAscending();
    virtual void SetIndexColumn(std::int32_t AColumn);
    virtual void SetObjectType(std::int32_t AType);
    virtual std::int32_t GetObjectType();
    // A copy of the lines; null empties the parameters.
    virtual void SetParams(const QStringList *AParams);
    virtual void Execute();
    virtual void ExecuteWith(std::int32_t AValue);
    // The record store's answer to the query, left in AAnswer; the result stays as it is.
    void FetchAnswer(TQueryLists &AAnswer);
    virtual void Reset();

    void SetParams(const QStringList &AParams) { SetParams(&AParams); }

    TSelectResult *Result;
    std::vector<TColumn> Columns;
    QString Where;
    std::int32_t ObjectType = 0;
    std::int32_t OrderColumn = 0;
    std::int32_t OrderIndex = 1;
    std::int32_t OrderMode = 2;
    std::int32_t Limit[2] = {0, 0};
    bool Ascending = true;
    std::int32_t IndexColumn = 0;
    QStringList *Params;
    TRunEvent OnBeforeRun;
    TRunEvent OnAfterRun;
};
