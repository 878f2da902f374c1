// The shared trip commands over a test trip database: numbering in its three modes, a new
// trip's defaults, a cloned trip, printing to PDF and from the preview.

#include "TvDatabaseTestSupport.h"

#include "TripCommands.h"
#include "Tvnetwork.h"

#include "base/Exception.h"
#include "bindings/Docrenderer.h"
#include "bindings/Strconv.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "documents/TripScript.h"
#include "shell/Messageboxes.h"
#include "shell/QtTranslHost.h"
#include "shell/core/AppSettings.h"
#include "shell/core/SeqNoTemplates.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TempDir.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

using namespace TvTest;

namespace {

// Gives each test new settings, a number source that asks the test database, and an organization
// and country whose values the tests expect to find in new trips.
class TripCommands : public TvDatabaseTest
{
protected:
    void SetUp() override
    {
        TvDatabaseTest::SetUp();
        RecreateSettings();
        // The number source is global to the trip commands. TearDown takes it away again, and a
        // test may replace it, as the one for failed numbering does.
        SetTripNumberSource(TvNextTripNumber, TvLastTripNumber);
        Settings()->SetOrganizationName(QStringLiteral("Przedsiębiorstwo Łączność S.A.").toUtf8());
        Settings()->SetOrganizationAddress("ul. Polna 5\r\n00-001 Warszawa");
        Settings()->SetOrganizationVatId("525-000-00-00");
        Settings()->SetRequireConfirmation(true);
        // A country other than Poland, so the domestic test can tell the fixed domestic default
        // from the country of the settings.
        Settings()->SetCountry(static_cast<std::int32_t>(CountryGermany));
    }
    void TearDown() override
    {
        // The question functions set by a test may refer to its local variables, so they must not
        // stay installed once the test is over.
        SetNewForeignTripQuestion({}, {});
        SetTripNumberSource(nullptr, nullptr);
        RecreateSettings();
        TvDatabaseTest::TearDown();
    }

    // A full new trip of the kind.
    static std::unique_ptr<TTrip> Fresh(std::uint32_t AKind)
    {
        // Sets nothing but the kind; number, destination mode, organization and the rest are left
        // for the command under test to fill.
        auto trip = std::make_unique<TTrip>();
        trip->Type = AKind;
        return trip;
    }
};

// Takes the place of the database request for the next number and fails the way a broken request
// would, by raising.
QByteArray FailingNext(std::int32_t, const QByteArray &, const QByteArray &)
{
    throw Exception("Błąd numeracji");
}

QByteArray FailingLast(std::int32_t)
{
    throw Exception("Błąd numeracji");
}

} // namespace

// Both a stored trip and an old number on the new one are prepared, so the empty result shows that
// in this mode the number is cleared and none is taken from the database. Null for person and
// destination means that nothing is copied from them.
TEST_F(TripCommands, NewDomesticTripWithUserNumbering)
{
    Settings()->SetNumberingMode(nmUser);
    AddTrip(1, QStringLiteral("K/1/03/2024"));
    auto trip = Fresh(1);
    trip->SeqNo = QStringLiteral("stary");
    InitNewTrip(trip.get(), nullptr, nullptr);
    EXPECT_EQ(trip->SeqNo.AsString(), QString());
    EXPECT_EQ(static_cast<std::uint32_t>(trip->DestinationsMode), static_cast<std::uint32_t>(dmOneDestination));
    // Poland although the settings name Germany: the country of the settings plays no part in a
    // domestic trip.
    EXPECT_EQ(static_cast<std::uint32_t>(trip->Destination->Country), CountryPoland);
    // Seven days for a domestic trip; the foreign test below expects 14.
    EXPECT_EQ(static_cast<std::uint32_t>(trip->DownpaymentsSettlementDays), 7u);
    EXPECT_TRUE(static_cast<bool>(trip->RequireConfirmation));
    EXPECT_EQ(trip->Organization->Name.AsString(), QStringLiteral("Przedsiębiorstwo Łączność S.A."));
    EXPECT_EQ(trip->Organization->Address.AsString(), QStringLiteral("ul. Polna 5\r\n00-001 Warszawa"));
    EXPECT_EQ(trip->Organization->VatId.AsString(), QStringLiteral("525-000-00-00"));
}

