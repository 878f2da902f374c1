// The chooser that a new foreign trip starts with, opened by the main window's command and
// worked from the keyboard.

#include "ShellMainTestSupport.h"

#include "shell/core/AppSettings.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/TripDialogs.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class ForeignTripChooser : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowTripsHint(false);
        // The chooser lives as long as the process and keeps the last choice: each test starts
        // with the one a new program makes, whatever tests ran before it in this process.
        NewForeignTripWnd()->findChild<QRadioButton *>(QStringLiteral("RBSingleDestination"))->setChecked(true);
    }
};

QString FocusedName(TBaseForm *AForm)
{
    QWidget *focused = AForm->focusWidget();
    return focused ? focused->objectName() : QStringLiteral("(nothing)");
}

} // namespace

TEST_F(ForeignTripChooser, EveryOpeningStartsOnDalejSoThatEnterGoesOn)
{
    // The first time the user tabs to Anuluj and presses Enter there; the next time Enter,
    // pressed where the window starts, goes on to the trip editor.
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    QStringList startedOn;
    runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      startedOn << FocusedName(AForm);
                      auto *cancel = AForm->findChild<QPushButton *>(QStringLiteral("BCancel"));
                      ASSERT_NE(cancel, nullptr);
                      cancel->setFocus(Qt::TabFocusReason);
                      QTest::keyClick(cancel, Qt::Key_Return);
                  }));
    Wnd->ANewForeign->trigger();
    EXPECT_EQ(runner.Shown(), QStringList{QStringLiteral("TNewForeignTripWnd")});

    runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      startedOn << FocusedName(AForm);
                      ASSERT_NE(AForm->focusWidget(), nullptr);
                      QTest::keyClick(AForm->focusWidget(), Qt::Key_Return);
                  }));
    runner.Expect("TTripWnd", TScriptedModalRunner::Reject());
    Wnd->ANewForeign->trigger();
    EXPECT_EQ(startedOn.join(u' ').toStdString(), "BOK BOK");
    EXPECT_EQ(runner.Shown().join(u' ').toStdString(), "TNewForeignTripWnd TNewForeignTripWnd TTripWnd");
    EXPECT_EQ(runner.Pending(), 0);
}

TEST_F(ForeignTripChooser, ShiftTabFromDalejGoesToTheCheckedChoice)
{
    // The second opening follows a first in which the user chose the several-places trip
    // with a click and cancelled: the window keeps the choice.
    const struct
    {
        const char *Case;
        const char *ClickFirst; // the choice clicked in an opening before, or none
        const char *Checked;
    } cases[] = {{"first opening", nullptr, "RBSingleDestination"},
                 {"after a choice", "RBMultipleDestinations", "RBMultipleDestinations"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        if (c.ClickFirst) {
            runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              QTest::mouseClick(AForm->findChild<QWidget *>(QLatin1String(c.ClickFirst)),
                                                Qt::LeftButton);
                              AForm->findChild<QPushButton *>(QStringLiteral("BCancel"))->click();
                          }));
            Wnd->ANewForeign->trigger();
        }
        QString checked;
        QString afterShiftTab;
        runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          AForm->activateWindow();
                          QApplication::setActiveWindow(AForm);
                          QApplication::processEvents();
                          for (auto *radio : AForm->findChildren<QRadioButton *>())
                              if (radio->isChecked())
                                  checked = radio->objectName();
                          ASSERT_EQ(FocusedName(AForm), QStringLiteral("BOK"));
                          QTest::keyClick(AForm->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
                          afterShiftTab = FocusedName(AForm);
                          if (c.Case == std::string("first opening"))
                              SaveScreenshot(AForm, QStringLiteral("foreign_trip_chooser_shift_tab"));
                          AForm->findChild<QPushButton *>(QStringLiteral("BCancel"))->click();
                      }));
        Wnd->ANewForeign->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_EQ(checked.toStdString(), c.Checked);
        EXPECT_EQ(afterShiftTab.toStdString(), c.Checked);
    }
}
