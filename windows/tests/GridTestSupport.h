#pragma once

// What the grid's tests share: a fresh trip database with the Polish language, fixed
// regional settings, a grid over a query, trips with realistic data, and fake header filters.

#include "testsupport/tripdb/TvDatabaseTestSupport.h"

#include "FakeFilterWnd.h"
#include "ResultBuilder.h"

#include "windows/SelectResultFrm.h"

#include "core/Dbappcommonsnumutils.h"
#include "tripmodel/TvdataIds.h"

#include <QHeaderView>

#include <memory>
#include <vector>

class GridTest : public TvTest::TvDatabaseTest
{
protected:
    void SetUp() override
    {
        TvDatabaseTest::SetUp();
        FixRegionalSettings(TRegionalSettings{u',', u' ', u':'});
        HeaderWindows.clear();
        TSelectResultFrame::SetHeaderFilterFactory([this]() -> TListHeaderFilterBaseFrame * {
            auto *window = new TFakeFilterWnd();
            HeaderWindows.push_back(window);
            return window;
        });
    }

    void TearDown() override
    {
        Grid.reset();
        TSelectResultFrame::SetHeaderFilterFactory(nullptr);
        ReleaseRegionalSettings();
        TvDatabaseTest::TearDown();
    }

    // A grid over Query, of that size.
    TSelectResultFrame *MakeGrid(int AWidth = 640, int AHeight = 360)
    {
        Grid = std::make_unique<TSelectResultFrame>();
        Grid->setObjectName(QStringLiteral("SelectResultFrame"));
        Grid->FQuery = &Query;
        Grid->resize(AWidth, AHeight);
        return Grid.get();
    }

    // The ids of the shown rows in display order.
    std::vector<std::int32_t> Ids()
    {
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < Grid->GetRowCount(); ++i)
            ids.push_back(Grid->RowId(Grid->GetRowRecord(i)));
        return ids;
    }

    // Stored trips with Polish data: numbers K/1/2024.., persons, places, begin dates, costs.
    std::vector<std::uint32_t> AddTrips(int ACount)
    {
        static const char *persons[] = {"Jan Kowalski",    "Anna Żółkiewska",      "Piotr Nowak",
                                        "Ewa Ślusarczyk",  "Łukasz Wiśniewski",    "Zofia Kamińska",
                                        "Marek Dąbrowski", "Agnieszka Lewandowska"};
        static const char *places[] = {"Warszawa", "Gdańsk",   "Poznań", "Wrocław",
                                       "Łódź",     "Szczecin", "Lublin", "Kraków"};
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < ACount; ++i) {
            auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/%1/2024").arg(i + 1));
            trip->Person->Name = QString::fromUtf8(persons[i % 8]);
            trip->Destination->Place = QString::fromUtf8(places[i % 8]);
            trip->Begin = TvTest::Day(2024, 3, 1 + (i * 7) % 28);
            trip->End = TvTest::Day(2024, 3, 2 + (i * 7) % 28);
            trip->TotalCost = Currency::FromDouble(150.25 * ((i * 5) % 8 + 1));
            Store->InsertObjectTree(trip.get());
            ids.push_back(trip->GetId());
        }
        return ids;
    }

    // The trips list with its id column kept out of the list, as the trips list shows it.
    TSelectResultFrame *TripsGrid(int AWidth = 900, int AHeight = 360)
    {
        Query.SetObjectType(25);
        Query.Execute();
        TSelectResultFrame *grid = MakeGrid(AWidth, AHeight);
        grid->FIdColumn = TRIP_ID;
        return grid;
    }

    TSelectQuery Query;
    std::unique_ptr<TSelectResultFrame> Grid;
    std::vector<TFakeFilterWnd *> HeaderWindows;
};