TEST_F(TripCommands, NewForeignTripTakesTheChosenDestinationMode)
{
    struct TCase
    {
        std::uint32_t Mode;
        std::uint32_t Settings;
        std::uint32_t Last;
        std::uint32_t Country;
    };
    // With one destination the settings' country, else the country of the foreign trip saved
    // last, else none (not the first country of the list); with several destinations none.
    const TCase cases[] = {{dmSeveralDestinations, CountryGermany, CountryAustria, 0},
                           {dmOneDestination, CountryGermany, CountryAustria, CountryGermany},
                           {dmOneDestination, 0, CountryAustria, CountryAustria},
                           {dmOneDestination, 0, 0, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << ", settings " << c.Settings << ", last " << c.Last);
        Settings()->SetCountry(static_cast<std::int32_t>(c.Settings));
        Settings()->SetLastCountry(static_cast<std::int32_t>(c.Last));
        // Stands in for the window that asks how many destinations there are: the first function
        // reports that it was accepted, the second gives the chosen mode. The second refers to the
        // loop's current case, so the pair is installed anew in each round.
        SetNewForeignTripQuestion([] { return int(QDialog::Accepted); }, [&] { return c.Mode; });
        auto trip = Fresh(2);
        // Starts without a country, so any country found after the call was put there by
        // InitNewTrip.
        trip->Destination->Country = 0u;
        InitNewTrip(trip.get(), nullptr, nullptr);
        EXPECT_EQ(static_cast<std::uint32_t>(trip->DestinationsMode), c.Mode);
        EXPECT_EQ(static_cast<std::uint32_t>(trip->Destination->Country), c.Country);
        EXPECT_EQ(static_cast<std::uint32_t>(trip->DownpaymentsSettlementDays), 14u);
    }
}

// The remarks belong to the dictionary entries and must not reach the trip, while name, address,
// post and place do. Both entries are given remarks, so an empty text in the trip proves that they
// were left out.
TEST_F(TripCommands, PersonAndDestinationAreCopiedWithoutTheirRemarks)
{
    TPerson person;
    person.Name = QStringLiteral("Anna Żółkiewska");
    person.Address = QStringLiteral("ul. Leśna 7");
    person.Post = QStringLiteral("Kierownik");
    person.Remarks = QStringLiteral("tylko do słownika");
    TDestination destination;
    destination.Place = QStringLiteral("Targi");
    destination.Address = QStringLiteral("Poznań");
    // Neither Poland, the domestic default, nor Germany, the country of the settings, so the value
    // found in the trip can come only from this destination.
    destination.Country = CountryAustria;
    destination.Remarks = QStringLiteral("notatka");
    auto trip = Fresh(1);
    InitNewTrip(trip.get(), &person, &destination);
    EXPECT_EQ(trip->Person->Name.AsString(), QStringLiteral("Anna Żółkiewska"));
    EXPECT_EQ(trip->Person->Address.AsString(), QStringLiteral("ul. Leśna 7"));
    EXPECT_EQ(trip->Person->Post.AsString(), QStringLiteral("Kierownik"));
    EXPECT_EQ(trip->Person->Remarks.AsString(), QString());
    EXPECT_EQ(trip->Destination->Place.AsString(), QStringLiteral("Targi"));
    // The copied country replaces the domestic default.
    EXPECT_EQ(static_cast<std::uint32_t>(trip->Destination->Country), CountryAustria);
    EXPECT_EQ(trip->Destination->Remarks.AsString(), QString());
}

