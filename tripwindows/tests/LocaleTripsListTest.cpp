// The route window and the list of saved trips under the locale of the run (C.UTF-8, then
// pl_PL.UTF-8): a typed distance reads with a decimal comma; dates and amounts are shown in the
// language's own format under the C locale, in the user's under pl_PL.

#include "TripFramesTestSupport.h"

#include "DictionaryWnds.h"
#include "TripForm.h"
#include "TripItemFrames.h"
#include "TripsListForm.h"

#include "core/Datacore2Select.h"
#include "core/Dbappcommonsdateutils.h"
#include "dbengine/Multistorage.h"
#include "shell/DataSaving.h"
#include "shell/core/AppSettings.h"
#include "testsupport/LocaleForms.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestDates.h"
#include "testsupport/TypeText.h"
#include "testsupport/WidgetLookup.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/SelectResultFrm.h"
#include "windows/TDateFrame.h"

#include <QLineEdit>

#include <algorithm>

#include <optional>

using namespace TripFramesTest;

namespace {

// Prepares what the windows need beyond a database: a company in a temporary folder, settings, and
// a trip storage that agrees with the test's own.
class LocaleTripWindows : public TripFrames
{
protected:
    void SetUp() override
    {
        TripFrames::SetUp();
        // This comes after the base SetUp, so that the locale of the environment decides the forms
        // from here on.
        ReleaseRegionalSettings();
        Company.emplace(Dir.path());
        Settings()->SetShowDictionariesHint(false);
        SetDataFileReplaceable(true);
        // The program's trip storage takes over both version signs from the test's Store, so that
        // the two don't differ on them.
        Dbstorage::TvTripDBStorage()->VersionSign = Store->VersionSign;
        Dbstorage::TvTripDBStorage()->ArchiveVersionSign = Store->ArchiveVersionSign;
        // The flag belongs to the class, not to a window, so it would carry over from an earlier
        // test in the same run.
        TTripsListWnd::ResetFirstActivation();
    }
    void TearDown() override
    {
        // The company goes first, before the base class takes down what it set up, in the reverse
        // order of SetUp.
        Company.reset();
        TripFrames::TearDown();
    }

    TLocaleForms FForms;
    testsupport::TempDir Dir;
    // Optional, so that it can be created late in SetUp and dropped early in TearDown. Dir is
    // declared before it and outlives it.
    std::optional<TTestCompany> Company;
};

// The trip editor with the program deciding the forms from the environment.
class LocaleTripEditor : public TripEditorFrames
{
protected:
    void SetUp() override
    {
        TripEditorFrames::SetUp();
        ReleaseRegionalSettings();
    }

    TLocaleForms FForms;
};

// Types into a field key by key, as the user does.
void Type(QWidget *AWindow, const char *AName, const QString &AText)
{
    auto *edit = AWindow->findChild<QLineEdit *>(QLatin1String(AName));
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_NE(edit, nullptr) << AName;
    edit->setFocus();
    // The field may already hold a formatted value such as "0,00", which the typed keys would
    // otherwise be added to.
    edit->clear();
    TypeText(edit, AText);
}

// Gives the text the grid shows, not the raw value. The column is looked up by symbol in the
// record's result, so the order of columns doesn't matter, but row and symbol must exist.
QString Shown(TSelectResultFrame *AGrid, std::int32_t ARow, std::int32_t ASymbol)
{
    TSelectRecord *record = AGrid->GetRowRecord(ARow);
    return record->GetField(record->Result->IndexOfColumn(ASymbol))->DisplayText;
}

} // namespace

// A typed 295,5 has to survive the whole way: read as 295.5, stored, retrieved into a separate
// object and shown again as 295,50.
TEST_F(LocaleTripWindows, ARouteLengthTypedWithADecimalComma)
{
    SCOPED_TRACE(FForms.Name());
    TRouteWnd wnd;
    // Id 0 makes this a new route; after saving, FObjectId holds the id that the test reads back
    // with.
    wnd.FObjectId = 0;
    wnd.LoadObject(1);
    EXPECT_EQ(wnd.ELength->text(), QStringLiteral("0,00"));
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
        Type(AForm, "EFrom", QStringLiteral("Kraków"));
        Type(AForm, "ETo", QStringLiteral("Wrocław"));
        Type(AForm, "ELength", QStringLiteral("295,5"));
        Click(AForm, "BSave");
        // If saving was refused, the window is still open. Cancelling ends the modal loop, so the
        // test fails on the result instead of hanging.
        if (AForm->isVisible())
            Click(AForm, "BCancel");
    }));
    ASSERT_EQ(wnd.ShowModal(), QDialog::Accepted);
    TRoute stored;
    stored.SetId(static_cast<std::uint32_t>(wnd.FObjectId));
    stored.Retrieve(0);
    EXPECT_DOUBLE_EQ(static_cast<double>(stored.Length), 295.5);
    wnd.LoadObject(1);
    EXPECT_EQ(wnd.ELength->text(), QStringLiteral("295,50"));
    wnd.ReleaseObject();
}

