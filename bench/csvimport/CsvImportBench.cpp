// The CSV import as the exchange window runs it: Wykonaj on a file of 4,998 routes with Polish
// names, read, checked and stored in place of the table (the question answered Yes), in UTF-8,
// Windows-1250 and ISO-8859-2. Long words of letters from U+0180 on follow: 1,000 routes whose
// comment is one word of Chinese, Latin Extended-B capitals or Cyrillic, and one word of up to
// 64 MiB, whose check must cost time in proportion to its length. The CPU time of one import
// is what to compare between versions.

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
QTemporaryDir *Dir = nullptr;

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
    ->Arg(Strconv::csISO_8859_2)
    ->Unit(benchmark::kMillisecond);

// The letters of the long words, each case with the set chosen for it.
enum TLongWord {
    // Chinese, UTF-8 chosen: stored.
    lwChinese,
    // Latin Extended-B capitals, which Windows-1250 reads as pairs of capitals, UTF-8 chosen.
    lwExtendedB,
    // Cyrillic in UTF-8 with Windows-1250 chosen: refused as UTF-8.
    lwCyrillic,
};

QString LongWord(int AKind, qsizetype ALetters)
{
    static const char16_t *const Letters[] = {u"中文字段落", u"ƏƯƏƯƏ", u"жидкостьё"};
    const QString letters = QString::fromUtf16(Letters[AKind]);
    QString word;
    word.reserve(ALetters);
    for (qsizetype i = 0; i < ALetters; ++i)
        word += letters.at(i % letters.size());
    return word;
}

std::uint8_t ChosenFor(int AKind)
{
    return AKind == lwCyrillic ? Strconv::csWindows1250 : Strconv::csUTF8;
}

// Runs Wykonaj on the file, answering Yes; the outcome as the label, the bytes read per second.
void ImportFile(benchmark::State &AState, const QString &APath, std::uint8_t AChosen, qint64 ABytes)
{
    Wnd->CharsetFrame->SetCharset(AChosen);
    Wnd->EFile->setText(APath);
    TYesBoxes boxes;
    Messageboxes::TMsgBoxBackend *former = Messageboxes::SetBackend(&boxes);
    for (auto _ : AState)
        Wnd->BExecute->click();
    Messageboxes::SetBackend(former);
    AState.SetBytesProcessed(AState.iterations() * ABytes);
    AState.SetLabel(boxes.Last.startsWith(QStringLiteral("Operacja zakończona")) ? "stored" : "refused");
}

QString WriteText(const QString &AName, const QByteArray &ABytes)
{
    const QString path = Dir->filePath(AName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        return QString();
    return path;
}

// 1,000 routes whose comment is one word of range(1) letters of the kind range(0).
void BM_ImportLongWords(benchmark::State &AState)
{
    const int kind = int(AState.range(0));
    const qsizetype letters = AState.range(1);
    const QString word = LongWord(kind, letters);
    QString text = QStringLiteral("Skąd;Dokąd;Przez;Odległość (km);Komentarz\r\n");
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("Miasto %1;Gdańsk;Żory;%2,5;%3\r\n").arg(i).arg(i % 900).arg(word);
    const QByteArray bytes = Strconv::ConvertFromUnicode_2(text, Strconv::csUTF8);
    ImportFile(AState, WriteText(QStringLiteral("slowa%1-%2.csv").arg(kind).arg(letters), bytes), ChosenFor(kind),
               bytes.size());
}
BENCHMARK(BM_ImportLongWords)
    ->ArgsProduct({{lwChinese, lwExtendedB, lwCyrillic}, {256, 1024, 4096}})
    ->Unit(benchmark::kMillisecond);

// One route whose comment is one word of range(1) letters of the kind range(0): longer than
// its column keeps, refused.
void BM_ImportOneLongWord(benchmark::State &AState)
{
    const int kind = int(AState.range(0));
    const qsizetype letters = AState.range(1);
    const QByteArray bytes =
        Strconv::ConvertFromUnicode_2(QStringLiteral("Skąd;Dokąd;Przez;Odległość (km);Komentarz\r\nA;B;C;1;"),
                                      Strconv::csUTF8)
        + Strconv::ConvertFromUnicode_2(LongWord(kind, letters), Strconv::csUTF8) + "\r\n";
    ImportFile(AState, WriteText(QStringLiteral("slowo%1-%2.csv").arg(kind).arg(letters), bytes), ChosenFor(kind),
               bytes.size());
}
BENCHMARK(BM_ImportOneLongWord)
    ->ArgsProduct({{lwChinese, lwExtendedB, lwCyrillic}, {32768, 131072, 524288}})
    ->Unit(benchmark::kMillisecond);

// A word of 64 MiB that starts with a Polish letter: "Ł" and A's, UTF-8 chosen, refused for
// its length.
void BM_ImportHugeWord(benchmark::State &AState)
{
    QByteArray bytes = Strconv::ConvertFromUnicode_2(
        QStringLiteral("Skąd;Dokąd;Przez;Odległość (km);Komentarz\r\nA;B;C;1;Ł"), Strconv::csUTF8);
    bytes += QByteArray(64 * 1024 * 1024, 'A');
    bytes += "\r\n";
    static const QString path = WriteText(QStringLiteral("wielkie.csv"), bytes);
    const qint64 size = bytes.size();
    bytes.clear();
    bytes.squeeze();
    ImportFile(AState, path, Strconv::csUTF8, size);
}
BENCHMARK(BM_ImportHugeWord)->Unit(benchmark::kMillisecond);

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
    Dir = &dir;
    for (int charset : {int(Strconv::csUTF8), int(Strconv::csWindows1250), int(Strconv::csISO_8859_2)})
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
