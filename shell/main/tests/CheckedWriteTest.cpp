// Every file the program writes, stopped by a real file-size limit (ulimit -f) either at the
// last piece the file still buffered or earlier, with and without a former file under its
// name: the write is refused in Polish naming the file, no cut file takes the name, and a
// former file stays byte for byte. Each case runs in a child process whose signals are only
// what the program's own start sets up.

#include "ShellMainTestSupport.h"

#include "ListExports.h"
#include "backup/windows/tests/BackupWindowsTestSupport.h"

#include "backup/Emailfilestorage.h"
#include "backup/windows/CsvForm.h"
#include "backup/windows/FtpFileStorageWnd.h"
#include "bindings/Guitransl.h"
#include "shell/GuardedApplication.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedModalRunner.h"
#include "tripmodel/TvdataIds.h"
#include "tripwindows/TripsListForm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// What a writer told and whether it said the file was saved.
struct TOutcome
{
    QStringList Texts;
    bool Saved = false;
};

enum TWriterKind { wkListCsv, wkListHtml, wkListXls, wkListPdf, wkExchangeCsv, wkDownload, wkMailListing, wkLanguage };

struct TWriterRow
{
    TWriterKind Kind;
    const char *Name;
    const char *FileName;
};

const TWriterRow Writers[] = {
    {wkListCsv, "list CSV", "zestawienie.csv"},
    {wkListHtml, "list HTML", "zestawienie.html"},
    {wkListXls, "list XLS", "zestawienie.xls"},
    {wkListPdf, "list PDF", "zestawienie.pdf"},
    {wkExchangeCsv, "data exchange CSV", "trasy.csv"},
    {wkDownload, "downloaded backup", "pobrana.bck"},
    {wkMailListing, "mailbox listing", "skrzynka.lst"},
    {wkLanguage, "language file", "polski.lng"},
};

// The writer, whether the limit stops it at its last piece (else earlier), and whether a
// former file stands under the target's name.
using TCase = std::tuple<int, bool, bool>;

const QByteArray Former = "starsza wersja pliku\r\n";

class CheckedWrite : public ProgramFolderTest, public ::testing::WithParamInterface<TCase>
{
protected:
    void TearDown() override
    {
        delete TV195MRV23;
        ProgramFolderTest::TearDown();
    }

    void Fail(const QString &AWhat) { Failures << AWhat; }

    // The child: the program's start, data enough for files of many pieces, the file written
    // once without a limit for its size, then again under the limit.
    [[noreturn]] void WriteUnderTheLimit()
    {
        try {
            WriteAll();
        } catch (const std::exception &e) {
            Fail(QStringLiteral("raised: %1").arg(QString::fromUtf8(e.what())));
        } catch (const TExitCalled &e) {
            Fail(QStringLiteral("the start ended with %1").arg(e.Code));
        }
        for (const QString &failure : std::as_const(Failures))
            std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
        std::fflush(stderr);
        Ftp.reset();
        delete TV195MRV23;
        Startup::ReleaseInstanceLock();
        QDir(Dir.path()).removeRecursively();
        std::_Exit(Failures.isEmpty() ? 0 : 1);
    }

