// One key typed into a cell of the trip editor's grids, in a trip of 300 legs, stays and other
// costs and in one of 1,200: the key reaches the cell's own editor as the user's key does, and
// the editor does all it does for it (the refusal check of the amount, the row written into the
// trip, the summary made again). A digit typed after the amount and taken back again are two
// keys. Also the first key that takes a text cell past its column's width.
// Goals: a key within 1.05 times what it cost before the totals' limits (98cb661), growing
// linearly with the trip's items (1,200 items within 4.4 times 300).
// Under callgrind the keys alone count: --toggle-collect='*TypeKeyInCell*'.

#include "tripwindows/TripCommands.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripItemFrames.h"
#include "tripwindows/TripListFrames.h"

#include "testsupport/ShellLanguage.h"
#include "lists/SmartListView.h"
#include "shell/Messageboxes.h"
#include "shell/QtTranslHost.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"
#include "core/Dbappcommonsdateutils.h"
#include "windows/Xdi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/main/BenchFigures.h"
#include "bench/main/BenchMain.h"
#include "bench/main/BenchMessageBoxes.h"
#include "bench/main/BenchTripCount.h"
#include "bench/main/BenchTripDatabase.h"
#include "bench/main/BenchTripEditor.h"

namespace {

using namespace BenchFigures;

TTripWnd *Editor = nullptr;
std::map<int, std::uint32_t> LongTrips; // rows a grid -> trip id
int OpenRows = 0;

// A trip of ARows legs by tickets, ARows stays by invoices and ARows other costs, each with
// an amount typed in its grid.
std::uint32_t AddTypingTrip(Dbstorage::TTvDBStorage &AStore, int ARows)
{
    const auto at = [](int ADay, int AHour) {
        return QDateTimeToDateTime(QDateTime(QDate(2024, 2, ADay), QTime(AHour, 0)));
    };
    TTrip trip;
    trip.Type = 1u;
    trip.SeqNo = QStringLiteral("K/klawisze/%1").arg(ARows);
    trip.IssueDate = at(1, 0);
    trip.Begin = at(2, 0);
    trip.End = at(28, 0);
    trip.Aim = QStringLiteral("Objazd oddziałów");
    trip.StartPlace = QStringLiteral("Kraków");
    trip.Person->Name = QStringLiteral("Pracownik 1");
    trip.Organization->Name = QStringLiteral("Przedsiębiorstwo Handlowe Sp. z o.o.");
    trip.DestinationsMode = 1u;
    trip.Destination->Place = QStringLiteral("Miasto 1");
    trip.Destination->Country = 140u;
    for (int i = 0; i < ARows; ++i) {
        auto *leg = static_cast<TTravel *>(trip.Travels->AddNew());
        leg->From = QStringLiteral("Miasto %1").arg(i);
        leg->To = QStringLiteral("Miasto %1").arg(i + 1);
        leg->Begin = at(2 + i % 26, 8);
        leg->End = at(2 + i % 26, 12);
        leg->Kind = 1u;
        leg->InvoicedCost = Currency::FromDouble(10.25 * (i + 1));
        leg->Stage = 1u;
        auto *stay = static_cast<TStay *>(trip.Stays->AddNew());
        stay->Place = QStringLiteral("Hotel %1").arg(i);
        stay->Nights = 1u;
        stay->Kind = 1u;
        stay->InvoicedCost = Currency::FromDouble(100 + i);
        auto *expense = static_cast<TGenericExpense *>(trip.GenericExpenses->AddNew());
        expense->Document = QStringLiteral("FV %1/2024").arg(i + 1);
        expense->Amount = Currency::FromDouble(3.5 * (i + 1));
    }
    auto *record = static_cast<TTripSummaryRecord *>(trip.Summary->AddNew());
    record->CurrencyId = 1u;
    record->ExchangeRate = 1.0;
    AStore.InsertObjectTree(&trip);
    return trip.GetId();
}

void OpenLongTrip(int ARows)
{
    if (OpenRows == ARows)
        return;
    Editor->FObjectId = std::int32_t(LongTrips[ARows]);
    Editor->LoadObject(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenRows = ARows;
}

enum TGrid { gLegs, gStays, gCosts };

TObjectsFrame *Grid(TGrid AGrid)
{
    switch (AGrid) {
    case gLegs:
        return Editor->InvoicedTravelsFrame;
    case gStays:
        return Editor->InvoicedStaysFrame;
    case gCosts:
        return Editor->GenericExpensesFrame;
    }
    return nullptr;
}

// Brings the page and the tab of AFrame into view, as the user does before typing in it.
void ShowGrid(TObjectsFrame *AFrame)
{
    for (int i = 0; i < Editor->PGC->count(); ++i)
        if (Editor->PGC->widget(i)->isAncestorOf(AFrame))
            Editor->PGC->setCurrentIndex(i);
    if (AFrame == Editor->InvoicedTravelsFrame || AFrame == Editor->CalculatedTravelsFrame)
        Editor->TravelsTabControl->setCurrentIndex(AFrame == Editor->InvoicedTravelsFrame ? 0 : 1);
    if (AFrame == Editor->InvoicedStaysFrame || AFrame == Editor->CalculatedStaysFrame)
        Editor->StaysTabControl->setCurrentIndex(AFrame == Editor->InvoicedStaysFrame ? 0 : 1);
    QApplication::processEvents();
}

// The editor of the first editable cell of the middle row whose column has AType (an amount,
// or where the grid has none typed in place, a text), with the keys in it as a click leaves
// them.
QLineEdit *CellEditor(TObjectsFrame *AFrame, TDataType AType, int &AColumn)
{
    ShowGrid(AFrame);
    TSmartListView *list = AFrame->List();
    if (list->Count() == 0)
        return nullptr;
    TSmartListItem *row = list->Items()->Items(list->Count() / 2);
    row->ScrollIntoView();
    QApplication::processEvents();
    for (int c = 0; c < list->Columns()->Count(); ++c) {
        if (list->Columns()->Columns(c)->DataType() != AType || !list->Columns()->Columns(c)->Editable)
            continue;
        row->SetFocus(c);
        QApplication::processEvents();
        if (auto *edit = qobject_cast<QLineEdit *>(row->Cells(c)->Control())) {
            AColumn = c;
            return edit;
        }
    }
    // A grid whose amounts are set in a dialog: its first text typed in place.
    return AType == dtCurr ? CellEditor(AFrame, dtStr, AColumn) : nullptr;
}

// One key as the keyboard gives it to the focused cell.
__attribute__((noinline)) void TypeKeyInCell(QLineEdit *AEdit, int AKey, const QString &AText)
{
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(AEdit, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(AEdit, &release);
}

void BM_KeyInCell(benchmark::State &AState)
{
    const auto grid = static_cast<TGrid>(AState.range(0));
    const int rows = int(AState.range(1));
    OpenLongTrip(rows);
    TObjectsFrame *frame = Grid(grid);
    int column = -1;
    QLineEdit *edit = frame ? CellEditor(frame, dtCurr, column) : nullptr;
    if (!edit || frame->List()->Count() < rows) {
        AState.SkipWithError("no cell to type in a grid of the long trip");
        return;
    }
    edit->end(false);
    bool digit = true;
    double cpu = 0;
    int keys = 0;
    const std::string name = std::string(grid == gLegs ? "legs" : grid == gStays ? "stays" : "costs") + " "
                             + std::to_string(rows);
    TimedPart(AState, name, [&](benchmark::State &) {
        const double cpuStart = ProcessCpuSeconds();
        const Clock_::time_point start = Clock_::now();
        if (digit)
            TypeKeyInCell(edit, Qt::Key_7, QStringLiteral("7"));
        else
            TypeKeyInCell(edit, Qt::Key_Backspace, QString());
        const double seconds = Elapsed(start);
        cpu += ProcessCpuSeconds() - cpuStart;
        ++keys;
        digit = !digit;
        return seconds;
    });
    if (keys > 0)
        Seconds[name + " cpu"] = cpu / keys;
}
BENCHMARK(BM_KeyInCell)
    ->ArgsProduct({{gLegs, gStays, gCosts}, {300, 1200}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

// The first key that takes a text cell's text past its column's width, and the key that takes
// it back: the column widens once, the other rows are not laid out again for it.
void BM_KeyPastTextWidth(benchmark::State &AState)
{
    OpenLongTrip(300);
    TObjectsFrame *frame = Grid(gCosts);
    int column = -1;
    QLineEdit *edit = frame ? CellEditor(frame, dtStr, column) : nullptr;
    if (!edit) {
        AState.SkipWithError("no text cell in the costs grid");
        return;
    }
    const QString held = edit->text();
    TimedPart(AState, "text past width", [&](benchmark::State &) {
        // Filled to the column's edge outside the measure, then one key over it.
        AState.PauseTiming();
        edit->setText(QString(frame->List()->Columns()->Columns(column)->Width() / 4, u'W'));
        edit->end(false);
        AState.ResumeTiming();
        const Clock_::time_point start = Clock_::now();
        TypeKeyInCell(edit, Qt::Key_W, QStringLiteral("W"));
        return Elapsed(start);
    });
    edit->setText(held);
}
BENCHMARK(BM_KeyPastTextWidth)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatform();
    QApplication application(argc, argv);
    if (!TakeBenchmarkArguments(argc, argv))
        return 1;

    RegisterDataObjectFactory(InitTvObjectFactory());
    InitTvDatabase();
    ActivateBuiltInShellLanguage();
    InstallTranslHost();
    Dbstorage::TTvDBStorage *store = BuildBenchTripDatabase(40, 1, 2024);
    for (const int rows : {300, 1200})
        LongTrips[rows] = AddTypingTrip(*store, rows);

    LoadBenchCurrencies(store);

    TSilentBoxes boxes(IDNO);
    Messageboxes::SetBackend(&boxes);
    TTripWnd editor;
    OpenBenchEditor(editor);
    Editor = &editor;
    editor.resize(1100, 700);
    editor.show();
    QApplication::setActiveWindow(&editor);

    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nMean times of one key (process CPU):\n");
    for (const char *grid : {"legs", "stays", "costs"}) {
        const std::string small = std::string(grid) + " 300 cpu", large = std::string(grid) + " 1200 cpu";
        if (Seconds.count(small) && Seconds.count(large))
            std::printf("  %-6s 300 rows %8.1f us, 1200 rows %8.1f us = %.2fx (goal <= 4.4x)\n", grid,
                        Seconds[small] * 1e6, Seconds[large] * 1e6, Seconds[large] / Seconds[small]);
    }
    PrintFigure("text past width");
    benchmark::Shutdown();
    TripWnd = nullptr;
    Messageboxes::SetBackend(nullptr);
    return 0;
}
