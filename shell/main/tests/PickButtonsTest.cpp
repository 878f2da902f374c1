// The trip editor's dictionary buttons as the running program wires them: each "Słownik..."
// and "..." opens the pick window of its dictionary, or is hidden where the grid takes nothing
// from a dictionary; the destinations' "Słownik..." takes several destinations of the trip's
// kind at once, and they are saved with the trip.

#include "SavedTripTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/TripListFrames.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <set>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

constexpr std::uint32_t Poland = 140;
constexpr std::uint32_t Austria = TvTest::CountryAustria;
constexpr std::uint32_t Germany = TvTest::CountryGermany;

class PickButtons : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
        Settings()->SetShowAutoNumber1Hint(false);
        Settings()->SetOrganizationName("Trevio Sp. z o.o.");
        Settings()->SetOrganizationVatId("525-000-00-00");
        const std::pair<const char *, std::uint32_t> places[] = {
            {"Berlin, Messe", Germany}, {"Wiedeń, Hofburg", Austria}, {"Kraków, Rynek Główny 1", Poland}};
        for (const auto &place : places)
            StoreInDictionary<TDestination>(Kept, [&](TDestination *ADestination) {
                ADestination->Place = QString::fromUtf8(place.first);
                ADestination->Address = QStringLiteral("adres");
                ADestination->Country = place.second;
            });
        StoreInDictionary<TPerson>(Kept, [](TPerson *APerson) { APerson->Name = QStringLiteral("Anna Nowak"); });
        StoreInDictionary<TVehicle>(Kept, [](TVehicle *AVehicle) {
            AVehicle->Category = QStringLiteral("samochód osobowy");
            AVehicle->RegNo = QStringLiteral("KR 12345");
        });
        StoreInDictionary<TRoute>(Kept, [](TRoute *ARoute) {
            ARoute->From = QStringLiteral("Kraków");
            ARoute->To = QStringLiteral("Gdańsk");
            ARoute->Length = 600;
        });
    }

    // A new trip from the main window's command (foreign: with several destinations); AWork in
    // its editor, which it leaves.
    void InNewTrip(bool AForeign, TScriptedModalRunner &ARunner, const std::function<void(TTripWnd *)> &AWork)
    {
        if (AForeign)
            ARunner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                               Click(AForm, "RBMultipleDestinations");
                               Click(AForm, "BOK");
                           }));
        ARunner.Expect("TTripWnd", [&AWork](TBaseForm *AForm) {
            AForm->activateWindow();
            QApplication::processEvents();
            auto *editor = qobject_cast<TTripWnd *>(AForm);
            EXPECT_NE(editor, nullptr);
            if (editor)
                AWork(editor);
            if (AForm->isVisible())
                LetChangedTripGo(static_cast<TTripWnd *>(AForm));
            return AForm->result();
        });
        (AForeign ? Wnd->ANewForeign : Wnd->ANewDomestic)->trigger();
        EXPECT_EQ(ARunner.Pending(), 0);
    }

    // The places the pick window lists, as its grid shows them.
    static std::set<QString> Listed(TDictionaryPickWnd *AWindow)
    {
        std::set<QString> places;
        TSelectResultFrame *grid = AWindow->SelectResultFrame;
        for (std::int32_t r = 0; r < grid->GetRowCount(); ++r)
            places.insert(grid->ListView()->model()->index(r, 0).data().toString());
        return places;
    }

    // Answers a pick window: every row it lists is taken with "Wybierz"; AListed gets their places.
    static TScriptedModalRunner::THandler PickAll(std::set<QString> &AListed)
    {
        return TScriptedModalRunner::Do([&AListed](TBaseForm *AForm) {
            auto *window = qobject_cast<TDictionaryPickWnd *>(AForm);
            ASSERT_NE(window, nullptr);
            AListed = Listed(window);
            TSelectResultFrame *grid = window->SelectResultFrame;
            grid->ClearSelection();
            for (std::int32_t r = 0; r < grid->GetRowCount(); ++r)
                grid->AddToSelectionByIndex(r);
            QTest::mouseClick(window->BPick, Qt::LeftButton);
        });
    }

    static std::int32_t SaveWithoutQuestions(TTripWnd *AEditor)
    {
        TScriptedMessageBoxes boxes;
        // Read as the window closes: once closed, the editor no longer holds the trip.
        std::int32_t id = 0;
        const QMetaObject::Connection closing = QObject::connect(AEditor, &QDialog::finished, [&](int AResult) {
            if (AResult == QDialog::Accepted && AEditor->FTrip)
                id = static_cast<std::int32_t>(AEditor->FTrip->GetId());
        });
        QTest::mouseClick(AEditor->BSave, Qt::LeftButton);
        QObject::disconnect(closing);
        EXPECT_TRUE(boxes.Shown().isEmpty()) << boxes.Shown().value(0).Request.Text.toStdString();
        EXPECT_FALSE(AEditor->isVisible()) << "not saved";
        return id;
    }

    // A new trip (foreign: with several destinations) that takes every destination its pick
    // button AButton lists, and is saved with them; the id it is saved under (0: not saved), and
    // in AListed the places the pick window listed.
    std::int32_t PickedAndSaved(bool AForeign, const QString &ANumber, std::set<QString> &AListed,
                                const std::function<QAbstractButton *(TTripWnd *)> &AButton)
    {
        AListed.clear();
        std::int32_t saved = 0;
        TScriptedModalRunner runner;
        InNewTrip(AForeign, runner, [&](TTripWnd *AEditor) {
            QAbstractButton *button = AButton(AEditor);
            ASSERT_TRUE(button->isVisible());
            runner.Expect("TDestinationsPickWnd", PickAll(AListed));
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(runner.Pending(), 0) << "no pick window";
            TypeText(AEditor->ESeqNo, ANumber);
            TypeText(AEditor->EPersonName, QStringLiteral("Jan Kowalski"));
            saved = SaveWithoutQuestions(AEditor);
        });
        return saved;
    }

    static std::unique_ptr<TTrip> ReadTrip(std::int32_t AId)
    {
        auto trip = std::make_unique<TTrip>();
        trip->SetId(static_cast<std::uint32_t>(AId));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(trip.get());
        return trip;
    }

    std::vector<std::unique_ptr<TBasicDataObject>> Kept;
};

} // namespace

