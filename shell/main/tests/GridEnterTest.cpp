// Enter in a cell of every grid of the trip windows, opened as the program opens them: the
// entry in the cell ends there (what was typed is taken and shown as its column shows it), the
// focus stays in the cell and the window stays open; the window's default button is not the
// cell's. A domestic and a foreign trip, whose grids have other columns, and the advances'
// own window, whose OK is its default button. The keys come through the window, as the
// window system delivers them.

#include "SavedTripTestSupport.h"

#include "lists/SmartListView.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TypeText.h"
#include "testsupport/XServerChild.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripItemFrames.h"
#include "tripwindows/TripListFrames.h"
#include "windows/ObjectsFrm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <functional>
#include <string>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class LocaleGridEnter : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    // What is typed into a cell of AType, and the value the cell then holds, as text.
    static bool Typing(TDataType AType, QString &ATyped, QString &AHeld)
    {
        switch (AType) {
        case dtCurr:
            ATyped = QStringLiteral("420");
            AHeld = QStringLiteral("420");
            return true;
        case dtFloat:
            ATyped = QStringLiteral("3");
            AHeld = QStringLiteral("3");
            return true;
        case dtInt:
            ATyped = QStringLiteral("2");
            AHeld = QStringLiteral("2");
            return true;
        case dtStr:
            ATyped = QStringLiteral("Opłata");
            AHeld = ATyped;
            return true;
        default:
            return false;
        }
    }

    // Enter, once and again, in each typed cell of the last row of every grid in AWindow that
    // shows; AShow brings a grid into view. ATried counts the cells tried, for the check that
    // there were any.
    static void EnterInEveryCell(QWidget *AWindow, const std::function<void(TObjectsFrame *)> &AShow, int &ATried)
    {
        for (TObjectsFrame *frame : AWindow->findChildren<TObjectsFrame *>()) {
            if (AShow)
                AShow(frame);
            TSmartListView *list = frame->List();
            if (!frame->isVisible())
                continue;
            // A new row, as Dodaj leaves it, where the grid takes one.
            if (auto *add = frame->findChild<QPushButton *>(QStringLiteral("BAdd"));
                add && add->isVisible() && add->isEnabled()) {
                add->click();
                QApplication::processEvents();
            }
            if (list->Count() == 0)
                continue;
            const int row = list->Count() - 1;
            for (int c = 0; c < list->Columns()->Count(); ++c) {
                TSmartListCell *cell = list->Items()->Items(row)->Cells(c);
                auto *edit = qobject_cast<QLineEdit *>(cell->Control());
                QString typed, held;
                if (!edit || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly()
                    || !Typing(cell->Column()->DataType(), typed, held))
                    continue;
                const std::string place =
                    frame->objectName().toStdString() + ", " + cell->Column()->Caption().simplified().toStdString();
                SCOPED_TRACE(place);
                ++ATried;
                edit->setFocus(Qt::MouseFocusReason);
                EXPECT_TRUE(testsupport::Await([&] { return QApplication::focusWidget() == edit; }));
                edit->selectAll();
                TypeText(edit, typed);
                for (int press = 1; press <= 2; ++press) {
                    SCOPED_TRACE("Enter " + std::to_string(press));
                    QTest::keyClick(AWindow->windowHandle(), Qt::Key_Return);
                    QApplication::processEvents();
                    ASSERT_TRUE(AWindow->isVisible()) << "Enter closed the window";
                    // The row that shows the item now: the window may have drawn its rows anew.
                    ASSERT_GT(list->Count(), row);
                    TSmartListCell *now = list->Items()->Items(row)->Cells(c);
                    auto *shown = qobject_cast<QLineEdit *>(now->Control());
                    ASSERT_NE(shown, nullptr);
                    EXPECT_EQ(QApplication::focusWidget(), shown) << "the focus left the cell";
                    EXPECT_EQ(shown->text().toStdString(), now->BuildValueStr().toStdString())
                        << "the entry did not end: the cell does not show its value as its column does";
                    EXPECT_EQ(list->Items()->Items(row)->GetValues(c).AsText().toStdString(), held.toStdString());
                }
            }
        }
    }
};

} // namespace

TEST_F(LocaleGridEnter, EnterEndsTheEntryInEveryGridOfTheTripEditorAndTheWindowStays)
{
    const std::int32_t foreignId = AddForeignTrip();
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "a foreign trip" : "a domestic trip");
        TScriptedModalRunner runner;
        InTripEditor(
            runner,
            [&](TTripWnd *AEditor) {
                TScriptedMessageBoxes boxes;
                int tried = 0;
                EnterInEveryCell(
                    AEditor, [AEditor](TObjectsFrame *AFrame) { ShowGrid(AEditor, AFrame); }, tried);
                EXPECT_GE(tried, 6);
                QStringList told;
                for (const auto &box : boxes.Shown())
                    told << box.Request.Text;
                EXPECT_EQ(told.join(u'\n').toStdString(), "");
                LetChangedTripGo(AEditor);
            },
            nullptr, foreign ? foreignId : TripId, foreign);
        EXPECT_EQ(runner.Pending(), 0);
    }
}

TEST_F(LocaleGridEnter, EnterEndsTheEntryInTheAdvancesWindowAndTheWindowStays)
{
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        bool shown = false;
        runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          shown = true;
                          auto *advances = qobject_cast<TDownpaymentsWnd *>(AForm);
                          ASSERT_NE(advances, nullptr);
                          AForm->activateWindow();
                          QApplication::setActiveWindow(AForm);
                          QApplication::processEvents();
                          // A new advance, as Dodaj leaves it.
                          Click(advances->DownpaymentsFrame, "BAdd");
                          QApplication::processEvents();
                          int tried = 0;
                          EnterInEveryCell(AForm, nullptr, tried);
                          EXPECT_GE(tried, 1);
                          if (AForm->isVisible())
                              Click(AForm, "BCancel");
                      }));
        Click(AEditor, "BDownpayments");
        EXPECT_TRUE(shown);
        TScriptedMessageBoxes closing;
        Click(AEditor, "BCancel");
        closing.ExpectNoUnused();
    });
    EXPECT_EQ(runner.Pending(), 0);
}
