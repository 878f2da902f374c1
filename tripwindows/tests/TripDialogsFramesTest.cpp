/*
 * Drives the trip frames and their small modal windows the way a user would, and checks both what
 * they show and what reaches the trip's records. A test fills a trip, places a frame or makes a
 * window, queues a script for the modal window and then opens it; the script types and clicks
 * while the window runs, and the checks follow once it has closed. The script and the answers to
 * message boxes must therefore be queued before the opening. Some windows are shared and live from
 * one use to the next, so several tests check that such a window lets go of the trip's data after
 * closing, or set back a choice made in it. The settings are global too and are exchanged for
 * empty ones during each test.
 */
#include "TripFramesTestSupport.h"

#include "tripwindows/ExchangeRateWnd.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/TripDialogs.h"
#include "tripwindows/TripListFrames.h"
#include "tripwindows/TripSummaryFrm.h"
#include "tripwindows/rules/TripItemDefaults.h"

#include "shell/core/AppSettings.h"
#include "windows/DictionaryComboFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace TripFramesTest;
using Messageboxes::TScriptedMessageBoxes;

namespace {

class TripDialogs : public TripFrames
{
protected:
    void SetUp() override
    {
        TripFrames::SetUp();
        // ReplaceSettings hands back the settings in force until now. They are kept here and put
        // back by TearDown, so changes made by a test do not leak into others.
        FFormerSettings = ReplaceSettings(std::make_unique<TMySettings>());
    }
    void TearDown() override
    {
        ReplaceSettings(std::move(FFormerSettings));
        TripFrames::TearDown();
    }

    std::unique_ptr<TMySettings> FFormerSettings;

    // A foreign trip with a ticket in PLN, allowances and an advance in EUR.
    TTrip *EuroTrip()
    {
        // The amounts are chosen to be followed through the summary: a ticket of 289.00 PLN, an
        // allowance of 147.00 EUR and an advance of 200.00 EUR. In euro 200.00 - 147.00 = 53.00 is
        // left to be returned.
        TTrip *trip = NewTrip(2, dmOneDestination, GermanyId);
        TTravel *leg = AddLeg(trip, "Kraków", "Berlin", At(2024, 5, 6, 6, 0), At(2024, 5, 6, 14, 0), TripStageDomestic);
        leg->InvoicedCost = Money("289.00");
        leg->CurrencyId = CurrencyId("PLN");
        TAllowance *allowance = trip->Allowances->AddNewItem();
        allowance->Stage = TripStageForeign;
        allowance->Amount = Money("147.00");
        allowance->CurrencyId = CurrencyId("EUR");
        auto *advance = new TDownpayment();
        trip->Downpayments->AddItem(advance);
        advance->Amount = Money("200.00");
        advance->CurrencyId = CurrencyId("EUR");
        advance->Description = QStringLiteral("Zaliczka z kasy");
        // Comes after the items, so that the summary has a record for both currencies; the summary
        // test looks up the EUR one right away.
        trip->Summary->RebuildSummary();
        return trip;
    }

    // Gives -1 when no column has the caption. Column 0 holds the row names, so a currency that
    // was found has an index above 0, which is what the callers assert.
    static int ColumnOf(TObjectsFrame *AFrame, const char *ACaption)
    {
        return int(Captions(AFrame).indexOf(QString::fromLatin1(ACaption)));
    }
};

} // namespace

