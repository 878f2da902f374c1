#pragma once

// A list query and its answer as they travel inside the process: the select query fills
// the query id and the parameters, the query engine fills the four out lists.

#include <QStringList>

#include <cstdint>

class TQueryLists
{
public:
    // In.
    std::int32_t QueryId = 0;
    bool Ascending = true;
    std::int32_t Limit[2] = {0, 0};
    QStringList Params;

    // Out: one entry per column in the first three lists, one per cell in the values,
    // row after row (row r, column c is entry r * column count + c). Aliases and values
    // hold text whose 8-bit form is UTF-8, which on this system is the text itself.
    QStringList ColumnSymbols;
    QStringList ColumnAliases;
    QStringList ColumnKinds;
    QStringList Values;

    std::int32_t ColumnCount() const { return static_cast<std::int32_t>(ColumnSymbols.size()); }
    std::int32_t RowCount() const
    {
        return ColumnSymbols.isEmpty() ? 0 : static_cast<std::int32_t>(Values.size() / ColumnSymbols.size());
    }
    // The cell of row ARow and column AColumn; empty outside the answer.
    QString Cell(std::int32_t ARow, std::int32_t AColumn) const
    {
        const qsizetype columns = ColumnSymbols.size();
        if (ARow < 0 || AColumn < 0 || AColumn >= columns)
            return QString();
        return Values.value(ARow * columns + AColumn);
    }
};
