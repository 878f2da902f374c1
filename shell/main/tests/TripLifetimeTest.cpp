// The trip editor is made once and reused for every trip. However the editing of a trip ends
// (Zapisz, Porzuć, the close box) and wherever the trip came from (a saved one, a new one from
// the saved trips list or from the main window), the editor, its grids, its summary and the
// shared "Kurs wymiany" window keep nothing of it once it is closed; every path of the editor
// runs without a trip; and the next trip's rate window shows that trip's rate.

#include "SavedTripTestSupport.h"

#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TypeText.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/AttachmentsFrm.h"
#include "tripwindows/ExchangeRateWnd.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/TripDialogs.h"
#include "tripwindows/TripItemFrames.h"
#include "tripwindows/TripListFrames.h"
#include "tripwindows/TripSummaryFrm.h"
#include "windows/DictionaryComboFrm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <memory>
#include <string>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// Every grid of the editor, its summary last.
std::vector<TObjectsFrame *> Grids(TTripWnd *AEditor)
{
    return {AEditor->MultipleDestinationsFrame,
            AEditor->VehiclesFrame,
            AEditor->GenericExpensesFrame,
            AEditor->DownpaymentsFrame,
            AEditor->InvoicedTravelsFrame,
            AEditor->CalculatedTravelsFrame,
            AEditor->InvoicedStaysFrame,
            AEditor->CalculatedStaysFrame,
            AEditor->AllowancesFrame,
            AEditor->InvoicedLocalTravelsFrame,
            AEditor->CalculatedLocalTravelsFrame,
            AEditor->FDownpaymentsWnd->DownpaymentsFrame,
            AEditor->SummaryFrame};
}

// The editor and the windows it handed parts of the trip to hold nothing of a trip.
void ExpectNothingOfATrip(TTripWnd *AEditor)
{
    EXPECT_EQ(AEditor->FTrip, nullptr);
    EXPECT_EQ(AEditor->FObject, nullptr);
    EXPECT_EQ(AEditor->FSourceObject, nullptr);
    for (TObjectsFrame *grid : Grids(AEditor)) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_EQ(grid->Objects(), nullptr);
        EXPECT_EQ(grid->List()->Count(), 0);
    }
    EXPECT_EQ(AEditor->SummaryFrame->Summary(), nullptr);
    EXPECT_EQ(AEditor->SummaryFrame->List()->Columns()->Count(), 0);
    EXPECT_EQ(ExchangeRateWnd()->Summary(), nullptr);
    EXPECT_EQ(AEditor->FOrganizationWnd->FOrganization, nullptr);
    EXPECT_EQ(AEditor->AttachmentsFrame->FAttachments, nullptr);
    EXPECT_EQ(AEditor->AttachmentsFrame->List->topLevelItemCount(), 0);
}

// The paths of the editor that run on their own between two trips: its pages and tabs turned
// (each lays out its page and draws the summary), the summary's Przelicz, a recalculation and
// the redrawing of every grid.
void RunEditorPathsWithoutATrip(TTripWnd *AEditor)
{
    for (int i = 0; i < AEditor->PGC->count(); ++i)
        AEditor->PGC->setCurrentIndex(i);
    for (QTabBar *tabs : {AEditor->TravelsTabControl, AEditor->StaysTabControl}) {
        tabs->setCurrentIndex(1);
        tabs->setCurrentIndex(0);
    }
    AEditor->SummaryFrame->SBRecalculate->click();
    AEditor->FormActivate();
    AEditor->UpdateTabCaptions();
    AEditor->UpdateLayout();
    AEditor->Recalculate(true);
    AEditor->RefreshStageFrames();
    for (TObjectsFrame *grid : Grids(AEditor))
        grid->RedrawList();
    AEditor->AttachmentsFrame->LoadList();
    QApplication::processEvents();
    ExpectNothingOfATrip(AEditor);
}

enum TSource {
    sSaved,
    sNewFromList,
    sNewFromMain
};
enum TEnd {
    eDiscard,
    eSave,
    eCloseBox
};

struct TEndCase
{
    const char *Name;
    TSource Source;
    TEnd End;
};