TEST_F(TripDialogs, TheSummaryOfAPlnAndEurTripSetsTheEurRateThroughItsWindow)
{
    TTrip *trip = EuroTrip();
    auto *frame = Place(new TTripSummaryFrame, 560, 360);
    int cellChanges = 0;
    // Counts the changes the frame reports, to tell a rate entered by the user from cells that are
    // merely filled while the list is built.
    frame->OnCellChanged = [&](QObject *, TBasicDataObject *, int) { ++cellChanges; };
    trip->Summary->FindByCurrencyCode("EUR")->ExchangeRate = 4.2970;
    frame->SetObjectList(trip->Travels); // not a summary: ignored
    frame->SetObjectList(trip->Summary);
    frame->RedrawList();
    // Filling the rows from the summary is not a change and must not be reported as one.
    EXPECT_EQ(0, cellChanges);
    EXPECT_FALSE(frame->BAdd->isVisibleTo(frame));
    EXPECT_FALSE(frame->SBPick->isVisibleTo(frame));
    ASSERT_EQ(3, frame->List()->Columns()->Count());
    const int pln = ColumnOf(frame, "PLN");
    const int eur = ColumnOf(frame, "EUR");
    ASSERT_GT(pln, 0);
    ASSERT_GT(eur, 0);
    // Row 0 is the exchange rate and row 12, the last, the amount to be returned; the indexes used
    // below rest on this order.
    ASSERT_EQ(13, frame->GetItemCount());
    EXPECT_TRUE(Row(frame, 0)->Visible());
    EXPECT_EQ(QStringLiteral("Kurs waluty"), CellText(frame, 0, 0));
    EXPECT_EQ(QStringLiteral("Do zwrotu"), CellText(frame, 12, 0));
    // The rate of PLN cannot be edited, so its cell has no button, while the EUR cell has one and
    // shows four decimals.
    EXPECT_FALSE(Row(frame, 0)->Cells(pln)->ShowEditButton());
    EXPECT_TRUE(Row(frame, 0)->Cells(eur)->ShowEditButton());
    EXPECT_EQ(4, Row(frame, 0)->Cells(eur)->Digits());
    EXPECT_EQ(QStringLiteral("147,00"), CellText(frame, 5, eur));
    EXPECT_EQ(QStringLiteral("289,00"), CellText(frame, 3, pln));
    EXPECT_EQ(QStringLiteral("53,00"), CellText(frame, 12, eur));
    // The rate window holds a summary only for an opening.
    EXPECT_EQ(nullptr, ExchangeRateWnd()->Summary());
    SaveScreenshot(Host.get(), QStringLiteral("TripSummaryFrame"));

    TTripSummaryRecord *euro = trip->Summary->FindByCurrencyCode("EUR");
    ASSERT_NE(euro, nullptr);
    TScriptedModalRunner runner;
    // Queued before the click below, because that click opens the window and does not return until
    // the script has closed it.
    runner.Expect("TExchangeRateWnd", TScriptedModalRunner::Do([trip](TBaseForm *AForm) {
                      // While the window is open it holds the trip's summary; the checks before
                      // and after the click show that it holds none outside an opening.
                      EXPECT_EQ(trip->Summary, ExchangeRateWnd()->Summary());
                      Child<QLineEdit>(AForm, "ERate")->setText(QStringLiteral("4,3215"));
                      Click(AForm, "BOK");
                  }));
    QTest::mouseClick(Row(frame, 0)->Cells(eur)->EditButton(), Qt::LeftButton);
    EXPECT_EQ(nullptr, ExchangeRateWnd()->Summary());
    EXPECT_DOUBLE_EQ(4.3215, Row(frame, 0)->GetValues(eur).AsFloat());
    // The new rate has to arrive in three places: the value of the row, the summary record and the
    // text of the cell.
    EXPECT_DOUBLE_EQ(4.3215, static_cast<double>(euro->ExchangeRate));
    EXPECT_EQ(QStringLiteral("4,3215"), CellText(frame, 0, eur));
    // Written outside a rebuild, the rate cell reports its change.
    EXPECT_EQ(1, cellChanges);
    cellChanges = 0;

    // A deleted record keeps no column; only PLN left hides nothing that it keeps.
    for (std::int32_t n = trip->Allowances->GetItemCount() - 1; n >= 0; --n)
        trip->Allowances->GetItem(n)->FDeleted = true;
    // The items are only marked as deleted and stay in their lists, so the recalculation itself
    // has to leave them out. With the allowance and the advance gone nothing is in EUR, and its
    // column disappears.
    for (std::int32_t n = trip->Downpayments->GetItemCount() - 1; n >= 0; --n)
        trip->Downpayments->GetItem(n)->FDeleted = true;
    Click(frame, "SBRecalculate");
    // The recalculation fills the cells again as part of a rebuild, so the count set back to 0
    // above must stay there.
    EXPECT_EQ(0, cellChanges);
    EXPECT_EQ(QStringList({"Wartość", "PLN"}), Captions(frame));
}

