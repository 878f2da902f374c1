// Amounts typed into the cells of a saved trip's other costs and advances, in the trip
// editor opened from the saved trips list. An amount taken shows in its column's form as
// soon as the cell is left; a text that is no number keeps the cell's value, shown as its
// column shows it, tells the user why, keeps the focus in the cell and leaves the trip
// unchanged.

#include "SavedTripTestSupport.h"

#include "bindings/Guitransl.h"
#include "lists/SmartListView.h"
#include "testsupport/LocaleForms.h"
#include "testsupport/TestMoney.h"
#include "testsupport/TypeText.h"
#include "testsupport/WidgetLookup.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripListFrames.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <functional>
#include <string>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;
using testsupport::Money;

namespace {

const QString KChangedPrompt = QStringLiteral("Delegacja została zmieniona. Czy zapisać zmiany?");

class ListCellNumbers : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
        auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/1/03/2024"));
        for (const char *amount : {"25.50", "0"}) {
            auto *expense = static_cast<TGenericExpense *>(trip->GenericExpenses->AddNew());
            expense->Amount = Money(amount);
            expense->Description = QStringLiteral("Parking");
            auto *advance = static_cast<TDownpayment *>(trip->Downpayments->AddNew());
            advance->Amount = Money(amount);
            advance->Description = QStringLiteral("Zaliczka");
        }
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
        TripId = static_cast<std::int32_t>(trip->GetId());
    }

    // Opens the saved trip from the saved trips list and runs AWork in its editor, which is
    // then cancelled; AAnswers answers the boxes shown meanwhile.
    QStringList InTripEditor(const std::function<void(TTripWnd *)> &AWork, QList<int> AAnswers)
    {
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        for (int answer : AAnswers)
            boxes.Answer(answer);
        runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *list = qobject_cast<TTripsListWnd *>(AForm);
                          ASSERT_NE(list, nullptr);
                          list->SelectResultFrame->ClearSelection();
                          list->SelectResultFrame->AddToSelectionById(TripId);
                          runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AEditor) {
                                            AEditor->activateWindow();
                                            QApplication::setActiveWindow(AEditor);
                                            QApplication::processEvents();
                                            AWork(qobject_cast<TTripWnd *>(AEditor));
                                            Click(AEditor, "BCancel");
                                            QApplication::processEvents();
                                            EXPECT_FALSE(AEditor->isVisible());
                                        }));
                          list->AOpen->trigger();
                      }));
        Wnd->ASavedDomestic->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        QStringList shown;
        for (const auto &box : boxes.Shown())
            shown << box.Request.Text;
        return shown;
    }

    std::int32_t TripId = 0;
};

struct TCellCase
{
    const char *Typed;
    int Row;          // 0: the row holding 25,50, 1: the row holding 0
    bool Refused;     // the user is told and the trip stays unchanged
    const char *Shown; // the cell's text after leaving it (the focus stays in a refused one)
    const char *Held;  // the cell's value after leaving it
};

const TCellCase KCases[] = {
    {"abc", 0, true, "25,50", "25.50"},    {"12,5,5", 0, true, "25,50", "25.50"},
    {"12,5,5", 1, true, "0,00", "0"},      {"abc", 1, true, "0,00", "0"},
    {"12,5 zł", 0, true, "25,50", "25.50"}, {"12,5", 0, false, "12,50", "12.50"},
    {"12.5", 1, false, "12,50", "12.50"},  {"", 0, false, "0,00", "0"},
    {"45", 1, false, "45,00", "45"},       {"7,5", 0, false, "7,50", "7.50"},
};

} // namespace

TEST_F(ListCellNumbers, AnAmountTakenShowsInItsColumnsFormAndOneThatIsNoNumberIsRefusedInPlace)
{
    // The cases are written in the decimal comma of the C and the Polish locale; any other
    // locale the test is run under is set aside for C.UTF-8.
    const TLocaleForms forms;
    const struct
    {
        const char *Name;
        std::function<TObjectsFrame *(TTripWnd *)> Frame;
        int DescriptionColumn;
    } lists[] = {{"other costs", [](TTripWnd *W) -> TObjectsFrame * { return W->GenericExpensesFrame; }, 2},
                 {"advances", [](TTripWnd *W) -> TObjectsFrame * { return W->DownpaymentsFrame; }, 3}};
    for (const auto &list : lists) {
        for (const TCellCase &c : KCases) {
            SCOPED_TRACE(std::string(list.Name) + " row " + std::to_string(c.Row) + " <" + c.Typed + ">");
            std::string shown;
            Currency held;
            bool stayed = false;
            QString column;
            const QStringList boxes = InTripEditor(
                [&](TTripWnd *AEditor) {
                    ASSERT_NE(AEditor, nullptr);
                    TObjectsFrame *frame = list.Frame(AEditor);
                    // The trip's own rows come last.
                    ASSERT_GE(frame->GetItemCount(), 2);
                    TSmartListItem *item = frame->List()->Items()->Items(frame->GetItemCount() - 2 + c.Row);
                    column = frame->List()->Columns()->Columns(0)->Caption();
                    auto *amount = qobject_cast<QLineEdit *>(item->Cells(0)->Control());
                    auto *description = qobject_cast<QLineEdit *>(item->Cells(list.DescriptionColumn)->Control());
                    ASSERT_NE(amount, nullptr);
                    ASSERT_NE(description, nullptr);
                    QTest::mouseClick(amount, Qt::LeftButton);
                    amount->selectAll();
                    QTest::keyClick(amount, Qt::Key_Delete);
                    TypeText(amount, QString::fromUtf8(c.Typed));
                    QTest::mouseClick(description, Qt::LeftButton);
                    QApplication::processEvents();
                    // The row that shows the item now (the frame may have filled its rows anew).
                    TSmartListItem *now = frame->List()->Items()->Items(frame->GetItemCount() - 2 + c.Row);
                    auto *shownAmount = qobject_cast<QLineEdit *>(now->Cells(0)->Control());
                    ASSERT_NE(shownAmount, nullptr);
                    shown = shownAmount->text().toStdString();
                    stayed = QApplication::focusWidget() == shownAmount;
                    held = now->GetValues(0).AsCurr();
                },
                c.Refused ? QList<int>{IDOK} : QList<int>{IDNO});
            EXPECT_EQ(column.toStdString(), "Kwota");
            if (c.Refused) {
                const QString told = GTL_LngStrW("SMARTLISTVIEW", "ErrorNotNumber",
                                                 GTL_StrArgsW(column, QString::fromUtf8(c.Typed)), 2);
                EXPECT_TRUE(told.startsWith(QStringLiteral("Kwota musi być liczbą."))) << told.toStdString();
                // and no question about a changed trip
                EXPECT_EQ(boxes.join(u'|').toStdString(), told.toStdString());
            } else {
                EXPECT_EQ(boxes.join(u'|').toStdString(), KChangedPrompt.toStdString());
            }
            EXPECT_EQ(shown, forms.Number(c.Shown).toStdString());
            EXPECT_EQ(held, Money(c.Held));
            EXPECT_EQ(stayed, c.Refused);
        }
    }
}
