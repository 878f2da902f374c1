// The trip editor on a test trip database: a new domestic trip filled in, its allowances and
// local travels proposed from the legs, saved into a company folder and opened again; the
// duplicate number question; the header checks with the focus on the faulty field.

#include "TripFramesTestSupport.h"

#include "SmallTripWnds.h"
#include "TripForm.h"
#include "TripItemFrames.h"
#include "TripListFrames.h"
#include "TripSummaryFrm.h"

#include "base/Clock.h"
#include "dbengine/Multistorage.h"
#include "shell/DataSaving.h"
#include "shell/core/AppSettings.h"
#include "testsupport/TempDir.h"
#include "testsupport/TypeText.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/DictionaryComboFrm.h"
#include "windows/RemarksWnd.h"
#include "windows/TDateFrame.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using Messageboxes::TScriptedMessageBoxes;
using Triprules::MessageText;
using namespace TripFramesTest;

namespace {

class TripForm : public TripFrames
{
protected:
    void SetUp() override
    {
        TripFrames::SetUp();
        Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        FFormerMode = MultiStorage()->FMode;
        FFormerSingle = MultiStorage()->FSingleDirectory;
        MultiStorage()->FMode = msSingle;
        MultiStorage()->FSingleDirectory = Dir.path() + QLatin1Char('/');
        FFormerSettings = *Settings();
        Settings()->SetShowTripsHint(false);
        Settings()->SetShowAutoNumber1Hint(false);
        Settings()->SetDoAutobackup(false);
        Settings()->SetAutoSavePersons(false);
        Settings()->SetAutoSaveDestinations(false);
        Settings()->SetAutoSaveVehicles(false);
        Settings()->SetAutoSaveRoutes(false);
        Settings()->SetNumberingMode(nmUser);
        SetDataFileReplaceable(true);
        // The program's data file is written from the program's storage.
        Dbstorage::TvTripDBStorage()->VersionSign = Store->VersionSign;
        Dbstorage::TvTripDBStorage()->ArchiveVersionSign = Store->ArchiveVersionSign;
        Window = std::make_unique<TTripWnd>();
        Window->OnShellLoaded();
    }
    void TearDown() override
    {
        Window.reset();
        *Settings() = FFormerSettings;
        MultiStorage()->FMode = FFormerMode;
        MultiStorage()->FSingleDirectory = FFormerSingle;
        Clock::Release();
        TripFrames::TearDown();
    }

    // A new domestic trip on 15 March 2024.
    TTrip *NewDomesticTrip()
    {
        TTrip *trip = NewTrip(1);
        trip->IssueDate = At(2024, 3, 14);
        trip->Begin = At(2024, 3, 15);
        trip->End = At(2024, 3, 15);
        trip->DownpaymentsSettlementDays = 14u;
        return trip;
    }