// Run on an X server with a window manager, by the test at the end.
TEST_F(PickButtons, DISABLED_TheDictionaryTakesTheDestinationsOfTheTripsKindAndTheyAreSaved)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const std::set<QString> foreign = {QStringLiteral("Berlin, Messe"), QStringLiteral("Wiedeń, Hofburg")};
    const std::set<QString> domestic = {QStringLiteral("Kraków, Rynek Główny 1")};

    // A foreign trip to several places: "Słownik..." under "Miejsca docelowe" takes two at once.
    std::set<QString> listed;
    std::int32_t saved = PickedAndSaved(true, QStringLiteral("Z/7/2024"), listed, [](TTripWnd *AEditor) {
        return AEditor->MultipleDestinationsFrame->SBPick;
    });
    EXPECT_EQ(listed, foreign);
    ASSERT_NE(saved, 0);
    {
        std::unique_ptr<TTrip> trip = ReadTrip(saved);
        std::set<std::pair<QString, std::uint32_t>> places;
        for (std::int32_t i = 0; i < trip->Destinations->GetItemCount(); ++i) {
            auto *d = static_cast<TDestination *>(trip->Destinations->GetItem(i));
            places.insert({d->Place.AsString(), static_cast<std::uint32_t>(d->Country)});
        }
        const std::set<std::pair<QString, std::uint32_t>> expected = {{QStringLiteral("Berlin, Messe"), Germany},
                                                                      {QStringLiteral("Wiedeń, Hofburg"), Austria}};
        EXPECT_EQ(places, expected);
    }

    // A domestic trip has one destination: its "..." lists the destinations in Poland.
    saved = PickedAndSaved(false, QStringLiteral("K/7/2024"), listed,
                           [](TTripWnd *AEditor) -> QAbstractButton * { return AEditor->SBDestination; });
    EXPECT_EQ(listed, domestic);
    ASSERT_NE(saved, 0);
    std::unique_ptr<TTrip> trip = ReadTrip(saved);
    EXPECT_EQ(trip->Destination->Place.AsString(), QStringLiteral("Kraków, Rynek Główny 1"));
    EXPECT_EQ(static_cast<std::uint32_t>(trip->Destination->Country), Poland);
}