const TEndCase KEnds[] = {
    {"a saved trip, Porzuć", sSaved, eDiscard},
    {"a saved trip, Zapisz", sSaved, eSave},
    {"a saved trip, the close box", sSaved, eCloseBox},
    {"a new trip from the list, Porzuć", sNewFromList, eDiscard},
    {"a new trip from the list, Zapisz", sNewFromList, eSave},
    {"a new trip from the list, the close box", sNewFromList, eCloseBox},
    {"a new trip from the main window, Porzuć", sNewFromMain, eDiscard},
    {"a new trip from the main window, Zapisz", sNewFromMain, eSave},
    {"a new trip from the main window, the close box", sNewFromMain, eCloseBox},
};

class TripLifetime : public TypedCellsTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TypedCellsTest::SetUp());
        Settings()->SetShowAutoNumber1Hint(false);
        Settings()->SetOrganizationName("Firma Sp. z o.o.");
        Settings()->SetOrganizationAddress("ul. Długa 1, Kraków");
        Settings()->SetOrganizationVatId("676-000-00-00");
        EuroId = AddEuroTrip();
    }

    // A saved trip with a cost in euro at a rate of 4,2970; its id.
    static std::int32_t AddEuroTrip()
    {
        static int n = 0;
        auto trip = TvTest::MakeFullTrip(1, QStringLiteral("E/%1/03/2024").arg(++n));
        auto *expense = static_cast<TGenericExpense *>(trip->GenericExpenses->AddNew());
        expense->Document = QStringLiteral("FV 2/2024");
        expense->Amount = testsupport::Money("100");
        expense->CurrencyId = CurrencyIdByCode("EUR");
        trip->Summary->RebuildSummary();
        trip->Summary->FindByCurrencyCode("EUR")->ExchangeRate = 4.2970;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
        return static_cast<std::int32_t>(trip->GetId());
    }

    // The header a new trip needs to be saved.
    static void FillHeader(TTripWnd *AEditor, const QString &ANumber)
    {
        for (const auto &[edit, text] : {std::pair<QLineEdit *, QString>{AEditor->ESeqNo, ANumber},
                                         {AEditor->EPersonName, QStringLiteral("Anna Nowak")},
                                         {AEditor->EDestinationPlace, QStringLiteral("Poznań")}}) {
            edit->setFocus(Qt::MouseFocusReason);
            edit->selectAll();
            TypeText(edit, text);
        }
    }

    // A row of the other costs: AAmount in euro, the currency as its picker writes it.
    static void AddEuroCost(TTripWnd *AEditor, const QString &AAmount)
    {
        ShowGrid(AEditor, AEditor->GenericExpensesFrame);
        TSmartListView *list = AEditor->GenericExpensesFrame->List();
        const int before = list->Count();
        Click(AEditor->GenericExpensesFrame, "BAdd");
        QApplication::processEvents();
        ASSERT_EQ(list->Count(), before + 1);
        TSmartListItem *row = list->Items()->Items(before);
        const int currency = ColumnOf(list, "Waluta");
        const int amount = ColumnOf(list, "Kwota");
        ASSERT_GE(currency, 0);
        ASSERT_GE(amount, 0);
        row->SetValues(currency, TSmartListValue::Int(CurrencyIdByCode("EUR")));
        auto *edit = qobject_cast<QLineEdit *>(row->Cells(amount)->Control());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(TypeAndTab(list, edit, AAmount).join(u'\n').toStdString(), "");
    }

    // Opens "Kurs wymiany" from the summary's euro rate cell; ATyped typed and OK, or, when
    // empty, the rate it shows read and the window cancelled.
    static QString EuroRate(TScriptedModalRunner &ARunner, TTripWnd *AEditor, const QString &ATyped)
    {
        AEditor->PGC->setCurrentWidget(AEditor->TSSummary);
        QApplication::processEvents();
        TSmartListView *list = AEditor->SummaryFrame->List();
        const int euro = ColumnOf(list, "EUR");
        EXPECT_GT(euro, 0);
        if (euro <= 0 || list->Count() == 0 || !list->Items()->Items(0)->Cells(euro)->EditButton())
            return QStringLiteral("<no rate cell>");
        QString shown;
        ARunner.Expect("TExchangeRateWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                           // The window holds this trip's summary while it is open.
                           EXPECT_EQ(ExchangeRateWnd()->Summary(), AEditor->FTrip->Summary);
                           auto *rate = Child<QLineEdit>(AForm, "ERate");
                           ASSERT_NE(rate, nullptr);
                           shown = rate->text();
                           if (ATyped.isEmpty()) {
                               Click(AForm, "BCancel");
                               return;
                           }
                           rate->setFocus(Qt::MouseFocusReason);
                           rate->selectAll();
                           TypeText(rate, ATyped);
                           Click(AForm, "BOK");
                       }));
        QTest::mouseClick(list->Items()->Items(0)->Cells(euro)->EditButton(), Qt::LeftButton);
        EXPECT_EQ(ARunner.Pending(), 0);
        EXPECT_EQ(ExchangeRateWnd()->Summary(), nullptr);
        return shown;
    }

    static void End(TTripWnd *AEditor, TEnd AEnd)
    {
        TScriptedMessageBoxes boxes;
        switch (AEnd) {
        case eDiscard:
            boxes.Answer(IDNO); // "Porzuć" at the question
            Click(AEditor, "BCancel");
            break;
        case eSave:
            Click(AEditor, "BSave");
            break;
        case eCloseBox:
            boxes.Answer(IDNO);
            AEditor->close();
            break;
        }
        QApplication::processEvents();
        boxes.ExpectNoUnused();
        EXPECT_FALSE(AEditor->isVisible()) << boxes.Shown().value(0).Request.Text.toStdString();
    }

    std::int32_t EuroId = 0;
};

} // namespace

