// The trip's totals keep within the limits of typed amounts, in the saved trip's editor opened
// from the saved trips list: an amount typed in a grid or in the advances' own window, or made
// by a cost dialog, that would take a total of the trip past them is refused, naming the item
// and the limits, and the item keeps its earlier value; a trip stored with such totals says so
// in their cells and is not saved with them.

#include "SavedTripTestSupport.h"

#include "lists/SmartListView.h"
#include "testsupport/LocaleForms.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TestMoney.h"
#include "testsupport/TypeText.h"
#include "testsupport/XServerChild.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripItemFrames.h"
#include "tripwindows/TripListFrames.h"
#include "tripwindows/TripSummaryFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest/QTest>

#include <string>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;
using testsupport::Money;

namespace {

// The refusal of an item, as the pl_PL run writes its numbers.
std::string Refusal(const TLocaleForms &AForms, const char *AItem, const char *AAmount)
{
    return "Nie przyjęto: " + std::string(AItem) + " – kwota " + AForms.Number(AAmount).toStdString()
           + ". Każda suma kwot podróży, w walucie pozycji i w PLN, musi mieścić się w zakresie od "
           + AForms.Number("-9 999 999 999 999,99").toStdString() + " do "
           + AForms.Number("9 999 999 999 999,99").toStdString() + "; pozycja zachowała poprzednią wartość.";
}

class LocaleTotalsLimits : public TypedCellsTest
{
protected:
    // The texts of the summary's total rows (all but the rates'), in every currency column.
    static QStringList SummaryTotals(TTripWnd *AEditor)
    {
        TSmartListView *list = AEditor->SummaryFrame->List();
        QStringList texts;
        for (int row = 1; row < list->Count(); ++row)
            for (int column = 1; column < list->Columns()->Count(); ++column)
                texts << list->Items()->Items(row)->Cells(column)->BuildValueStr();
        return texts;
    }
};

// Where an amount is typed: the advances' own window, or a grid of the editor.
enum TPlace { pAdvancesWindow, pOtherCosts, pInvoicedLegs };

struct TTypedCase
{
    TPlace Place;
    const char *Typed;
    const char *Item;  // the item the refusal names; null where the amount is taken
    const char *Shown; // the cell once left, as the pl_PL run writes it
};

// The saved trip holds an advance of 300 and costs of a few hundred złoty in all.
const TTypedCase KTyped[] = {
    {pAdvancesWindow, "9999999999999,99", "zaliczka", "5,00"},
    {pAdvancesWindow, "9999999999699,99", nullptr, "9 999 999 999 699,99"},
    {pAdvancesWindow, "9999999999700", "zaliczka", "5,00"},
    {pOtherCosts, "9999999999999,99", "inny koszt", "15,00"},
    {pOtherCosts, "9999999999000", nullptr, "9 999 999 999 000,00"},
    {pInvoicedLegs, "9999999999999,99", "przejazd", "80,00"},
    {pInvoicedLegs, "9999999999000", nullptr, "9 999 999 999 000,00"},
};

} // namespace

