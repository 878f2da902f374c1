// The trip editor on a test trip database: a new domestic trip filled in, its allowances and
// local travels proposed from the legs, saved into a company folder and opened again; the
// duplicate number question; the header checks with the focus on the faulty field; the
// trip's documents printed, previewed and saved as PDF from the editor's menus; a trip to
// Germany with its euro column and the bank's rate.

#include "TripFramesTestSupport.h"

#include "DictionaryListWnds.h"
#include "ExchangeRateWnd.h"
#include "SmallTripWnds.h"
#include "TripCommands.h"
#include "TripDialogs.h"
#include "TripForm.h"
#include "TripsListForm.h"
#include "TripItemFrames.h"
#include "TripListFrames.h"
#include "TripSummaryFrm.h"

#include "base/Clock.h"
#include "base/ScopeExit.h"
#include "bindings/Currexchngrates.h"
#include "bindings/Docrenderer.h"
#include "bindings/ModuleLoader.h"
#include "bindings/Strconv.h"
#include "core/Datacore2Select.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "documents/TripScript.h"
#include "dbengine/Multistorage.h"
#include "shell/DataSaving.h"
#include "shell/core/AppSettings.h"
#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/NbpFixtures.h"
#include "testsupport/PdfText.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/TempDir.h"
#include "testsupport/TypeText.h"
#include "testsupport/UnreachableAddress.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/DictionaryComboFrm.h"
#include "windows/RemarksWnd.h"
#include "windows/SelectResultFrm.h"
#include "windows/TDateFrame.h"
#include "windows/Xdi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

#include <optional>

using Messageboxes::TScriptedMessageBoxes;
using testsupport::PdfText;
using Triprules::MessageText;
using namespace TripFramesTest;

namespace {

// Warszawa to Berlin by train over Słubice and back the next day: the legs abroad are foreign.
struct TBerlinLeg
{
    // UTF-8 text. It goes through fromUtf8 when a leg is made, because "Słubice" is not plain
    // ASCII.
    const char *From, *To;
    // Day is a day of March 2024: AddBerlinLegs supplies the year and the month.
    int Day, BeginHour, BeginMinute, EndHour, EndMinute;
    // 1 is a leg at home and 2 a leg abroad, shown in the rows as "krajowy" and "zagraniczny".
    std::uint32_t Stage;
    // Decimal text for Money(), in the currency named by the next field.
    const char *Cost;
    const char *Currency;
};
// The order matters, because tests compare these entries by index with the rows, the trip's
// travels and the travels read back. The costs add up to 2 × 89.00 = 178.00 PLN and 2 × 25.00 =
// 50.00 EUR, and the foreign part lasts from 11:30 on the 13th to 16:00 on the 14th.
const TBerlinLeg KBerlinLegs[] = {{"Warszawa", "Słubice", 13, 6, 0, 11, 0, 1, "89.00", "PLN"},
                                  {"Słubice", "Berlin", 13, 11, 30, 13, 30, 2, "25.00", "EUR"},
                                  {"Berlin", "Słubice", 14, 14, 0, 16, 0, 2, "25.00", "EUR"},
                                  {"Słubice", "Warszawa", 14, 16, 30, 21, 30, 1, "89.00", "PLN"}};

// The usual order is to make a trip, Open it, add legs and fill the header, ask for suggestions
// and save. AddLegs, FillHeader and Suggest work through the window's controls, so they need the
// trip to be open. The editor changes the very object given to Open, and tests check both that
// object and what the window shows.
class TripForm : public TripEditorFrames
{
protected:
    // A new domestic trip on 15 March 2024.
    TTrip *NewDomesticTrip()
    {
        // Number, person, destination and organization stay unset: FillHeader enters them through
        // the window, and some tests rely on their absence.
        TTrip *trip = NewTrip(1);
        trip->IssueDate = At(2024, 3, 14);
        trip->Begin = At(2024, 3, 15);
        trip->End = At(2024, 3, 15);
        trip->DownpaymentsSettlementDays = 14u;
        return trip;
    }

    // A domestic trip to Gdańsk on 15 March, back on the 16th: one night away.
    TTrip *NewGdanskTrip()
    {
        TTrip *trip = NewDomesticTrip();
        // Moved to the 16th to cover the return leg. That one night between the two legs is what
        // the stays proposal works from.
        trip->End = At(2024, 3, 16);
        // AddLeg puts the leg straight into the trip and not through the travels frame, so the
        // mark of a new item is set by hand.
        AddLeg(trip, "Warszawa", "Gdańsk", At(2024, 3, 15, 7, 0), At(2024, 3, 15, 10, 0), 1)->FInserted = true;
        AddLeg(trip, "Gdańsk", "Warszawa", At(2024, 3, 16, 15, 0), At(2024, 3, 16, 18, 0), 1)->FInserted = true;
        return trip;
    }

    // Two legs added in the invoiced travels frame: out 07:00-09:00 and back 15:00-17:00.
    void AddLegs()
    {
        // The legs go through the frame's AddNewObject, so they get the defaults a user would get,
        // which are checked before being overwritten. The figures are relied on elsewhere: the
        // journey lasts from 07:00 to 17:00, ten hours, and the tickets cost 2 × 48.50 = 97.00
        // PLN.
        TTravelsFrame *frame = Control<TTravelsFrame>("InvoicedTravelsFrame");
        const struct
        {
            const char *From, *To;
            int BeginHour, EndHour;
        } legs[] = {{"Warszawa", "Łódź", 7, 9}, {"Łódź", "Warszawa", 15, 17}};
        for (const auto &leg : legs) {
            // AddNewObject returns a leg that already belongs to the trip, so it is filled in
            // where it is.
            auto *travel = static_cast<TTravel *>(frame->AddNewObject());
            ASSERT_NE(travel, nullptr);
            // The new leg starts on the header's begin date, in PLN, as a domestic leg.
            EXPECT_EQ(At(2024, 3, 15), static_cast<TDateTime>(travel->Begin));
            EXPECT_EQ(CurrencyId("PLN"), static_cast<std::uint32_t>(travel->CurrencyId));
            EXPECT_EQ(1u, static_cast<std::uint32_t>(travel->Stage));
            travel->From = QString::fromUtf8(leg.From);
            travel->To = QString::fromUtf8(leg.To);
            travel->Begin = At(2024, 3, 15, leg.BeginHour, 0);
            travel->End = At(2024, 3, 15, leg.EndHour, 0);
            travel->InvoicedCost = Money("48.50");
            travel->Distance = 135.0;
        }
        // The loop wrote into the objects behind the rows, and the cells take the values over when
        // the list is redrawn.
        frame->RedrawList();
    }

    // A new trip to Germany issued on 12 March 2024, from 13 March to AEndDay.
    TTrip *NewGermanTrip(int AEndDay)
    {
        // Type 2 is a foreign trip and mode 1 one destination. AEndDay 14 covers the Berlin legs
        // out and back, while 13 makes a trip of a single day.
        TTrip *trip = NewTrip(2, 1, GermanyId);
        trip->IssueDate = At(2024, 3, 12);
        trip->Begin = At(2024, 3, 13);
        trip->End = At(2024, 3, AEndDay);
        return trip;
    }

    // The legs to Berlin and back added on the travels page, each with its stage chosen in its
    // row; the added legs go to ATravels when given.
    void AddBerlinLegs(std::vector<TTravel *> *ATravels = nullptr)
    {
        Window->PGC->setCurrentWidget(Window->TSTravels);
        TTravelsFrame *frame = Window->InvoicedTravelsFrame;
        for (const TBerlinLeg &l : KBerlinLegs) {
            auto *leg = static_cast<TTravel *>(frame->AddNewObject());
            // A failed ASSERT leaves just this helper, so callers wrap it in
            // ASSERT_NO_FATAL_FAILURE to stop as well.
            ASSERT_NE(leg, nullptr);
            leg->From = QString::fromUtf8(l.From);
            leg->To = QString::fromUtf8(l.To);
            leg->Begin = At(2024, 3, l.Day, l.BeginHour, l.BeginMinute);
            leg->End = At(2024, 3, l.Day, l.EndHour, l.EndMinute);
            leg->InvoicedCost = Money(l.Cost);
            leg->CurrencyId = CurrencyId(l.Currency);
            if (ATravels)
                ATravels->push_back(leg);
        }
        // The rows must exist and show the legs before the loop below can reach them by index.
        frame->RedrawList();
        // The stage of each leg is chosen in its row.
        ASSERT_GE(frame->FStageCol, 0);
        // The stage is set through its cell and not on the leg, so the value takes the same path
        // as a choice made by the user. The legs were added in table order, so row i is entry i of
        // KBerlinLegs.
        for (int i = 0; i < 4; ++i)
            Row(frame, i)->SetValues(frame->FStageCol, TSmartListValue::Int(KBerlinLegs[i].Stage));
    }

    // Gives the editor ATrip as its source object with id 0, which stands for a trip not yet
    // stored. After a save FObjectId holds the new id, and LoadObject(1) then reads that trip from
    // the database.
    void Open(TTrip *ATrip)
    {
        Window->FSourceObject = ATrip;
        Window->FObjectId = 0;
        Window->LoadObject(2);
        Show();
    }

    // The header as a user types it: number, person, destination, aim; the organization
    // through its dialog.
    void FillHeader(const QString &ANumber)
    {
        // Fills what the header checks ask for, so a test can spoil a single field afterwards and
        // know which check will fail. TypeText adds to the text already in a field, so a test that
        // wants another destination has to clear it first.
        TypeText(Control<QLineEdit>("ESeqNo"), ANumber);
        TypeText(Control<QLineEdit>("EPersonName"), QStringLiteral("Jan Kowalski"));
        Control<QPlainTextEdit>("MPersonAddress")->setPlainText(QStringLiteral("ul. Długa 5 m. 12\n00-238 Warszawa"));
        TypeText(Control<QLineEdit>("EPersonPost"), QStringLiteral("Specjalista ds. sprzedaży"));
        TypeText(Control<QLineEdit>("EDestinationPlace"), QStringLiteral("Łódź, Polfarma S.A."));
        Control<QPlainTextEdit>("MDestinationAddress")
            ->setPlainText(QStringLiteral("ul. Piotrkowska 100\n90-001 Łódź"));
        TypeText(Control<QLineEdit>("EStartPlace"), QStringLiteral("Warszawa"));
        TypeText(Control<QLineEdit>("EAim"), QStringLiteral("Negocjacje umowy dostaw"));
        // The organization window is modal and runs inside the click at the end, so its script has
        // to be waiting before that click.
        TScriptedModalRunner runner;
        runner.Expect("TOrganizationTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          TypeText(AForm->findChild<QLineEdit *>("EName"), QStringLiteral("Trevio Sp. z o.o."));
                          AForm->findChild<QPlainTextEdit *>("MAddress")
                              ->setPlainText(QStringLiteral("ul. Marszałkowska 1, Warszawa"));
                          TypeText(AForm->findChild<QLineEdit *>("EVatId"), QStringLiteral("525-000-00-00"));
                          // With this box ticked the organization is also written to the settings,
                          // where the first test looks for the VAT id.
                          AForm->findChild<QCheckBox *>("CBSaveSettings")->setChecked(true);
                          QTest::mouseClick(AForm->findChild<QPushButton *>("BSave"), Qt::LeftButton);
                      }));
        QTest::mouseClick(Control<QPushButton>("BOrganization"), Qt::LeftButton);
    }

    void Suggest(const char *AFrame)
    {
        // Calls the button's handler directly, so a proposal can be asked for while the frame's
        // page is not in front.
        auto *frame = Control<TTripItemFrame>(AFrame);
        ASSERT_NE(frame->BSuggest, nullptr);
        frame->BSuggestClick();
    }

    // Save pressed: one box with AText shows and is answered with AAnswer.
    void SaveAnswering(int AAnswer, const QString &AText)
    {
        // Exactly one box is accepted, so a second question fails the test just as a missing one
        // does. The ASSERT ends this helper alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        TScriptedMessageBoxes boxes;
        boxes.Answer(AAnswer);
        QTest::mouseClick(Control<QPushButton>("BSave"), Qt::LeftButton);
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(AText, boxes.Shown()[0].Request.Text);
    }

    // Save pressed: no box shows.
    void SaveWithoutQuestions()
    {
        // No answer is prepared: the scripted boxes are there to record any question, and the list
        // must stay empty.
        TScriptedMessageBoxes boxes;
        QTest::mouseClick(Control<QPushButton>("BSave"), Qt::LeftButton);
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
};