TEST_F(TripLifetime, EveryEndOfEditingLeavesNothingOfTheTripInTheReusedEditor)
{
    int n = 0;
    for (const TEndCase &c : KEnds) {
        SCOPED_TRACE(c.Name);
        // Each case on a saved trip of its own: one case saves its rate.
        EuroId = AddEuroTrip();
        TScriptedModalRunner runner;
        TTripWnd *editor = nullptr;
        const auto work = [&](TTripWnd *AEditor) {
            editor = AEditor;
            if (c.Source != sSaved) {
                FillHeader(AEditor, QStringLiteral("LIM/%1").arg(++n));
                AddEuroCost(AEditor, QStringLiteral("100"));
            }
            EXPECT_EQ(EuroRate(runner, AEditor, QStringLiteral("4,5")).toStdString(),
                      c.Source == sSaved ? "4,2970" : "1,0000");
            End(AEditor, c.End);
            ExpectNothingOfATrip(AEditor);
        };
        const auto inEditor = [&](TBaseForm *AForm) {
            auto *shown = qobject_cast<TTripWnd *>(AForm);
            ASSERT_NE(shown, nullptr);
            work(shown);
        };
        switch (c.Source) {
        case sSaved:
            InTripEditor(runner, work, nullptr, EuroId);
            break;
        case sNewFromList:
            // The list keeps its new trip until the next one or its own end: the editor runs
            // on without it meanwhile, and after.
            OnSelectedTrip(runner, [&](TTripsListWnd *AList) {
                runner.Expect("TTripWnd", TScriptedModalRunner::Do(inEditor));
                AList->AAddDomestic->trigger();
                if (editor)
                    RunEditorPathsWithoutATrip(editor);
            });
            break;
        case sNewFromMain:
            runner.Expect("TTripWnd", TScriptedModalRunner::Do(inEditor));
            Wnd->ANewDomestic->trigger();
            break;
        }
        EXPECT_EQ(runner.Pending(), 0);
        ASSERT_NE(editor, nullptr);
        RunEditorPathsWithoutATrip(editor);

        // The next trip's rate window shows that trip's rate, as stored.
        QString rate;
        InTripEditor(
            runner, [&](TTripWnd *AEditor) { rate = EuroRate(runner, AEditor, QString()); }, nullptr, EuroId);
        EXPECT_EQ(rate.toStdString(), c.Source == sSaved && c.End == eSave ? "4,5000" : "4,2970");
        RunEditorPathsWithoutATrip(editor);
    }
}