// User mode leaves the number empty, hint mode proposes the last number of the same kind
// unchanged, and auto mode gives the one after it.
TEST_F(TripCommands, NumberingModes)
{
    struct TCase
    {
        const char *Name;
        TNumberingMode Mode;
        std::uint32_t Kind;
        // Kind and number of the trips saved before the numbering, in the order in which they are
        // added.
        std::vector<std::pair<std::uint32_t, QString>> Stored;
        QString Expected;
    };
    // In the third case Z/1, K/7 and Z/2 are stored and a foreign trip is asked for: K/7 is of the
    // other kind and is passed over, so the hint is Z/2. In auto mode K/1 and K/2 lead to K/3,
    // while the first foreign trip starts at Z/1 although a domestic K/1 exists.
    const TCase cases[] = {
        {"user", nmUser, 1, {{1, QStringLiteral("K/1/03/2024")}}, QString()},
        {"hint, none of the kind", nmHint, 1, {{2, QStringLiteral("Z/1/03/2024")}}, QString()},
        {"hint, the last of the kind",
         nmHint,
         2,
         {{2, QStringLiteral("Z/1/03/2024")}, {1, QStringLiteral("K/7/03/2024")}, {2, QStringLiteral("Z/2/03/2024")}},
         QStringLiteral("Z/2/03/2024")},
        {"auto, domestic",
         nmAuto,
         1,
         {{1, QStringLiteral("K/1/03/2024")}, {1, QStringLiteral("K/2/03/2024")}},
         QStringLiteral("K/3/03/2024")},
        {"auto, first foreign", nmAuto, 2, {{1, QStringLiteral("K/1/03/2024")}}, QStringLiteral("Z/1/03/2024")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already run SetUp once, so the fixture is taken down and set up again
        // to keep trips stored by one case out of the next. The numbering mode has to be set after
        // this, because SetUp recreates the settings.
        TearDown();
        SetUp();
        Settings()->SetNumberingMode(c.Mode);
        for (const auto &stored : c.Stored)
            AddTrip(stored.first, stored.second);
        auto trip = Fresh(c.Kind);
        AssignTripNumber(trip.get());
        EXPECT_EQ(trip->SeqNo.AsString(), c.Expected);
    }
}

TEST_F(TripCommands, LastAndNextNumbersComeFromTheDatabase)
{
    AddTrip(1, QStringLiteral("K/4/03/2024"));
    EXPECT_EQ(LastTripNumber(1), QByteArray("K/4/03/2024"));
    // No trip of the kind gives an empty number, not an error.
    EXPECT_EQ(LastTripNumber(2), QByteArray());
    // The prefix and the ending are passed in by the caller and the count comes from the stored
    // trips: K/4 is the last, so 5 follows, and #MM# and #RRRR# come out as 03 and 2024.
    EXPECT_EQ(NextTripNumber(1, "K/", "/#MM#/#RRRR#"), QByteArray("K/5/03/2024"));
}

// Both requests are replaced, so whichever one a mode makes will fail. The error must pass through
// AssignTripNumber and also through InitNewTrip, so that the caller learns of it instead of
// getting a trip that silently lacks its number.
TEST_F(TripCommands, AFailedNumberingRequestRaises)
{
    SetTripNumberSource(FailingNext, FailingLast);
    for (TNumberingMode mode : {nmHint, nmAuto}) {
        Settings()->SetNumberingMode(mode);
        auto trip = Fresh(1);
        EXPECT_THROW(AssignTripNumber(trip.get()), Exception);
        EXPECT_THROW(InitNewTrip(trip.get(), nullptr, nullptr), Exception);
    }
}

TEST_F(TripCommands, ClonedTripGetsANewNumberTodayAndAClearedFlagWithAllItems)
{
    Settings()->SetNumberingMode(nmAuto);
    AddTrip(1, QStringLiteral("K/1/03/2024"));
    auto source = MakeFullTrip(1, QStringLiteral("K/1/03/2024"));
    // An id and a set flag on the source make the two resets visible: the clone must come out with
    // id 0, as a trip not yet saved, and with the flag off.
    source->SetId(77);
    source->Flag = true;
    auto trip = Fresh(1);
    InitClonedTrip(source.get(), trip.get());
    EXPECT_EQ(trip->GetId(), 0u);
    // K/1 is the stored trip as well as the source, so automatic numbering gives K/2.
    EXPECT_EQ(trip->SeqNo.AsString(), QStringLiteral("K/2/03/2024"));
    EXPECT_EQ(static_cast<TDateTime>(trip->IssueDate), static_cast<TDateTime>(Day(2024, 3, 15)));
    EXPECT_FALSE(static_cast<bool>(trip->Flag));
    EXPECT_EQ(trip->Aim.AsString(), QStringLiteral("Szkolenie & narada"));
    EXPECT_EQ(trip->Person->Name.AsString(), QStringLiteral("Jan Kowalski"));
    const std::pair<TBasicObjectList *, TBasicObjectList *> lists[] = {
        {source->Travels, trip->Travels},
        {source->Stays, trip->Stays},
        {source->Allowances, trip->Allowances},
        {source->LocalTravels, trip->LocalTravels},
        {source->GenericExpenses, trip->GenericExpenses},
        {source->Downpayments, trip->Downpayments},
        {source->Vehicles, trip->Vehicles},
        {source->Attachments, trip->Attachments},
    };
    for (const auto &l : lists) {
        // An empty source list would make the comparison of counts hold for a clone that copied
        // nothing.
        ASSERT_GT(l.first->GetItemCount(), 0);
        EXPECT_EQ(l.second->GetItemCount(), l.first->GetItemCount());
    }
    // Looks into one copied item, as equal counts alone do not show that the contents came along.
    EXPECT_EQ(static_cast<TTravel *>(trip->Travels->GetItem(1))->From.AsString(), QStringLiteral("Warszawa"));
}

namespace {

// Printing needs the renderer, a PDF-format printer and the window texts.
class TripPrinting : public TripCommands
{
protected:
    void SetUp() override
    {
        TripCommands::SetUp();
        // The libraries stay loaded for the life of the process, so only the first printing test
        // to run has to load them.
        if (!Strconv::StrConvLoaded())
            Strconv::InitStrConv("strconv.so");
        if (!DocRendererLoaded())
            InitDocRenderer("docrender.dll");
        InstallTranslHost();
        Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
        FPrinter.setOutputFormat(QPrinter::PdfFormat);
        FPrinter.setFullPage(true);
        FPrinter.setPageSize(QPageSize(QPageSize::A4));
        FPrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        // Only the address of the fixture's printer is handed over, so TearDown must withdraw it
        // before the printer is destroyed with the fixture.
        SetCurrentPrinter(&FPrinter);
    }
    void TearDown() override
    {
        SetCurrentPrinter(nullptr);
        Messageboxes::SetTitleSource({});
        TripCommands::TearDown();
    }

    // Gives what pdfinfo prints about the file, or nothing when the tool ends with an error, as it
    // does for a file it cannot read as PDF.
    static QByteArray PdfInfo(const QString &APath)
    {
        QProcess process;
        process.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {APath});
        process.waitForFinished(60000);
        return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
    }

    QPrinter FPrinter{QPrinter::HighResolution};
};

} // namespace