TEST_F(TripForm, ANewDomesticTripIsProposedSavedAndOpenedAgain)
{
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    AddLegs();
    // "Nowa" belongs to a trip not yet stored. Once saved and opened again, the title carries the
    // number instead.
    EXPECT_EQ(QStringLiteral("Nowa delegacja krajowa"), Window->windowTitle());
    EXPECT_TRUE(Control<QWidget>("EDestinationPlace")->isVisible());
    // The country and the list of several destinations belong to foreign trips, so a domestic one
    // shows the single place field alone.
    EXPECT_FALSE(Control<QWidget>("DestinationCountryFrame")->isVisible());
    EXPECT_FALSE(Control<QWidget>("MultipleDestinationsFrame")->isVisible());
    FillHeader(QStringLiteral("DK/7/2024"));

    Window->PGC->setCurrentWidget(Window->TSStays);
    {
        TScriptedMessageBoxes boxes;
        Suggest("AllowancesFrame");
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    ASSERT_EQ(1, trip->Allowances->CountNotDeleted());
    auto *allowance = static_cast<TAllowance *>(trip->Allowances->GetNotDeletedItem(0));
    // The legs span 07:00 to 17:00. Ten hours earn half of the 45.00 PLN day allowance, 22.50.
    EXPECT_EQ(QStringLiteral("1/2"), allowance->Fraction.AsString());
    EXPECT_EQ(Money("22.50"), static_cast<Currency>(allowance->Amount));
    EXPECT_EQ(1, Window->AllowancesFrame->GetItemCount());

    {
        TScriptedMessageBoxes boxes;
        // A trip within one day has no night to propose, so the stays suggestion answers with a
        // message and must leave the list empty.
        boxes.Answer(IDOK);
        Suggest("CalculatedStaysFrame");
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(MessageText({"TRIPWND", "ErrorOnStaysSingleDayTrip", {}}), boxes.Shown()[0].Request.Text);
    }
    EXPECT_EQ(0, trip->Stays->CountNotDeleted());

    Window->PGC->setCurrentWidget(Window->TSTravels);
    {
        TScriptedMessageBoxes boxes;
        Suggest("CalculatedLocalTravelsFrame");
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    ASSERT_EQ(1, trip->LocalTravels->CountNotDeleted());
    auto *local = static_cast<TLocalTravel *>(trip->LocalTravels->GetNotDeletedItem(0));
    // One begun day of local travel is 20 % of the 45.00 PLN allowance, 9.00.
    EXPECT_EQ(Money("9.00"), static_cast<Currency>(local->CalculatedCost));
    EXPECT_EQ(1.0, static_cast<double>(local->Days));
    // The tabs count the legs by the way they are settled: both were added among the invoiced
    // ones, so the mileage tab stays at 0.
    EXPECT_EQ(QStringLiteral("Rozliczenie wg rachunków (2)"), Window->TravelsTabControl->tabText(0));
    EXPECT_EQ(QStringLiteral("Rozliczenie kilometrówką (0)"), Window->TravelsTabControl->tabText(1));

    // The summary: two tickets, the allowance and the local travels, all in PLN.
    TTripSummaryRecord *pln = trip->Summary->FindByCurrencyCode("PLN");
    ASSERT_NE(pln, nullptr);
    EXPECT_EQ(Money("128.50"), pln->TotalCost());

    for (QWidget *page : {Window->TSTrip, Window->TSTravels, Window->TSStays, Window->TSSummary}) {
        // A page is put in front and pending events are handled before its picture is taken, so
        // that it is laid out and drawn. The page's object name keeps the picture files apart.
        Window->PGC->setCurrentWidget(page);
        QApplication::processEvents();
        SaveScreenshot(Window.get(), QStringLiteral("tripwnd_") + page->objectName());
    }

    {
        TScriptedModalRunner runner;
        runner.Expect("TRemarksWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          static_cast<TRemarksWnd *>(AForm)->SetText(QStringLiteral("Nocleg we własnym zakresie."));
                          QTest::mouseClick(AForm->findChild<QPushButton *>("BOK"), Qt::LeftButton);
                      }));
        // The remarks button is on the trip page, so that page is brought back after the loop
        // above left the summary in front.
        Window->PGC->setCurrentWidget(Window->TSTrip);
        QTest::mouseClick(Control<QPushButton>("BTripRemarks"), Qt::LeftButton);
    }
    SaveWithoutQuestions();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(QDialog::Accepted, Window->result());
    // The save replaced the zero id that Open had set. The list and the second opening below find
    // the trip by it.
    const std::int32_t id = Window->FObjectId;
    ASSERT_NE(0, id);
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
    // The data file was written, and the organization went into the settings.
    EXPECT_FALSE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QByteArray("525-000-00-00"), Settings()->OrganizationVatId());

    // The trips list shows the saved trip and opens it in the editor.
    TObjectBaseWnd *formerTripWnd = TripWnd;
    TripWnd = Window.get();
    const TScopeExit restoreTripWnd([formerTripWnd] { TripWnd = formerTripWnd; });
    TTripsListWnd list;
    list.OnShellLoaded();
    list.RunQuery();
    list.FillGrid();
    TSelectResultFrame *grid = list.SelectResultFrame;
    ASSERT_EQ(1, grid->GetRowCount());
    TSelectRecord *row = grid->GetRowRecord(0);
    EXPECT_EQ(id, grid->RowId(row));
    // Translates a column's constant into its position in this query's result, so the checks do
    // not depend on the order of the columns.
    const auto cell = [row](std::int32_t AColumn) {
        return TSelectResultFrame::CellText(row->GetField(row->Result->IndexOfColumn(AColumn)));
    };
    EXPECT_EQ(QStringLiteral("DK/7/2024"), cell(TRIP_SEQNO));
    EXPECT_EQ(QStringLiteral("Jan Kowalski"), cell(TRIP_PERSON));
    EXPECT_EQ(QStringLiteral("Łódź, Polfarma S.A."), cell(DESTINATION_PLACE));
    grid->AddToSelectionById(id);
    {
        TScriptedModalRunner runner;
        // The script runs inside OpenSelected. It checks the title and cancels, so the stored trip
        // is not touched.
        runner.Expect("TTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          EXPECT_EQ(QStringLiteral("Delegacja krajowa nr DK/7/2024"), AForm->windowTitle());
                          QTest::mouseClick(AForm->findChild<QPushButton *>("BCancel"), Qt::LeftButton);
                      }));
        list.OpenSelected();
        // Shows that the list really opened the editor. Otherwise the title check inside the
        // script would have been skipped silently.
        EXPECT_EQ(0, runner.Pending());
    }

    // What the list opened is what was saved.
    Window->FObjectId = id;
    // Reads the trip from the database by the id set above.
    Window->LoadObject(1);
    Window->show();
    QApplication::processEvents();
    EXPECT_EQ(QStringLiteral("Delegacja krajowa nr DK/7/2024"), Window->windowTitle());
    EXPECT_EQ(QStringLiteral("DK/7/2024"), Control<QLineEdit>("ESeqNo")->text());
    EXPECT_EQ(QStringLiteral("Jan Kowalski"), Control<QLineEdit>("EPersonName")->text());
    EXPECT_EQ(QStringLiteral("Łódź, Polfarma S.A."), Control<QLineEdit>("EDestinationPlace")->text());
    EXPECT_EQ(QStringLiteral("Negocjacje umowy dostaw"), Control<QLineEdit>("EAim")->text());
    EXPECT_EQ(QStringLiteral("Nocleg we własnym zakresie."), Window->FTripRemarksWnd->GetText());
    TTrip *stored = Window->FTrip;
    // A different object proves that the checks below look at stored data and not at the trip
    // still in memory from before the save.
    ASSERT_NE(stored, trip);
    ASSERT_EQ(1, stored->Allowances->CountNotDeleted());
    EXPECT_EQ(Money("22.50"),
              static_cast<Currency>(static_cast<TAllowance *>(stored->Allowances->GetNotDeletedItem(0))->Amount));
    ASSERT_EQ(1, stored->LocalTravels->CountNotDeleted());
    EXPECT_EQ(
        Money("9.00"),
        static_cast<Currency>(static_cast<TLocalTravel *>(stored->LocalTravels->GetNotDeletedItem(0))->CalculatedCost));
    EXPECT_EQ(2, stored->Travels->CountNotDeleted());
    EXPECT_EQ(Money("128.50"), stored->Summary->FindByCurrencyCode("PLN")->TotalCost());
    EXPECT_EQ(2, Window->InvoicedTravelsFrame->GetItemCount());
    Window->BCancelClick();
}

// Allowances and local travels are worked out from the legs. Without any, each suggestion has to
// explain itself in one box and add nothing.
TEST_F(TripForm, ASuggestionWithoutLegsChangesNothing)
{
    TTrip *trip = NewTrip(1);
    trip->Begin = At(2024, 3, 15);
    trip->End = At(2024, 3, 15);
    Open(trip);
    TScriptedMessageBoxes boxes;
    // Two answers, taken in the order of the two suggestions below.
    boxes.Answer(IDOK).Answer(IDOK);
    Suggest("AllowancesFrame");
    Suggest("CalculatedLocalTravelsFrame");
    ASSERT_EQ(2, boxes.Shown().size());
    EXPECT_EQ(MessageText({"TRIPWND", "ErrorOnAllowancesTravelsEmpty", {}}), boxes.Shown()[0].Request.Text);
    EXPECT_EQ(MessageText({"TRIPWND", "ErrorOnLocalTravelsTravelsEmpty", {}}), boxes.Shown()[1].Request.Text);
    // GetItemCount is used rather than CountNotDeleted, so an item that was added and then marked
    // deleted would be noticed too.
    EXPECT_EQ(0, trip->Allowances->GetItemCount());
    EXPECT_EQ(0, trip->LocalTravels->GetItemCount());
    Window->BCancelClick();
}

// Saves the same window twice: No must leave database and editor as they were, and Yes must put
// this trip in the place of the other one.
TEST_F(TripForm, ADuplicateNumberAsksAndNoKeepsTheWindowOpen)
{
    TTrip other;
    // The type and the number are enough for the clash: the stored trip has no person, dates or
    // legs.
    other.Type = 1u;
    other.SeqNo = QStringLiteral("DK/7/2024");
    Store->InsertObjectTree(&other);
    ASSERT_EQ(1, Store->GetObjectCount(otTrip));

    TTrip *trip = NewDomesticTrip();
    Open(trip);
    AddLegs();
    FillHeader(QStringLiteral("DK/7/2024"));
    ASSERT_NO_FATAL_FAILURE(SaveAnswering(IDNO, MessageText({"TRIPWND", "DuplicatePrompt", {}})));
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(0, Window->FObjectId);
    EXPECT_EQ(QStringLiteral("DK/7/2024"), Control<QLineEdit>("ESeqNo")->text());
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
    // No legs either, so the refused save did not write part of the trip.
    EXPECT_EQ(0, Store->GetObjectCount(otTravel));

    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        QTest::mouseClick(Control<QPushButton>("BSave"), Qt::LeftButton);
        EXPECT_EQ(1, boxes.Shown().size());
    }
    EXPECT_FALSE(Window->isVisible());
    EXPECT_NE(0, Window->FObjectId);
    // The other trip was replaced: one trip with that number, with this trip's legs.
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
    EXPECT_EQ(2, Store->GetObjectCount(otTravel));
}

// Replacing another trip cannot be undone from here, so the box must have No as its default
// button. The scripted boxes would hide which button Enter presses, hence the real message box.
TEST_F(TripForm, EnterAloneAtTheDuplicateNumberQuestionReplacesNothing)
{
    TTrip other;
    other.Type = 1u;
    other.SeqNo = QStringLiteral("DK/7/2024");
    Store->InsertObjectTree(&other);

    TTrip *trip = NewDomesticTrip();
    Open(trip);
    AddLegs();
    FillHeader(QStringLiteral("DK/7/2024"));

    // The real box this time: Enter presses whatever button it makes the default.
    QString text;
    bool noIsDefault = false;
    // A std::function, so that the lambda can pass itself to the timer again while the box is not
    // up yet. It captures by reference, which holds because the click below does not return until
    // the box is closed.
    std::function<void()> pressEnter = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, pressEnter);
            return;
        }
        // The text as the box shows it, without the paragraph form it is set in.
        text = QTextDocumentFragment::fromHtml(box->text()).toPlainText();
        // The first half guards against a box without a default button, where comparing alone
        // could match two null pointers.
        noIsDefault = box->defaultButton() && box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    };
    // Has to be queued before the click: the box runs its own event loop inside mouseClick, and
    // the timer fires there.
    QTimer::singleShot(10, pressEnter);
    // Without a backend the real box is shown. The fixture's backend is put back right after the
    // click so that the fixture finds it in place.
    Messageboxes::TMsgBoxBackend *fixture = Messageboxes::SetBackend(nullptr);
    QTest::mouseClick(Control<QPushButton>("BSave"), Qt::LeftButton);
    Messageboxes::SetBackend(fixture);

    EXPECT_EQ(MessageText({"TRIPWND", "DuplicatePrompt", {}}), text);
    EXPECT_TRUE(noIsDefault);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(0, Window->FObjectId);
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
    EXPECT_EQ(0, Store->GetObjectCount(otTravel));
    Window->BCancelClick();
}

// Column 0 of the expenses frame is the amount and column 2 the description. The total is read
// from the summary frame after each cell change, so the test sees what reaches the summary without
// a save.
TEST_F(TripForm, AnAmountChangeRebuildsTheSummaryAndADescriptionDoesNot)
{
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    TGenericExpensesFrame *frame = Control<TGenericExpensesFrame>("GenericExpensesFrame");
    ASSERT_NE(frame->AddNewObject(), nullptr);
    ASSERT_EQ(1, frame->GetItemCount());
    EXPECT_EQ(CurrencyId("PLN"), static_cast<std::uint32_t>(
                                     static_cast<TGenericExpense *>(trip->GenericExpenses->GetItem(0))->CurrencyId));
    TSmartListItem *row = Row(frame, 0);
    // The summary frame's PLN column, row "Koszty razem".
    const auto total = [this] { return CellText(Window->SummaryFrame, 9, 1); };
    // Pins the row number used by the lambda above: if the summary's rows were rearranged, this
    // fails with a clear message instead of comparing the wrong figure.
    ASSERT_EQ(QStringLiteral("Koszty razem"), CellText(Window->SummaryFrame, 9, 0));
    EXPECT_EQ(QStringLiteral("0,00"), total());
    // A typed value reaches the frame as a changed cell.
    row->SetValues(2, TSmartListValue::Text(QStringLiteral("Opłata parkingowa")));
    EXPECT_EQ(QStringLiteral("0,00"), total());
    row->SetValues(0, TSmartListValue::Curr(Money("250.00")));
    EXPECT_EQ(QStringLiteral("250,00"), total());
    EXPECT_EQ(Money("250.00"), trip->Summary->FindByCurrencyCode("PLN")->TotalCost());
    // Typing writes into the trip in memory only: no data file yet.
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
    Window->BCancelClick();
}

// The header is filled in completely, so the refusal cannot come from a missing field.
TEST_F(TripForm, AReadOnlyTripCannotBeSaved)
{
    TTrip *trip = NewDomesticTrip();
    // Set before the trip is opened, since the editor disables its save button for such a trip on
    // loading.
    trip->FReadOnly = true;
    Open(trip);
    EXPECT_FALSE(Control<QPushButton>("BSave")->isEnabled());
    FillHeader(QStringLiteral("DK/9/2024"));
    TScriptedMessageBoxes boxes;
    // The handler is called directly, because a disabled button ignores mouse clicks. The refusal
    // must therefore also sit in the handler itself, and it gives no message.
    Window->BSaveClick();
    EXPECT_TRUE(boxes.Shown().isEmpty());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
    Window->BCancelClick();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
}

TEST_F(TripForm, APickedPersonIsShownAndTheAdvancesWindowAddsAnAdvance)
{
    TPerson person;
    person.Name = QStringLiteral("Anna Nowak");
    person.Address = QStringLiteral("ul. Polna 3, Kraków");
    person.Post = QStringLiteral("Kierownik projektu");
    // The person is stored first, since the pick window reports ids and the editor looks the
    // person up by them.
    Store->InsertObjectTree(&person);
    ASSERT_NE(0u, person.GetId());
    TFakePickWnd persons(otPerson);
    persons.Ids = {person.GetId()};

    TTrip *trip = NewDomesticTrip();
    // The editor's pick window is replaced by the fake, whose Ids hold the choice from the start.
    Window->FPersonsPickWnd = &persons;
    Open(trip);
    {
        TScriptedModalRunner runner;
        // No selecting is left for the script to do: setting the result to Accepted is enough to
        // confirm the fake's ids.
        runner.Expect(TScriptedModalRunner::Do([](TBaseForm *AForm) { AForm->setResult(QDialog::Accepted); }));
        QTest::mouseClick(Control<QToolButton>("SBPerson"), Qt::LeftButton);
    }
    EXPECT_EQ(QStringLiteral("Anna Nowak"), Control<QLineEdit>("EPersonName")->text());
    EXPECT_EQ(QStringLiteral("ul. Polna 3, Kraków"), Control<QPlainTextEdit>("MPersonAddress")->toPlainText());
    EXPECT_EQ(QStringLiteral("Kierownik projektu"), Control<QLineEdit>("EPersonPost")->text());
    // Only the texts are taken over; the trip keeps its own copy until it is stored.
    EXPECT_TRUE(trip->Person->Name.AsString().isEmpty());

    {
        TScriptedModalRunner runner;
        runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          auto *window = static_cast<TDownpaymentsWnd *>(AForm);
                          Click(window->DownpaymentsFrame, "BAdd");
                          ASSERT_EQ(1, window->DownpaymentsFrame->GetItemCount());
                          // The advance is in PLN by default, so its 300.00 is expected in the
                          // summary's PLN column further down.
                          Row(window->DownpaymentsFrame, 0)->SetValues(0, TSmartListValue::Curr(Money("300.00")));
                          Click(AForm, "BOK");
                      }));
        QTest::mouseClick(Control<QPushButton>("BDownpayments"), Qt::LeftButton);
    }
    EXPECT_EQ(1, trip->Downpayments->CountNotDeleted());
    EXPECT_EQ(1, Window->DownpaymentsFrame->GetItemCount());
    // The summary's advances row in PLN.
    ASSERT_EQ(QStringLiteral("Zaliczki"), CellText(Window->SummaryFrame, 10, 0));
    EXPECT_EQ(QStringLiteral("300,00"), CellText(Window->SummaryFrame, 10, 1));
    Window->BCancelClick();
}