TEST_F(TripDialogs, ASummaryInPlnOnlyHidesTheRateRow)
{
    TTrip *trip = NewTrip(1);
    AddLeg(trip, "Kraków", "Warszawa", At(2024, 5, 6, 6, 0), At(2024, 5, 6, 9, 0), TripStageDomestic)->InvoicedCost =
        Money("154.00");
    static_cast<TTravel *>(trip->Travels->GetItem(0))->CurrencyId = CurrencyId("PLN");
    trip->Summary->RebuildSummary();
    auto *frame = Place(new TTripSummaryFrame, 560, 360);
    frame->SetObjectList(trip->Summary);
    frame->RedrawList();
    EXPECT_EQ(QStringList({"Wartość", "PLN"}), Captions(frame));
    // The rate row is hidden, not removed, so the other rows keep their indexes and the value
    // checked next is still found in row 9.
    EXPECT_FALSE(Row(frame, 0)->Visible());
    EXPECT_EQ(QStringLiteral("154,00"), CellText(frame, 9, 1));
}

TEST_F(TripDialogs, CancelInTheAdvancesWindowRemovesTheAddedAdvancesAndOkKeepsThem)
{
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // A new trip for each pass, so the advances kept or dropped in one do not count in the
        // other.
        TTrip *trip = EuroTrip();
        // Remembered by address, to show after Cancel that the same record is still in the list
        // and was not replaced by a copy.
        TDownpayment *earlier = trip->Downpayments->NotDeletedItem(0);
        TDownpaymentsWnd advances;
        TDownpaymentsWnd *window = &advances;
        Triprules::TTripEditContext context = Context(trip);
        // Called for an advance being added in the window. The script enters no currency, so the
        // EUR found in the stored advance at the end comes from this initialization.
        window->DownpaymentsFrame->OnNewObject = [&](QObject *, TBasicDataObject *AObject, bool &) {
            Triprules::InitNewDownpayment(context, AObject);
        };
        window->SetDownpayments(trip->Downpayments);
        // Starts an empty record of what this opening adds; Cancel takes back the advances noted
        // there and leaves earlier ones alone.
        window->ResetAdded();
        TScriptedModalRunner runner;
        runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          EXPECT_EQ(QStringLiteral("Zaliczki"), AForm->windowTitle());
                          TDownpaymentsFrame *frame = window->DownpaymentsFrame;
                          Click(AForm, "BAdd");
                          Click(AForm, "BAdd");
                          // One advance from the trip and two from the clicks.
                          ASSERT_EQ(3, frame->GetItemCount());
                          // Column 0 is the amount, 2 the mark for an advance paid before the
                          // journey and 3 the description. Column 1, the currency, is left as it
                          // was initialized.
                          Row(frame, 1)->SetValues(0, TSmartListValue::Curr(Money("350.00")));
                          Row(frame, 1)->SetValues(2, TSmartListValue::Bool(true));
                          Row(frame, 1)->SetValues(3, TSmartListValue::Text(QStringLiteral("Przelew na konto")));
                          Row(frame, 2)->SetValues(0, TSmartListValue::Curr(Money("120.50")));
                          Row(frame, 2)->SetValues(2, TSmartListValue::Bool(false));
                          Row(frame, 2)->SetValues(3, TSmartListValue::Text(QStringLiteral("Gotówka w euro")));
                          // The earlier advance edited in the window.
                          Row(frame, 0)->SetValues(3, TSmartListValue::Text(QStringLiteral("Zaliczka poprawiona")));
                          // Two, not three: the earlier advance was edited but not added, so
                          // Cancel must not remove it.
                          EXPECT_EQ(2u, window->Added().size());
                          if (ok)
                              SaveScreenshot(AForm, QStringLiteral("DownpaymentsWnd"));
                          Click(AForm, ok ? "BOK" : "BCancel");
                      }));
        const int result = window->ShowModal();
        EXPECT_EQ(ok ? QDialog::Accepted : QDialog::Rejected, result);
        // After Cancel the edit of the earlier advance is lost as well: its description is still
        // the one given by EuroTrip, since the rows had not been written to the records.
        if (!ok) {
            EXPECT_EQ(1, trip->Downpayments->GetItemCount());
            EXPECT_EQ(earlier, trip->Downpayments->GetItem(0));
            EXPECT_EQ(QStringLiteral("Zaliczka z kasy"), QString(earlier->Description));
            EXPECT_EQ(1, window->DownpaymentsFrame->GetItemCount());
            continue;
        }
        // OK only closes the window. The caller has to call StoreItems to write the rows to the
        // advances, and the values below are checked after that.
        EXPECT_TRUE(window->StoreItems());
        ASSERT_EQ(3, trip->Downpayments->GetItemCount());
        TDownpayment *added = trip->Downpayments->NotDeletedItem(1);
        EXPECT_EQ(Money("350.00"), static_cast<Currency>(added->Amount));
        EXPECT_TRUE(added->BeforeTravel);
        EXPECT_FALSE(trip->Downpayments->NotDeletedItem(2)->BeforeTravel);
        EXPECT_EQ(QStringLiteral("Przelew na konto"), QString(added->Description));
        EXPECT_EQ(CurrencyId("EUR"), static_cast<std::uint32_t>(added->CurrencyId));
        EXPECT_EQ(QStringLiteral("Zaliczka poprawiona"), QString(earlier->Description));
        // Detaches the window from the trip's advances once they have been stored.
        window->SetDownpayments(nullptr);
        window->ResetAdded();
    }
}

