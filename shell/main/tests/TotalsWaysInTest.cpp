// Every way an amount, a currency, a rate or a row comes into or leaves a saved trip asks the
// one rule of the trip's totals before it acts, in the program's own windows: a change that
// would take a total past the limits of typed amounts is refused in Polish naming what it
// was, and the trip keeps what it held; a trip stored with totals past them says so in its
// summary and is told at once, and no document of it, or of a selection that holds it, is
// printed or saved as PDF.

#include "SavedTripTestSupport.h"

#include "lists/SmartListView.h"
#include "testsupport/LocaleForms.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TestMoney.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/CurrencySelectWnd.h"
#include "tripwindows/ExchangeRateWnd.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripListFrames.h"
#include "tripwindows/TripSummaryFrm.h"
#include "tripwindows/TripsListForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <functional>
#include <string>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;
using testsupport::Money;

namespace {

// The other costs of the fixture, in the rows of their grid.
enum TCostRow { crInvoice, crLarge, crCredit, crTicket, crEuro };

class LocaleTotalsWaysIn : public TypedCellsTest
{
protected:
    // The saved full trip with other costs that leave its cost in PLN 500 zł under the limit:
    // a large one, a credit of -1 000 PLN, 1 000 PLN and 10 EUR at 4 PLN. ABeyond stores it
    // as an earlier build could: the euro at a rate that takes the totals past the limits.
    std::int32_t StoreFixture(const QString &ANumber, bool ABeyond)
    {
        auto trip = TvTest::MakeFullTrip(1, ANumber);
        const std::uint32_t pln = CurrencyIdByCode("PLN");
        const std::uint32_t eur = CurrencyIdByCode("EUR");
        const auto add = [&](std::uint32_t ACurrency, const char *AAmount, const char *ADescription) {
            auto *expense = static_cast<TGenericExpense *>(trip->GenericExpenses->AddNew());
            expense->CurrencyId = ACurrency;
            expense->Amount = Money(AAmount);
            expense->Description = QString::fromUtf8(ADescription);
            return expense;
        };
        static_cast<TGenericExpense *>(trip->GenericExpenses->GetItem(crInvoice))->CurrencyId = pln;
        TGenericExpense *large = add(pln, "0", "Duży koszt");
        add(pln, "-1000", "Korekta");
        add(pln, "1000", "Bilet");
        add(eur, "10", "Parking");
        trip->Summary->RebuildSummary();
        TTripSummaryRecord *euro = trip->Summary->FindByCurrency(eur);
        EXPECT_NE(euro, nullptr);
        if (!euro)
            return 0;
        euro->ExchangeRate = 4.0;
        trip->Summary->RebuildSummary();
        // To the grosz, as a field takes it.
        const std::int64_t room = Limit().Raw - Money("500").Raw - Currency(trip->TotalCost).Raw;
        large->Amount = Currency::FromRaw(room - room % 100);
        trip->Summary->RebuildSummary();
        Cost = trip->TotalCost;
        EXPECT_GT(Cost, Currency::FromRaw(Limit().Raw - Money("501").Raw));
        if (ABeyond)
            euro->ExchangeRate = 1e12;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
        return static_cast<std::int32_t>(trip->GetId());
    }

    static Currency Limit() { return Money("9999999999999.99"); }

    // The fixture's cost in PLN as it was stored.
    Currency Cost;

    // The limits as the refusals write them.
    static std::string Range(const TLocaleForms &AForms)
    {
        return "od " + AForms.Number("-9 999 999 999 999,99").toStdString() + " do "
               + AForms.Number("9 999 999 999 999,99").toStdString();
    }

    static std::string ItemRefused(const TLocaleForms &AForms, const std::string &AWhat)
    {
        return "Nie przyjęto: inny koszt – " + AWhat
               + ". Każda suma kwot podróży, w walucie pozycji i w PLN, musi mieścić się w zakresie " + Range(AForms)
               + "; pozycja zachowała poprzednią wartość.";
    }

    static std::string TripRefused(const TLocaleForms &AForms)
    {
        return "Sumy kwot tej podróży wychodzą poza zakres " + Range(AForms)
               + ", więc nie można jej zapisać ani wydrukować. Zmniejsz kwoty pozycji.";
    }

    static TSmartListView *Costs(TTripWnd *AEditor)
    {
        ShowGrid(AEditor, AEditor->GenericExpensesFrame);
        return AEditor->GenericExpensesFrame->List();
    }

    // The texts of the boxes AWork shows, each answered with OK.
    static QStringList Told(const std::function<void()> &AWork)
    {
        TScriptedMessageBoxes boxes;
        for (int i = 0; i < 4; ++i)
            boxes.Answer(IDOK);
        AWork();
        QApplication::processEvents();
        boxes.ExpectNoUnused();
        QStringList texts;
        for (const auto &box : boxes.Shown())
            texts << box.Request.Text;
        return texts;
    }
};

// How a change comes in: what the user does in the open editor, or, for the trips list, with
// the fixture and a second trip within the limits selected.
struct TWayIn
{
    const char *Name;
    bool StoredBeyond;
    std::function<QStringList(TScriptedModalRunner &, TTripWnd *)> InEditor;
    std::function<QStringList(TScriptedModalRunner &, TTripsListWnd *)> InList;
    std::function<std::string(const TLocaleForms &)> Expected;
};

} // namespace

