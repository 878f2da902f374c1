// The chooser that a new foreign trip starts with, opened by the main window's command and
// worked from the keyboard.

#include "ShellMainTestSupport.h"

#include "shell/core/AppSettings.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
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