TEST_F(LocaleTripWindows, TheTripsListShowsDatesAndAmountsInTheLocalesForms)
{
    SCOPED_TRACE(FForms.Name());
    auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/7/12/2026"));
    trip->IssueDate = testsupport::Day(2026, 12, 2);
    trip->Begin = testsupport::Day(2026, 12, 14);
    trip->End = testsupport::Day(2026, 12, 16);
    trip->TotalCost = Currency::FromDouble(832.66);
    trip->Person->Name = QStringLiteral("Jan Kowalski");
    Store->InsertObjectTree(trip.get());

    // The list opens on the current month.
    Clock::SetFixed(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    TTripsListWnd list;
    list.OnShellLoaded();
    list.resize(1100, 400);
    list.RunQuery();
    list.FillGrid();
    list.FormActivate();
    TSelectResultFrame *grid = list.SelectResultFrame;
    // The rows are read by index below, so the test stops here if the trip wasn't found.
    ASSERT_EQ(grid->GetRowCount(), 1);
    // A day below ten in two digits as well, so that the column lines up.
    EXPECT_EQ(Shown(grid, 0, TRIP_ISSUEDATE), FForms.Date(2026, 12, 2));
    EXPECT_EQ(Shown(grid, 0, TRIP_BEGIN), FForms.Date(2026, 12, 14));
    // Below a thousand there are no digit groups, so the same text holds under both locales. The
    // dates do differ and are therefore taken from FForms.
    EXPECT_EQ(Shown(grid, 0, TRIP_TOTALCOST), QStringLiteral("832,66"));
    // What the list shows is what was made.
    const std::int32_t amountColumn = static_cast<std::int32_t>(
        std::find(grid->FColumnSymbols.begin(), grid->FColumnSymbols.end(), TRIP_TOTALCOST)
        - grid->FColumnSymbols.begin());
    // The same amount is read once more through the grid's model, as its view would get it, with
    // surrounding spaces ignored.
    EXPECT_EQ(grid->Model()->data(grid->Model()->index(0, amountColumn)).toString().trimmed(),
              QStringLiteral("832,66"));
    list.show();
    SaveScreenshot(&list, QStringLiteral("TripsListUnder_") + QLatin1String(FForms.Name()));
}

// Days 1 and 2 test the leading zero, and day 14 shows that a day of two digits is left as it is.
TEST_F(LocaleTripEditor, TheHeaderDatesAndTheLegsWriteTheDayInTwoDigits)
{
    SCOPED_TRACE(FForms.Name());
    TTrip *trip = NewTrip(1);
    trip->IssueDate = At(2026, 12, 1);
    trip->Begin = At(2026, 12, 2);
    trip->End = At(2026, 12, 14);
    AddLeg(trip, "Warszawa", "Gdańsk", At(2026, 12, 2, 7, 0), At(2026, 12, 2, 10, 0), 1)->FInserted = true;
    AddLeg(trip, "Gdańsk", "Warszawa", At(2026, 12, 14, 15, 0), At(2026, 12, 14, 18, 0), 1)->FInserted = true;
    // With a source object and id 0 the editor loads the trip from memory; it is never put into
    // the store here. Both must be set before LoadObject.
    Window->FSourceObject = trip;
    Window->FObjectId = 0;
    Window->LoadObject(2);
    Show();
    EXPECT_EQ(Window->IssueDateFrame->EDate()->text(), FForms.Date(2026, 12, 1));
    EXPECT_EQ(Window->BeginFrame->EDate()->text(), FForms.Date(2026, 12, 2));
    EXPECT_EQ(Window->EndFrame->EDate()->text(), FForms.Date(2026, 12, 14));
    TTravelsFrame *legs = Window->InvoicedTravelsFrame;
    ASSERT_GE(legs->FBeginCol, 0);
    const QString first = CellText(legs, 0, legs->FBeginCol), second = CellText(legs, 1, legs->FBeginCol);
    // Only the start of the text is compared, because the cell goes on with the time of departure.
    EXPECT_TRUE(first.startsWith(FForms.Date(2026, 12, 2))) << first.toStdString();
    EXPECT_TRUE(second.startsWith(FForms.Date(2026, 12, 14))) << second.toStdString();
    SaveScreenshot(Window.get(), QStringLiteral("TripEditorUnder_") + QLatin1String(FForms.Name()));
}