TEST_F(TripPrinting, PdfIsWrittenAndOpened)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed; scripts/install-deps.sh installs it";
    testsupport::TempDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("delegacja.pdf"));
    TScriptedFileDialogs dialogs;
    dialogs.Answer(path);
    TRecordingOpener opener;
    auto trip = MakeFullTrip(1, QStringLiteral("K/1/03/2024"));
    // Set although the output goes to a PDF file, to show at the end that this path leaves the
    // caller's preview flag as it was.
    bool preview = true;
    EXPECT_TRUE(PrintTrip(trip.get(), dkTravelOrder, true, preview, false, false));
    const QByteArray info = PdfInfo(path);
    // The page count is printed only for a file that pdfinfo could open, so it shows that a real
    // document was written.
    EXPECT_TRUE(info.contains("Pages:")) << info.constData();
    ASSERT_EQ(opener.Opened().size(), 1);
    EXPECT_EQ(opener.Opened()[0].toLocalFile(), path);
    EXPECT_TRUE(preview);
}

TEST_F(TripPrinting, CancelledPdfSaveOpensNothing)
{
    TScriptedFileDialogs dialogs;
    dialogs.Cancel();
    TRecordingOpener opener;
    auto trip = MakeFullTrip(1, QStringLiteral("K/1/03/2024"));
    bool preview = false;
    // Cancelling the file dialog is not a failure: the command still returns true, and the only
    // visible difference is that no file is opened.
    EXPECT_TRUE(PrintTrip(trip.get(), dkTravelOrder, true, preview, false, false));
    EXPECT_TRUE(opener.Opened().isEmpty());
}

TEST_F(TripPrinting, PrintFromThePreviewClearsThePreviewFlag)
{
    testsupport::TempDir dir;
    const QString printed = QDir(dir.path()).filePath(QStringLiteral("wydruk.pdf"));
    // Sends the print to a file, which lets the test see whether anything was printed without a
    // real printer.
    FPrinter.setOutputFileName(printed);
    // The preview windows must exist before PrintTrip is asked for a preview.
    CreatePrintPreviewWindows();
    TScriptedModalRunner runner;
    runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      static_cast<TPrintPreviewWnd *>(AForm)->BPrint->click();
                  }));
    auto trip = MakeFullTrip(1, QStringLiteral("K/1/03/2024"));
    bool preview = true;
    EXPECT_TRUE(PrintTrip(trip.get(), dkTravelOrder, false, preview, false, false));
    // The flag is passed by reference and serves both ways: it asks for the preview going in and
    // tells coming out whether the document was printed from it.
    EXPECT_FALSE(preview);
    EXPECT_GT(QFileInfo(printed).size(), 0);
    // The caller may free the trip now: the document script holds no pointer to it.
    EXPECT_EQ(TripScript()->Trip, nullptr);

    // Closing the preview prints nothing and keeps the flag.
    QFile::remove(printed);
    // The printed file is removed first, so finding one at the end would mean that closing the
    // preview had printed.
    runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Reject());
    // The first print has cleared the flag, so it is raised again to ask for another preview.
    preview = true;
    EXPECT_TRUE(PrintTrip(trip.get(), dkTravelOrder, false, preview, false, false));
    EXPECT_TRUE(preview);
    EXPECT_FALSE(QFileInfo::exists(printed));
}
