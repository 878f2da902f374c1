// Amounts typed at the edges of the amounts a field takes, in the saved trip's editor opened from the
// saved trips list: in the advances' own window (Pokaż/edytuj zaliczki… → Dodaj → Kwota) and in
// the daily rate of an allowance's dialog. An amount within the limits is kept to the last
// digit, shown so and saved so; one beyond them is refused like a text that is no number,
// naming the field and the text, and the field keeps what it held.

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

#include <QAbstractButton>
#include <QToolButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <string>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;
using testsupport::Money;

namespace {

// The limits as the refusals name them, under the locale of the run.
QString Limits(const TLocaleForms &AForms)
{
    return QStringLiteral("od ") + AForms.Number("-9 999 999 999 999,99") + QStringLiteral(" do ")
           + AForms.Number("9 999 999 999 999,99");
}

using LocaleAmountLimits = TypedCellsTest;

struct TAdvanceCase
{
    const char *Typed;
    enum { Taken, NoNumber, Beyond } Outcome;
    const char *Shown; // the cell's text once left, as the pl_PL run writes it with blanks
    const char *Held;  // the amount the advance keeps
};

const TAdvanceCase KAdvances[] = {
    {"922337203685478", TAdvanceCase::Beyond, "5,00", "5"},
    {"999999999999999999", TAdvanceCase::Beyond, "5,00", "5"},
    {"10000000000000", TAdvanceCase::Beyond, "5,00", "5"},
    {"-10000000000000", TAdvanceCase::Beyond, "5,00", "5"},
    {"9999999999999,995", TAdvanceCase::Beyond, "5,00", "5"},
    // The trip's advances and costs stay within the limits of their totals, too.
    {"-9 999 999 999 000", TAdvanceCase::Taken, "-9 999 999 999 000,00", "-9999999999000"},
    {"9999999999999,99", TAdvanceCase::Taken, "9 999 999 999 999,99", "9999999999999.99"},
    {"12abc", TAdvanceCase::NoNumber, "5,00", "5"},
};

} // namespace

TEST_F(LocaleAmountLimits, AnAdvanceBeyondTheLimitsIsRefusedAndOneWithinIsKeptAsShown)
{
    const TLocaleForms forms;
    for (const TAdvanceCase &c : KAdvances) {
        SCOPED_TRACE(std::string(forms.Name()) + " <" + c.Typed + ">");
        const QString typed = QString::fromUtf8(c.Typed);
        QStringList told;
        QString shown, inEditor;
        Currency held;
        bool stayed = false;
        TScriptedModalRunner runner;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              auto *advances = qobject_cast<TDownpaymentsWnd *>(AForm);
                              ASSERT_NE(advances, nullptr);
                              AForm->activateWindow();
                              QApplication::setActiveWindow(AForm);
                              QApplication::processEvents();
                              Click(advances->DownpaymentsFrame, "BAdd");
                              QApplication::processEvents();
                              TSmartListView *list = advances->DownpaymentsFrame->List();
                              ASSERT_GT(list->Count(), 0);
                              const int row = list->Count() - 1;
                              const int column = ColumnOf(list, "Kwota");
                              ASSERT_GE(column, 0);
                              const auto edit = [&] {
                                  return qobject_cast<QLineEdit *>(list->Items()->Items(row)->Cells(column)->Control());
                              };
                              ASSERT_NE(edit(), nullptr);
                              EXPECT_EQ(TypeAndTab(list, edit(), QStringLiteral("5")).join(u'\n').toStdString(), "");
                              told = TypeAndTab(list, edit(), typed);
                              ASSERT_NE(edit(), nullptr);
                              shown = edit()->text();
                              stayed = QApplication::focusWidget() == edit();
                              held = list->Items()->Items(row)->GetValues(column).AsCurr();
                              Click(AForm, "BOK");
                          }));
            {
                TScriptedMessageBoxes none;
                Click(AEditor, "BDownpayments");
                EXPECT_EQ(none.Shown().size(), 0u) << none.Shown().value(0).Request.Text.toStdString();
            }
            EXPECT_EQ(runner.Pending(), 0);
            // The editor's own list of the advances shows the amount as the window did.
            TSmartListView *list = AEditor->DownpaymentsFrame->List();
            ASSERT_GT(list->Count(), 0);
            inEditor = list->Items()->Items(list->Count() - 1)->Cells(ColumnOf(list, "Kwota"))->BuildValueStr();
            TScriptedMessageBoxes saving;
            Click(AEditor, "BSave");
            EXPECT_EQ(saving.Shown().size(), 0u) << saving.Shown().value(0).Request.Text.toStdString();
        });
        EXPECT_EQ(runner.Pending(), 0);
        switch (c.Outcome) {
        case TAdvanceCase::Taken:
            EXPECT_EQ(told.join(u'\n').toStdString(), "");
            break;
        case TAdvanceCase::NoNumber:
            EXPECT_EQ(told.join(u'\n').toStdString(),
                      "Kwota musi być liczbą. Wpisany tekst „" + std::string(c.Typed)
                          + "” nie został przyjęty; pole zachowało poprzednią wartość.");
            break;
        case TAdvanceCase::Beyond:
            EXPECT_EQ(told.join(u'\n').toStdString(),
                      "Kwota musi być liczbą " + Limits(forms).toStdString() + ". Wpisany tekst „"
                          + std::string(c.Typed) + "” nie został przyjęty; pole zachowało poprzednią wartość.");
            break;
        }
        EXPECT_EQ(stayed, c.Outcome != TAdvanceCase::Taken);
        EXPECT_EQ(shown.toStdString(), forms.Number(c.Shown).toStdString());
        EXPECT_EQ(inEditor.toStdString(), forms.Number(c.Shown).toStdString());
        EXPECT_EQ(held, Money(c.Held));
        const std::unique_ptr<TTrip> stored = StoredTrip();
        ASSERT_GT(stored->Downpayments->GetItemCount(), 0);
        const auto *advance =
            static_cast<TDownpayment *>(stored->Downpayments->GetItem(stored->Downpayments->GetItemCount() - 1));
        EXPECT_EQ(Currency(advance->Amount), Money(c.Held));
    }
}

