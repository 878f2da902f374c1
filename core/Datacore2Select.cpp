/*
 * Holds the answer of a list query as rows of text cells under a column description, and collects
 * the settings such a query runs with. A TSelectQuery owns its TSelectResult, a result holds
 * TSelectRecord rows, and a row holds TSelectField cells. Cells point up to their row and rows to
 * their result, so a cell finds its symbol, type and alias by its position in the row. That works
 * only while rows and column lists have the same order, which InsertColumn keeps. Values stay text
 * and are converted anew at each As call; sorting works on one column position found beforehand.
 */
#include "Datacore2Select.h"

#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsnumutils.h"
#include "Dbappcommonsstrutils.h"

// ---------------------------------------------------------------------------------------
// TSelectField

std::int32_t TSelectField::AsInteger()
{
    return TolerantStrToInt(Text);
}

std::uint32_t TSelectField::AsUnsigned()
{
    // The number is read as signed and then reinterpreted, so the text -1 comes out as 4294967295.
    return static_cast<std::uint32_t>(TolerantStrToInt(Text));
}

double TSelectField::AsFloat()
{
    return DBStringToFloat(Text);
}

bool TSelectField::AsBoolean()
{
    // Any number but zero counts as true, so 2 and -1 do as well as 1.
    return TolerantStrToInt(Text) != 0;
}

TDateTime TSelectField::AsDate()
{
    return DBStringToDate(Text);
}

TDateTime TSelectField::AsTime()
{
    return DBStringToTime(Text);
}

TDateTime TSelectField::AsDateTime()
{
    return DBStringToDateTime(Text);
}

QByteArray TSelectField::AsUTF8()
{
    return Text.toUtf8();
}

bool TSelectField::IsNull()
{
    // A cell has no separate mark for a missing value: an empty text is null, while the text 0 is
    // not.
    return Text.isEmpty();
}

std::int32_t TSelectField::ColumnIndex()
{
    // The position is looked up at each call instead of being stored, so it stays right when
    // InsertField or Delete shifts the cells. A cell without a row gives -1.
    return Record ? Record->IndexOfField(this) : -1;
}

std::int32_t TSelectField::GetSymbol()
{
    // A cell outside a row, or a row outside a result, has no column and answers 0. An index of -1
    // needs no test here because GetColumnSymbol checks its range.
    if (!Record || !Record->Result)
        return 0;
    return Record->Result->GetColumnSymbol(ColumnIndex());
}

std::int32_t TSelectField::GetType()
{
    if (!Record || !Record->Result)
        return 0;
    return Record->Result->GetColumnType(ColumnIndex());
}

QString TSelectField::GetAlias()
{
    if (!Record || !Record->Result)
        return QString();
    return Record->Result->GetColumnAlias(ColumnIndex());
}

// ---------------------------------------------------------------------------------------
// TSelectRecord

TSelectRecord::~TSelectRecord()
{
    // This must run while FBlock still exists. Once the members are destroyed, the base container
    // must hold no pointers into the block.
    TSelectRecord::Clear();
}

bool TSelectRecord::InBlock(const TSelectField *AField) const
{
    // Compared as addresses: a cell from anywhere else is never inside the block.
    const auto at = reinterpret_cast<std::uintptr_t>(AField);
    // C++ leaves the order of pointers into different arrays unspecified, hence the integers. The
    // range is half open: the address just past the last cell is outside.
    const auto first = reinterpret_cast<std::uintptr_t>(FBlock.get());
    return FBlock && at >= first && at < first + FBlockSize * sizeof(TSelectField);
}

bool TSelectRecord::Remove(TSelectField *AField)
{
    // Goes through this class's Delete, which tells block cells from cells allocated on their own.
    // A cell that is not in the row answers false.
    const std::int32_t index = IndexOf(AField);
    return index >= 0 && Delete(static_cast<std::uint32_t>(index));
}

bool TSelectRecord::Delete(std::uint32_t AIndex)
{
    if (AIndex >= Count())
        return false;
    TSelectField *field = Items[AIndex];
    // Only a cell made by its own new may be deleted singly. Doing that to an element of the block
    // array would be undefined behaviour.
    if (field == nullptr || !InBlock(field))
        return CommonContainer<TSelectField>::Delete(AIndex);
    // A cell of the block stays allocated until the row goes; its texts go now.
    ExtractAt(AIndex);
    // Without ownership the texts stay, as the cell may still be in use elsewhere.
    if (GetOwnsObjects()) {
        field->Text = QString();
        field->DisplayText = QString();
    }
    return true;
}