TEST_F(LocaleTotalsLimits, AnAmountThatWouldTakeATotalPastTheLimitsIsRefusedWhereItIsTyped)
{
    const TLocaleForms forms;
    int n = 0;
    for (const TTypedCase &c : KTyped) {
        SCOPED_TRACE(std::string(forms.Name()) + " " + std::to_string(c.Place) + " <" + c.Typed + ">");
        // Each case on a trip of its own, as the saved one was stored.
        auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/%1/04/2024").arg(++n));
        // The first leg by tickets, for 80 zł.
        auto *leg = static_cast<TTravel *>(trip->Travels->GetItem(0));
        leg->Kind = ikInvoices;
        leg->InvoicedCost = Money("80");
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
        const auto id = static_cast<std::int32_t>(trip->GetId());
        const QString typed = QString::fromUtf8(c.Typed);
        QStringList told, summary;
        QString shown, before;
        bool stayed = false;
        TScriptedModalRunner runner;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            // Types into the amount cell of ARow in AFrame, 5 first where the row is new.
            const auto type = [&](TObjectsFrame *AFrame, int ARow, const char *AColumn, bool ANew) {
                TSmartListView *list = AFrame->List();
                ASSERT_GT(list->Count(), ARow);
                const int column = ColumnOf(list, AColumn);
                ASSERT_GE(column, 0);
                const auto edit = [&] {
                    return qobject_cast<QLineEdit *>(list->Items()->Items(ARow)->Cells(column)->Control());
                };
                ASSERT_NE(edit(), nullptr);
                if (ANew) {
                    EXPECT_EQ(TypeAndTab(list, edit(), QStringLiteral("5")).join(u'\n').toStdString(), "");
                }
                before = list->Items()->Items(ARow)->Cells(column)->BuildValueStr();
                told = TypeAndTab(list, edit(), typed);
                ASSERT_NE(edit(), nullptr);
                shown = edit()->text();
                stayed = QApplication::focusWidget() == edit();
            };
            if (c.Place == pAdvancesWindow) {
                runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                                  auto *advances = qobject_cast<TDownpaymentsWnd *>(AForm);
                                  ASSERT_NE(advances, nullptr);
                                  AForm->activateWindow();
                                  QApplication::setActiveWindow(AForm);
                                  QApplication::processEvents();
                                  Click(advances->DownpaymentsFrame, "BAdd");
                                  QApplication::processEvents();
                                  type(advances->DownpaymentsFrame, advances->DownpaymentsFrame->List()->Count() - 1,
                                       "Kwota", true);
                                  Click(AForm, "BOK");
                              }));
                TScriptedMessageBoxes none;
                Click(AEditor, "BDownpayments");
                EXPECT_EQ(none.Shown().size(), 0u) << none.Shown().value(0).Request.Text.toStdString();
                EXPECT_EQ(runner.Pending(), 0);
            } else {
                TObjectsFrame *frame =
                    c.Place == pOtherCosts ? static_cast<TObjectsFrame *>(AEditor->GenericExpensesFrame)
                                           : static_cast<TObjectsFrame *>(AEditor->InvoicedTravelsFrame);
                ShowGrid(AEditor, frame);
                type(frame, 0, c.Place == pOtherCosts ? "Kwota" : "Rachunki/bilety", false);
            }
            summary = SummaryTotals(AEditor);
            TScriptedMessageBoxes saving;
            Click(AEditor, "BSave");
            EXPECT_EQ(saving.Shown().size(), 0u) << saving.Shown().value(0).Request.Text.toStdString();
        }, nullptr, id);
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_EQ(told.join(u'\n').toStdString(), c.Item ? Refusal(forms, c.Item, c.Typed == std::string("9999999999700")
                                                                                          ? "9 999 999 999 700,00"
                                                                                          : "9 999 999 999 999,99")
                                                         : "");
        EXPECT_EQ(stayed, c.Item != nullptr);
        EXPECT_EQ(shown.toStdString(), forms.Number(c.Shown).toStdString());
        if (c.Item) {
            EXPECT_EQ(shown.toStdString(), before.toStdString());
        }
        // No total past the limits is shown: every one is shown whole, to the grosz.
        for (const QString &total : summary)
            EXPECT_LE(QString(total).remove(QRegularExpression(QStringLiteral("\\D"))).size(), 15)
                << total.toStdString();
        // The trip is saved with the amount that was taken.
        auto stored = std::make_unique<TTrip>();
        stored->SetId(static_cast<std::uint32_t>(id));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(stored.get());
        Currency kept;
        switch (c.Place) {
        case pAdvancesWindow:
            ASSERT_EQ(stored->Downpayments->GetItemCount(), 2);
            kept = static_cast<TDownpayment *>(stored->Downpayments->GetItem(1))->Amount;
            break;
        case pOtherCosts:
            ASSERT_GT(stored->GenericExpenses->GetItemCount(), 0);
            kept = static_cast<TGenericExpense *>(stored->GenericExpenses->GetItem(0))->Amount;
            break;
        case pInvoicedLegs:
            ASSERT_GT(stored->Travels->GetItemCount(), 0);
            kept = static_cast<TTravel *>(stored->Travels->GetItem(0))->InvoicedCost;
            break;
        }
        const QString keptText = QString(c.Shown).remove(u' ').replace(u',', u'.');
        EXPECT_EQ(kept, Money(keptText.isEmpty() ? "0" : keptText.toUtf8().constData()));
    }
}