// Run on an X server with a window manager, by the test at the end.
TEST_F(PickButtons, DISABLED_EveryDictionaryButtonOfTheEditorOpensItsPickWindowOrIsHidden)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    struct TCase
    {
        const char *Button;
        bool Foreign;
        // The button, or the grid whose "Słownik..." it is.
        std::function<QWidget *(TTripWnd *)> Find;
        // The pick window it opens; none: the button is hidden.
        const char *Window;
    };
#define CONTROL(NAME) [](TTripWnd *AEditor) -> QWidget * { return AEditor->NAME; }
    const TCase cases[] = {
        {"SBPerson", false, CONTROL(SBPerson), "TPersonsPickWnd"},
        {"SBDestination", false, CONTROL(SBDestination), "TDestinationsPickWnd"},
        {"MultipleDestinationsFrame", true, CONTROL(MultipleDestinationsFrame), "TDestinationsPickWnd"},
        {"VehiclesFrame", false, CONTROL(VehiclesFrame), "TVehiclesPickWnd"},
        {"InvoicedTravelsFrame", false, CONTROL(InvoicedTravelsFrame), "TRoutesPickWnd"},
        {"CalculatedTravelsFrame", false, CONTROL(CalculatedTravelsFrame), "TRoutesPickWnd"},
        {"InvoicedLocalTravelsFrame", false, CONTROL(InvoicedLocalTravelsFrame), nullptr},
        {"CalculatedLocalTravelsFrame", false, CONTROL(CalculatedLocalTravelsFrame), nullptr},
        {"InvoicedStaysFrame", false, CONTROL(InvoicedStaysFrame), nullptr},
        {"CalculatedStaysFrame", false, CONTROL(CalculatedStaysFrame), nullptr},
        {"AllowancesFrame", false, CONTROL(AllowancesFrame), nullptr},
        {"GenericExpensesFrame", false, CONTROL(GenericExpensesFrame), nullptr},
        {"DownpaymentsFrame", false, CONTROL(DownpaymentsFrame), nullptr},
    };
#undef CONTROL
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Button);
        TScriptedModalRunner runner;
        InNewTrip(c.Foreign, runner, [&](TTripWnd *AEditor) {
            QWidget *found = c.Find(AEditor);
            auto *grid = qobject_cast<TObjectsFrame *>(found);
            QAbstractButton *button = grid ? grid->SBPick : qobject_cast<QAbstractButton *>(found);
            ASSERT_NE(button, nullptr);
            if (grid)
                ShowGrid(AEditor, grid);
            if (!c.Window) {
                EXPECT_FALSE(button->isVisible());
                return;
            }
            ASSERT_TRUE(button->isVisible());
            bool shown = false;
            runner.Expect(QString::fromLatin1(c.Window), TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              shown = AForm->isVisible();
                              Click(AForm, "BCancel");
                          }));
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_TRUE(shown) << "the button opened no window";
            EXPECT_EQ(runner.Pending(), 0);
        });
    }
}

TEST(PickButtonsUnderAWindowManager, TheDictionaryTakesTheDestinationsOfTheTripsKindAndTheyAreSaved)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "PickButtons.DISABLED_TheDictionaryTakesTheDestinationsOfTheTripsKindAndTheyAreSaved",
        {{QSize(1366, 768), "1.5"}});
}

TEST(PickButtonsUnderAWindowManager, EveryDictionaryButtonOfTheEditorOpensItsPickWindowOrIsHidden)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "PickButtons.DISABLED_EveryDictionaryButtonOfTheEditorOpensItsPickWindowOrIsHidden",
        {{QSize(1366, 768), "1.5"}});
}