namespace {

// What the report's user pasted: a tab, control characters and a line break.
const QString KControlText = QStringLiteral("Ala\tma\x01 kota\x07\r\ni psa\x7f");

// Pastes KControlText into AField with Ctrl+V.
void PasteControls(QWidget *AField)
{
    QApplication::clipboard()->setText(KControlText);
    AField->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(AField, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
}

// The questions and refusals of a step, however many, each answered with one button.
struct TAnyAnswers
{
    explicit TAnyAnswers(int AAnswer)
    {
        for (int i = 0; i < 40; ++i)
            Boxes.Answer(AAnswer);
    }
    ~TAnyAnswers() { Boxes.ExpectNoUnused(); }
    TScriptedMessageBoxes Boxes;
};

// The edit of a grid's cell, or null.
QLineEdit *CellEdit(TSmartListView *AList, int ARow, int AColumn)
{
    if (ARow < 0 || ARow >= AList->Count() || AColumn < 0)
        return nullptr;
    return qobject_cast<QLineEdit *>(AList->Items()->Items(ARow)->Cells(AColumn)->Control());
}

} // namespace

// Run on an X server with a window manager, by the test at the end: the whole session after
// which the program once vanished at a click of "Podsumowanie".
TEST_F(TripLifetime, DISABLED_TheSessionOfTheVanishedProgramRunsToItsEnd)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    TScriptedModalRunner runner;
    // Any question of the session is answered as the user did: Yes to a suggestion's
    // question, OK to a refusal.
    const auto answers = [](int AAnswer) { return std::make_unique<TAnyAnswers>(AAnswer); };

