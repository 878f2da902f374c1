// The wheel in the trip editor on a screen too low for it, 1366 x 768 at scale 1.5, where its
// content scrolls: over a drop-down or a spin box without the focus the wheel scrolls the page
// and leaves the value as it was; with the focus it turns the value as before.

#include "SavedTripTestSupport.h"

#include "shell/ScreenFit.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TurnWheel.h"
#include "tripwindows/TripForm.h"
#include "windows/DictionaryComboFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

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

// Run on the screen the editor scrolls on, by the test at the end.
TEST_F(WheelInTripEditor, DISABLED_AnUnfocusedFieldLetsTheWheelScrollThePage)
{
    const struct
    {
        const char *Field;
        bool Focused;
    } cases[] = {{"Kraj", false},
                 {"Kraj", true},
                 {"UDDownpaymentsSettlementDays", false},
                 {"UDDownpaymentsSettlementDays", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Field) + (c.Focused ? ", focused" : ", without the focus"));
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        if (c.Focused)
            boxes.Answer(IDNO); // the changed trip is not saved
        QString valueBefore, valueAfter;
        std::uint32_t countryAfter = 0;
        int scrolledBefore = -1, scrolledAfter = -1;
        bool focusedAfter = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            QScrollArea *scroll = ScreenFit::ScrollArea(AEditor);
            ASSERT_NE(scroll, nullptr) << "the editor does not scroll here";
            QWidget *field = nullptr;
            if (QLatin1String(c.Field) == QLatin1String("Kraj")) {
                ASSERT_EQ(AEditor->DestinationCountryFrame->GetSelectedId(), Germany);
                field = AEditor->DestinationCountryFrame->CBDictionary;
            } else
                field = AEditor->UDDownpaymentsSettlementDays;
            ASSERT_TRUE(field->isVisible());
            // The field in view, with room to scroll on either way.
            scroll->ensureWidgetVisible(field);
            QScrollBar *bar = scroll->verticalScrollBar();
            if (bar->value() == bar->maximum())
                bar->setValue(bar->value() - 1);
            if (c.Focused)
                field->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(field->hasFocus(), c.Focused);
            const QPoint at(field->width() / 2, field->height() / 2);
            ASSERT_TRUE(scroll->viewport()->rect().contains(field->mapTo(scroll->viewport(), at)));
            QWidget *under = AEditor->childAt(field->mapTo(AEditor, at));
            ASSERT_TRUE(under == field || field->isAncestorOf(under));
            const auto value = [&] {
                if (auto *combo = qobject_cast<QComboBox *>(field))
                    return combo->currentText();
                return static_cast<QSpinBox *>(field)->text();
            };
            valueBefore = value();
            scrolledBefore = bar->value();
            TurnWheel(field, at, bar->value() > 0 ? 1 : -1);
            QApplication::processEvents();
            valueAfter = value();
            scrolledAfter = bar->value();
            focusedAfter = field->hasFocus();
            countryAfter = AEditor->DestinationCountryFrame->GetSelectedId();
        }, nullptr, ForeignId, true);
        EXPECT_EQ(runner.Pending(), 0);
        if (c.Focused) {
            EXPECT_NE(valueAfter, valueBefore);
            EXPECT_EQ(scrolledAfter, scrolledBefore);
            // "Porzuć" asks about the change.
            EXPECT_EQ(boxes.Shown().size(), 1);
        } else {
            EXPECT_EQ(valueAfter.toStdString(), valueBefore.toStdString());
            EXPECT_EQ(countryAfter, Germany);
            EXPECT_NE(scrolledAfter, scrolledBefore);
            EXPECT_FALSE(focusedAfter);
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