// Grey text marks a number the program proposed. A single typed letter makes it the user's own and
// turns it navy.
TEST_F(TripForm, AProposedNumberIsGreyUntilItIsTyped)
{
    Settings()->SetNumberingMode(nmHint);
    TTrip *trip = NewDomesticTrip();
    trip->SeqNo = QStringLiteral("DK/10/2024");
    Open(trip);
    QLineEdit *number = Control<QLineEdit>("ESeqNo");
    EXPECT_EQ(QColor(Qt::gray), number->palette().color(QPalette::Text));
    TypeText(number, QStringLiteral("A"));
    EXPECT_EQ(QColor(0, 0, 128), number->palette().color(QPalette::Text));
    Window->BCancelClick();
    // The same trip is opened again in the other numbering mode, where the number is not a
    // proposal and is navy from the start.
    Settings()->SetNumberingMode(nmUser);
    Open(trip);
    EXPECT_EQ(QColor(0, 0, 128), number->palette().color(QPalette::Text));
    Window->BCancelClick();
}

TEST_F(TripForm, AStaysProposalForTwoDaysAddsALumpSumStayAndCountsItInTheTab)
{
    TTrip *trip = NewGdanskTrip();
    Open(trip);
    Window->PGC->setCurrentWidget(Window->TSStays);
    // The tab counts are read before and after the proposal, so that the step from 0 to 1 is seen.
    EXPECT_EQ(QStringLiteral("Rozliczenie ryczałtowe (0)"), Window->StaysTabControl->tabText(1));
    {
        TScriptedMessageBoxes boxes;
        Suggest("CalculatedStaysFrame");
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    ASSERT_EQ(1, trip->Stays->CountNotDeleted());
    auto *stay = static_cast<TStay *>(trip->Stays->GetNotDeletedItem(0));
    // Kind 2 is a stay settled by lump sum, which is why it is counted in the second tab and
    // listed in the calculated stays frame.
    EXPECT_EQ(2u, static_cast<std::uint32_t>(stay->Kind));
    EXPECT_EQ(1u, static_cast<std::uint32_t>(stay->Nights));
    // One night's lump sum is 150 % of the 45.00 PLN day allowance, 67.50.
    EXPECT_EQ(Money("67.50"), static_cast<Currency>(stay->CalculatedCost));
    EXPECT_EQ(QStringLiteral("Rozliczenie ryczałtowe (1)"), Window->StaysTabControl->tabText(1));
    EXPECT_EQ(1, Window->CalculatedStaysFrame->GetItemCount());
    // A second proposal asks first; No leaves the stay as it was.
    {
        TScriptedMessageBoxes boxes;
        // With a stay already in the list a second proposal would replace it, so it has to ask,
        // and No must keep the one there.
        boxes.Answer(IDNO);
        Suggest("CalculatedStaysFrame");
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(MessageText({"TRIPWND", "PromptClearStays", {}}), boxes.Shown()[0].Request.Text);
        // Yes replaces the stays entered: Enter alone answers No.
        EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.Shown()[0].Request.Flags);
    }
    EXPECT_EQ(1, trip->Stays->CountNotDeleted());
    Window->BCancelClick();
}

// A proposed night saves as it is proposed; a stay whose place was cleared stops the save
// with its page, its tab and its place cell shown, the focus in that cell.
TEST_F(TripForm, AProposedNightIsSavedAndABlankPlaceIsShownInItsCell)
{
    TTrip *trip = NewGdanskTrip();
    Open(trip);
    FillHeader(QStringLiteral("DK/9/2024"));
    TStaysFrame *frame = Window->CalculatedStaysFrame;
    {
        TScriptedMessageBoxes boxes;
        Suggest("CalculatedStaysFrame");
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    ASSERT_EQ(1, frame->GetItemCount());
    ASSERT_GE(frame->FPlaceCol, 0);
    // The proposal takes the place from where the outward leg ended.
    EXPECT_EQ(QStringLiteral("Gdańsk"), CellText(frame, 0, frame->FPlaceCol));

    Row(frame, 0)->SetValues(frame->FPlaceCol, TSmartListValue::Text(QString()));
    // The wrong page and the wrong tab are put in front on purpose: the failing save has to switch
    // both to bring the faulty cell into view.
    Window->PGC->setCurrentWidget(Window->TSSummary);
    Window->StaysTabControl->setCurrentIndex(0);
    ASSERT_NO_FATAL_FAILURE(SaveAnswering(IDOK, MessageText({"STAYSFRAME", "ErrorNoPlace", {}})));
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->TSStays, Window->PGC->currentWidget());
    EXPECT_EQ(1, Window->StaysTabControl->currentIndex());
    EXPECT_TRUE(frame->isVisible());
    TSmartListCell *place = Row(frame, 0)->Cells(frame->FPlaceCol);
    // Asks the editor for its own focus widget and not the application, so the answer does not
    // depend on which window is active.
    QWidget *focused = Window->focusWidget();
    ASSERT_NE(focused, nullptr);
    // The place cell's own editor, shown in the row, holds the window's focus.
    ASSERT_NE(place->Control(), nullptr);
    EXPECT_EQ(place->Control(), focused) << focused->metaObject()->className();
    EXPECT_TRUE(place->Control()->isVisible());
    EXPECT_TRUE(frame->isAncestorOf(focused)) << focused->objectName().toStdString();
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));

    // The refused save may have left the cell in editing. That edit is ended before a value is set
    // from outside, so that the open editor cannot write its empty text back.
    if (place->Editing())
        place->EndEditing();
    Row(frame, 0)->SetValues(frame->FPlaceCol, TSmartListValue::Text(QStringLiteral("Gdańsk, Hotel Mercure")));
    SaveWithoutQuestions();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(QDialog::Accepted, Window->result());
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
}

// The proposal alone is enough: nothing typed into the stay, and the trip saves.
TEST_F(TripForm, AProposedNightSavesWithoutTyping)
{
    TTrip *trip = NewGdanskTrip();
    Open(trip);
    FillHeader(QStringLiteral("DK/10/2024"));
    // One recorder covers the suggestion and the save, so a question from either one would be
    // found in it.
    TScriptedMessageBoxes boxes;
    Suggest("CalculatedStaysFrame");
    QTest::mouseClick(Control<QPushButton>("BSave"), Qt::LeftButton);
    EXPECT_TRUE(boxes.Shown().isEmpty());
    EXPECT_EQ(QDialog::Accepted, Window->result());
    ASSERT_EQ(1, Store->GetObjectCount(otTrip));
    // The save left the new id in FObjectId, so this reads the trip just written and the stay
    // below comes from the database.
    Window->LoadObject(1);
    ASSERT_EQ(1, Window->FTrip->Stays->CountNotDeleted());
    auto *stay = static_cast<TStay *>(Window->FTrip->Stays->GetNotDeletedItem(0));
    EXPECT_EQ(QStringLiteral("Gdańsk"), QString(stay->Place));
    EXPECT_EQ(Money("67.50"), static_cast<Currency>(stay->CalculatedCost));
}

// In the MDI view the open dictionary lists show what a trip's save added to them.
TEST_F(TripForm, OpenDictionaryListsShowWhatASaveAdded)
{
    // With these settings on, saving a trip also adds its person, destination, vehicle and routes
    // to the dictionaries. Those additions are what the lists have to show.
    Settings()->SetAutoSavePersons(true);
    Settings()->SetAutoSaveDestinations(true);
    Settings()->SetAutoSaveVehicles(true);
    Settings()->SetAutoSaveRoutes(true);
    XDI()->SetMode(1);
    TPersonsListWnd persons;
    TDestinationsListWnd destinations;
    TVehiclesListWnd vehicles;
    TRoutesListWnd routes;
    // The editor reaches the open lists through these global pointers, which here point at objects
    // local to the test.
    PersonsListWnd = &persons;
    DestinationsListWnd = &destinations;
    VehiclesListWnd = &vehicles;
    RoutesListWnd = &routes;
    // Declared after the windows, so it runs before they are destroyed and the globals do not
    // outlive them. The view mode is put back as well, because it is shared with other tests.
    const TScopeExit restore([] {
        PersonsListWnd = nullptr;
        DestinationsListWnd = nullptr;
        VehiclesListWnd = nullptr;
        RoutesListWnd = nullptr;
        XDI()->SetMode(0);
    });
    const struct
    {
        const char *Name;
        TObjectListBaseWnd *List;
        // Two routes are expected, because the way out and the way back between Warszawa and Łódź
        // count separately. The trip has one person, one destination and one vehicle.
        int Rows;
    } lists[] = {{"persons", &persons, 1},
                 {"destinations", &destinations, 1},
                 {"vehicles", &vehicles, 1},
                 {"routes", &routes, 2}};
    for (const auto &l : lists) {
        // Filled once while the dictionaries are empty. This gives a baseline of 0 and puts the
        // lists in the state of windows already open.
        l.List->RunQuery();
        l.List->FillGrid();
        EXPECT_EQ(0, l.List->SelectResultFrame->GetRowCount()) << l.Name;
    }

    TTrip *trip = NewDomesticTrip();
    Open(trip);
    AddLegs();
    FillHeader(QStringLiteral("DK/11/2024"));
    // The header has no vehicle, so one is added through its frame.
    auto *car = static_cast<TVehicle *>(Window->VehiclesFrame->AddNewObject());
    ASSERT_NE(car, nullptr);
    car->Category = QStringLiteral("samochód osobowy");
    car->RegNo = QStringLiteral("WX 12345");
    Window->VehiclesFrame->RedrawList();
    SaveWithoutQuestions();
    ASSERT_EQ(QDialog::Accepted, Window->result());
    // The queries are not run again here: the rows must have appeared as a result of the save
    // alone.
    for (const auto &l : lists)
        EXPECT_EQ(l.Rows, l.List->SelectResultFrame->GetRowCount()) << l.Name;
}

TEST_F(TripForm, APickedDestinationIsShownForTheTripsKind)
{
    TDestination destination;
    destination.Place = QStringLiteral("Gdańsk, Port Północny");
    destination.Address = QStringLiteral("ul. Kontenerowa 7");
    // The same country number that the layout test gives its domestic trips.
    destination.Country = 140u;
    Store->InsertObjectTree(&destination);
    TFakePickWnd destinations(otDestination);
    destinations.Ids = {destination.GetId()};
    std::vector<std::uint32_t> kinds;
    Window->FDestinationsPickWnd = &destinations;
    // Records the trip kinds the editor announces for the pick window. Comparing the whole vector
    // below checks both the kind, 1 for domestic, and that it came exactly once.
    Window->OnDestinationsPickTripKind = [&](std::uint32_t AKind) { kinds.push_back(AKind); };
    Open(NewDomesticTrip());
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([](TBaseForm *AForm) { AForm->setResult(QDialog::Accepted); }));
    QTest::mouseClick(Control<QToolButton>("SBDestination"), Qt::LeftButton);
    EXPECT_EQ(std::vector<std::uint32_t>{1u}, kinds);
    EXPECT_EQ(QStringLiteral("Gdańsk, Port Północny"), Control<QLineEdit>("EDestinationPlace")->text());
    EXPECT_EQ(QStringLiteral("ul. Kontenerowa 7"), Control<QPlainTextEdit>("MDestinationAddress")->toPlainText());
    Window->BCancelClick();
}

// One row describes a trip by type and mode and says which destination controls must then be
// visible.
struct TLayoutCase
{
    const char *Name;
    // Type 1 is domestic and 2 foreign. Mode 1 has one destination and 2 several.
    std::uint32_t Type, Mode;
    // Expected visibility: the place and address fields, the country box and the list of
    // destinations. A foreign trip with one destination shows the first two together.
    bool Single, Country, Several;
    std::uint32_t Stage; // what an item stored without a stage shows
};

class TripFormLayout : public TripForm, public ::testing::WithParamInterface<TLayoutCase>
{
};

// The leg and the stay go in without a stage, and opening the trip must give them the one that
// suits its type: 1 at home, 2 abroad. Their pointers stay usable afterwards because the editor
// works on this same trip.
TEST_P(TripFormLayout, TheDestinationsFollowTheTripKindAndStagesAreFilledIn)
{
    const TLayoutCase &c = GetParam();
    TTrip *trip = NewTrip(c.Type, c.Mode, c.Type == 2 ? GermanyId : 140);
    // A trip with several destinations needs one in its list besides the country it was created
    // with.
    if (c.Mode == 2)
        AddDestination(trip, GermanyId)->Place = QStringLiteral("Berlin");
    trip->Begin = At(2024, 3, 15);
    trip->End = At(2024, 3, 16);
    // The last argument is the stage, and 0 leaves it unset.
    TTravel *leg = AddLeg(trip, "Warszawa", "Berlin", At(2024, 3, 15, 7, 0), At(2024, 3, 15, 13, 0), 0);
    auto *stay = new TStay();
    trip->Stays->AddItem(stay);
    // Kind 2 puts the stay in the lump-sum tab, so the tab captions below read 1 there and 0 among
    // the invoiced stays.
    stay->Kind = 2u;
    Open(trip);
    EXPECT_EQ(c.Single, Control<QWidget>("EDestinationPlace")->isVisible());
    EXPECT_EQ(c.Single, Control<QWidget>("MDestinationAddress")->isVisible());
    EXPECT_EQ(c.Country, Control<QWidget>("DestinationCountryFrame")->isVisible());
    EXPECT_EQ(c.Several, Control<QWidget>("MultipleDestinationsFrame")->isVisible());
    EXPECT_EQ(c.Stage, static_cast<std::uint32_t>(leg->Stage));
    EXPECT_EQ(c.Stage, static_cast<std::uint32_t>(stay->Stage));
    EXPECT_EQ(QStringLiteral("Rozliczenie ryczałtowe (1)"), Window->StaysTabControl->tabText(1));
    EXPECT_EQ(QStringLiteral("Rozliczenie wg rachunków (0)"), Window->StaysTabControl->tabText(0));
    EXPECT_EQ(QString(c.Type == 1 ? "Nowa delegacja krajowa" : "Nowa delegacja zagraniczna"), Window->windowTitle());
    if (c.Country) {
        EXPECT_EQ(GermanyId, Window->DestinationCountryFrame->GetSelectedId());
    }
    // A picture is taken for one combination, the foreign trip with several destinations.
    if (c.Type == 2 && c.Mode == 2) {
        Window->PGC->setCurrentWidget(Window->TSTrip);
        QApplication::processEvents();
        SaveScreenshot(Window.get(), QStringLiteral("tripwnd_TSTrip_several_destinations"));
    }
    Window->BCancelClick();
}

