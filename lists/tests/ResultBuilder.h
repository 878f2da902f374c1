#pragma once

// Query results built by hand for the grid's and the filters' tests.

#include "core/Datacore2Select.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TTestColumn
{
    std::int32_t Symbol;
    std::int32_t Type;
    const char *Alias;
};

// Replaces the result's columns and rows; each row lists its cells in column order.
inline void FillResult(TSelectResult &AResult, const std::vector<TTestColumn> &AColumns,
                       const std::vector<QStringList> &ARows)
{
    AResult.Clear();
    for (const TTestColumn &c : AColumns) {
        AResult.ColumnSymbols.push_back(c.Symbol);
        AResult.ColumnTypes.push_back(c.Type);
        AResult.ColumnAliases.append(QString::fromUtf8(c.Alias));
    }
    for (const QStringList &row : ARows) {
        TSelectRecord *record = AResult.AddRecord();
        for (const QString &cell : row)
            record->AddField(cell);
    }
}