    // Ustawienia: the organization's name, address and NIP.
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      const std::pair<const char *, QString> fields[] = {
                          {"EOrganizationName", QStringLiteral("Biuro Podróży Sp. z o.o.")},
                          {"EOrganizationVatId", QStringLiteral("676-000-00-00")}};
                      for (const auto &[name, text] : fields) {
                          auto *edit = Child<QLineEdit>(AForm, name);
                          ASSERT_NE(edit, nullptr) << name;
                          edit->setFocus(Qt::MouseFocusReason);
                          edit->selectAll();
                          TypeText(edit, text);
                      }
                      auto *address = AForm->findChild<QPlainTextEdit *>(QStringLiteral("MOrganizationAddress"));
                      ASSERT_NE(address, nullptr);
                      address->setFocus(Qt::MouseFocusReason);
                      TypeText(address, QStringLiteral("ul. Długa 1, Wrocław"));
                      Click(AForm, "BOK");
                  }));
    Wnd->ASettings->trigger();
    ASSERT_EQ(runner.Pending(), 0);
    EXPECT_EQ(Settings()->OrganizationName().toStdString(), "Biuro Podróży Sp. z o.o.");

    // Two domestic trips saved.
    const std::int32_t saved = Trips();
    TTripWnd *editor = nullptr;
    for (const char *number : {"D/1/2026", "D/2/2026"}) {
        runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          editor = qobject_cast<TTripWnd *>(AForm);
                          ASSERT_NE(editor, nullptr);
                          FillHeader(editor, QString::fromLatin1(number));
                          TScriptedMessageBoxes none;
                          Click(editor, "BSave");
                          EXPECT_FALSE(editor->isVisible()) << none.Shown().value(0).Request.Text.toStdString();
                      }));
        Wnd->ANewDomestic->trigger();
        ASSERT_EQ(runner.Pending(), 0);
    }
    EXPECT_EQ(Trips(), saved + 2);
    ASSERT_NE(editor, nullptr);

    bool summaryShown = false;
    OnSelectedTrip(
        runner,
        [&](TTripsListWnd *AList) {
            // LIM/1: a cost in euro, amounts at the limits refused in its cells, control characters
            // pasted into its fields, its rate set to 4,5; then Porzuć, Porzuć at the question.
            runner.Expect(
                "TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                    FillHeader(editor, QStringLiteral("LIM/1"));
                    AddEuroCost(editor, QStringLiteral("100"));
                    // One cost at the greatest amount, then a second one that would take the
                    // total past it, and amounts past the typed range: refused.
                    AddEuroCost(editor, QStringLiteral("1"));
                    TSmartListView *costs = editor->GenericExpensesFrame->List();
                    const int amount = ColumnOf(costs, "Kwota");
                    ASSERT_EQ(costs->Count(), 2);
                    EXPECT_EQ(TypeAndTab(costs, CellEdit(costs, 0, amount), QStringLiteral("9999999999998,99"))
                                  .join(u'\n')
                                  .toStdString(),
                              "");
                    for (const char *limit : {"1,01", "99999999999999", "-99999999999999"}) {
                        SCOPED_TRACE(limit);
                        QLineEdit *edit = CellEdit(costs, 1, amount);
                        ASSERT_NE(edit, nullptr);
                        const QStringList told = TypeAndTab(costs, edit, QString::fromLatin1(limit));
                        EXPECT_FALSE(told.isEmpty()) << "the amount was taken";
                    }
                    EXPECT_EQ(
                        TypeAndTab(costs, CellEdit(costs, 0, amount), QStringLiteral("100")).join(u'\n').toStdString(),
                        "");
                    editor->PGC->setCurrentWidget(editor->TSTrip);
                    for (QWidget *field :
                         std::initializer_list<QWidget *>{editor->EAim, editor->EStartPlace, editor->EPersonPost,
                                                          editor->MPersonAddress, editor->MDestinationAddress})
                        PasteControls(field);
                    ShowGrid(editor, editor->GenericExpensesFrame);
                    for (int column = 0; column < costs->Columns()->Count(); ++column)
                        if (QLineEdit *edit = CellEdit(costs, costs->Count() - 1, column); edit && column != amount) {
                            const auto boxes = answers(IDOK);
                            PasteControls(edit);
                            QTest::keyClick(edit, Qt::Key_Tab);
                            QApplication::processEvents();
                        }
                    EXPECT_EQ(EuroRate(runner, editor, QStringLiteral("4,5")).toStdString(), "1,0000");
                    End(editor, eDiscard);
                }));
            AList->AAddDomestic->trigger();
            ASSERT_EQ(runner.Pending(), 0);
            ExpectNothingOfATrip(editor);

            // Alt+N, Down, Return: a new foreign trip; Return takes the chooser's Dalej.
            runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                              QTest::keyClick(AForm->focusWidget() ? AForm->focusWidget() : AForm, Qt::Key_Return);
                          }));
            runner.Expect(
                "TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                    // "Kraj" changed several times and set back.
                    QComboBox *country = editor->DestinationCountryFrame->CBDictionary;
                    ASSERT_GT(country->count(), 3);
                    const int first = country->currentIndex();
                    for (int step : {1, 2, 3, 2, 1, 0})
                        country->setCurrentIndex((std::max(first, 0) + step) % country->count());
                    QApplication::processEvents();

                    // Przejazdy: Dodaj eight times, four rows deleted by their trash buttons.
                    TTravelsFrame *legs = editor->InvoicedTravelsFrame;
                    ShowGrid(editor, legs);
                    TSmartListView *list = legs->List();
                    for (int i = 0; i < 8; ++i) {
                        Click(legs, "BAdd");
                        QApplication::processEvents();
                    }
                    ASSERT_EQ(list->Count(), 8);
                    for (int row : {7, 5, 3, 1}) {
                        const auto boxes = answers(IDYES);
                        auto *trash =
                            list->Items()->Items(row)->Bar()->findChild<QToolButton *>(QStringLiteral("BDelete"));
                        ASSERT_NE(trash, nullptr);
                        QTest::mouseClick(trash, Qt::LeftButton);
                        QApplication::processEvents();
                    }
                    ASSERT_EQ(list->Count(), 4);

                    // Four legs: route by its window, the amount typed, the currency as its picker
                    // writes it, the stage from its drop-down.
                    const struct
                    {
                        const char *From, *To, *Amount, *Currency;
                        bool Domestic;
                    } filled[] = {{"Wrocław", "Kudowa-Zdrój", "45,00", "PLN", true},
                                  {"Kudowa-Zdrój", "Praga", "38,00", "EUR", false},
                                  {"Praga", "Kudowa-Zdrój", "38,00", "EUR", false},
                                  {"Kudowa-Zdrój", "Wrocław", "60,00", "PLN", true}};
                    const int route = ColumnOf(list, "Trasa");
                    const int cost = ColumnOf(list, "Rachunki/bilety");
                    const int currency = ColumnOf(list, "Waluta");
                    const int stage = ColumnOf(list, "Etap");
                    ASSERT_GE(route, 0);
                    ASSERT_GE(cost, 0);
                    ASSERT_GE(currency, 0);
                    ASSERT_GE(stage, 0);
                    for (int row = 0; row < 4; ++row) {
                        SCOPED_TRACE(row);
                        const auto &leg = filled[row];
                        runner.Expect(
                            "TTravelRouteEditWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                                for (const auto &[name, text] :
                                     {std::pair<const char *, const char *>{"EFrom", leg.From}, {"ETo", leg.To}}) {
                                    auto *edit = Child<QLineEdit>(AForm, name);
                                    ASSERT_NE(edit, nullptr);
                                    edit->setFocus(Qt::MouseFocusReason);
                                    edit->selectAll();
                                    TypeText(edit, QString::fromUtf8(text));
                                }
                                Click(AForm, "BOK");
                            }));
                        TSmartListItem *item = list->Items()->Items(row);
                        ASSERT_NE(item->Cells(route)->EditButton(), nullptr);
                        QTest::mouseClick(item->Cells(route)->EditButton(), Qt::LeftButton);
                        ASSERT_EQ(runner.Pending(), 0);
                        item->SetValues(currency, TSmartListValue::Int(CurrencyIdByCode(leg.Currency)));
                        if (auto *combo = qobject_cast<QComboBox *>(item->Cells(stage)->Control());
                            combo && combo->count() > 1)
                            combo->setCurrentIndex(leg.Domestic ? 0 : 1);
                        QLineEdit *edit = CellEdit(list, row, cost);
                        ASSERT_NE(edit, nullptr);
                        const auto boxes = answers(IDOK);
                        TypeAndTab(list, edit, QString::fromUtf8(leg.Amount));
                    }

                    // Local travels: Zaproponuj.
                    {
                        const auto boxes = answers(IDYES);
                        ShowGrid(editor, editor->CalculatedLocalTravelsFrame);
                        Click(editor->CalculatedLocalTravelsFrame, "BSuggest");
                        QApplication::processEvents();
                    }
                    // The stage of leg 2 changed, and back.
                    ShowGrid(editor, legs);
                    if (auto *combo = qobject_cast<QComboBox *>(list->Items()->Items(1)->Cells(stage)->Control());
                        combo && combo->count() > 1) {
                        const int was = combo->currentIndex();
                        combo->setCurrentIndex(was == 0 ? 1 : 0);
                        QApplication::processEvents();
                        combo->setCurrentIndex(was);
                        QApplication::processEvents();
                    }
                    // Noclegi i diety: Zaproponuj for stays and for allowances.
                    for (TObjectsFrame *frame : std::initializer_list<TObjectsFrame *>{editor->CalculatedStaysFrame,
                                                                                       editor->AllowancesFrame}) {
                        const auto boxes = answers(IDYES);
                        ShowGrid(editor, frame);
                        Click(frame, "BSuggest");
                        QApplication::processEvents();
                    }

                    // A click on the "Podsumowanie" tab.
                    QTabBar *tabs = editor->PGC->tabBar();
                    const int summary = editor->PGC->indexOf(editor->TSSummary);
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(summary).center());
                    ASSERT_TRUE(testsupport::Await([&] { return editor->PGC->currentIndex() == summary; }));
                    EXPECT_GT(editor->SummaryFrame->List()->Count(), 0);
                    EXPECT_GT(ColumnOf(editor->SummaryFrame->List(), "EUR"), 0);
                    summaryShown = true;
                    End(editor, eDiscard);
                }));
            AList->activateWindow();
            ASSERT_TRUE(testsupport::AwaitKeyboard(*AList));
            QTest::keyClick(AList, Qt::Key_N, Qt::AltModifier);
            ASSERT_TRUE(testsupport::Await([] { return QApplication::activePopupWidget() != nullptr; }))
                << "Nowa... opened no menu";
            QWidget *menu = QApplication::activePopupWidget();
            // The menu opens with its first item marked: one Down reaches the foreign trip.
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
            ASSERT_TRUE(testsupport::Await([&] { return runner.Pending() == 0 && !editor->isVisible(); }));
            ExpectNothingOfATrip(editor);
            RunEditorPathsWithoutATrip(editor);
        },
        EuroId);
    ASSERT_EQ(runner.Pending(), 0);
    EXPECT_TRUE(summaryShown);

    // Another trip's rate window, after the discarded ones: that trip's rate.
    QString rate;
    InTripEditor(
        runner, [&](TTripWnd *AEditor) { rate = EuroRate(runner, AEditor, QString()); }, nullptr, EuroId);
    EXPECT_EQ(rate.toStdString(), "4,2970");
    ExpectNothingOfATrip(editor);
}

TEST(TripLifetimeUnderAWindowManager, TheSessionOfTheVanishedProgramRunsToItsEnd)
{
    testsupport::ExpectPassesUnderAWindowManager("TripLifetime.DISABLED_TheSessionOfTheVanishedProgramRunsToItsEnd",
                                                 {{QSize(1600, 900), "1.25"}});
}