    // Two legs added in the invoiced travels frame: out 07:00-09:00 and back 15:00-17:00.
    void AddLegs()
    {
        TTravelsFrame *frame = Control<TTravelsFrame>("InvoicedTravelsFrame");
        const struct
        {
            const char *From, *To;
            int BeginHour, EndHour;
        } legs[] = {{"Warszawa", "Łódź", 7, 9}, {"Łódź", "Warszawa", 15, 17}};
        for (const auto &leg : legs) {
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
        frame->RedrawList();
    }

    void Open(TTrip *ATrip)
    {
        Window->FSourceObject = ATrip;
        Window->FObjectId = 0;
        Window->LoadObject(2);
        Window->show();
        Window->activateWindow();
        QApplication::processEvents();
    }

    template <class T>
    T *Control(const char *AName)
    {
        T *control = Window->findChild<T *>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }

    // The header as a user types it: number, person, destination, aim; the organization
    // through its dialog.
    void FillHeader(const QString &ANumber)
    {
        TypeText(Control<QLineEdit>("ESeqNo"), ANumber);
        TypeText(Control<QLineEdit>("EPersonName"), QStringLiteral("Jan Kowalski"));
        Control<QPlainTextEdit>("MPersonAddress")->setPlainText(QStringLiteral("ul. Długa 5 m. 12\n00-238 Warszawa"));
        TypeText(Control<QLineEdit>("EPersonPost"), QStringLiteral("Specjalista ds. sprzedaży"));
        TypeText(Control<QLineEdit>("EDestinationPlace"), QStringLiteral("Łódź, Polfarma S.A."));
        Control<QPlainTextEdit>("MDestinationAddress")
            ->setPlainText(QStringLiteral("ul. Piotrkowska 100\n90-001 Łódź"));
        TypeText(Control<QLineEdit>("EStartPlace"), QStringLiteral("Warszawa"));
        TypeText(Control<QLineEdit>("EAim"), QStringLiteral("Negocjacje umowy dostaw"));
        TScriptedModalRunner runner;
        runner.Expect("TOrganizationTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          TypeText(AForm->findChild<QLineEdit *>("EName"), QStringLiteral("Trevio Sp. z o.o."));
                          AForm->findChild<QPlainTextEdit *>("MAddress")
                              ->setPlainText(QStringLiteral("ul. Marszałkowska 1, Warszawa"));
                          TypeText(AForm->findChild<QLineEdit *>("EVatId"), QStringLiteral("525-000-00-00"));
                          AForm->findChild<QCheckBox *>("CBSaveSettings")->setChecked(true);
                          QTest::mouseClick(AForm->findChild<QPushButton *>("BSave"), Qt::LeftButton);
                      }));
        QTest::mouseClick(Control<QPushButton>("BOrganization"), Qt::LeftButton);
    }

    void Suggest(const char *AFrame)
    {
        auto *frame = Control<TTripItemFrame>(AFrame);
        ASSERT_NE(frame->BSuggest, nullptr);
        frame->BSuggestClick();
    }

    testsupport::TempDir Dir;
    std::unique_ptr<TTripWnd> Window;

private:
    TMultiStorageMode FFormerMode = msUndecided;
    QString FFormerSingle;
    TMySettings FFormerSettings;
};