TEST_F(TripDialogs, AdvanceAndExpenseRowsShowTheirCurrencyCodeAndAVehicleNeedsACategory)
{
    TTrip *trip = EuroTrip();
    auto *advances = Place(new TDownpaymentsFrame);
    advances->SetObjectList(trip->Downpayments);
    advances->RedrawList();
    // A second call must not add the columns again, as the captions checked next would then appear
    // twice.
    advances->SetupColumns(); // once: the columns stay
    EXPECT_EQ(QStringList({"Kwota", "Waluta", "Przed wyjazdem", "Opis", ""}), Captions(advances));
    EXPECT_EQ(QStringLiteral("EUR"), CellText(advances, 0, 1));
    EXPECT_TRUE(Row(advances, 0)->Cells(1)->ShowEditButton());
    EXPECT_FALSE(advances->SBPick->isVisibleTo(advances));

    TVehicle *car = new TVehicle();
    trip->Vehicles->AddItem(car);
    // Spaces alone count as no category, so this vehicle must be refused even though its
    // registration number is filled.
    car->Category = QStringLiteral("   ");
    car->RegNo = QStringLiteral("KR 4711");
    auto *vehicles = Place(new TVehiclesFrame);
    vehicles->SetObjectList(trip->Vehicles);
    vehicles->RedrawList();
    EXPECT_EQ(QStringList({"Rodzaj", "Nr rejestracyjny", "Właściciel", ""}), Captions(vehicles));
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // One vehicle without a category makes the whole call return false, after a single
        // message.
        EXPECT_FALSE(vehicles->StoreAllItems(true));
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(QStringLiteral("W przypadku każdego środka lokomocji należy podać co najmniej jego rodzaj."),
                  boxes.Shown()[0].Request.Text);
    }
    Row(vehicles, 0)->SetValues(0, TSmartListValue::Text(QStringLiteral("samochód osobowy")));
    // The registration number may be empty: with the category filled in, storing succeeds and the
    // empty text replaces the old number.
    Row(vehicles, 0)->SetValues(1, TSmartListValue::Text(QString()));
    EXPECT_TRUE(vehicles->StoreAllItems(true));
    EXPECT_EQ(QStringLiteral("samochód osobowy"), QString(car->Category));
    EXPECT_EQ(QString(), QString(car->RegNo));
}

