// Where the running program's windows stand when they are opened again, under a window
// manager that frames a window only once it is on screen, as an X11 one does.

#include "ShellMainTestSupport.h"

#include "testsupport/LateFrameManager.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QAction>
#include <QApplication>

using namespace ShellMainTest;

namespace {

std::string Text(const QRect &ARect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(ARect.x()).arg(ARect.y()).arg(ARect.width()).arg(ARect.height()).toStdString();
}

class WindowPlaces : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
        QApplication::processEvents();
    }
};

} // namespace

// Each window opened from the main window, closed and opened again stands where it stood: the
// window manager puts its frame where the first opening put it, not a title bar lower. Run on
// screens the windows fit, by the test below.
TEST_F(WindowPlaces, DISABLED_AWindowOpenedAgainStandsWhereItStoodAtItsFirstOpening)
{
    const struct
    {
        QAction *TTV195MRV23::*Open;
        const char *Window;
    } windows[] = {
        {&TTV195MRV23::ASavedPersons, "TPersonsListWnd"},
        {&TTV195MRV23::ASavedDomestic, "TTripsListWnd"},
        {&TTV195MRV23::ANewForeign, "TNewForeignTripWnd"},
        {&TTV195MRV23::ABackup, "TBackupWnd"},
    };
    TLateFrameManager manager(QMargins(1, 20, 1, 1));
    for (const auto &w : windows) {
        SCOPED_TRACE(w.Window);
        QList<QRect> frames;
        for (int opening = 0; opening < 3; ++opening) {
            TScriptedModalRunner runner;
            runner.Expect(QLatin1String(w.Window), TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              manager.Frame(AForm);
                              frames.append(manager.Framed(AForm));
                          }));
            (Wnd->*w.Open)->trigger();
            EXPECT_EQ(runner.Pending(), 0);
        }
        ASSERT_EQ(frames.size(), 3);
        EXPECT_EQ(Text(frames[1]), Text(frames[0]));
        EXPECT_EQ(Text(frames[2]), Text(frames[0]));
    }
}

TEST(WindowPlacesOnScreens, AWindowOpenedAgainStandsWhereItStoodAtItsFirstOpening)
{
    for (const QSize &screen : {QSize(1366, 768), QSize(1600, 1000)}) {
        SCOPED_TRACE(Text(QRect(QPoint(0, 0), screen)));
        const testsupport::TScreenRun run = testsupport::RunOnScreen(
            QStringLiteral("WindowPlaces.DISABLED_AWindowOpenedAgainStandsWhereItStoodAtItsFirstOpening"), screen,
            QStringLiteral("1"));
        EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    }
}