void TSelectRecord::Clear()
{
    // Block cells are blanked out of Items first, so that the owning base container deletes only
    // the separate ones. The block is released last, after Items has let go of its pointers. A
    // block cell that was extracted earlier ends here too.
    if (GetOwnsObjects())
        for (TSelectField *&field : Items)
            if (field != nullptr && InBlock(field))
                field = nullptr;
    CommonContainer<TSelectField>::Clear();
    FBlock.reset();
    FBlockSize = 0;
}

std::uint32_t TSelectRecord::AddFields(std::uint32_t ACount)
{
    // With two cells present, AddFields(3) answers 2 and the new cells stand at 2, 3 and 4. With
    // ACount 0 the answer is the position the next cell would take.
    const std::uint32_t first = Count();
    if (ACount == 0)
        return first;
    Reserve(first + ACount);
    // Making a second block would free the first one while Items still points into it.
    if (FBlock) {
        // One block a row: further cells come one by one.
        for (std::uint32_t i = 0; i < ACount; ++i)
            AddField(QString());
        return first;
    }
    FBlock = std::make_unique<TSelectField[]>(ACount);
    FBlockSize = ACount;
    for (std::uint32_t i = 0; i < ACount; ++i) {
        // Array elements are default constructed without a row, so the link is set by hand.
        FBlock[i].Record = this;
        Items.push_back(&FBlock[i]);
    }
    return first;
}

TSelectField *TSelectRecord::GetField(std::int32_t AIndex)
{
    // Null covers rows that are shorter than the column list, so callers test the answer.
    if (AIndex < 0 || static_cast<std::uint32_t>(AIndex) >= Count())
        return nullptr;
    return Items[AIndex];
}

std::int32_t TSelectRecord::GetIndex()
{
    return Result ? Result->IndexOfRecord(this) : -1;
}

TSelectField *TSelectRecord::FieldByAlias(const QString &AAlias)
{
    if (!Result)
        return nullptr;
    const QString wanted = AAlias.toLower();
    const std::int32_t n = Result->GetColumnCount();
    // The first column with the alias wins. The answer is still null if this row has no cell at
    // that position.
    for (std::int32_t i = 0; i < n; ++i)
        if (Result->GetColumnAlias(i).toLower() == wanted)
            return GetField(i);
    return nullptr;
}

TSelectField *TSelectRecord::FieldBySymbol(std::int32_t ASymbol)
{
    if (!Result)
        return nullptr;
    const std::int32_t n = Result->GetColumnCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (Result->GetColumnSymbol(i) == ASymbol)
            return GetField(i);
    return nullptr;
}

std::int32_t TSelectRecord::IndexOfField(TSelectField *AField)
{
    return IndexOf(AField);
}

TSelectField *TSelectRecord::AddField(const QString &AText)
{
    // Allocated outside the block, so the container deletes it singly. The row owns the cell; the
    // caller only borrows the pointer.
    auto *field = new TSelectField(AText, this);
    Add(field);
    return field;
}

TSelectField *TSelectRecord::InsertField(std::int32_t AIndex, const QString &AText)
{
    // Changes this row alone. To give the whole result a new column use InsertColumn, which also
    // extends the description.
    auto *field = new TSelectField(AText, this);
    Insert(field, static_cast<std::uint32_t>(AIndex));
    return field;
}

// ---------------------------------------------------------------------------------------
// TSelectResult

bool TSelectResult::Remove(TSelectRecord *ARecord)
{
    return CommonContainer<TSelectRecord>::Remove(ARecord);
}

bool TSelectResult::Delete(std::uint32_t AIndex)
{
    return CommonContainer<TSelectRecord>::Delete(AIndex);
}

void TSelectResult::Clear()
{
    // The column lists go along with the rows, but SortSymbol, SortIndex and SortAscending are
    // left as they were.
    CommonContainer<TSelectRecord>::Clear();
    ColumnSymbols.clear();
    ColumnAliases.clear();
    ColumnTypes.clear();
}

std::int32_t TSelectResult::GetRecordCount()
{
    return static_cast<std::int32_t>(Count());
}

std::int32_t TSelectResult::GetColumnCount()
{
    // ColumnSymbols sets the column count; the alias and type lists are kept parallel to it.
    return static_cast<std::int32_t>(ColumnSymbols.size());
}

TSelectRecord *TSelectResult::GetRecord(std::int32_t AIndex)
{
    if (AIndex < 0 || static_cast<std::uint32_t>(AIndex) >= Count())
        return nullptr;
    return Items[AIndex];
}

std::int32_t TSelectResult::GetColumnSymbol(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= GetColumnCount())
        return 0;
    return ColumnSymbols[AIndex];
}

std::int32_t TSelectResult::GetColumnType(std::int32_t AIndex)
{
    // Checked against its own list, so a type list shorter than the symbols yields 0 instead of an
    // access past its end.
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= ColumnTypes.size())
        return 0;
    return ColumnTypes[AIndex];
}