INSTANTIATE_TEST_SUITE_P(Kinds, TripFormLayout,
                         ::testing::Values(TLayoutCase{"Domestic", 1, 1, true, false, false, 1},
                                           TLayoutCase{"ForeignOneDestination", 2, 1, true, true, false, 2},
                                           TLayoutCase{"ForeignSeveralDestinations", 2, 2, false, false, true, 2}),
                         [](const ::testing::TestParamInfo<TLayoutCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// Each case breaks one field of a header that is otherwise complete and names the message and the
// control that must follow.
struct THeaderCase
{
    const char *Name;
    // Runs after FillHeader, so it has a valid value to spoil.
    std::function<void(TTripWnd *)> Spoil;
    // The message's key in the TRIPWND section. The text comes from MessageText, so a change of
    // wording does not break the cases.
    const char *Key;
    const char *Focus; // the control that gets the focus (or holds it inside)
};

class TripFormHeader : public TripForm, public ::testing::WithParamInterface<THeaderCase>
{
};

TEST_P(TripFormHeader, TheFirstFailingCheckShowsItsTextAndFocusesItsField)
{
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    FillHeader(QStringLiteral("DK/8/2024"));
    GetParam().Spoil(Window.get());
    // Another page is put in front, so the failed save has to bring the trip page back before the
    // field can take the focus.
    Window->PGC->setCurrentWidget(Window->TSSummary);
    ASSERT_NO_FATAL_FAILURE(SaveAnswering(IDOK, MessageText({"TRIPWND", GetParam().Key, {}})));
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->TSTrip, Window->PGC->currentWidget());
    QWidget *focus = Control<QWidget>(GetParam().Focus);
    QWidget *focused = Window->focusWidget();
    ASSERT_NE(focused, nullptr);
    // A composite control such as the end date frame passes the focus to a child, so the focused
    // widget may also lie inside the named one.
    EXPECT_TRUE(focused == focus || focus->isAncestorOf(focused)) << focused->objectName().toStdString();
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
    Window->BCancelClick();
}

// The number and the place are spoiled with spaces and not emptied, so a check that forgot to trim
// would let them through. The end date of 14 March falls one day before the beginning.
INSTANTIATE_TEST_SUITE_P(
    Checks, TripFormHeader,
    ::testing::Values(THeaderCase{"BlankNumber", [](TTripWnd *W) { W->ESeqNo->setText(QStringLiteral("   ")); },
                                  "ErrorNoSeqNo", "ESeqNo"},
                      THeaderCase{"NoVatId", [](TTripWnd *W) { W->FTrip->Organization->VatId = QString(); },
                                  "ErrorOrganizationBlank", "BOrganization"},
                      THeaderCase{"NoPerson", [](TTripWnd *W) { W->EPersonName->clear(); }, "ErrorNoPersonName",
                                  "EPersonName"},
                      THeaderCase{"NoPlace", [](TTripWnd *W) { W->EDestinationPlace->setText(QStringLiteral(" ")); },
                                  "ErrorNoDestinationPlace", "EDestinationPlace"},
                      THeaderCase{"EndBeforeBegin", [](TTripWnd *W) { W->EndFrame->SetDate(At(2024, 3, 14)); },
                                  "ErrorEndLessThanBegin", "EndFrame"}),
    [](const ::testing::TestParamInfo<THeaderCase> &AInfo) { return std::string(AInfo.param.Name); });

// Spells the sentence out instead of fetching it by key, so the wording itself is checked: the end
// is compared with the beginning.
TEST_F(TripForm, AnEndBeforeTheBeginningIsToldAgainstTheBeginning)
{
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    FillHeader(QStringLiteral("DK/8/2024"));
    Window->EndFrame->SetDate(At(2024, 3, 14));
    ASSERT_NO_FATAL_FAILURE(SaveAnswering(
        IDOK,
        QStringLiteral("Data końcowa podróży służbowej nie może być wcześniejsza niż data rozpoczęcia.")));
    Window->BCancelClick();
}

// ---------------------------------------------------------------------------------------
// Document output

// Printing needs the renderer, a PDF-format printer and the preview window.
class TripFormOutput : public TripForm
{
protected:
    // Sends printing into a PDF file in the test's folder, where its text can be read back. The
    // modules stay loaded for the life of the process and are therefore initialized once, while
    // printer, copy counts and preview window are set up for each test.
    void SetUp() override
    {
        TripForm::SetUp();
        if (!Strconv::StrConvLoaded())
            Strconv::InitStrConv("strconv.so");
        if (!DocRendererLoaded())
            InitDocRenderer("docrender.dll");
        // One copy of each document keeps the printout down to what the test asked for.
        Settings()->SetTripCopyCount(1);
        Settings()->SetSettlementCopyCount(1);
        FPrinter.setOutputFormat(QPrinter::PdfFormat);
        FPrinter.setFullPage(true);
        FPrinter.setPageSize(QPageSize(QPageSize::A4));
        FPrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        FPrinter.setOutputFileName(Printed());
        // Other code now holds a pointer to this fixture's printer, which is why TearDown clears
        // it before the fixture goes away.
        SetCurrentPrinter(&FPrinter);
        CreatePrintPreviewWindows();
    }
    void TearDown() override
    {
        // Done first, since the printer is a member and dies with the fixture.
        SetCurrentPrinter(nullptr);
        TripForm::TearDown();
    }

    // A new domestic trip with its header, two legs and an advance paid before the journey,
    // shown in the editor.
    TTrip *ReadyTrip(const QString &ANumber = QStringLiteral("DK/7/2024"))
    {
        // The advance is put in before the window opens, so it is there when the trip is loaded.
        // Legs and header come after Open because they go through the window's controls. With an
        // empty ANumber the number field stays blank.
        TTrip *trip = NewDomesticTrip();
        auto *advance = new TDownpayment();
        trip->Downpayments->AddItem(advance);
        advance->Amount = Money("300.00");
        advance->CurrencyId = CurrencyId("PLN");
        advance->BeforeTravel = true;
        advance->Description = QStringLiteral("bilety");
        advance->FInserted = true;
        Open(trip);
        AddLegs();
        FillHeader(ANumber);
        return trip;
    }

    // The printout lies in the same folder as the data files, so tests that count files there have
    // to allow for it.
    QString Printed() const { return QDir(Dir.path()).filePath(QStringLiteral("wydruk.pdf")); }

    // What a command-line tool writes; empty when it fails.
    static QByteArray Tool(const QString &ATool, const QStringList &AArguments)
    {
        QProcess process;
        process.start(QStandardPaths::findExecutable(ATool), AArguments);
        // Waits up to a minute, so a tool that hangs cannot block the test run for ever.
        process.waitForFinished(60000);
        return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
    }

    // Forgets what the document script was given last.
    // No document kind: what the script shows when nothing reached it since ForgetScript.
    static constexpr std::uint32_t NoDocument = 99;
    // The script object is shared and keeps the kind and options of the last document. Resetting
    // it first lets a test tell what the next action set from what was left over.
    static void ForgetScript()
    {
        TTripScript *script = TripScript();
        script->Trip = nullptr;
        script->DocumentKind = NoDocument;
        script->IncludeDownpaymentsRequest = false;
        script->IncludeTravelsTable = false;
    }

    // Belongs to the fixture, so a change of its output file in one test does not carry over to
    // the next.
    QPrinter FPrinter{QPrinter::HighResolution};
};

TEST_F(TripFormOutput, TheMenusHoldTheirActionsInOrderWithTheirCaptions)
{
    const struct
    {
        const char *Button, *ButtonCaption, *Menu;
        const char *Names[5];
        const char *Captions[5];
    } menus[] = {
        {"BPrint",
         "Drukuj...",
         "PrintPopupMenu",
         {"APrintTrip", "APrintSettlement", "APrintBoth", "APrintDownpaymentsRequest", "APrintTravelsTable"},
         {"Polecenie wyjazdu", "Rozliczenie", "Polecenie + rozliczenie", "Wniosek o zaliczkę", "Tabela przejazdów"}},
        {"BPreview",
         "Podgląd...",
         "PreviewPopupMenu",
         {"APreviewTrip", "APreviewSettlement", "APreviewBoth", "APreviewDownpaymentsRequest", "APreviewTravelsTable"},
         {"Polecenie wyjazdu...", "Rozliczenie...", "Polecenie + rozliczenie...", "Wniosek o zaliczkę...",
          "Tabela przejazdów..."}},
        {"BPDF",
         "PDF...",
         "PdfPopupMenu",
         {"APdfTrip", "APdfSettlement", "APdfBoth", "APdfDownpaymentsRequest", "APdfTravelsTable"},
         {"Polecenie wyjazdu", "Rozliczenie", "Polecenie + rozliczenie", "Wniosek o zaliczkę", "Tabela przejazdów"}}};
    Open(NewDomesticTrip());
    EXPECT_EQ(QStringLiteral("Drukarka..."), Control<QPushButton>("BPrinter")->text());
    for (const auto &m : menus) {
        SCOPED_TRACE(m.Menu);
        auto *button = Control<QPushButton>(m.Button);
        auto *menu = Control<QMenu>(m.Menu);
        ASSERT_TRUE(button && menu);
        EXPECT_EQ(QString::fromUtf8(m.ButtonCaption), button->text());
        const QList<QAction *> actions = menu->actions();
        // Five actions and a separator after the third.
        ASSERT_EQ(6, actions.size());
        EXPECT_TRUE(actions[3]->isSeparator());
        // Two counters, because the separator takes a place in the menu but not in the tables: i =
        // 3 is matched with action 4 and i = 4 with action 5.
        for (int i = 0, a = 0; i < 5; ++i, ++a) {
            if (a == 3)
                ++a;
            EXPECT_EQ(QString::fromLatin1(m.Names[i]), actions[a]->objectName());
            EXPECT_EQ(QString::fromUtf8(m.Captions[i]), actions[a]->text());
        }
        // The button pops its menu up at its top-left corner.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(menu->isVisible());
        if (menu == Window->PdfPopupMenu) {
            // The editor with the menu over its button row, as the user sees them together.
            const QPixmap window = Window->grab();
            const QPixmap popup = menu->grab();
            // A menu's position is given on the screen, so the window's origin is subtracted to
            // bring both pictures into one coordinate system.
            const QPoint at = menu->pos() - Window->mapToGlobal(QPoint(0, 0));
            // The menu can reach beyond the window, so the picture is sized to hold both. Its
            // top-left corner may be negative, and for that reason both drawings below are shifted
            // by it.
            const QRect all = QRect(QPoint(0, 0), window.size()).united(QRect(at, popup.size()));
            QPixmap canvas(all.size());
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            painter.drawPixmap(-all.topLeft(), window);
            painter.drawPixmap(at - all.topLeft(), popup);
            // The painter has to let go of the pixmap before it is saved.
            painter.end();
            EXPECT_TRUE(canvas.save(QDir(ScreenshotFolder()).filePath(QStringLiteral("tripwnd_pdf_menu.png"))));
        }
        // Closed before the next button is pressed, since an open popup would catch that click.
        menu->close();
    }
    // The menu's corner is the control's corner on the screen (where the screen has room).
    Window->move(0, 0);
    QApplication::processEvents();
    // Called with a plain field in place of the button, which shows that the position is taken
    // from whatever control is passed.
    Window->PopupButtonMenu(Window->ESeqNo, Window->PrintPopupMenu);
    EXPECT_TRUE(Window->PrintPopupMenu->isVisible());
    EXPECT_EQ(Window->ESeqNo->mapToGlobal(QPoint(0, 0)), Window->PrintPopupMenu->pos());
    Window->PrintPopupMenu->close();
    Window->BCancelClick();
}

TEST_F(TripFormOutput, ThePrinterButtonRunsThePrinterSetup)
{
    int runs = 0;
    // The real setup dialog is replaced by a counter that reports success, as ++runs is above 0.
    // The former runner is put back before the checks, because it is shared by the whole program.
    const TPrintPreviewWnd::TPrinterSetupRunner former =
        TPrintPreviewWnd::SetPrinterSetupRunner([&runs](QWidget *) { return ++runs > 0; });
    Open(NewDomesticTrip());
    QTest::mouseClick(Control<QPushButton>("BPrinter"), Qt::LeftButton);
    TPrintPreviewWnd::SetPrinterSetupRunner(former);
    EXPECT_EQ(1, runs);
    // Setting up the printer must not save the trip, unlike printing.
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
    Window->BCancelClick();
}

// A check box column: the extra follows the box, is always asked for, or never.
enum TExtra {
    exBox,
    exYes,
    exNo
};

// One row is one menu action with the document it must produce. With both Pdf and Preview false
// the output goes to the printer.
struct TOutputCase
{
    const char *Name;
    // A pointer to member, because the table is built before any window exists. The test applies
    // it to its own window.
    QAction *TTripWnd::*Action;
    // The document kind the script must have received.
    std::uint32_t Kind;
    bool Pdf, Preview;
    TExtra Request, Table;
};

class TripFormOutputActions : public TripFormOutput, public ::testing::WithParamInterface<TOutputCase>
{
};

// Follows an action from the menu to the script and to the output. Two passes swap the two check
// boxes, so that both are seen on and off: an action that follows them must change with them,
// while one with a fixed extra must not.
TEST_P(TripFormOutputActions, TheActionPassesItsDocumentAndOptions)
{
    const TOutputCase &c = GetParam();
    ReadyTrip();
    int n = 0;
    for (const bool requestBox : {true, false}) {
        SCOPED_TRACE(requestBox ? "request box ticked" : "travels table box ticked");
        Window->CBIncludeDownpaymentsRequest->setChecked(requestBox);
        Window->CBIncludeTravelsTable->setChecked(!requestBox);
        // For PrintTrip, whose extras follow the boxes, the first pass expects the advances
        // request without the table and the second the table without the request.
        const bool request = c.Request == exYes || (c.Request == exBox && requestBox);
        const bool table = c.Table == exYes || (c.Table == exBox && !requestBox);
        // A new name for each pass, delegacja1.pdf and then delegacja2.pdf, so the second pass
        // cannot be satisfied by the file of the first.
        const QString pdf = QDir(Dir.path()).filePath(QStringLiteral("delegacja%1.pdf").arg(++n));
        // Removes the printout of the previous pass, because the checks below depend on whether
        // this one wrote the file.
        QFile::remove(Printed());
        ForgetScript();
        {
            TScriptedMessageBoxes boxes;
            TScriptedFileDialogs dialogs;
            TRecordingOpener opener;
            TScriptedModalRunner runner;
            if (c.Pdf)
                dialogs.Answer(pdf);
            // The preview is modal and would wait for the user. The script closes it by rejecting,
            // so nothing is printed from it.
            if (c.Preview)
                runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Reject());
            (Window.get()->*c.Action)->trigger();
            EXPECT_TRUE(boxes.Shown().isEmpty());
            // A PDF must exist, not be empty and be opened once under the chosen name. The other
            // outputs must neither ask for a file name nor open anything.
            if (c.Pdf) {
                EXPECT_GT(QFileInfo(pdf).size(), 0);
                ASSERT_EQ(1, opener.Opened().size());
                EXPECT_EQ(pdf, opener.Opened()[0].toLocalFile());
            } else {
                EXPECT_TRUE(dialogs.Requests().isEmpty());
                EXPECT_TRUE(opener.Opened().isEmpty());
            }
        }
        // The script is done with the trip once the document is out.
        const TTripScript *script = TripScript();
        EXPECT_EQ(nullptr, script->Trip);
        // Kind and options remain in the script after the output, so they can still be compared
        // here.
        EXPECT_EQ(c.Kind, script->DocumentKind);
        EXPECT_EQ(request, script->IncludeDownpaymentsRequest);
        EXPECT_EQ(table, script->IncludeTravelsTable);
        // A preview only copies the window into the trip; the other outputs save it first.
        EXPECT_EQ(!c.Preview, Window->FDocumentOutput);
        // Still 1 after the second pass: saving again updates the stored trip and does not add
        // another.
        EXPECT_EQ(c.Preview ? 0 : 1, Store->GetObjectCount(otTrip));
        EXPECT_EQ(c.Preview, Window->FObjectId == 0);
        // Neither a PDF nor a preview may touch the printer, so the text checks further down apply
        // to printing alone.
        if (c.Pdf || c.Preview) {
            EXPECT_FALSE(QFileInfo::exists(Printed()));
            continue;
        }
        // What went to the printer: the documents asked for and nothing else.
        const QString text = PdfText(Printed());
        ASSERT_FALSE(text.isEmpty());
        const bool order = c.Kind == dkTravelOrder || c.Kind == dkOrderAndSettlement;
        const bool settlement = c.Kind == dkSettlement || c.Kind == dkOrderAndSettlement;
        EXPECT_EQ(order, text.contains(QStringLiteral("POLECENIE WYJAZDU SŁUŻBOWEGO NR DK/7/2024")))
            << text.toStdString();
        EXPECT_EQ(settlement, text.contains(QStringLiteral("RACHUNEK KOSZTÓW PODRÓŻY"))) << text.toStdString();
        // The settlement ignores both boxes: the two extras go with the travel order or are
        // printed by themselves.
        EXPECT_EQ(request && c.Kind != dkSettlement, text.contains(QStringLiteral("UDZIELONE ZALICZKI")));
        EXPECT_EQ(table && c.Kind != dkSettlement, text.contains(QStringLiteral("TABELA PRZEJAZDÓW")));
    }
    Window->BCancelClick();
}