TEST_F(TripDialogs, ADestinationNeedsAPlaceAndACancelledOneLeavesNoTrace)
{
    TTrip *trip = NewTrip(2, dmSeveralDestinations);
    AddDestination(trip, GermanyId)->Place = QStringLiteral("Targi Messe Frankfurt");
    auto *frame = Place(new TDestinationsFrame);
    frame->SetObjectList(trip->Destinations);
    frame->RedrawList();
    EXPECT_EQ(QStringList({"Miejsce", "Kraj", ""}), Captions(frame));
    EXPECT_EQ(QStringLiteral("Niemcy"), CellText(frame, 0, 1));
    EXPECT_EQ(QStringLiteral("Dodaj..."), frame->BAdd->text());

    {
        // First round: the place is typed but the window is cancelled, so the destination made for
        // it must vanish from the list and from the frame.
        TScriptedModalRunner runner;
        runner.Expect("TForeignDestinationTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          Child<QLineEdit>(AForm, "EPlace")->setText(QStringLiteral("Wiedeń"));
                          Click(AForm, "BCancel");
                      }));
        Click(frame, "BAdd");
    }
    EXPECT_EQ(1, trip->Destinations->GetItemCount());
    EXPECT_EQ(1, frame->GetItemCount());
    // The shared window keeps nothing of the destination that went.
    EXPECT_EQ(nullptr, ForeignDestinationTripWnd()->FDestination);

    // Gives the next new destination its country; the script finds Germany already selected when
    // the window opens.
    Settings()->SetCountry(static_cast<std::int32_t>(GermanyId));
    std::vector<TBasicDataObject *> added;
    // Set only after the cancelled round, so the single entry expected below is the destination
    // that was saved.
    frame->OnObjectAdded = [&](QObject *, TBasicDataObject *AObject) { added.push_back(AObject); };
    {
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        // One answer, for the refusal of the blank place; the second save must go through without
        // a message.
        boxes.Answer(IDOK);
        runner.Expect(
            "TForeignDestinationTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                EXPECT_EQ(QStringLiteral("Miejsce docelowe"), AForm->windowTitle());
                EXPECT_EQ(QStringLiteral("Niemcy"),
                          Child<TDictionaryComboFrm>(AForm, "CountryFrame")->GetSelectedText());
                EXPECT_GT(Child<TDictionaryComboFrm>(AForm, "CountryFrame")->GetCount(), 100);
                Child<QLineEdit>(AForm, "EPlace")->setText(QStringLiteral("   "));
                Click(AForm, "BSave");
                // A refused save leaves the window open with the focus on the place, ready for
                // another try.
                EXPECT_TRUE(AForm->isVisible());
                ASSERT_EQ(1, boxes.Shown().size());
                EXPECT_EQ(QStringLiteral("Należy podać opis miejsca docelowego."), boxes.Shown()[0].Request.Text);
                EXPECT_EQ(Child<QLineEdit>(AForm, "EPlace"), QApplication::focusWidget());
                // The spaces around the text are dropped when it is stored, as the check of the
                // place below shows.
                Child<QLineEdit>(AForm, "EPlace")->setText(QStringLiteral("  Fabryka w Lyonie "));
                Child<QPlainTextEdit>(AForm, "MAddress")->setPlainText(QStringLiteral("Lyon, rue de la République 1"));
                Child<TDictionaryComboFrm>(AForm, "CountryFrame")->SelectById(59);
                SaveScreenshot(AForm, QStringLiteral("ForeignDestinationTripWnd"));
                // Takes back the country chosen for the screenshot. Id 0 means no country, and a
                // destination may be saved that way: only the place is required.
                Child<TDictionaryComboFrm>(AForm, "CountryFrame")->SelectById(0);
                Click(AForm, "BSave");
            }));
        Click(frame, "BAdd");
    }
    ASSERT_EQ(1u, added.size());
    auto *destination = dynamic_cast<TDestination *>(added[0]);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(QStringLiteral("Fabryka w Lyonie"), QString(destination->Place));
    EXPECT_EQ(0u, static_cast<std::uint32_t>(destination->Country));
    EXPECT_EQ(2, frame->GetItemCount());
    EXPECT_EQ(nullptr, ForeignDestinationTripWnd()->FDestination);
}

TEST_F(TripDialogs, TheNewForeignTripChoiceStaysFromOneUseToTheNext)
{
    TNewForeignTripWnd *window = NewForeignTripWnd();
    EXPECT_EQ(std::uint32_t(dmOneDestination), window->GetDestinationMode());
    // Two scripts are queued for the same window, and the two openings below use them in that
    // order.
    TScriptedModalRunner runner;
    runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      EXPECT_TRUE(Child<QRadioButton>(AForm, "RBSingleDestination")->isChecked());
                      Click(AForm, "RBMultipleDestinations");
                      SaveScreenshot(AForm, QStringLiteral("NewForeignTripWnd"));
                      Click(AForm, "BOK");
                  }));
    runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // The choice confirmed in the first opening is still set in the second.
                      // Cancelling without touching the buttons leaves it so.
                      EXPECT_TRUE(Child<QRadioButton>(AForm, "RBMultipleDestinations")->isChecked());
                      Click(AForm, "BCancel");
                  }));
    EXPECT_EQ(QDialog::Accepted, window->ShowModal());
    EXPECT_EQ(std::uint32_t(dmSeveralDestinations), window->GetDestinationMode());
    EXPECT_EQ(QDialog::Rejected, window->ShowModal());
    EXPECT_EQ(std::uint32_t(dmSeveralDestinations), window->GetDestinationMode());
    // The window is shared and remembers its choice, so the starting choice is set back for
    // whoever uses it next.
    window->RBSingleDestination->setChecked(true);
}

