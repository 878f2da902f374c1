/*
 * Adds columns to a list view: a general one with a translated caption, and one for currencies
 * that builds on it.
 */
#include "TripColumns.h"

#include "CurrencySelectWnd.h"
#include "TripDialogs.h"

#include "bindings/Guitransl.h"
#include "tripmodel/Tvdata.h"

TSmartListColumn *AddAliasColumn(TSmartListView *AList, const char *ACaptionKey, TDataType AType)
{
    TSmartListColumn *column = AList->Columns()->Add();
    if (ACaptionKey)
        column->SetCaption(QString::fromUtf8(GTL_LngStr("DBALIASES", ACaptionKey)));
    column->SetDataType(AType);
    return column;
}

TSmartListColumn *AddCurrencyPickColumn(TSmartListView *AList, const char *ACaptionKey)
{
    TSmartListColumn *column = AddAliasColumn(AList, ACaptionKey, dtInt);
    // Typing in the cell is off; the edit button opens the currency dialog instead.
    column->Editable = false;
    column->Dictionary().Copy(*CurrenciesDictionary());
    column->ShowEditButton = true;
    column->EditButtonPicture = 3;
    column->EditDialog = CurrencySelectWnd();
    return column;
}