TEST_F(LocaleTotalsWaysIn, EveryWayIntoTheTotalsAsksTheOneRuleBeforeItActs)
{
    const TLocaleForms forms;
    const auto pdf = [](const std::function<void()> &AOutput) {
        TScriptedFileDialogs dialogs;
        const QStringList told = Told(AOutput);
        EXPECT_EQ(dialogs.Requests().size(), 0) << "a document of the trip was to be saved";
        return told;
    };
    const TWayIn ways[] = {
        {"an amount typed in a cell", false,
         [&](TScriptedModalRunner &, TTripWnd *AEditor) {
             TSmartListView *list = Costs(AEditor);
             auto *edit = qobject_cast<QLineEdit *>(list->Items()->Items(crEuro)->Cells(0)->Control());
             EXPECT_NE(edit, nullptr);
             return edit ? TypeAndTab(list, edit, QStringLiteral("1000")) : QStringList();
         },
         nullptr, [&](const TLocaleForms &AForms) { return ItemRefused(AForms, "kwota " + AForms.Number("1 000,00").toStdString()); }},
        {"a currency picked for an item", false,
         [&](TScriptedModalRunner &ARunner, TTripWnd *AEditor) {
             TSmartListView *list = Costs(AEditor);
             TSmartListCell *cell = list->Items()->Items(crTicket)->Cells(1);
             EXPECT_NE(cell->EditButton(), nullptr);
             QStringList told;
             ARunner.Expect("TCurrencySelectWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                                auto *pick = qobject_cast<TCurrencySelectWnd *>(AForm);
                                ASSERT_NE(pick, nullptr);
                                pick->CBRange->setCurrentIndex(0);
                                const QList<QTreeWidgetItem *> euro =
                                    pick->List->findItems(QStringLiteral("EUR"), Qt::MatchExactly, 1);
                                ASSERT_EQ(euro.size(), 1);
                                pick->List->setCurrentItem(euro.first());
                                told = Told([&] { Click(AForm, "BSelect"); });
                                if (AForm->isVisible())
                                    Click(AForm, "BCancel");
                            }));
             if (cell->EditButton())
                 QTest::mouseClick(cell->EditButton(), Qt::LeftButton);
             return told;
         },
         nullptr, [&](const TLocaleForms &AForms) { return ItemRefused(AForms, "waluta EUR"); }},
        {"a rate set in Kurs wymiany", false,
         [&](TScriptedModalRunner &ARunner, TTripWnd *AEditor) {
             TSmartListView *summary = AEditor->SummaryFrame->List();
             ShowGrid(AEditor, AEditor->SummaryFrame);
             const int column = ColumnOf(summary, "EUR");
             EXPECT_GT(column, 0);
             TSmartListCell *cell = summary->Items()->Items(0)->Cells(std::max(column, 0));
             QStringList told;
             ARunner.Expect("TExchangeRateWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                                auto *rate = qobject_cast<TExchangeRateWnd *>(AForm);
                                ASSERT_NE(rate, nullptr);
                                rate->ERate->selectAll();
                                TypeText(rate->ERate, QStringLiteral("200"));
                                told = Told([&] { Click(AForm, "BOK"); });
                                EXPECT_TRUE(AForm->isVisible()) << "the window closed on a refused rate";
                                if (AForm->isVisible())
                                    Click(AForm, "BCancel");
                            }));
             EXPECT_NE(cell->EditButton(), nullptr);
             if (cell->EditButton())
                 QTest::mouseClick(cell->EditButton(), Qt::LeftButton);
             EXPECT_EQ(summary->Items()->Items(0)->Cells(std::max(column, 0))->BuildValueStr().toStdString(),
                       forms.Number("4,0000").toStdString());
             return told;
         },
         nullptr,
         [&](const TLocaleForms &AForms) {
             return "Po tym kursie suma kwot podróży w PLN wyszłaby poza zakres " + Range(AForms) + ". Kurs "
                    + AForms.Number("200,0000").toStdString()
                    + " PLN za 1 EUR nie został przyjęty; waluta zachowała poprzedni kurs.";
         }},
        {"a row deleted", false,
         [&](TScriptedModalRunner &, TTripWnd *AEditor) {
             TSmartListView *list = Costs(AEditor);
             auto *trash = list->Items()->Items(crCredit)->Bar()->findChild<QAbstractButton *>(QStringLiteral("BDelete"));
             EXPECT_NE(trash, nullptr);
             const QStringList told = Told([&] {
                 if (trash)
                     trash->click();
             });
             EXPECT_EQ(list->Count(), crEuro + 1) << "the row went";
             return told;
         },
         nullptr,
         [&](const TLocaleForms &AForms) {
             return "Nie usunięto: inny koszt w wierszu 3. Bez tej pozycji suma kwot podróży, w walucie pozycji "
                    "lub w PLN, wyszłaby poza zakres "
                    + Range(AForms) + "; pozycja pozostała na liście.";
         }},
        {"Zaliczki cancelled", true,
         [&](TScriptedModalRunner &ARunner, TTripWnd *AEditor) {
             ARunner.Expect("TDownpaymentsWnd",
                            TScriptedModalRunner::Do([](TBaseForm *AForm) { Click(AForm, "BCancel"); }));
             return Told([&] { Click(AEditor, "BDownpayments"); });
         },
         nullptr, TripRefused},
        {"printed from the editor", true,
         [&](TScriptedModalRunner &, TTripWnd *AEditor) { return Told([&] { AEditor->APrintSettlement->trigger(); }); },
         nullptr, TripRefused},
        {"PDF from the editor", true,
         [&](TScriptedModalRunner &, TTripWnd *AEditor) {
             return pdf([&] { AEditor->APdfSettlement->trigger(); });
         },
         nullptr, TripRefused},
        {"several printed from the trips list", true, nullptr,
         [&](TScriptedModalRunner &, TTripsListWnd *AList) { return Told([&] { AList->APrintSettlements->trigger(); }); },
         nullptr},
        {"a PDF of several from the trips list", true, nullptr,
         [&](TScriptedModalRunner &, TTripsListWnd *AList) {
             return pdf([&] { AList->APdfSettlements->trigger(); });
         },
         nullptr},
    };
    int n = 0;
    for (const TWayIn &way : ways) {
        SCOPED_TRACE(std::string(forms.Name()) + ", " + way.Name);
        const QString number = QStringLiteral("K/%1/05/2024").arg(++n);
        const std::int32_t id = StoreFixture(number, way.StoredBeyond);
        ASSERT_NE(id, 0);
        QStringList told, cells;
        TScriptedModalRunner runner;
        if (way.InEditor) {
            InTripEditor(runner, [&](TTripWnd *AEditor) {
                told = way.InEditor(runner, AEditor);
                EXPECT_EQ(runner.Pending(), 0);
                TSmartListView *summary = AEditor->SummaryFrame->List();
                for (int row = 1; row < summary->Count(); ++row)
                    cells << summary->Items()->Items(row)->Cells(1)->BuildValueStr();
                if (!way.StoredBeyond) {
                    // Whatever was refused, the trip saves as it was.
                    const QStringList saving = Told([&] { Click(AEditor, "BSave"); });
                    EXPECT_EQ(saving.join(u'\n').toStdString(), "");
                }
                if (AEditor->isVisible())
                    LetChangedTripGo(AEditor);
            }, nullptr, id);
            EXPECT_EQ(told.join(u'\n').toStdString(), way.Expected(forms));
        } else {
            // The fixture after a trip within the limits, which is not printed without it.
            const std::int32_t within = StoreFixture(number + QStringLiteral("a"), false);
            OnSelectedTrip(runner, [&](TTripsListWnd *AList) {
                AList->SelectResultFrame->ClearSelection();
                AList->SelectResultFrame->AddToSelectionById(within);
                AList->SelectResultFrame->AddToSelectionById(id);
                told = way.InList(runner, AList);
            }, id);
            EXPECT_EQ(told.join(u'\n').toStdString(),
                      "Sumy kwot podróży nr " + number.toStdString() + " wychodzą poza zakres " + Range(forms)
                          + ", więc nie można jej wydrukować; nie wydrukowano żadnej z zaznaczonych podróży. "
                            "Zmniejsz kwoty jej pozycji.");
        }
        EXPECT_EQ(runner.Pending(), 0);
        if (way.InEditor) {
            // Totals past the limits say so in their cells; the others are shown.
            ASSERT_FALSE(cells.isEmpty());
            for (const QString &cell : cells)
                EXPECT_EQ(cell == QStringLiteral("poza zakresem"), way.StoredBeyond) << cell.toStdString();
        }
        // The stored trip holds what it held.
        auto stored = std::make_unique<TTrip>();
        stored->SetId(static_cast<std::uint32_t>(id));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(stored.get());
        ASSERT_EQ(stored->GenericExpenses->GetItemCount(), crEuro + 1);
        const auto *ticket = static_cast<TGenericExpense *>(stored->GenericExpenses->GetItem(crTicket));
        const auto *euro = static_cast<TGenericExpense *>(stored->GenericExpenses->GetItem(crEuro));
        EXPECT_EQ(ticket->CurrencyId, CurrencyIdByCode("PLN"));
        EXPECT_EQ(Currency(euro->Amount), Money("10"));
        TTripSummaryRecord *rate = stored->Summary->FindByCurrency(CurrencyIdByCode("EUR"));
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(double(rate->ExchangeRate), way.StoredBeyond ? 1e12 : 4.0);
        if (!way.StoredBeyond) {
            EXPECT_EQ(Currency(stored->TotalCost), Cost);
        }
    }
}
