#pragma once

// What the benchmarks that open the trip editor need of the program's start: the currency list
// and its dictionary as start-up reads them from the tables, and the hints that would stop a
// first opening switched off.

#include "shell/core/AppSettings.h"
#include "tripwindows/TripForm.h"
#include "tripmodel/SmartListDictionary.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/Xdi.h"

inline void LoadBenchCurrencies(Dbstorage::TTvDBStorage *AStore)
{
    auto *currencies = new TCurrenciesList;
    auto *dictionary = new TSmartListDictionary;
    Dbstorage::TGlobalContainer *stored = AStore->GetContainerByType(otCurrency);
    for (std::int32_t i = 0; i < stored->Count(); ++i) {
        auto *currency = static_cast<TCurrency *>(stored->GetItem(i)->Clone());
        currency->SetId(stored->GetItem(i)->GetId());
        dictionary->Add(static_cast<std::int32_t>(currency->GetId()), currency->Iso.AsString());
        currencies->AddItem(currency);
    }
    delete ReplaceCurrenciesList(currencies);
    delete ReplaceCurrenciesDictionary(dictionary);
    Settings()->SetShowDictionariesHint(false);
    Settings()->SetShowTripsHint(false);
}

// The editor made ready as start-up makes the program's one editor, with list windows as
// separate windows.
inline void OpenBenchEditor(TTripWnd &AEditor)
{
    AEditor.OnShellLoaded();
    TripWnd = &AEditor;
    XDI()->SetMode(0);
}