// The advances request and the travels table share one document kind and differ in the fixed
// extras: yes and no for the first, no and yes for the second.
INSTANTIATE_TEST_SUITE_P(
    Actions, TripFormOutputActions,
    ::testing::Values(
        TOutputCase{"PrintTrip", &TTripWnd::APrintTrip, dkTravelOrder, false, false, exBox, exBox},
        TOutputCase{"PrintSettlement", &TTripWnd::APrintSettlement, dkSettlement, false, false, exBox, exBox},
        TOutputCase{"PrintBoth", &TTripWnd::APrintBoth, dkOrderAndSettlement, false, false, exBox, exBox},
        TOutputCase{"PrintDownpaymentsRequest", &TTripWnd::APrintDownpaymentsRequest, dkDownpaymentsRequest, false,
                    false, exYes, exNo},
        TOutputCase{"PrintTravelsTable", &TTripWnd::APrintTravelsTable, dkDownpaymentsRequest, false, false, exNo,
                    exYes},
        TOutputCase{"PreviewTrip", &TTripWnd::APreviewTrip, dkTravelOrder, false, true, exBox, exBox},
        TOutputCase{"PreviewSettlement", &TTripWnd::APreviewSettlement, dkSettlement, false, true, exBox, exBox},
        TOutputCase{"PreviewBoth", &TTripWnd::APreviewBoth, dkOrderAndSettlement, false, true, exBox, exBox},
        TOutputCase{"PreviewDownpaymentsRequest", &TTripWnd::APreviewDownpaymentsRequest, dkDownpaymentsRequest, false,
                    true, exYes, exNo},
        TOutputCase{"PreviewTravelsTable", &TTripWnd::APreviewTravelsTable, dkDownpaymentsRequest, false, true, exNo,
                    exYes},
        TOutputCase{"PdfTrip", &TTripWnd::APdfTrip, dkTravelOrder, true, false, exBox, exBox},
        TOutputCase{"PdfSettlement", &TTripWnd::APdfSettlement, dkSettlement, true, false, exBox, exBox},
        TOutputCase{"PdfBoth", &TTripWnd::APdfBoth, dkOrderAndSettlement, true, false, exBox, exBox},
        TOutputCase{"PdfDownpaymentsRequest", &TTripWnd::APdfDownpaymentsRequest, dkDownpaymentsRequest, true, false,
                    exYes, exNo},
        TOutputCase{"PdfTravelsTable", &TTripWnd::APdfTravelsTable, dkDownpaymentsRequest, true, false, exNo, exYes}),
    [](const ::testing::TestParamInfo<TOutputCase> &AInfo) { return std::string(AInfo.param.Name); });

// A preview may show an unfinished trip, but anything that leaves the program has to pass the same
// checks as a save.
TEST_F(TripFormOutput, AnEmptyNumberIsPreviewedSilentlyButNotPrinted)
{
    // An empty number types nothing, so the number is the one thing missing from an otherwise
    // complete header.
    ReadyTrip(QString());
    {
        TScriptedMessageBoxes boxes;
        TScriptedModalRunner runner;
        runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Reject());
        ForgetScript();
        Window->APreviewTrip->trigger();
        EXPECT_TRUE(boxes.Shown().isEmpty());
        EXPECT_EQ(std::uint32_t(dkTravelOrder), TripScript()->DocumentKind);
    }
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        ForgetScript();
        Window->APrintTrip->trigger();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(MessageText({"TRIPWND", "ErrorNoSeqNo", {}}), boxes.Shown()[0].Request.Text);
    }
    // The script still has the value set by ForgetScript, so the refusal came before any document
    // was prepared.
    EXPECT_EQ(NoDocument, TripScript()->DocumentKind);
    EXPECT_FALSE(QFileInfo::exists(Printed()));
    EXPECT_EQ(Window->TSTrip, Window->PGC->currentWidget());
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
    EXPECT_FALSE(Window->FDocumentOutput);
    Window->BCancelClick();
    // The refused print left the output flag unset, so the cancel is reported as a cancel.
    EXPECT_EQ(QDialog::Rejected, Window->result());
}

// A print has already stored the trip, so the caller must learn of it even if the user then
// presses cancel. That is why the dialog ends with Accepted.
TEST_F(TripFormOutput, PrintingANewTripSavesItAndCancelThenEndsWithOk)
{
    ReadyTrip();
    {
        TScriptedMessageBoxes boxes;
        Window->APrintSettlement->trigger();
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    EXPECT_GT(QFileInfo(Printed()).size(), 0);
    // The id is known while the window is still open, and the cancel must not change it.
    const std::int32_t id = Window->FObjectId;
    EXPECT_NE(0, id);
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
    EXPECT_EQ(2, Store->GetObjectCount(otTravel));
    // The data file was written by the save.
    QStringList files = QDir(Dir.path()).entryList(QDir::Files);
    // The printout is in the same folder, so it is taken off the list first. What is left are the
    // data files.
    EXPECT_TRUE(files.removeOne(QStringLiteral("wydruk.pdf")));
    EXPECT_FALSE(files.isEmpty());
    QTest::mouseClick(Control<QPushButton>("BCancel"), Qt::LeftButton);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(QDialog::Accepted, Window->result());
    EXPECT_EQ(id, Window->FObjectId);
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
}

// FDocumentOutput reflects the latest output and not whether there ever was one: the preview sets
// it back to false, and the cancel is then reported as Rejected although the trip is in the
// database.
TEST_F(TripFormOutput, APreviewAfterAPrintMakesCancelACancelAgain)
{
    ReadyTrip();
    Window->APrintTrip->trigger();
    EXPECT_TRUE(Window->FDocumentOutput);
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
    {
        TScriptedModalRunner runner;
        runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Reject());
        Window->APreviewBoth->trigger();
    }
    EXPECT_FALSE(Window->FDocumentOutput);
    QTest::mouseClick(Control<QPushButton>("BCancel"), Qt::LeftButton);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(QDialog::Rejected, Window->result());
    // The print had saved the trip; the cancel does not take it back.
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
}

// The print button in the preview counts as output although the trip is not saved. The cancel
// therefore ends with Accepted while the database stays empty.
TEST_F(TripFormOutput, PrintingFromThePreviewCountsAsOutput)
{
    ReadyTrip();
    TScriptedModalRunner runner;
    // The click happens inside the preview's modal run, so the printing is over by the time
    // trigger() returns.
    runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      static_cast<TPrintPreviewWnd *>(AForm)->BPrint->click();
                  }));
    Window->APreviewTrip->trigger();
    EXPECT_GT(QFileInfo(Printed()).size(), 0);
    EXPECT_TRUE(Window->FDocumentOutput);
    // Only copied into the trip: a preview does not save, even when printed from.
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
    Window->BCancelClick();
    EXPECT_EQ(QDialog::Accepted, Window->result());
}