QString TSelectResult::GetColumnAlias(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= ColumnAliases.size())
        return QString();
    return ColumnAliases[AIndex];
}

void TSelectResult::SetColumnSymbol(std::int32_t AIndex, std::int32_t ASymbol)
{
    if (AIndex >= 0 && static_cast<std::size_t>(AIndex) < ColumnSymbols.size())
        ColumnSymbols[AIndex] = ASymbol;
}

void TSelectResult::SetColumnType(std::int32_t AIndex, std::int32_t AType)
{
    if (AIndex >= 0 && static_cast<std::size_t>(AIndex) < ColumnTypes.size())
        ColumnTypes[AIndex] = AType;
}

void TSelectResult::SetColumnAlias(std::int32_t AIndex, const QString &AAlias)
{
    if (AIndex >= 0 && AIndex < ColumnAliases.size())
        ColumnAliases[AIndex] = AAlias;
}

void TSelectResult::Sort()
{
    // QuickSort reads a pivot before it tests its range, so an empty result must not reach it: (0
    // + -1) / 2 is 0, and there would be no row 0. SortIndex is used as SetSortColumn left it.
    if (SortSymbol != 0 && SortIndex >= 0 && Count() > 0)
        QuickSort(0, static_cast<std::int32_t>(Count()) - 1);
}

void TSelectResult::QuickSort(std::int32_t AFirst, std::int32_t ALast)
{
    std::int32_t i = AFirst;
    std::int32_t j = ALast;
    // The pivot is kept as a record pointer, not as a position, because the exchanges below may
    // move it. Rows with equal sort texts can change their relative order.
    TSelectRecord *pivot = Items[(AFirst + ALast) / 2];
    std::int32_t order = 0;
    while (i <= j) {
        // Both scans stop at rows equal to the pivot, so on the first pass the pivot itself keeps
        // them within the range.
        while (CompareRecords(Items[i], pivot, order) < 0)
            ++i;
        while (CompareRecords(Items[j], pivot, order) > 0)
            --j;
        if (i <= j) {
            Exchange(Items[i], Items[j]);
            ++i;
            --j;
        }
    }
    // Now j is below i and only the parts on either side remain. Three equal rows end with i = 2
    // and j = 0, so nothing is left to sort.
    if (j > AFirst)
        QuickSort(AFirst, j);
    if (i < ALast)
        QuickSort(i, ALast);
}

std::int32_t TSelectResult::CompareRecords(TSelectRecord *AFirst, TSelectRecord *ASecond, std::int32_t &AResult)
{
    AResult = 0;
    // A row compared with itself is equal without reading its cells, which happens whenever a scan
    // meets the pivot.
    if (SortSymbol == 0 || AFirst == ASecond || SortIndex < 0)
        return AResult;
    TSelectField *a = AFirst->GetField(SortIndex);
    TSelectField *b = ASecond->GetField(SortIndex);
    // A missing cell compares as an empty text. The column type goes along to the comparison.
    AResult = CompareDBStrings(a ? a->Text : QString(), b ? b->Text : QString(), GetColumnType(SortIndex));
    if (!SortAscending)
        AResult = -AResult;
    return AResult;
}