// The daily rate of the domestic allowance, in its dialog opened from the allowance's amount: an
// allowance within the limits on its own that would take the trip's cost past them.
TEST_F(LocaleTotalsLimits, AnAllowanceThatWouldTakeTheCostPastTheLimitsIsRefusedInItsDialog)
{
    const TLocaleForms forms;
    const struct
    {
        const char *Rate;
        bool Refused;
    } rows[] = {{"9999999999999,99", true}, {"9999999999000", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(forms.Name()) + " <" + row.Rate + ">");
        QStringList told;
        bool stayedOpen = false;
        QString cellBefore, cellAfter;
        TScriptedModalRunner runner;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            ShowGrid(AEditor, AEditor->AllowancesFrame);
            TSmartListView *list = AEditor->AllowancesFrame->List();
            ASSERT_GT(list->Count(), 0);
            TSmartListCell *cell = list->Items()->Items(0)->Cells(ColumnOf(list, "Kwota"));
            ASSERT_NE(cell->EditButton(), nullptr);
            cellBefore = cell->BuildValueStr();
            runner.Expect("TDomesticAllowanceWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              auto *rate = AForm->findChild<QLineEdit *>(QStringLiteral("ERate"));
                              auto *days = AForm->findChild<QLineEdit *>(QStringLiteral("EDays"));
                              auto *fraction = AForm->findChild<QComboBox *>(QStringLiteral("CBFraction"));
                              ASSERT_TRUE(rate && days && fraction);
                              TScriptedMessageBoxes boxes;
                              fraction->setEditText(QStringLiteral("100%"));
                              days->setText(QStringLiteral("1"));
                              rate->selectAll();
                              TypeText(rate, QString::fromUtf8(row.Rate));
                              boxes.Answer(IDOK);
                              Click(AForm, "BOK");
                              boxes.ExpectNoUnused();
                              for (const auto &box : boxes.Shown())
                                  told << box.Request.Text;
                              stayedOpen = AForm->isVisible();
                              if (AForm->isVisible())
                                  Click(AForm, "BCancel");
                          }));
            QTest::mouseClick(cell->EditButton(), Qt::LeftButton);
            EXPECT_EQ(runner.Pending(), 0);
            cellAfter = list->Items()->Items(0)->Cells(ColumnOf(list, "Kwota"))->BuildValueStr();
            LetChangedTripGo(AEditor);
        });
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_EQ(told.join(u'\n').toStdString(),
                  row.Refused ? Refusal(forms, "dieta", "9 999 999 999 999,99") : std::string());
        EXPECT_EQ(stayedOpen, row.Refused);
        EXPECT_EQ(cellAfter.toStdString(),
                  row.Refused ? cellBefore.toStdString() : forms.Number("9 999 999 999 000,00").toStdString());
    }
}

// A trip stored with two other costs at the limits, as an earlier run could save it: its summary
// says in each total's cell that it is out of range, and Zapisz refuses it in Polish, the stored trip left as it was.
TEST_F(LocaleTotalsLimits, ATripStoredWithTotalsPastTheLimitsShowsNoneAndIsNotSavedWithThem)
{
    const TLocaleForms forms;
    SCOPED_TRACE(forms.Name());
    auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/2/03/2024"));
    for (int i = 0; i < 2; ++i)
        static_cast<TGenericExpense *>(trip->GenericExpenses->AddNew())->Amount = Money("9999999999999.99");
    Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
    const auto id = static_cast<std::int32_t>(trip->GetId());
    QStringList summary, told;
    TScriptedModalRunner runner;
    InTripEditor(
        runner,
        [&](TTripWnd *AEditor) {
            summary = SummaryTotals(AEditor);
            TScriptedMessageBoxes saving;
            saving.Answer(IDOK);
            Click(AEditor, "BSave");
            for (const auto &box : saving.Shown())
                told << box.Request.Text;
            LetChangedTripGo(AEditor);
        },
        nullptr, id);
    EXPECT_EQ(runner.Pending(), 0);
    ASSERT_FALSE(summary.isEmpty());
    EXPECT_EQ(summary.join(u'|').toStdString(),
              QStringList(QList<QString>(summary.size(), QStringLiteral("poza zakresem"))).join(u'|').toStdString());
    EXPECT_EQ(told.join(u'\n').toStdString(),
              "Sumy kwot tej podróży wychodzą poza zakres od " + forms.Number("-9 999 999 999 999,99").toStdString()
                  + " do " + forms.Number("9 999 999 999 999,99").toStdString()
                  + ", więc nie można jej zapisać ani wydrukować. Zmniejsz kwoty pozycji.");
    auto stored = std::make_unique<TTrip>();
    stored->SetId(static_cast<std::uint32_t>(id));
    Dbstorage::TvTripDBStorage()->ReadObjectTree(stored.get());
    EXPECT_EQ(Currency(stored->TotalCost), Currency(trip->TotalCost));
}