    void WriteAll()
    {
        const TWriterRow &writer = Writers[std::get<0>(GetParam())];
        const bool lastPiece = std::get<1>(GetParam());
        const bool former = std::get<2>(GetParam());

        // What a new process starts with: the program's start alone decides.
        std::signal(SIGXFSZ, SIG_DFL);
        Startup::PrepareProcess();
        Boxes(IDOK, [] { Startup::ShowMainWindow(); });
        for (int i = 1; i <= 300; ++i)
            AddTrip(QStringLiteral("K/%1/03/2024 delegacja służbowa do oddziału").arg(i));
        for (int i = 1; i <= 600; ++i)
            AddRoute(i);

        const QString folder = Dir.file(QStringLiteral("zapisy"));
        QDir().mkpath(folder);
        const QString sample = QDir(folder).filePath(QStringLiteral("wzor-") + QLatin1String(writer.FileName));
        const TOutcome free = Write(writer.Kind, sample);
        const qint64 size = QFileInfo(sample).size();
        if (!free.Saved || size <= 0)
            Fail(QStringLiteral("without a limit: not saved, %1 bytes, [%2]")
                     .arg(size)
                     .arg(free.Texts.join(QStringLiteral(" | "))));
        // The last piece the file buffers is under 16 KiB; an earlier stop leaves most unwritten.
        const rlim_t limit = lastPiece ? rlim_t(size - 1) : rlim_t(100);
        if (size <= 16 * 1024)
            Fail(QStringLiteral("a file of one piece only: %1 bytes").arg(size));

        const QString path = QDir(folder).filePath(QLatin1String(writer.FileName));
        if (former) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(Former) != Former.size())
                Fail(QStringLiteral("the former file could not be made"));
        }

        rlimit cap{};
        getrlimit(RLIMIT_FSIZE, &cap);
        cap.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
            Fail(QStringLiteral("no file-size limit could be set"));
        const TOutcome limited = Write(writer.Kind, path);

        if (limited.Saved)
            Fail(QStringLiteral("said saved past the limit"));
        const QString refusal =
            QStringLiteral("Nie można zapisać pliku „%1”: plik przekracza największy dozwolony rozmiar.").arg(path);
        // The language file has no words of its own: it answers false, and its caller tells.
        const QStringList told = writer.Kind == wkLanguage ? QStringList() : QStringList{refusal};
        if (limited.Texts != told)
            Fail(QStringLiteral("told [%1]\n  expected [%2]")
                     .arg(limited.Texts.join(QStringLiteral(" | ")), told.join(QStringLiteral(" | "))));
        const QByteArray left = ReadFile(path);
        if (left != (former ? Former : QByteArray("<none>")))
            Fail(QStringLiteral("under the target's name: %1 bytes (%2)")
                     .arg(QFileInfo(path).size())
                     .arg(QString::fromLatin1(left.left(60))));
        QStringList expected = former ? QStringList{sample, path} : QStringList{sample};
        expected.sort();
        const QStringList names = FilesUnder(folder);
        if (names != expected)
            Fail(QStringLiteral("files left: %1").arg(names.join(QStringLiteral(", "))));
    }

    static void AddRoute(int ANumber)
    {
        TRoute route;
        route.From = QStringLiteral("Kraków, ul. Długa %1").arg(ANumber);
        route.To = QStringLiteral("Warszawa, al. Jerozolimskie %1").arg(ANumber);
        route.Length = 295 + ANumber;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&route);
    }

    TOutcome Write(TWriterKind AKind, const QString &APath)
    {
        switch (AKind) {
        case wkListCsv: return FromList(&TObjectListBaseWnd::ACsv, "TCsvReportWnd", APath);
        case wkListHtml: return FromList(&TObjectListBaseWnd::AHtml, "THtmlReportWnd", APath);
        case wkListXls: return FromList(&TObjectListBaseWnd::AXls, "TXlsReportWnd", APath);
        case wkListPdf: return FromList(&TObjectListBaseWnd::APdf, "TPdfReportWnd", APath);
        case wkExchangeCsv: return FromExchange(APath);
        case wkDownload: return Download(APath);
        case wkMailListing: return MailListing(APath);
        case wkLanguage: return LanguageFile(APath);
        }
        return {};
    }

    // Krajowe → Menu → Zapisz zestawienie jako → CSV/HTML/XLS/PDF, as the user picks it.
    TOutcome FromList(QAction *TObjectListBaseWnd::*AAction, const char *AWindow, const QString &APath)
    {
        TOutcome outcome;
        TScriptedModalRunner runner;
        runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *list = qobject_cast<TTripsListWnd *>(AForm);
                          if (!list)
                              return;
                          runner.Expect(QString::fromLatin1(AWindow), SaveTo(APath));
                          outcome.Texts = Boxes(IDOK, [&] {
                              TGuardedApplication::Guard([&] {
                                  (list->*AAction)->trigger();
                                  return true;
                              });
                          });
                      }));
        TV195MRV23->ASavedDomestic->trigger();
        if (runner.Pending() != 0)
            Fail(QStringLiteral("the list or its export window was not shown"));
        return Told(outcome, QStringLiteral("Zestawienie zostało pomyślnie zapisane."));
    }

    // Narzędzia → Wymiana danych (CSV): the routes exported.
    TOutcome FromExchange(const QString &APath)
    {
        TOutcome outcome;
        TScriptedModalRunner runner;
        runner.Expect("TCsvWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *wnd = qobject_cast<TCsvWnd *>(AForm);
                          if (!wnd)
                              return;
                          wnd->CBDatabase->setCurrentIndex(wnd->CBDatabase->findText(QStringLiteral("Trasy przejazdu")));
                          wnd->CBDatabaseSelect();
                          wnd->CBOperationType->setCurrentIndex(0);
                          wnd->CBOperationTypeSelect();
                          wnd->RBSemicolon->click();
                          wnd->CBHeadingRow->setChecked(true);
                          wnd->CBShowFile->setChecked(false);
                          wnd->EFile->setText(APath);
                          outcome.Texts = Boxes(IDOK, [&] { wnd->BExecute->click(); });
                          QTest::mouseClick(wnd->BClose, Qt::LeftButton);
                      }));
        TV195MRV23->ADataExchange->trigger();
        if (runner.Pending() != 0)
            Fail(QStringLiteral("the exchange window was not shown"));
        return Told(outcome, QStringLiteral("Operacja zakończona pomyślnie."));
    }

    // A backup listed on an FTP account, saved on this computer from the storage window. Its
    // size makes its last piece one the file still buffers.
    TOutcome Download(const QString &APath)
    {
        if (!Ftp) {
            Ftp = std::make_unique<TFtpWindow>();
            Ftp->Client.AddFile(BackupWindowsTest::ArchiveName("DAT", "20240305174510", 1049576), 1049576);
            TScriptedModalRunner runner;
            runner.Expect("TFtpFileStoragePasswordWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                              Child<QLineEdit>(AForm, "EValue")->setText(QStringLiteral("tajne"));
                              Click(AForm, "BOK");
                          }));
            Ftp->Wnd->show();
            Ftp->Wnd->AConnect->trigger();
            if (!Ftp->Client.IsConnected())
                Fail(QStringLiteral("the FTP window did not connect"));
        }
        TOutcome outcome;
        Ftp->Wnd->Frame()->ClearSelection();
        Ftp->Wnd->Frame()->SetRowSelected(0, true);
        TScriptedFileDialogs dialogs;
        dialogs.Answer(APath);
        outcome.Texts = Boxes(IDOK, [&] {
            TGuardedApplication::Guard([&] {
                Ftp->Wnd->ASave->trigger();
                return true;
            });
        });
        outcome.Saved = outcome.Texts.isEmpty() && QFileInfo::exists(APath);
        return outcome;
    }

    // The listing of a mailbox the mail storage keeps between runs.
    TOutcome MailListing(const QString &APath)
    {
        Remotefilestorage::TEmailDirectory listing(nullptr);
        for (int i = 0; i < 400; ++i) {
            auto *file = new Remotefilestorage::TEmailFile(&listing);
            file->Name = BackupWindowsTest::ArchiveName("DAT", "20240305174510", 2048 + i);
            file->Uid = QStringLiteral("%1 uid-%1-abcdefghijklmnop").arg(i + 1);
            file->Sender = QStringLiteral("Księgowość <ksiegowosc@firma.pl>");
            file->HeadersPending = false;
            listing.Add(file);
        }
        TOutcome outcome;
        try {
            listing.SaveToFile(APath);
            outcome.Saved = true;
        } catch (const Exception &e) {
            outcome.Texts << e.Message();
        }
        return outcome;
    }

    // The active language saved as a language file, as the program saves a document language.
    static TOutcome LanguageFile(const QString &APath)
    {
        TOutcome outcome;
        outcome.Saved = GTL_SaveShell(APath.toUtf8().constData());
        return outcome;
    }

    // AOutcome saved when its only box is ASaved.
    static TOutcome Told(TOutcome AOutcome, const QString &ASaved)
    {
        AOutcome.Saved = AOutcome.Texts == QStringList{ASaved};
        return AOutcome;
    }

    // The FTP storage window over a client that lists from memory.
    struct TFtpWindow
    {
        TFtpWindow()
        {
            auto *account = static_cast<Remotefilestorage::TFtpAccount *>(Client.GetAccounts()->AddAccount());
            account->SessionName = QStringLiteral("Biuro");
            account->Host = QStringLiteral("ftp.firma.pl");
            Client.GetAccounts()->SetActive(account);
            Wnd = std::make_unique<TFtpFileStorageWnd>();
            GTL_UpdateMe(Wnd.get());
            Wnd->SetClient(&Client);
        }
        BackupWindowsTest::TFakeFtpClient Client;
        std::unique_ptr<TFtpFileStorageWnd> Wnd;
    };

    std::unique_ptr<TFtpWindow> Ftp;
    QStringList Failures;
};

std::string CaseName(const ::testing::TestParamInfo<TCase> &AInfo)
{
    std::string name = Writers[std::get<0>(AInfo.param)].Name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    name += std::get<1>(AInfo.param) ? "_at_the_last_piece" : "_earlier";
    name += std::get<2>(AInfo.param) ? "_over_a_former_file" : "_as_a_new_file";
    return name;
}

} // namespace

TEST_P(CheckedWrite, AWriteStoppedByTheFileSizeLimitIsRefusedAndLeavesNoCutFile)
{
    // The child runs this test anew from its start: nothing of this process's state goes with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(WriteUnderTheLimit(), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, CheckedWrite,
                         ::testing::Combine(::testing::Range(0, int(std::size(Writers))), ::testing::Bool(),
                                            ::testing::Bool()),
                         CaseName);
