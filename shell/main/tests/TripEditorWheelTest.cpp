// The wheel in the trip editor on a screen too low for it, 1366 x 768 at scale 1.5, where its
// pages scroll: over a drop-down, a spin box or a row of page tabs without the focus the wheel
// scrolls the page shown and leaves the value (the page shown) as it was; with the focus it
// turns the value as before.

#include "SavedTripTestSupport.h"

#include "shell/ScreenFit.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TurnWheel.h"
#include "tripwindows/TripForm.h"
#include "windows/DictionaryComboFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

constexpr std::uint32_t Germany = 63;

class WheelInTripEditor : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
        ForeignId = AddForeignTrip();
    }

    std::int32_t ForeignId = 0;
};

} // namespace

// How the control under the wheel came by the focus.
enum TFocus
{
    fNone,     // it has none
    fFromPage, // a page switch handed it over from the page left
    fFromTab,  // the user's Tab key
};

// Run on the screen the editor scrolls on, by the test at the end.
TEST_F(WheelInTripEditor, DISABLED_AnUnfocusedFieldLetsTheWheelScrollThePage)
{
    const struct
    {
        const char *Field;
        TFocus Focus;
        int Page;     // of the editor's pages, the one that shows the field
        bool Changes; // the value is the trip's, and "Porzuć" asks about it
    } cases[] = {{"Kraj", fNone, 0, true},
                 {"Kraj", fFromTab, 0, true},
                 {"UDDownpaymentsSettlementDays", fNone, 0, true},
                 {"UDDownpaymentsSettlementDays", fFromTab, 0, true},
                 {"PGC", fNone, 0, false},
                 {"PGC", fFromTab, 0, false},
                 {"TravelsTabControl", fFromPage, 1, false},
                 {"TravelsTabControl", fFromTab, 1, false},
                 {"StaysTabControl", fFromPage, 2, false},
                 {"StaysTabControl", fFromTab, 2, false}};
    for (const auto &c : cases) {
        static const char *const focusNames[] = {"without the focus", "focused by the page switch", "tabbed to"};
        SCOPED_TRACE(std::string(c.Field) + ", " + focusNames[c.Focus]);
        // Only a control the user put the focus on turns.
        const bool turns = c.Focus == fFromTab;
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        if (turns && c.Changes)
            boxes.Answer(IDNO); // the changed trip is not saved
        QString valueBefore, valueAfter;
        std::uint32_t countryAfter = 0;
        int scrolledBefore = -1, scrolledAfter = -1;
        bool scrolls = false;
        bool focusedBefore = false, focusedAfter = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            if (c.Focus == fFromPage) {
                AEditor->EAim->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
            }
            AEditor->PGC->setCurrentIndex(c.Page);
            QApplication::processEvents();
            // The page shown scrolls, the tabs above it staying put.
            QScrollArea *scroll = ScreenFit::ScrollArea(AEditor);
            ASSERT_NE(scroll, nullptr) << "the editor does not scroll here";
            QWidget *field = nullptr;
            const QLatin1String name(c.Field);
            if (name == QLatin1String("Kraj")) {
                ASSERT_EQ(AEditor->DestinationCountryFrame->GetSelectedId(), Germany);
                field = AEditor->DestinationCountryFrame->CBDictionary;
            } else if (name == QLatin1String("PGC"))
                field = AEditor->PGC->tabBar();
            else
                field = AEditor->findChild<QWidget *>(name);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->isVisible());
            if (c.Focus == fFromTab) {
                AEditor->BCancel->setFocus(Qt::OtherFocusReason);
                field->setFocus(Qt::TabFocusReason);
            }
            QApplication::processEvents();
            ASSERT_EQ(field->hasFocus(), c.Focus != fNone);
            // The field in view, and the wheel turned towards a value there is (for tabs, a
            // tab there is) and a part of the page there is.
            scroll->ensureWidgetVisible(field);
            auto *tabs = qobject_cast<QTabBar *>(field);
            QScrollBar *bar = scroll->verticalScrollBar();
            // A page the window has the room for has nothing to scroll.
            scrolls = bar->maximum() > 0;
            if (c.Page == 0) {
                ASSERT_TRUE(scrolls) << "the first page is not longer than the window here";
            }
            int notches = bar->value() > 0 ? 1 : -1;
            if (tabs)
                notches = tabs->currentIndex() == 0 ? -1 : 1;
            if (notches < 0 && bar->value() == bar->maximum())
                bar->setValue(bar->value() - 1);
            if (notches > 0 && bar->value() == 0)
                bar->setValue(1);
            QApplication::processEvents();
            // The pointer over the field where the window shows it.
            const QPoint at(field->width() / 2, field->height() / 2);
            ASSERT_TRUE(AEditor->rect().contains(field->mapTo(AEditor, at)));
            QWidget *under = AEditor->childAt(field->mapTo(AEditor, at));
            ASSERT_TRUE(under == field || field->isAncestorOf(under));
            const auto value = [&] {
                if (auto *combo = qobject_cast<QComboBox *>(field))
                    return combo->currentText();
                if (tabs)
                    return QStringLiteral("tab %1, page %2")
                        .arg(tabs->currentIndex())
                        .arg(AEditor->PGC->currentIndex());
                return static_cast<QSpinBox *>(field)->text();
            };
            valueBefore = value();
            scrolledBefore = bar->value();
            focusedBefore = field->hasFocus();
            TurnWheel(field, at, notches);
            QApplication::processEvents();
            valueAfter = value();
            scrolledAfter = bar->value();
            focusedAfter = field->hasFocus();
            countryAfter = AEditor->DestinationCountryFrame->GetSelectedId();
        }, nullptr, ForeignId, true);
        EXPECT_EQ(runner.Pending(), 0);
        if (turns) {
            EXPECT_NE(valueAfter, valueBefore);
            EXPECT_EQ(scrolledAfter, scrolledBefore);
            // "Porzuć" asks about a change of the trip.
            EXPECT_EQ(boxes.Shown().size(), c.Changes ? 1 : 0);
        } else {
            EXPECT_EQ(valueAfter.toStdString(), valueBefore.toStdString());
            EXPECT_EQ(countryAfter, Germany);
            EXPECT_EQ(scrolledAfter != scrolledBefore, scrolls) << scrolledBefore << " -> " << scrolledAfter;
            // The wheel gives no focus.
            EXPECT_EQ(focusedAfter, focusedBefore);
            // Nothing changed: "Porzuć" closes the editor without a question.
            EXPECT_TRUE(boxes.Shown().isEmpty());
        }
    }
}

TEST(WheelInTripEditorOnScreen, AnUnfocusedFieldLetsTheWheelScrollThePageOn1366x768AtScale15)
{
    const testsupport::TScreenRun run = testsupport::RunOnScreen(QStringLiteral("WheelInTripEditor.DISABLED_*"),
                                                                 QSize(1366, 768), QStringLiteral("1.5"));
    EXPECT_TRUE(run.Passed) << run.Output.toStdString();
}