std::int32_t TSelectResult::IndexOfColumn(std::int32_t ASymbol)
{
    for (std::size_t i = 0; i < ColumnSymbols.size(); ++i)
        if (ColumnSymbols[i] == ASymbol)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t TSelectResult::IndexOfRecord(TSelectRecord *ARecord)
{
    return IndexOf(ARecord);
}

TSelectRecord *TSelectResult::FindRecord(std::int32_t ASymbol, const QString &AText)
{
    // The column is resolved once for all rows. The match is exact, including case, and the first
    // row in the current order wins.
    const std::int32_t column = IndexOfColumn(ASymbol);
    if (column < 0)
        return nullptr;
    for (TSelectRecord *record : Items) {
        TSelectField *field = record ? record->GetField(column) : nullptr;
        if (field && field->Text == AText)
            return record;
    }
    return nullptr;
}

TSelectRecord *TSelectResult::AddRecord()
{
    // The new row has no cells yet; the caller adds them in column order. The row belongs to the
    // result.
    auto *record = new TSelectRecord(this);
    Add(record);
    return record;
}

void TSelectResult::MoveRecord(std::int32_t AFrom, std::int32_t ATo)
{
    MoveIndex(static_cast<std::uint32_t>(AFrom), static_cast<std::uint32_t>(ATo));
}

bool TSelectResult::InsertColumn(std::int32_t AIndex, std::int32_t ASymbol, std::int32_t AType, const QString &AAlias)
{
    const std::int32_t count = GetColumnCount();
    // An index out of range means append: with three columns, -1, 3 and 7 all give position 3.
    const std::int32_t at = (AIndex < 0 || AIndex >= count) ? count : AIndex;
    ColumnSymbols.insert(ColumnSymbols.begin() + at, ASymbol);
    ColumnTypes.insert(ColumnTypes.begin() + at, AType);
    ColumnAliases.insert(at, AAlias);
    // Each row gets an empty cell at the same position; otherwise its later cells would answer to
    // the wrong columns.
    for (TSelectRecord *record : Items)
        if (record)
            record->InsertField(at, QString());
    return true;
}

bool TSelectResult::InsertColumnAfter(std::int32_t AExisting, std::int32_t ASymbol, std::int32_t AType,
                                      const QString &AAlias)
{
    const std::int32_t index = IndexOfColumn(AExisting);
    if (index < 0)
        return false;
    // After the last column this equals the column count, which InsertColumn takes as append.
    return InsertColumn(index + 1, ASymbol, AType, AAlias);
}

bool TSelectResult::InsertColumnBefore(std::int32_t AExisting, std::int32_t ASymbol, std::int32_t AType,
                                       const QString &AAlias)
{
    const std::int32_t index = IndexOfColumn(AExisting);
    if (index < 0)
        return false;
    return InsertColumn(index, ASymbol, AType, AAlias);
}

void TSelectResult::SetSortColumn(std::int32_t ASymbol, bool AAscending)
{
    SortSymbol = ASymbol;
    // An unknown symbol gives -1, and Sort then leaves the rows in their present order.
    SortIndex = IndexOfColumn(ASymbol);
    SortAscending = AAscending;
    Sort();
}

// ---------------------------------------------------------------------------------------
// TSelectQuery

TSelectQuery::TSelectQuery() : Result(new TSelectResult()), Params(new QStringList())
{
}

TSelectQuery::~TSelectQuery()
{
    // Both are owned through plain pointers, which is why the class cannot be copied.
    delete Result;
    delete Params;
}

void TSelectQuery::AddColumn(std::int32_t AId, const QString &AAlias)
{
    Columns.push_back(TColumn{AId, AAlias});
}

std::int32_t TSelectQuery::IndexOfColumn(std::int32_t AId)
{
    // Searches the columns asked for, not those of the result.
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (Columns[i].Id == AId)
            return static_cast<std::int32_t>(i);
    return -1;
}

void TSelectQuery::SetWhere(const QString &AWhere)
{
    Where = AWhere;
}

void TSelectQuery::SetLimit(std::int32_t AFirst, std::int32_t ASecond)
{
    Limit[0] = AFirst;
    Limit[1] = ASecond;
}

void TSelectQuery::SetOrderByColumn(std::int32_t AColumn)
{
    OrderColumn = AColumn;
    // The mode decides which stored order value counts. The last setter called wins, and the other
    // value is kept for a later SetOrderMode.
    OrderMode = 1;
}

void TSelectQuery::SetOrderByIndex(std::int32_t AIndex)
{
    OrderIndex = AIndex;
    OrderMode = 2;
}

std::int32_t TSelectQuery::GetOrderMode()
{
    return OrderMode;
}

void TSelectQuery::SetOrderMode(std::int32_t AMode)
{
    OrderMode = AMode;
}

std::int32_t TSelectQuery::GetOrderValue()
{
    // A new query has mode 2 and index 1 and so answers 1; after Reset the mode is 0 and so is the
    // answer.
    if (OrderMode == 1)
        return OrderColumn;
    if (OrderMode == 2)
        return OrderIndex;
    return 0;
}

void TSelectQuery::SetAscending(bool AAscending)
{
    Ascending = AAscending;
}

bool TSelectQuery::IsAscending()
{
    return Ascending;
}

void TSelectQuery::SetIndexColumn(std::int32_t AColumn)
{
    IndexColumn = AColumn;
}

void TSelectQuery::SetObjectType(std::int32_t AType)
{
    ObjectType = AType;
}

std::int32_t TSelectQuery::GetObjectType()
{
    return ObjectType;
}

void TSelectQuery::SetParams(const QStringList *AParams)
{
    if (AParams)
        *Params = *AParams;
    else
        Params->clear();
}

void TSelectQuery::Execute()
{
    Run(0);
}

void TSelectQuery::ExecuteWith(std::int32_t AValue)
{
    Run(AValue);
}

void TSelectQuery::Reset()
{
    // Object type, index column, parameters, events and the result are kept. The order becomes
    // mode 0 with index 0, unlike the 2 and 1 of a new query.
    Columns.clear();
    Where.clear();
    OrderColumn = 0;
    OrderIndex = 0;
    OrderMode = 0;
    Limit[0] = 0;
    Limit[1] = 0;
    Ascending = true;
}