// The usual save before printing has to be skipped here without a message, and the document must
// still come out complete.
TEST_F(TripFormOutput, AReadOnlyTripIsPrintedButNeverSaved)
{
    TTrip *trip = NewDomesticTrip();
    trip->FReadOnly = true;
    // The number is put on the trip itself, because the header is not typed in this test.
    trip->SeqNo = QStringLiteral("DK/5/2024");
    Open(trip);
    AddLegs();
    {
        TScriptedMessageBoxes boxes;
        Window->APrintBoth->trigger();
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    const QString text = PdfText(Printed());
    EXPECT_TRUE(text.contains(QStringLiteral("POLECENIE WYJAZDU SŁUŻBOWEGO NR DK/5/2024"))) << text.toStdString();
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
    EXPECT_EQ(0, Window->FObjectId);
    // Nothing but the printout: no data file.
    EXPECT_EQ(QStringList{QStringLiteral("wydruk.pdf")}, QDir(Dir.path()).entryList(QDir::Files));
    EXPECT_FALSE(Window->FDocumentOutput);
    Window->BCancelClick();
    // Nothing was stored, so the printout does not turn the cancel into an OK.
    EXPECT_EQ(QDialog::Rejected, Window->result());
}

// The editor on a system where the PDF writer cannot run.
class TNoPdfTripWnd : public TTripWnd
{
public:
    // Reports that no PDF can be written and keeps the argument, so the test can count the calls
    // and see what was asked for.
    bool CheckOutputAvailable(bool AForEmail) override
    {
        Checks.push_back(AForEmail);
        return false;
    }
    std::vector<bool> Checks;
};

// The check must come before anything else the PDF action does: before the file dialog, the
// copying of the window into the trip and the save.
TEST_F(TripFormOutput, UnavailablePdfOutputStoresNothing)
{
    // Window takes ownership. The plain pointer is kept to read Checks, which the base type does
    // not have.
    auto *window = new TNoPdfTripWnd();
    Window.reset(window);
    // The replacement window has not been through the fixture's preparation, so it is initialized
    // here before a trip is opened in it.
    Window->OnShellLoaded();
    TTrip *trip = ReadyTrip();
    {
        TScriptedFileDialogs dialogs;
        TRecordingOpener opener;
        ForgetScript();
        Window->APdfSettlement->trigger();
        EXPECT_TRUE(dialogs.Requests().isEmpty());
        EXPECT_TRUE(opener.Opened().isEmpty());
    }
    // One call with false, so the check was made once and not for an e-mail.
    EXPECT_EQ(std::vector<bool>{false}, window->Checks);
    EXPECT_EQ(NoDocument, TripScript()->DocumentKind);
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
    EXPECT_EQ(0, Window->FObjectId);
    // Not even copied from the window into the trip.
    EXPECT_TRUE(trip->SeqNo.AsString().isEmpty());
    EXPECT_FALSE(Window->FDocumentOutput);
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
    // Printing asks no such question.
    Window->APrintTrip->trigger();
    // Still the one check from the PDF action, while the trip count below shows that the print
    // went through.
    EXPECT_EQ(1u, window->Checks.size());
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
    Window->BCancelClick();
}

// ---------------------------------------------------------------------------------------
// A machine without any printer

bool NoPrinters()
{
    // Handed to the program in place of its own probe, so a machine that does have printers
    // behaves like one without.
    return false;
}

// Takes away both sources of a printer: the one the base fixture selected and the probe that looks
// for others.
class TripFormWithoutPrinter : public TripFormOutput
{
protected:
    void SetUp() override
    {
        TripFormOutput::SetUp();
        // After the base SetUp, which selects the PDF printer. The other way round it would be
        // back.
        SetCurrentPrinter(nullptr);
        FFormerProbe = SetPrinterProbe(&NoPrinters);
    }
    void TearDown() override
    {
        // The probe is global to the program, so the former one is put back before the base class
        // tears down.
        SetPrinterProbe(FFormerProbe);
        TripFormOutput::TearDown();
    }

    // The one-day domestic trip with its allowance and local travels proposed.
    TTrip *SettledTrip()
    {
        // With the proposals taken over, the trip costs 2 × 48.50 + 22.50 + 9.00 = 128.50 PLN,
        // figures the PDF test looks for.
        TTrip *trip = NewDomesticTrip();
        Open(trip);
        AddLegs();
        FillHeader(QStringLiteral("DK/7/2024"));
        Suggest("AllowancesFrame");
        Suggest("CalculatedLocalTravelsFrame");
        return trip;
    }

    TPrinterProbe FFormerProbe = nullptr;
};

// "PDF... -> Rozliczenie" with a printer and on a machine without any: the settlement of the
// one-day domestic trip on A4 pages drawn as pictures, one a page, the file opened and the
// trip saved; the pages are turned into pictures to look at.
struct TSettlementPdfCase
{
    // Used for the test's name and for the names of the files it writes, which keeps the two cases
    // apart.
    const char *Name;
    bool Printer;
};

// GoogleTest finds this overload by the argument's type and prints the name in its messages
// instead of the bytes of the struct.
void PrintTo(const TSettlementPdfCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class TripFormSettlementPdf : public TripFormOutput, public ::testing::WithParamInterface<TSettlementPdfCase>
{
protected:
    void SetUp() override
    {
        TripFormOutput::SetUp();
        // The case without printers undoes what the base SetUp selected, so both cases go through
        // one test body.
        if (!GetParam().Printer) {
            SetCurrentPrinter(nullptr);
            FFormerProbe = SetPrinterProbe(&NoPrinters);
        }
    }
    void TearDown() override
    {
        // The same condition as in SetUp: with a printer no probe was replaced, and restoring
        // would install a null one.
        if (!GetParam().Printer)
            SetPrinterProbe(FFormerProbe);
        TripFormOutput::TearDown();
    }

    TPrinterProbe FFormerProbe = nullptr;
};

TEST_P(TripFormSettlementPdf, TheSettlementIsSavedAsPdfOnA4Pages)
{
    // The checks on the file rely on these command-line tools, so without one of them the test is
    // skipped rather than failed.
    for (const char *tool : {"pdfinfo", "pdfimages", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed; scripts/install-deps.sh installs it";
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    AddLegs();
    FillHeader(QStringLiteral("DK/7/2024"));
    Suggest("AllowancesFrame");
    Suggest("CalculatedLocalTravelsFrame");
    ASSERT_EQ(Money("128.50"), trip->Summary->FindByCurrencyCode("PLN")->TotalCost());
    const QString name = QStringLiteral("tripwnd_settlement_") + QLatin1String(GetParam().Name);
    ASSERT_TRUE(QDir().mkpath(ScreenshotFolder()));
    // Written to the screenshot folder and not to the temporary one, so it remains after the run
    // and can be looked at. An older file is therefore removed first, or it could pass for this
    // run's result.
    const QString pdf = QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".pdf"));
    QFile::remove(pdf);
    {
        TScriptedMessageBoxes boxes;
        TScriptedFileDialogs dialogs;
        TRecordingOpener opener;
        dialogs.Answer(pdf);
        Window->APdfSettlement->trigger();
        EXPECT_TRUE(boxes.Shown().isEmpty());
        ASSERT_EQ(1, dialogs.Requests().size());
        ASSERT_EQ(1, opener.Opened().size());
        EXPECT_EQ(opener.Opened()[0].toLocalFile(), pdf);
    }
    ASSERT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(Window->FDocumentOutput);
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
    const QString info = QString::fromUtf8(Tool(QStringLiteral("pdfinfo"), {pdf}));
    EXPECT_TRUE(info.contains(QStringLiteral("pts (A4)"))) << info.toStdString();
    // The page count is taken from the file and not fixed, so the test holds when the settlement
    // grows by a page.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    // One picture a page (the list has two heading lines).
    const QString list = QString::fromUtf8(Tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
    // With two heading lines, a file of three pages should list five lines: 5 - 2 = 3.
    EXPECT_EQ(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2, pages.captured(1).toInt());
    const QString prefix = QDir(ScreenshotFolder()).filePath(name);
    // Pictures of an earlier run are deleted, because the count below takes in every file with
    // this prefix.
    for (const QString &old : QDir(ScreenshotFolder()).entryList({name + QStringLiteral("-*.png")}))
        QFile::remove(QDir(ScreenshotFolder()).filePath(old));
    Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf, prefix});
    EXPECT_EQ(pages.captured(1).toInt(),
              QDir(ScreenshotFolder()).entryList({name + QStringLiteral("-*.png")}).size());
    Window->BCancelClick();
    // The PDF was an output that saved the trip, so the cancel ends with Accepted.
    EXPECT_EQ(QDialog::Accepted, Window->result());
}

INSTANTIATE_TEST_SUITE_P(Printers, TripFormSettlementPdf,
                         ::testing::Values(TSettlementPdfCase{"WithAPrinter", true},
                                           TSettlementPdfCase{"WithoutPrinters", false}),
                         [](const ::testing::TestParamInfo<TSettlementPdfCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// "Drukuj -> Rozliczenie" says that there is no printer and offers the settlement as a PDF
// file, whose figures can be read back.
TEST_F(TripFormWithoutPrinter, PrintingOffersTheSettlementAsAPdf)
{
    // Reading the figures back needs this tool, so the test is skipped where it is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed; scripts/install-deps.sh installs it";
    SettledTrip();
    const QString pdf = QDir(Dir.path()).filePath(QStringLiteral("rozliczenie-bez-drukarki.pdf"));
    {
        TScriptedMessageBoxes boxes;
        TScriptedFileDialogs dialogs;
        TRecordingOpener opener;
        // Yes to the offer leads on to the file dialog, which gets the name from the next line.
        boxes.Answer(IDYES);
        dialogs.Answer(pdf);
        Window->APrintSettlement->trigger();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(boxes.Shown()[0].Request.Text,
                  NoPrinterText() + QStringLiteral("\n\nCzy zapisać dokument jako plik PDF?"));
        ASSERT_EQ(1, opener.Opened().size());
        EXPECT_EQ(opener.Opened()[0].toLocalFile(), pdf);
    }
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("RACHUNEK KOSZTÓW PODRÓŻY"))) << text.toStdString();
    // The trip's total, one ticket and the allowance. Unlike the pages of the PDF menu, these
    // carry text that can be searched.
    for (const char *figure : {"128,50", "48,50", "22,50"})
        EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << "\n" << text.toStdString();
    EXPECT_TRUE(QString::fromUtf8(Tool(QStringLiteral("pdfinfo"), {pdf})).contains(QStringLiteral("(A4)")));
    EXPECT_FALSE(QFileInfo::exists(Printed()));
    Window->BCancelClick();
}

// The preview opens; printing from it, or printing straight away, says that there is no
// printer and offers the PDF; the printer button says so too.
TEST_F(TripFormWithoutPrinter, PrintingSaysThereIsNoPrinterAndOffersAPdf)
{
    SettledTrip();
    const QString pdf = QDir(Dir.path()).filePath(QStringLiteral("zamiast-wydruku.pdf"));
    {
        TScriptedMessageBoxes boxes;
        TScriptedFileDialogs dialogs;
        TScriptedModalRunner runner;
        TRecordingOpener opener;
        runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          auto *preview = static_cast<TPrintPreviewWnd *>(AForm);
                          // The pages can be laid out for the preview even though no printer is
                          // there to ask for a paper size.
                          EXPECT_GT(preview->PageCount(), 0);
                          preview->BPrint->click();
                      }));
        boxes.Answer(IDYES);
        dialogs.Answer(pdf);
        Window->APreviewSettlement->trigger();
        // The preview itself opened without a message, so this one box comes from its print
        // button.
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(NoPrinterText()));
        ASSERT_EQ(1, opener.Opened().size());
        EXPECT_GT(QFileInfo(pdf).size(), 0);
    }
    {
        TScriptedMessageBoxes boxes;
        // After No there must be no file dialog and no further box.
        boxes.Answer(IDNO);
        Window->APrintSettlement->trigger();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(QStringLiteral("Czy zapisać dokument jako plik PDF?")));
    }
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        QTest::mouseClick(Control<QPushButton>("BPrinter"), Qt::LeftButton);
        ASSERT_EQ(1, boxes.Shown().size());
        // The printer button has a text of its own, since there is no document to offer as a PDF.
        EXPECT_EQ(boxes.Shown()[0].Request.Text, NoPrinterSetupText());
    }
    EXPECT_FALSE(QFileInfo::exists(Printed()));
    Window->BCancelClick();
}

// ---------------------------------------------------------------------------------------
// A foreign trip

const char *const KNbpPath = "/dane/kursy/xml/";

// The bank's tables of March 2024 served on the loopback interface.
class TripFormForeign : public TripForm
{
protected:
    // Replaces the bank by a local server with fixed tables, so the rates do not depend on the
    // network or the day.
    void SetUp() override
    {
        TripForm::SetUp();
        InitCurrExchngRates(QDir(Bindings::ProgramFolder()).filePath(QStringLiteral("currexrates.dll")).toUtf8());
        // Tables kept from an earlier test are dropped, so a rate has to come through a download
        // from this server.
        CER_DeleteAllTables();
        const std::string path(KNbpPath);
        FServer.Serve(path + "dir2023.txt", "a252z231229\r\nb052z231227\r\n");
        FServer.Serve(path + "a252z231229.xml", testsupport::NbpTableA("252/A/NBP/2023", "2023-12-29", "4,3480"));
        FServer.Serve(path + "b052z231227.xml", testsupport::NbpTableB("052/B/NBP/2023", "2023-12-27"));
        // A directory file names one table per line, and the program fetches NAME.xml for those it
        // needs. The entries must therefore match the paths served below.
        FServer.Serve(path + "dir.txt", "a051z240313\r\nb011z240313\r\na052z240314\r\n");
        FServer.Serve(path + "a051z240313.xml", testsupport::NbpTableA("051/A/NBP/2024", "2024-03-13", "4,3012"));
        // The tables of 13 and 14 March carry different euro rates, 4,3012 and 4,3197, so taking
        // the wrong day would show in the result.
        FServer.Serve(path + "a052z240314.xml", testsupport::NbpTableA("052/A/NBP/2024", "2024-03-14", "4,3197"));
        FServer.Serve(path + "b011z240313.xml", testsupport::NbpTableB("011/B/NBP/2024", "2024-03-13"));
        Currexchngrates::SetBankAddress(QByteArray::fromStdString(FServer.Base()) + KNbpPath);
    }
    void TearDown() override
    {
        // The server goes away with the fixture, so its address and the downloaded tables are
        // cleared for the tests that follow.
        Currexchngrates::SetBankAddress(QByteArray());
        CER_DeleteAllTables();
        TripForm::TearDown();
    }

    // An invoiced leg from Słubice to Berlin on 13 March 2024, 25.00 in the trip's currency.
    TTravel *AddBorderLeg()
    {
        // The currency is left as the frame proposes it, which the unset-rate test checks. ASSERT
        // cannot be used in a function that returns a value, so a null leg goes back for the
        // caller to check.
        auto *leg = static_cast<TTravel *>(Window->InvoicedTravelsFrame->AddNewObject());
        if (leg) {
            leg->From = QStringLiteral("Słubice");
            leg->To = QStringLiteral("Berlin");
            leg->Begin = At(2024, 3, 13, 11, 30);
            leg->End = At(2024, 3, 13, 13, 30);
            leg->InvoicedCost = Money("25.00");
        }
        return leg;
    }

    // The summary frame's column of a currency.
    int SummaryColumn(const char *ACode)
    {
        // Returns -1 when the currency has no column. Column 0 holds the row headings, so a real
        // currency is found above 0, which is what callers assert.
        return int(Captions(Window->SummaryFrame).indexOf(QString::fromLatin1(ACode)));
    }

    testsupport::LoopbackHttpServer FServer;
};

// Warszawa to Berlin by train over Słubice, back the next day: the legs abroad make the
// euro allowances, the summary gets a euro column, and its rate comes from the bank.
TEST_F(TripFormForeign, ATripToGermanyGetsItsEuroColumnAndTheBanksRate)
{
    // Ends on the 14th so that the return legs are covered.
    TTrip *trip = NewGermanTrip(14);
    trip->DownpaymentsSettlementDays = 14u;
    Open(trip);
    EXPECT_EQ(QStringLiteral("Nowa delegacja zagraniczna"), Window->windowTitle());
    EXPECT_TRUE(Control<QWidget>("DestinationCountryFrame")->isVisible());
    EXPECT_EQ(GermanyId, Window->DestinationCountryFrame->GetSelectedId());
    FillHeader(QStringLiteral("DZ/3/2024"));
    // FillHeader has typed a destination in Łódź, and TypeText would add to it.
    Control<QLineEdit>("EDestinationPlace")->clear();
    TypeText(Control<QLineEdit>("EDestinationPlace"), QStringLiteral("Berlin, Messe Berlin GmbH"));
    Control<QPlainTextEdit>("MDestinationAddress")->setPlainText(QStringLiteral("Messedamm 22\n14055 Berlin"));

    const std::uint32_t eur = CurrencyId("EUR");
    std::vector<TTravel *> travels;
    ASSERT_NO_FATAL_FAILURE(AddBerlinLegs(&travels));
    TTravelsFrame *frame = Window->InvoicedTravelsFrame;
    const char *const stageTexts[] = {"krajowy", "zagraniczny", "zagraniczny", "krajowy"};
    for (int i = 0; i < 4; ++i) {
        // The index in the trace tells which of the four legs failed.
        SCOPED_TRACE(i);
        EXPECT_EQ(QString::fromUtf8(stageTexts[i]), CellText(frame, i, frame->FStageCol));
    }

    // Abroad from Wednesday 11:30 to Thursday 16:00: a day and 4.5 hours at 49 EUR; the
    // 5.5 hours at home on either side earn nothing.
    Window->PGC->setCurrentWidget(Window->TSStays);
    {
        TScriptedMessageBoxes boxes;
        Suggest("AllowancesFrame");
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    // Making the proposal must not change the stages that were chosen in the rows.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(KBerlinLegs[i].Stage, static_cast<std::uint32_t>(travels[std::size_t(i)]->Stage)) << i;
    ASSERT_EQ(2, trip->Allowances->CountNotDeleted());
    auto *day = static_cast<TAllowance *>(trip->Allowances->GetNotDeletedItem(0));
    auto *part = static_cast<TAllowance *>(trip->Allowances->GetNotDeletedItem(1));
    EXPECT_EQ(1.0, static_cast<double>(day->Days));
    EXPECT_EQ(Money("49.00"), static_cast<Currency>(day->Amount));
    EXPECT_EQ(QStringLiteral("1/3"), part->Fraction.AsString());
    // The 4.5 hours left over after the full day earn a third of 49.00 EUR, which is 16.33 after
    // rounding.
    EXPECT_EQ(Money("16.33"), static_cast<Currency>(part->Amount));
    for (TAllowance *a : {day, part}) {
        EXPECT_EQ(eur, static_cast<std::uint32_t>(a->CurrencyId));
        EXPECT_EQ(2u, static_cast<std::uint32_t>(a->Stage));
    }
    EXPECT_EQ(2, Window->AllowancesFrame->GetItemCount());

    // The summary: a PLN and a EUR column; the euro rate from the bank's table of 14 March.
    Window->PGC->setCurrentWidget(Window->TSSummary);
    QApplication::processEvents();
    // One column per currency, in the order of the summary's records.
    ASSERT_EQ((QStringList{QStringLiteral("Wartość"), QStringLiteral("EUR"), QStringLiteral("PLN")}),
              Captions(Window->SummaryFrame));
    const int eurColumn = SummaryColumn("EUR"), plnColumn = SummaryColumn("PLN");
    ASSERT_EQ(QStringLiteral("Koszty razem"), CellText(Window->SummaryFrame, 9, 0));
    // Two tickets at 25.00 and the allowances of 49.00 and 16.33 give 115.33 EUR.
    EXPECT_EQ(QStringLiteral("115,33"), CellText(Window->SummaryFrame, 9, eurColumn));
    // The two tickets within the country, 2 × 89.00.
    EXPECT_EQ(QStringLiteral("178,00"), CellText(Window->SummaryFrame, 9, plnColumn));
    // Row 0 of the summary holds the rates. The button in its euro cell opens the exchange-rate
    // window.
    TSmartListCell *rate = Row(Window->SummaryFrame, 0)->Cells(eurColumn);
    ASSERT_NE(rate->EditButton(), nullptr);
    {
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        runner.Expect("TExchangeRateWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          EXPECT_EQ(QStringLiteral("PLN : 1 EUR"), AForm->findChild<QLabel *>("LRate")->text());
                          Click(AForm, "BDownload");
                          EXPECT_EQ(QStringLiteral("4,3197"), AForm->findChild<QLineEdit *>("ERate")->text());
                          Click(AForm, "BOK");
                      }));
        QTest::mouseClick(rate->EditButton(), Qt::LeftButton);
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    // Shows that the rate was really fetched from the test's server.
    EXPECT_FALSE(FServer.Requests().empty());
    TTripSummaryRecord *euro = trip->Summary->FindByCurrencyCode("EUR");
    ASSERT_NE(euro, nullptr);
    EXPECT_EQ(4.3197, static_cast<double>(euro->ExchangeRate));
    // The rate is quoted for one euro and not for a hundred or another multiple.
    EXPECT_EQ(1u, static_cast<std::uint32_t>(euro->Denominator));
    EXPECT_EQ(Money("115.33"), euro->TotalCost());
    // In PLN at 4.3197: 65.33 EUR of allowances are 282.21, 50.00 EUR of tickets 215.99; with
    // the 178.00 PLN of tickets at home the trip costs 676.20 PLN.
    EXPECT_EQ(Money("282.21"), euro->AllowancesPLN());
    EXPECT_EQ(Money("215.99"), euro->TravelsInvoicedCostPLN());
    // Allowances and tickets are converted and rounded separately and then added: 282.21 + 215.99
    // + 178.00 = 676.20. Converting the 115.33 EUR in one step would give 498.19 and a total of
    // 676.19, so the order of rounding matters.
    EXPECT_EQ(Money("676.20"), static_cast<Currency>(trip->TotalCost));
    EXPECT_EQ(QStringLiteral("4,3197"), CellText(Window->SummaryFrame, 0, eurColumn));
    EXPECT_EQ(QStringLiteral("115,33"), CellText(Window->SummaryFrame, 9, eurColumn));
    SaveScreenshot(Window.get(), QStringLiteral("tripwnd_foreign_TSSummary"));

    SaveWithoutQuestions();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(QDialog::Accepted, Window->result());
    const std::int32_t id = Window->FObjectId;
    ASSERT_NE(0, id);

    Window->FObjectId = id;
    Window->LoadObject(1);
    Window->show();
    Window->PGC->setCurrentWidget(Window->TSSummary);
    QApplication::processEvents();
    EXPECT_EQ(QStringLiteral("Delegacja zagraniczna nr DZ/3/2024"), Window->windowTitle());
    EXPECT_EQ(GermanyId, Window->DestinationCountryFrame->GetSelectedId());
    EXPECT_EQ(QStringLiteral("Berlin, Messe Berlin GmbH"), Control<QLineEdit>("EDestinationPlace")->text());
    TTrip *stored = Window->FTrip;
    // From here on the stored copy is checked, not the trip that was filled in above.
    ASSERT_NE(stored, trip);
    ASSERT_EQ(2, stored->Allowances->CountNotDeleted());
    ASSERT_EQ(4, stored->Travels->CountNotDeleted());
    for (int i = 0; i < 4; ++i) {
        auto *travel = static_cast<TTravel *>(stored->Travels->GetNotDeletedItem(i));
        EXPECT_EQ(KBerlinLegs[i].Stage, static_cast<std::uint32_t>(travel->Stage)) << i;
    }
    TTripSummaryRecord *reopened = stored->Summary->FindByCurrencyCode("EUR");
    ASSERT_NE(reopened, nullptr);
    // The rate must come back with the trip, since no download is made after the second opening.
    EXPECT_EQ(4.3197, static_cast<double>(reopened->ExchangeRate));
    EXPECT_EQ(1u, static_cast<std::uint32_t>(reopened->Denominator));
    EXPECT_EQ(Money("115.33"), reopened->TotalCost());
    EXPECT_EQ(Money("676.20"), static_cast<Currency>(stored->TotalCost));
    // The columns keep their places after reading back, so the indexes found earlier can be used
    // again.
    EXPECT_EQ(eurColumn, SummaryColumn("EUR"));
    EXPECT_EQ(QStringLiteral("4,3197"), CellText(Window->SummaryFrame, 0, eurColumn));
    EXPECT_EQ(QStringLiteral("115,33"), CellText(Window->SummaryFrame, 9, eurColumn));
    EXPECT_EQ(QStringLiteral("178,00"), CellText(Window->SummaryFrame, 9, plnColumn));
    Window->BCancelClick();
}