TEST_F(TripDialogs, TheOrganizationWindowOffersToSaveWhenASettingIsEmptyAndNeedsNameAndAddress)
{
    TMySettings *settings = Settings();
    // Ticked is the state expected of the box that offers to save the data in the settings. With
    // name, address and VAT id all filled it is off; an empty VAT id is enough to turn it on.
    struct TRow
    {
        const char *Case;
        const char *Vat;
        bool Ticked;
    } rows[] = {{"all three filled", "677-00-12-345", false}, {"no VAT id", "", true}};
    TOrganizationTripWnd organizationWnd;
    TOrganizationTripWnd *window = &organizationWnd;
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Case);
        settings->SetOrganizationName("Zakłady Mechaniczne Wisła sp. z o.o.");
        settings->SetOrganizationAddress("ul. Długa 12, 31-147 Kraków");
        settings->SetOrganizationVatId(r.Vat);
        TOrganization organization;
        // The window works on an organization owned by the caller, which must be set before
        // LoadControls. This one is empty, so name and address start blank in the window although
        // the settings have them.
        window->FOrganization = &organization;
        window->LoadControls();
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        // Two answers for the two refusals in the script: first the missing name, then the missing
        // address.
        boxes.Answer(IDOK).Answer(IDOK);
        runner.Expect(
            "TOrganizationTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                EXPECT_EQ(r.Ticked, Child<QCheckBox>(AForm, "CBSaveSettings")->isChecked());
                Click(AForm, "BSave");
                EXPECT_EQ(Child<QLineEdit>(AForm, "EName"), QApplication::focusWidget());
                Child<QLineEdit>(AForm, "EName")->setText(QStringLiteral("Zakłady Mechaniczne Wisła sp. z o.o."));
                Click(AForm, "BSave");
                EXPECT_EQ(Child<QPlainTextEdit>(AForm, "MAddress"), QApplication::focusWidget());
                // The name is already typed, but the save was refused for the address, so nothing
                // may have been written to the organization yet: the fields are stored together or
                // not at all.
                EXPECT_TRUE(QString(organization.Name).isEmpty());
                // The space at the end is dropped when stored and the line break inside is kept.
                // The VAT id below loses its leading space in the same way.
                Child<QPlainTextEdit>(AForm, "MAddress")->setPlainText(QStringLiteral("ul. Długa 12\n31-147 Kraków "));
                Child<QLineEdit>(AForm, "EVatId")->setText(QStringLiteral(" 677-00-12-345"));
                if (r.Ticked)
                    SaveScreenshot(AForm, QStringLiteral("OrganizationTripWnd"));
                Click(AForm, "BSave");
            }));
        EXPECT_EQ(QDialog::Accepted, window->ShowModal());
        ASSERT_EQ(2, boxes.Shown().size());
        EXPECT_EQ(QStringLiteral("Należy podać nazwę podmiotu delegującego."), boxes.Shown()[0].Request.Text);
        EXPECT_EQ(QStringLiteral("Należy podać adres podmiotu delegującego."), boxes.Shown()[1].Request.Text);
        EXPECT_EQ(r.Ticked, window->GetSaveToSettings());
        EXPECT_EQ(QStringLiteral("ul. Długa 12\n31-147 Kraków"), QString(organization.Address));
        EXPECT_EQ(QStringLiteral("677-00-12-345"), QString(organization.VatId));
        // The organization is local to this round of the loop, while the window lives on, so the
        // pointer is cleared before the object goes.
        window->FOrganization = nullptr;
    }
}
