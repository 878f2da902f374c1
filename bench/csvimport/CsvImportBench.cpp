// The CSV import as the exchange window runs it: Wykonaj on a file of 4,998 routes with Polish
// names, read, checked and stored in place of the table (the question answered Yes), in UTF-8
// and in Windows-1250. The CPU time of one import is what to compare between versions.

#include "backup/windows/CsvForm.h"
#include "bench/main/BenchMain.h"
#include "bindings/Strconv.h"
#include "dbengine/Dbstoragecore.h"
#include "shell/Messageboxes.h"
#include "testsupport/ShellLanguage.h"
#include "core/Datacore2.h"
#include "tripmodel/BuiltInTables.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdataexchange.h"
#include "tripmodel/TvdataIds.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/CharsetFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// With the heading and the empty text after the last line break, the 5,000 lines one import takes.
constexpr int Routes = 4998;

TCsvWnd *Wnd = nullptr;
std::map<int, QString> Files;

// Answers Yes to every box and keeps the last text, to tell why an import did not come in.
class TYesBoxes : public Messageboxes::TMsgBoxBackend
{
public:
    int Show(const Messageboxes::TMsgBoxRequest &ARequest) override
    {
        Last = ARequest.Text;
        return IDYES;
    }
    QString Last;
};

QString WriteRoutes(const QTemporaryDir &ADir, int ACharset)
{
    QString text = QStringLiteral("Skąd;Dokąd;Przez;Odległość (km);Komentarz\r\n");
    for (int i = 0; i < Routes; ++i)
        text += QStringLiteral("Łódź Śródmieście %1;Gdańsk Wrzeszcz;Żory;%2,5;Zażółć gęślą jaźń, trasa %1\r\n")
                    .arg(i)
                    .arg(i % 900);
    const QString path = ADir.filePath(QStringLiteral("trasy%1.csv").arg(ACharset));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Strconv::ConvertFromUnicode_2(text, std::uint8_t(ACharset))) < 0)
        return QString();
    return path;
}

void BM_ImportRoutesThroughTheWindow(benchmark::State &AState)
{
    const int charset = int(AState.range(0));
    Wnd->CharsetFrame->SetCharset(charset);
    Wnd->EFile->setText(Files[charset]);
    TYesBoxes boxes;
    Messageboxes::TMsgBoxBackend *former = Messageboxes::SetBackend(&boxes);
    for (auto _ : AState) {
        Wnd->BExecute->click();
        if (Dbstorage::TvTripDBStorage()->GetObjectCount(otRoute) != Routes) {
            AState.SkipWithError(("the routes did not come in: " + boxes.Last).toUtf8().constData());
            break;
        }
    }
    Messageboxes::SetBackend(former);
    AState.SetLabel(Strconv::CodeToCharset(std::uint8_t(charset)).toStdString());
}
BENCHMARK(BM_ImportRoutesThroughTheWindow)
    ->Arg(Strconv::csUTF8)
    ->Arg(Strconv::csWindows1250)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatform();
    QApplication application(argc, argv);
    if (!TakeBenchmarkArguments(argc, argv))
        return 1;
    RegisterDataObjectFactory(InitTvObjectFactory());
    InitTvDatabase();
    ReloadShellLanguage();
    FillBuiltInTables(*Dbstorage::TvTripDBStorage());
    QTemporaryDir dir;
    for (int charset : {int(Strconv::csUTF8), int(Strconv::csWindows1250)})
        Files[charset] = WriteRoutes(dir, charset);

    TCsvWnd wnd;
    wnd.CsvUtility = TvCsvExchangeUtility();
    GTL_UpdateMe(&wnd);
    wnd.show();
    wnd.CBDatabase->setCurrentIndex(wnd.CBDatabase->findText(QStringLiteral("Trasy przejazdu")));
    wnd.CBDatabaseSelect();
    wnd.CBOperationType->setCurrentIndex(1);
    wnd.CBOperationTypeSelect();
    wnd.RBSemicolon->click();
    wnd.CBDecimalSeparator->setCurrentIndex(0);
    wnd.CBHeadingRow->setChecked(true);
    wnd.CBImportMode->setCurrentIndex(0);
    Wnd = &wnd;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