// A euro leg whose rate nobody set: the summary marks the rate, saving asks first, and when
// the bank cannot be reached the rate is typed by hand in the exchange-rate window.
TEST_F(TripFormForeign, AnUnsetRateIsMarkedAskedAboutAndTypedAfterAFailedDownload)
{
    // Three things in turn: the mark on the rate, the question when saving and printing, and the
    // typed rate after a download that fails.
    TTrip *trip = NewGermanTrip(13);
    Open(trip);
    FillHeader(QStringLiteral("DZ/4/2024"));
    TTravel *leg = AddBorderLeg();
    ASSERT_NE(leg, nullptr);
    ASSERT_EQ(CurrencyId("EUR"), static_cast<std::uint32_t>(leg->CurrencyId));
    Window->InvoicedTravelsFrame->RedrawList();
    // The leg's fields were set on the object, past the frame's cells, so the summary is brought
    // up to date explicitly.
    Window->Recalculate(true);
    // The trip page is put in front so that the switch to the summary after the answer No can be
    // seen.
    Window->PGC->setCurrentWidget(Window->TSTrip);
    const int eurColumn = SummaryColumn("EUR");
    ASSERT_GT(eurColumn, 0);
    // Looks the cell up anew on each call, so the colour is read from the row as it is after the
    // rate was changed.
    const auto rateColour = [&] { return Row(Window->SummaryFrame, 0)->Cells(eurColumn)->Color(); };
    EXPECT_EQ(TTripSummaryFrame::UnsetRateColour, rateColour());

    // No at the question keeps the trip unsaved and shows the summary.
    ASSERT_NO_FATAL_FAILURE(SaveAnswering(IDNO, MessageText({"TRIPWND", "PromptUnsetExchangeRate", {}})));
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->TSSummary, Window->PGC->currentWidget());
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
    SaveScreenshot(Window.get(), QStringLiteral("tripwnd_unset_rate"));
    // Printing asks the same; No prints nothing.
    {
        TScriptedMessageBoxes boxes;
        // Printing saves first and so meets the same question. No must stop it before anything is
        // stored or printed.
        boxes.Answer(IDNO);
        Window->APrintSettlement->trigger();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(MessageText({"TRIPWND", "PromptUnsetExchangeRate", {}}), boxes.Shown()[0].Request.Text);
    }
    EXPECT_FALSE(Window->FDocumentOutput);
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));

    // The bank answers nothing: the rate is typed by hand.
    testsupport::LoopbackHttpServer empty;
    // From here on the program asks a server that has no tables, not the one set up by the
    // fixture.
    Currexchngrates::SetBankAddress(QByteArray::fromStdString(empty.Base()) + KNbpPath);
    {
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        // Meant for the box that reports the failed download.
        boxes.Answer(IDOK);
        runner.Expect("TExchangeRateWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          Click(AForm, "BDownload");
                          auto *rate = AForm->findChild<QLineEdit *>("ERate");
                          // After the failure the focus is in the rate field with its whole text
                          // selected, so the user can type straight away and replaces the old
                          // value.
                          EXPECT_EQ(rate, AForm->focusWidget());
                          EXPECT_EQ(rate->text(), rate->selectedText());
                          QTest::keyClicks(AForm->focusWidget(), QStringLiteral("4,3197"));
                          EXPECT_EQ(QStringLiteral("4,3197"), rate->text());
                          Click(AForm, "BOK");
                      }));
        QTest::mouseClick(Row(Window->SummaryFrame, 0)->Cells(eurColumn)->EditButton(), Qt::LeftButton);
        // The failed download says so once.
        EXPECT_EQ(1, boxes.Shown().size());
    }
    EXPECT_EQ(4.3197, static_cast<double>(trip->Summary->FindByCurrencyCode("EUR")->ExchangeRate));
    EXPECT_NE(TTripSummaryFrame::UnsetRateColour, rateColour());
    // With a rate set there is no question any more, and the save goes through.
    SaveWithoutQuestions();
    EXPECT_EQ(QDialog::Accepted, Window->result());
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
}

// The bank's address is built into the program: when the summary's rate download cannot reach
// it, the box advises on what the user can set right (the connection, a firewall, a proxy)
// and never on the address, whether its name is not found, nothing answers there or nothing
// comes back in time (as when a firewall drops the packets).
TEST_F(TripFormForeign, AnUnreachableBankIsToldWithTheAdviceForABuiltInAddress)
{
    // Tries the same download against three kinds of unreachable server. The editor stays open
    // between them, and the exchange-rate window is cancelled each time, so that the rate is still
    // unset for the next one.
    TTrip *trip = NewGermanTrip(13);
    Open(trip);
    FillHeader(QStringLiteral("DZ/5/2024"));
    TTravel *leg = AddBorderLeg();
    ASSERT_NE(leg, nullptr);
    Window->InvoicedTravelsFrame->RedrawList();
    Window->Recalculate(true);
    Window->PGC->setCurrentWidget(Window->TSSummary);
    QApplication::processEvents();
    const int eurColumn = SummaryColumn("EUR");
    ASSERT_GT(eurColumn, 0);

    // Must live as long as the rows use its address, as must the silent server below.
    const testsupport::RefusingPort refusing;
    const QByteArray unresolvable = "https://" + testsupport::UnresolvableHost().toLatin1();
    testsupport::LoopbackHttpServer silent(true);
    const QString noConnection = QStringLiteral("Nie można połączyć się z serwerem NBP, więc kursy wymiany walut nie "
                                                "zostały pobrane. Sprawdź połączenie z Internetem, zaporę sieciową i "
                                                "ustawienia proxy.");
    const struct
    {
        const char *Case;
        QByteArray Base;
        // Shortened to 300 ms in the last row, so the test does not have to sit through the real
        // wait.
        int TimeLimitMs; // 0: the program's own
        QString Shown;
    } rows[] = {
        {"nothing answers at the bank's address", refusing.Base("https"), 0, noConnection},
        {"the bank's name is not found", unresolvable, 0, noConnection},
        {"nothing comes back in time", QByteArray::fromStdString(silent.Base()), 300,
         QStringLiteral("Wystąpił krytyczny błąd podczas komunikacji z serwerem NBP. Aktualizacja kursów wymiany "
                        "walut jest niemożliwa. Komunikat błędu: Serwer nie odpowiedział w ciągu 30 sekund. Sprawdź "
                        "połączenie z Internetem, zaporę sieciową i ustawienia proxy.")},
    };
    // The limit is global, so it is reset when the test ends, also when an ASSERT leaves early.
    const TScopeExit limit([] { Currexchngrates::SetDownloadTimeLimitMs(0); });
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        Currexchngrates::SetBankAddress(row.Base + KNbpPath);
        Currexchngrates::SetDownloadTimeLimitMs(row.TimeLimitMs);
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        runner.Expect("TExchangeRateWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          // The failed download opens a message box inside this click. The window
                          // then stays open and is cancelled without a rate.
                          Click(AForm, "BDownload");
                          Click(AForm, "BCancel");
                      }));
        QTest::mouseClick(Row(Window->SummaryFrame, 0)->Cells(eurColumn)->EditButton(), Qt::LeftButton);
        EXPECT_EQ(0, runner.Pending());
        ASSERT_EQ(1, boxes.Shown().size());
        const QString shown = boxes.Shown()[0].Request.Text;
        // Compared as std::string so that a failure prints the sentences readably.
        EXPECT_EQ(row.Shown.toStdString(), shown.toStdString());
        EXPECT_FALSE(shown.contains(QStringLiteral("Sprawdź adres")));
    }
    EXPECT_EQ(TTripSummaryFrame::UnsetRateColour, Row(Window->SummaryFrame, 0)->Cells(eurColumn)->Color());
    Window->BCancelClick();
}

// A new foreign trip proposes no country until one was used; a saved trip to Germany makes the
// next one propose Germany.
TEST_F(TripFormForeign, ANewForeignTripProposesTheCountryLastUsed)
{
    // Starts from no country used yet. The value is in the shared settings, so it is set and not
    // assumed.
    Settings()->SetLastCountry(0);
    // The question asked for a new foreign trip is answered by these two functions instead of a
    // window, with Accepted and 1. The guard below removes them again.
    SetNewForeignTripQuestion([] { return int(QDialog::Accepted); }, [] { return 1u; });
    const TScopeExit question([] { SetNewForeignTripQuestion({}, {}); });
    TTrip *trip = NewTrip(2);
    trip->IssueDate = At(2024, 3, 12);
    trip->Begin = At(2024, 3, 13);
    trip->End = At(2024, 3, 13);
    InitNewTrip(trip, nullptr, nullptr);
    // With no country to go by, the field is left at 0 rather than set to a default.
    EXPECT_EQ(0u, static_cast<std::uint32_t>(trip->Destination->Country));
    Open(trip);
    EXPECT_EQ(0u, Window->DestinationCountryFrame->GetSelectedId());
    FillHeader(QStringLiteral("DZ/5/2024"));
    // Saving without a country asks for the country.
    ASSERT_NO_FATAL_FAILURE(SaveAnswering(IDOK, MessageText({"TRIPWND", "ErrorNoDestinationCountry", {}})));
    QWidget *focused = Window->focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(Window->DestinationCountryFrame->isAncestorOf(focused)) << focused->objectName().toStdString();
    // The refused save must not be remembered as a use of a country.
    EXPECT_EQ(0, Settings()->LastCountry());

    // The choice that the save just asked for. After it the same window saves without a question.
    Window->DestinationCountryFrame->SelectById(GermanyId);
    SaveWithoutQuestions();
    ASSERT_EQ(QDialog::Accepted, Window->result());
    EXPECT_EQ(static_cast<std::int32_t>(GermanyId), Settings()->LastCountry());
    TTrip *next = NewTrip(2);
    // A second trip is initialized after the save, so it picks up the country from the settings
    // and not from the first trip.
    InitNewTrip(next, nullptr, nullptr);
    EXPECT_EQ(GermanyId, static_cast<std::uint32_t>(next->Destination->Country));
}

// ---------------------------------------------------------------------------------------
// Two journeys from the first field to the PDF

// Documents go to PDF files; the bank cannot be reached (it has no table at all).
class TripJourneys : public TripFormOutput
{
protected:
    void SetUp() override
    {
        TripFormOutput::SetUp();
        InitCurrExchngRates(QDir(Bindings::ProgramFolder()).filePath(QStringLiteral("currexrates.dll")).toUtf8());
        // With no tables kept and none served, the euro has no rate until one is typed.
        CER_DeleteAllTables();
        Currexchngrates::SetBankAddress(QByteArray::fromStdString(FBank.Base()) + KNbpPath);
    }
    void TearDown() override
    {
        Currexchngrates::SetBankAddress(QByteArray());
        CER_DeleteAllTables();
        TripFormOutput::TearDown();
    }

