#pragma once

// The columns the trip editor's item and list frames build alike.

#include "lists/SmartListView.h"

// A column captioned with the database alias of ACaptionKey (no caption for nullptr).
TSmartListColumn *AddAliasColumn(TSmartListView *AList, const char *ACaptionKey, TDataType AType);
// A currency id shown as its ISO code, changed through the currency picker.
TSmartListColumn *AddCurrencyPickColumn(TSmartListView *AList, const char *ACaptionKey);