namespace {

struct TRateCase
{
    const char *Rate;
    const char *Days;
    const char *Refusal; // "" for none; "%L" stands for the limits
    const char *Amount;  // the dialog's amount as it shows it
};

const TRateCase KRates[] = {
    {"999999999999999999", "1", "Stawka dzienna musi być liczbą %L.", ""},
    {"922337203685478", "1", "Stawka dzienna musi być liczbą %L.", ""},
    {"10000000000000", "1", "Stawka dzienna musi być liczbą %L.", ""},
    {"9999999999999,99", "2", "Kwota diety musi mieścić się w zakresie %L.", ""},
    {"12abc", "1", "Stawka dzienna musi być liczbą.", "12,00"},
    // Within the limits on its own and, beside the trip's other costs, in its total.
    {"9999999999000", "1", "", "9 999 999 999 000,00"},
};

} // namespace

// The daily rate of a domestic allowance, in its dialog opened from the allowance's amount.
TEST_F(LocaleAmountLimits, ARateOrAnAmountBeyondTheLimitsIsRefusedInTheAllowanceDialog)
{
    const TLocaleForms forms;
    for (const TRateCase &c : KRates) {
        SCOPED_TRACE(std::string(forms.Name()) + " <" + c.Rate + "> x " + c.Days);
        QString amountShown, focused;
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
                              auto *amount = AForm->findChild<QLineEdit *>(QStringLiteral("EAmount"));
                              ASSERT_TRUE(rate && days && fraction && amount);
                              // Typing shows no box; OK shows the refusal, if any.
                              TScriptedMessageBoxes boxes;
                              fraction->setEditText(QStringLiteral("100%"));
                              days->setText(QString::fromUtf8(c.Days));
                              rate->selectAll();
                              TypeText(rate, QString::fromUtf8(c.Rate));
                              amountShown = amount->text();
                              boxes.Answer(IDOK);
                              Click(AForm, "BOK");
                              boxes.ExpectNoUnused();
                              for (const auto &box : boxes.Shown())
                                  told << box.Request.Text;
                              stayedOpen = AForm->isVisible();
                              if (QApplication::focusWidget())
                                  focused = QApplication::focusWidget()->objectName();
                              if (AForm->isVisible())
                                  Click(AForm, "BCancel");
                          }));
            QTest::mouseClick(cell->EditButton(), Qt::LeftButton);
            EXPECT_EQ(runner.Pending(), 0);
            cellAfter = list->Items()->Items(0)->Cells(ColumnOf(list, "Kwota"))->BuildValueStr();
            LetChangedTripGo(AEditor);
        });
        EXPECT_EQ(runner.Pending(), 0);
        const std::string refusal =
            QString::fromUtf8(c.Refusal).replace(QStringLiteral("%L"), Limits(forms)).toStdString();
        EXPECT_EQ(told.join(u'\n').toStdString(), refusal);
        EXPECT_EQ(amountShown.toStdString(), forms.Number(c.Amount).toStdString());
        EXPECT_EQ(stayedOpen, !refusal.empty());
        if (!refusal.empty()) {
            EXPECT_EQ(focused.toStdString(), "ERate");
            EXPECT_EQ(cellAfter.toStdString(), cellBefore.toStdString());
        } else {
            EXPECT_EQ(cellAfter.toStdString(), forms.Number(c.Amount).toStdString());
        }
    }
}