    // Saves the travel order and the settlement through the editor's PDF menu, then prints them
    // on the PDF printer and reads the words of the printed pages back. (The PDF menu's pages
    // are pictures without a text layer.)
    QString SavePdfAndPrint(const QString &AName)
    {
        // The PDF action saves the trip before it writes the file, and the print does so again, so
        // a test can check afterwards that there is still one trip.
        const QString pdf = QDir(Dir.path()).filePath(AName + QStringLiteral(".pdf"));
        {
            TScriptedMessageBoxes boxes;
            TScriptedFileDialogs dialogs;
            TRecordingOpener opener;
            dialogs.Answer(pdf);
            Window->APdfBoth->trigger();
            EXPECT_TRUE(boxes.Shown().isEmpty());
            EXPECT_EQ(1, opener.Opened().size());
        }
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        const QString printed = QDir(Dir.path()).filePath(AName + QStringLiteral("-druk.pdf"));
        // Redirects the printer to a file of its own, so the text read back comes from this print
        // alone.
        FPrinter.setOutputFileName(printed);
        {
            TScriptedMessageBoxes boxes;
            Window->APrintBoth->trigger();
            EXPECT_TRUE(boxes.Shown().isEmpty());
        }
        return PdfText(printed);
    }

    // Save closes the window; the stored trip is opened again in it.
    TTrip *SaveCloseAndReopen()
    {
        {
            TScriptedMessageBoxes boxes;
            QTest::mouseClick(Control<QPushButton>("BSave"), Qt::LeftButton);
            EXPECT_TRUE(boxes.Shown().isEmpty());
        }
        EXPECT_FALSE(Window->isVisible());
        EXPECT_EQ(QDialog::Accepted, Window->result());
        const std::int32_t id = Window->FObjectId;
        EXPECT_NE(0, id);
        // Kept to compare addresses. It is not followed after the second load, which replaces the
        // editor's trip.
        TTrip *before = Window->FTrip;
        Window->FObjectId = id;
        Window->LoadObject(1);
        Window->show();
        QApplication::processEvents();
        EXPECT_NE(before, Window->FTrip);
        return Window->FTrip;
    }

    testsupport::LoopbackHttpServer FBank;
};

// Warszawa to Kraków by the employee's own car on Friday morning, back on Saturday evening:
// the mileage of both legs entered in its dialog, one proposed hotel night in Kraków, two days of allowance and two
// begun days of local travel.
TEST_F(TripJourneys, ATwoDayDomesticTripByPrivateCar)
{
    // The printed text cannot be read back without this tool, so the whole journey is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed; scripts/install-deps.sh installs it";
    TTrip *trip = NewDomesticTrip();
    // Extended to Saturday before the trip is opened, so the header starts with both dates.
    trip->End = At(2024, 3, 16);
    Open(trip);
    FillHeader(QStringLiteral("DK/20/2024"));
    Control<QLineEdit>("EDestinationPlace")->clear();
    TypeText(Control<QLineEdit>("EDestinationPlace"), QStringLiteral("Kraków, Wawel Sp. z o.o."));

    auto *car = static_cast<TVehicle *>(Window->VehiclesFrame->AddNewObject());
    ASSERT_NE(car, nullptr);
    car->Category = QStringLiteral("samochód osobowy o poj. silnika pow. 900 cm3");
    car->RegNo = QStringLiteral("WX 12345");
    car->Owner = QStringLiteral("Jan Kowalski");
    Window->VehiclesFrame->RedrawList();

    Window->PGC->setCurrentWidget(Window->TSTravels);
    // Tab 1 is the mileage settlement, where legs are paid by distance and not by ticket.
    Window->TravelsTabControl->setCurrentIndex(1);
    TTravelsFrame *mileage = Window->CalculatedTravelsFrame;
    ASSERT_GE(mileage->FCalculatedCostCol, 0);
    const struct
    {
        const char *From, *To;
        int Day, BeginHour, BeginMinute, EndHour, EndMinute;
    } legs[] = {{"Warszawa", "Kraków", 15, 7, 0, 10, 30}, {"Kraków", "Warszawa", 16, 15, 0, 18, 30}};
    for (const auto &l : legs) {
        // Added through the mileage frame, so the cost is worked out from distance and car type
        // and no ticket price is entered.
        auto *leg = static_cast<TTravel *>(mileage->AddNewObject());
        ASSERT_NE(leg, nullptr);
        EXPECT_EQ(CurrencyId("PLN"), static_cast<std::uint32_t>(leg->CurrencyId));
        leg->From = QString::fromUtf8(l.From);
        leg->To = QString::fromUtf8(l.To);
        leg->Begin = At(2024, 3, l.Day, l.BeginHour, l.BeginMinute);
        leg->End = At(2024, 3, l.Day, l.EndHour, l.EndMinute);
    }
    mileage->RedrawList();
    // Each leg's mileage through its dialog: the car's category picked, the distance typed.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // A new runner for each leg, since a script answers one window.
        TScriptedModalRunner runner;
        runner.Expect("TTravelCostWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          auto *category = AForm->findChild<QComboBox *>(QStringLiteral("CBCarType"));
                          ASSERT_NE(category, nullptr);
                          // Found by its text, so the test does not depend on the order of the
                          // categories.
                          const int above900 = category->findText(QStringLiteral("samochód powyżej 900 cm3"));
                          ASSERT_GE(above900, 0);
                          category->setCurrentIndex(above900);
                          // setCurrentIndex does not send activated(), which Qt reserves for a
                          // choice by the user. It is sent by hand so that the window reacts as it
                          // would to a click.
                          emit category->activated(above900);
                          auto *distance = AForm->findChild<QLineEdit *>(QStringLiteral("EDistance"));
                          ASSERT_NE(distance, nullptr);
                          distance->setFocus();
                          // The selected text is replaced by the typing, so a distance already
                          // shown does not mix with the new one.
                          distance->selectAll();
                          TypeText(distance, QStringLiteral("295,5"));
                          QTest::mouseClick(AForm->findChild<QPushButton *>(QStringLiteral("BOK")), Qt::LeftButton);
                      }));
        QTest::mouseClick(Row(mileage, i)->Cells(mileage->FCalculatedCostCol)->EditButton(), Qt::LeftButton);
        // Both legs are in the trip's one list of travels in the order they were added, so row i
        // and item i are the same leg.
        auto *leg = static_cast<TTravel *>(trip->Travels->GetNotDeletedItem(i));
        EXPECT_EQ(4u, static_cast<std::uint32_t>(leg->CarType));
        // Typed with a decimal comma, as 295,5, and read as 295.5.
        EXPECT_DOUBLE_EQ(295.5, static_cast<double>(leg->Distance));
        // 295,5 km at 1,15 zł a km (a car above 900 cm3) = 339,825, rounded to the grosz.
        EXPECT_EQ(Money("339.83"), static_cast<Currency>(leg->CalculatedCost));
    }

    Window->PGC->setCurrentWidget(Window->TSStays);
    {
        TScriptedMessageBoxes boxes;
        // The three proposals are asked for in one go, and none may raise a question, since the
        // lists are empty and the legs are complete.
        Suggest("CalculatedStaysFrame");
        Suggest("AllowancesFrame");
        Suggest("CalculatedLocalTravelsFrame");
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    ASSERT_EQ(1, trip->Stays->CountNotDeleted());
    auto *night = static_cast<TStay *>(trip->Stays->GetNotDeletedItem(0));
    // Taken from the end of the first leg, where the night is spent.
    EXPECT_EQ(QStringLiteral("Kraków"), QString(night->Place));
    EXPECT_EQ(1u, static_cast<std::uint32_t>(night->Nights));
    EXPECT_EQ(Money("67.50"), static_cast<Currency>(night->CalculatedCost));
    ASSERT_EQ(1, trip->Allowances->CountNotDeleted());
    EXPECT_EQ(Money("90.00"),
              static_cast<Currency>(static_cast<TAllowance *>(trip->Allowances->GetNotDeletedItem(0))->Amount));
    ASSERT_EQ(1, trip->LocalTravels->CountNotDeleted());
    EXPECT_EQ(
        Money("18.00"),
        static_cast<Currency>(static_cast<TLocalTravel *>(trip->LocalTravels->GetNotDeletedItem(0))->CalculatedCost));
    // Worked out from the rules, at a 45,00 zł day allowance: mileage 2 × 339,83 = 679,66;
    // the night's lump sum 150 % of the allowance = 67,50; Friday 07:00 to Saturday 18:30 is
    // a day and 11,5 hours, the begun day above 8 hours a full one: 2 × 45,00 = 90,00; local
    // travel 20 % of the allowance for each of 2 days = 18,00. 679,66 + 67,50 + 90,00 + 18,00
    // = 855,16.
    EXPECT_EQ(Money("855.16"), trip->Summary->FindByCurrencyCode("PLN")->TotalCost());

    TTrip *stored = SaveCloseAndReopen();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(QStringLiteral("Delegacja krajowa nr DK/20/2024"), Window->windowTitle());
    EXPECT_EQ(2, stored->Travels->CountNotDeleted());
    EXPECT_EQ(1, stored->Vehicles->CountNotDeleted());
    ASSERT_EQ(1, stored->Stays->CountNotDeleted());
    EXPECT_EQ(QStringLiteral("Kraków"), QString(static_cast<TStay *>(stored->Stays->GetNotDeletedItem(0))->Place));
    EXPECT_EQ(1, stored->LocalTravels->CountNotDeleted());
    // The same total after reading back, so mileage, stay, allowance and local travel were stored
    // or worked out again without a difference.
    EXPECT_EQ(Money("855.16"), stored->Summary->FindByCurrencyCode("PLN")->TotalCost());
    EXPECT_EQ(1, Window->CalculatedStaysFrame->GetItemCount());
    EXPECT_EQ(2, Window->CalculatedTravelsFrame->GetItemCount());

    const QString text = SavePdfAndPrint(QStringLiteral("delegacja-krajowa"));
    ASSERT_FALSE(text.isEmpty());
    // Besides the headings and names, these are the single mileage, the sum of both legs, the
    // night, the allowance, the local travel and the total, with a decimal comma as printed.
    for (const char *expected :
         {"POLECENIE WYJAZDU SŁUŻBOWEGO NR DK/20/2024", "RACHUNEK KOSZTÓW PODRÓŻY", "Jan Kowalski", "Kraków",
          "WX 12345", "339,83", "679,66", "67,50", "90,00", "18,00", "855,16"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    Window->BCancelClick();
    // Still one trip after the save, the PDF and the print: the later saves updated it.
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
}

// Warszawa to Berlin by train over Słubice and back the next day; the bank cannot be reached,
// so the euro rate of 4,3197 is typed by hand.
TEST_F(TripJourneys, ATripToGermanyWithTheRateTypedByHand)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed; scripts/install-deps.sh installs it";
    // Ends on the 14th to hold the journey back. The issue date is one day before the start.
    TTrip *trip = NewGermanTrip(14);
    trip->DownpaymentsSettlementDays = 14u;
    Open(trip);
    FillHeader(QStringLiteral("DZ/20/2024"));
    Control<QLineEdit>("EDestinationPlace")->clear();
    TypeText(Control<QLineEdit>("EDestinationPlace"), QStringLiteral("Berlin, Messe Berlin GmbH"));

    ASSERT_NO_FATAL_FAILURE(AddBerlinLegs());

    Window->PGC->setCurrentWidget(Window->TSStays);
    {
        TScriptedMessageBoxes boxes;
        Suggest("AllowancesFrame");
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    ASSERT_EQ(2, trip->Allowances->CountNotDeleted());

    Window->PGC->setCurrentWidget(Window->TSSummary);
    QApplication::processEvents();
    // A missing euro column gives -1 and the heading column is 0, so the check below asks for more
    // than 0.
    const int eurColumn = int(Captions(Window->SummaryFrame).indexOf(QStringLiteral("EUR")));
    ASSERT_GT(eurColumn, 0);
    EXPECT_EQ(TTripSummaryFrame::UnsetRateColour, Row(Window->SummaryFrame, 0)->Cells(eurColumn)->Color());
    {
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        // One box is expected, the report that the download failed.
        boxes.Answer(IDOK);
        runner.Expect("TExchangeRateWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          Click(AForm, "BDownload");
                          // After the failed download the field's text is selected, so these keys
                          // replace it rather than add to it.
                          QTest::keyClicks(AForm->findChild<QLineEdit *>("ERate"), QStringLiteral("4,3197"));
                          Click(AForm, "BOK");
                      }));
        QTest::mouseClick(Row(Window->SummaryFrame, 0)->Cells(eurColumn)->EditButton(), Qt::LeftButton);
        EXPECT_EQ(1, boxes.Shown().size());
    }
    TTripSummaryRecord *euro = trip->Summary->FindByCurrencyCode("EUR");
    ASSERT_NE(euro, nullptr);
    EXPECT_EQ(4.3197, static_cast<double>(euro->ExchangeRate));
    // 65,33 EUR of allowances and 50,00 EUR of tickets at 4,3197 with 178,00 PLN of tickets at home.
    EXPECT_EQ(Money("115.33"), euro->TotalCost());
    // 282.21 for the allowances, 215.99 for the tickets abroad and 178.00 at home, converted and
    // rounded part by part.
    EXPECT_EQ(Money("676.20"), static_cast<Currency>(trip->TotalCost));

    TTrip *stored = SaveCloseAndReopen();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(QStringLiteral("Delegacja zagraniczna nr DZ/20/2024"), Window->windowTitle());
    EXPECT_EQ(GermanyId, Window->DestinationCountryFrame->GetSelectedId());
    // The save also remembered the country, which the next new foreign trip will propose.
    EXPECT_EQ(static_cast<std::int32_t>(GermanyId), Settings()->LastCountry());
    TTripSummaryRecord *reopened = stored->Summary->FindByCurrencyCode("EUR");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(4.3197, static_cast<double>(reopened->ExchangeRate));
    EXPECT_EQ(Money("676.20"), static_cast<Currency>(stored->TotalCost));
    // The rate came back with the trip, so the cell must not be marked as unset after the second
    // opening.
    EXPECT_NE(TTripSummaryFrame::UnsetRateColour, Row(Window->SummaryFrame, 0)->Cells(eurColumn)->Color());

    const QString text = SavePdfAndPrint(QStringLiteral("delegacja-zagraniczna"));
    ASSERT_FALSE(text.isEmpty());
    // The typed rate and the amounts in euro and in PLN have to reach the paper, not just the
    // summary on the screen.
    for (const char *expected : {"POLECENIE WYJAZDU SŁUŻBOWEGO NR DZ/20/2024", "RACHUNEK KOSZTÓW PODRÓŻY", "Berlin",
                                 "4,3197", "115,33", "178,00", "676,20"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    Window->BCancelClick();
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
}

} // namespace