TEST_F(TripForm, ANewDomesticTripIsProposedSavedAndOpenedAgain)
{
    TTrip *trip = NewDomesticTrip();
    Open(trip);
    AddLegs();
    EXPECT_EQ(QStringLiteral("Nowa delegacja krajowa"), Window->windowTitle());
    EXPECT_TRUE(Control<QWidget>("EDestinationPlace")->isVisible());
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
    EXPECT_EQ(QStringLiteral("1/2"), allowance->Fraction.AsString());
    EXPECT_EQ(Money("22.50"), static_cast<Currency>(allowance->Amount));
    EXPECT_EQ(1, Window->AllowancesFrame->GetItemCount());

    {
        TScriptedMessageBoxes boxes;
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
    EXPECT_EQ(Money("9.00"), static_cast<Currency>(local->CalculatedCost));
    EXPECT_EQ(1.0, static_cast<double>(local->Days));
    EXPECT_EQ(QStringLiteral("Rozliczenie wg rachunków (2)"), Window->TravelsTabControl->tabText(0));
    EXPECT_EQ(QStringLiteral("Rozliczenie kilometrówką (0)"), Window->TravelsTabControl->tabText(1));

    // The summary: two tickets, the allowance and the local travels, all in PLN.
    TTripSummaryRecord *pln = trip->Summary->FindByCurrencyCode("PLN");
    ASSERT_NE(pln, nullptr);
    EXPECT_EQ(Money("128.50"), pln->TotalCost());

    for (QWidget *page : {Window->TSTrip, Window->TSTravels, Window->TSStays, Window->TSSummary}) {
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
        Window->PGC->setCurrentWidget(Window->TSTrip);
        QTest::mouseClick(Control<QPushButton>("BTripRemarks"), Qt::LeftButton);
    }
    {
        TScriptedMessageBoxes boxes;
        QTest::mouseClick(Control<QPushButton>("BSave"), Qt::LeftButton);
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(QDialog::Accepted, Window->result());
    const std::int32_t id = Window->FObjectId;
    ASSERT_NE(0, id);
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
    // The data file was written, and the organization went into the settings.
    EXPECT_FALSE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QByteArray("525-000-00-00"), Settings()->OrganizationVatId());

    Window->FObjectId = id;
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

TEST_F(TripForm, ASuggestionWithoutLegsChangesNothing)
{
    TTrip *trip = NewTrip(1);
    trip->Begin = At(2024, 3, 15);
    trip->End = At(2024, 3, 15);
    Open(trip);
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    Suggest("AllowancesFrame");
    Suggest("CalculatedLocalTravelsFrame");
    ASSERT_EQ(2, boxes.Shown().size());
    EXPECT_EQ(MessageText({"TRIPWND", "ErrorOnAllowancesTravelsEmpty", {}}), boxes.Shown()[0].Request.Text);
    EXPECT_EQ(MessageText({"TRIPWND", "ErrorOnLocalTravelsTravelsEmpty", {}}), boxes.Shown()[1].Request.Text);
    EXPECT_EQ(0, trip->Allowances->GetItemCount());
    EXPECT_EQ(0, trip->LocalTravels->GetItemCount());
    Window->BCancelClick();
}

TEST_F(TripForm, ADuplicateNumberAsksAndNoKeepsTheWindowOpen)
{
    TTrip other;
    other.Type = 1u;
    other.SeqNo = QStringLiteral("DK/7/2024");
    Store->InsertObjectTree(&other);
    ASSERT_EQ(1, Store->GetObjectCount(otTrip));

    TTrip *trip = NewDomesticTrip();
    Open(trip);
    AddLegs();
    FillHeader(QStringLiteral("DK/7/2024"));
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        QTest::mouseClick(Control<QPushButton>("BSave"), Qt::LeftButton);
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(MessageText({"TRIPWND", "DuplicatePrompt", {}}), boxes.Shown()[0].Request.Text);
    }
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(0, Window->FObjectId);
    EXPECT_EQ(QStringLiteral("DK/7/2024"), Control<QLineEdit>("ESeqNo")->text());
    EXPECT_EQ(1, Store->GetObjectCount(otTrip));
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

TEST_F(TripForm, AReadOnlyTripCannotBeSaved)
{
    TTrip *trip = NewDomesticTrip();
    trip->FReadOnly = true;
    Open(trip);
    EXPECT_FALSE(Control<QPushButton>("BSave")->isEnabled());
    FillHeader(QStringLiteral("DK/9/2024"));
    TScriptedMessageBoxes boxes;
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
    Store->InsertObjectTree(&person);
    ASSERT_NE(0u, person.GetId());
    TFakePickWnd persons(otPerson);
    persons.Ids = {person.GetId()};

    TTrip *trip = NewDomesticTrip();
    Window->FPersonsPickWnd = &persons;
    Open(trip);
    {
        TScriptedModalRunner runner;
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
    Settings()->SetNumberingMode(nmUser);
    Open(trip);
    EXPECT_EQ(QColor(0, 0, 128), number->palette().color(QPalette::Text));
    Window->BCancelClick();
}

TEST_F(TripForm, AStaysProposalForTwoDaysAddsALumpSumStayAndCountsItInTheTab)
{
    TTrip *trip = NewDomesticTrip();
    trip->End = At(2024, 3, 16);
    AddLeg(trip, "Warszawa", "Gdańsk", At(2024, 3, 15, 7, 0), At(2024, 3, 15, 10, 0), 1)->FInserted = true;
    AddLeg(trip, "Gdańsk", "Warszawa", At(2024, 3, 16, 15, 0), At(2024, 3, 16, 18, 0), 1)->FInserted = true;
    Open(trip);
    Window->PGC->setCurrentWidget(Window->TSStays);
    EXPECT_EQ(QStringLiteral("Rozliczenie ryczałtowe (0)"), Window->StaysTabControl->tabText(1));
    {
        TScriptedMessageBoxes boxes;
        Suggest("CalculatedStaysFrame");
        EXPECT_TRUE(boxes.Shown().isEmpty());
    }
    ASSERT_EQ(1, trip->Stays->CountNotDeleted());
    auto *stay = static_cast<TStay *>(trip->Stays->GetNotDeletedItem(0));
    EXPECT_EQ(2u, static_cast<std::uint32_t>(stay->Kind));
    EXPECT_EQ(1u, static_cast<std::uint32_t>(stay->Nights));
    EXPECT_EQ(Money("67.50"), static_cast<Currency>(stay->CalculatedCost));
    EXPECT_EQ(QStringLiteral("Rozliczenie ryczałtowe (1)"), Window->StaysTabControl->tabText(1));
    EXPECT_EQ(1, Window->CalculatedStaysFrame->GetItemCount());
    // A second proposal asks first; No leaves the stay as it was.
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        Suggest("CalculatedStaysFrame");
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(MessageText({"TRIPWND", "PromptClearStays", {}}), boxes.Shown()[0].Request.Text);
    }
    EXPECT_EQ(1, trip->Stays->CountNotDeleted());
    Window->BCancelClick();
}

TEST_F(TripForm, APickedDestinationIsShownForTheTripsKind)
{
    TDestination destination;
    destination.Place = QStringLiteral("Gdańsk, Port Północny");
    destination.Address = QStringLiteral("ul. Kontenerowa 7");
    destination.Country = 140u;
    Store->InsertObjectTree(&destination);
    TFakePickWnd destinations(otDestination);
    destinations.Ids = {destination.GetId()};
    std::vector<std::uint32_t> kinds;
    Window->FDestinationsPickWnd = &destinations;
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

struct TLayoutCase
{
    const char *Name;
    std::uint32_t Type, Mode;
    bool Single, Country, Several;
    std::uint32_t Stage; // what an item stored without a stage shows
};

class TripFormLayout : public TripForm, public ::testing::WithParamInterface<TLayoutCase>
{
};

TEST_P(TripFormLayout, TheDestinationsFollowTheTripKindAndStagesAreFilledIn)
{
    const TLayoutCase &c = GetParam();
    TTrip *trip = NewTrip(c.Type, c.Mode, c.Type == 2 ? GermanyId : 140);
    if (c.Mode == 2)
        AddDestination(trip, GermanyId)->Place = QStringLiteral("Berlin");
    trip->Begin = At(2024, 3, 15);
    trip->End = At(2024, 3, 16);
    TTravel *leg = AddLeg(trip, "Warszawa", "Berlin", At(2024, 3, 15, 7, 0), At(2024, 3, 15, 13, 0), 0);
    auto *stay = new TStay();
    trip->Stays->AddItem(stay);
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

struct THeaderCase
{
    const char *Name;
    std::function<void(TTripWnd *)> Spoil;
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
    Window->PGC->setCurrentWidget(Window->TSSummary);
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        QTest::mouseClick(Control<QPushButton>("BSave"), Qt::LeftButton);
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(MessageText({"TRIPWND", GetParam().Key, {}}), boxes.Shown()[0].Request.Text);
    }
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->TSTrip, Window->PGC->currentWidget());
    QWidget *focus = Control<QWidget>(GetParam().Focus);
    QWidget *focused = Window->focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused == focus || focus->isAncestorOf(focused)) << focused->objectName().toStdString();
    EXPECT_EQ(0, Store->GetObjectCount(otTrip));
    Window->BCancelClick();
}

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

} // namespace
