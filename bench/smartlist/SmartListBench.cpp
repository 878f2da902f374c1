// The editable list control with a trip's worth of rows: rebuilding a controls-mode list of
// 300 rows and 8 columns as the object list frame does it, and one keystroke in a cell.
#include "bench/main/BenchMain.h"
#include "lists/SmartListView.h"

#include "core/Dbappcommonsdateutils.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

const int KRows = 300;

// The order of the types fixes the cell indices that FillList writes to: index 1 is the money
// column, index 2 the dictionary one. The last column, dtActions, gets no value there.
void SetupColumns(TSmartListView &AList)
{
    const TDataType types[] = {dtStr, dtCurr, dtInt, dtBool, dtDateTime, dtFloat, dtText, dtActions};
    for (TDataType type : types) {
        TSmartListColumn *column = AList.Columns()->Add();
        column->SetDataType(type);
        column->SetWidth(90);
        // FillList stores 1 + i % 2 in this column, so each row's number has an entry in the
        // dictionary.
        if (type == dtInt) {
            column->EditMode = emComboList;
            column->Dictionary().Add(1, QStringLiteral("PLN"));
            column->Dictionary().Add(2, QStringLiteral("EUR"));
        }
    }
}

void FillList(TSmartListView &AList)
{
    for (int i = 0; i < KRows; ++i) {
        TSmartListItem *item = AList.Items()->Add();
        item->SetValues(0, TSmartListValue::Text(QStringLiteral("Pozycja %1").arg(i)));
        item->SetValues(1, TSmartListValue::Curr(Currency::FromRaw(1234500 + i)));
        item->SetValues(2, TSmartListValue::Int(1 + i % 2));
        item->SetValues(3, TSmartListValue::Bool(i % 3 == 0));
        // Keeps the day between 1 and 28: row 27 gets 28 March, row 28 starts again at 1 March.
        item->SetValues(4, TSmartListValue::DateTime(EncodeDate(2023, 3, 1 + i % 28)));
        item->SetValues(5, TSmartListValue::Float(i * 1.5));
        item->SetValues(6, TSmartListValue::Text(QStringLiteral("uwagi")));
    }
}

// The frame's bulk rebuild: inside the update bracket, re-stacked once at the end.
void RedrawList(TSmartListView &AList)
{
    AList.BeginUpdate();
    AList.AutoArrange = false;
    AList.Clear();
    FillList(AList);
    AList.AutoArrange = true;
    AList.Arrange();
    AList.EndUpdate();
}

// The list outlives the rounds: the first rebuild clears an empty list, each later one 300 filled
// rows.
void BM_RedrawList(benchmark::State &AState)
{
    TSmartListView list;
    SetupColumns(list);
    list.resize(800, 600);
    list.show();
    for (auto _ : AState) {
        RedrawList(list);
        // Event handling stays off the clock, so the figure covers the rebuild call alone.
        AState.PauseTiming();
        QApplication::processEvents(); // the released rows go
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_RedrawList)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInMoneyCell(benchmark::State &AState)
{
    TSmartListView list;
    SetupColumns(list);
    list.resize(800, 600);
    list.show();
    RedrawList(list);
    QApplication::processEvents();
    // Row 150, money column. The editor is fetched after RedrawList, which clears the rows, and
    // the loop below must not rebuild the list while it holds this pointer.
    auto *edit = qobject_cast<QLineEdit *>(list.Items()->Items(KRows / 2)->Cells(1)->Control());
    int changes = 0;
    list.OnValueChanged = [&](TSmartListView *, TSmartListItem *, int) { ++changes; };
    // The parity of i alternates the text, "10,12" first and then "10,125", because QLineEdit
    // reports no change when it is set to the text it already has.
    int i = 0;
    for (auto _ : AState)
        edit->setText(i++ % 2 ? QStringLiteral("10,125") : QStringLiteral("10,12"));
    benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_KeystrokeInMoneyCell)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Widgets need a full QApplication; a QCoreApplication would not do.
    return RunBenchmarks<QApplication>(argc, argv);
}
