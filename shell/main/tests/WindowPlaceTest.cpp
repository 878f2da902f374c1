// Where the running program's windows stand when they are opened again, under a window
// manager that frames a window only once it is on screen, as an X11 one does.

#include "ShellMainTestSupport.h"

#include "testsupport/LateFrameManager.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/XServerChild.h"

#include "shell/Messageboxes.h"
#include "shell/ModalRunner.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "tripwindows/TripsListForm.h"
#include "windows/Objectlistbaseform.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <iostream>
#include <map>

using namespace ShellMainTest;

namespace {

// Every opening of a window (its frame) stands where the first did, to within ASlack pixels,
// wholly on AScreen and over AOwner.
void ExpectOnePlaceOver(const char *AWindow, const QList<QRect> &AOpenings, const QRect &AOwner, const QRect &AScreen,
                        int ASlack = 0)
{
    for (int i = 0; i < AOpenings.size(); ++i) {
        SCOPED_TRACE(std::string(AWindow) + ", opening " + std::to_string(i + 1));
        const QRect &at = AOpenings[i];
        EXPECT_TRUE(std::abs(at.x() - AOpenings[0].x()) <= ASlack && std::abs(at.y() - AOpenings[0].y()) <= ASlack
                    && at.size() == AOpenings[0].size())
            << Text(at) << " against " << Text(AOpenings[0]);
        EXPECT_TRUE(AScreen.contains(at)) << Text(at) << " on " << Text(AScreen);
        EXPECT_TRUE(AOwner.contains(at.center())) << Text(at) << " over " << Text(AOwner);
    }
}

class WindowPlaces : public StartedListTest
{
protected:
    void OpenEveryWindowUnderAWindowManager(bool AAdvancedView);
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

// The list's print window and the format window opened from it stand at one place at every
// opening, each over the window it is opened from and wholly on the screen, also under a
// window manager that makes a frame at the screen's corner and moves it into place only
// after it has taken the window in. The format window is attached anew to the print window
// at every opening, and the print window takes its size only once it is shown.
TEST_F(WindowPlaces, DISABLED_ThePrintWindowAndItsFormatWindowStandWhereTheyStoodOverTheirOwners)
{
    TLateFrameManager manager(QMargins(1, 20, 1, 1));
    QRect listFrame;
    QList<QRect> prints, formats;
    TScriptedModalRunner runner;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AList) {
                      manager.Frame(AList);
                      listFrame = manager.Framed(AList);
                      auto *list = qobject_cast<TObjectListBaseWnd *>(AList);
                      ASSERT_NE(list, nullptr);
                      for (int opening = 0; opening < 3; ++opening) {
                          runner.Expect("TPrintReportWnd", TScriptedModalRunner::Do([&](TBaseForm *APrint) {
                                            manager.FrameByWayOfTheCorner(APrint);
                                            prints.append(manager.Framed(APrint));
                                            auto *format = APrint->findChild<QPushButton *>(QStringLiteral("BFormat"));
                                            ASSERT_NE(format, nullptr);
                                            for (int again = 0; again < 2; ++again) {
                                                runner.Expect("TPrintReportFormatWnd",
                                                              TScriptedModalRunner::Do([&](TBaseForm *AFormat) {
                                                                  manager.FrameByWayOfTheCorner(AFormat);
                                                                  formats.append(manager.Framed(AFormat));
                                                              }));
                                                format->click();
                                            }
                                            APrint->findChild<QPushButton *>(QStringLiteral("BClose"))->click();
                                        }));
                          list->APrint->trigger();
                      }
                  }));
    Wnd->ASavedForeign->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    ASSERT_EQ(prints.size(), 3);
    ASSERT_EQ(formats.size(), 6);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ExpectOnePlaceOver("print window", prints, listFrame, screen);
    ExpectOnePlaceOver("format window", formats, prints[0], screen);
}

// A window resized by the program after it was placed and before the window manager frames it,
// as when a late report of its former size has it fitted again, is framed where it was placed.
TEST_F(WindowPlaces, DISABLED_AWindowResizedBeforeItIsFramedIsFramedWhereItWasPlaced)
{
    TLateFrameManager manager(QMargins(1, 20, 1, 1));
    TScriptedModalRunner runner;
    QPoint placed;
    QRect framed;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AList) {
                      ASSERT_FALSE(manager.Placed.isEmpty());
                      placed = manager.Placed.last();
                      AList->resize(AList->width() - 40, AList->height() - 20);
                      manager.Frame(AList);
                      framed = manager.Framed(AList);
                  }));
    Wnd->ASavedForeign->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(framed.topLeft(), placed) << Text(framed);
}

TEST(WindowPlacesOnScreens, AWindowResizedBeforeItIsFramedIsFramedWhereItWasPlaced)
{
    for (const QString &scale : {QStringLiteral("1"), QStringLiteral("1.5")}) {
        SCOPED_TRACE("scale " + scale.toStdString());
        const testsupport::TScreenRun run = testsupport::RunOnScreen(
            QStringLiteral("WindowPlaces.DISABLED_AWindowResizedBeforeItIsFramedIsFramedWhereItWasPlaced"),
            QSize(1366, 768), scale);
        EXPECT_TRUE(run.Passed) << run.Output.toStdString();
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

TEST(WindowPlacesOnScreens, ThePrintWindowAndItsFormatWindowStandWhereTheyStoodOverTheirOwners)
{
    for (const QSize &screen : {QSize(1366, 768), QSize(1600, 1000)})
        for (const QString &scale : {QStringLiteral("1"), QStringLiteral("1.5")}) {
            SCOPED_TRACE(Text(QRect(QPoint(0, 0), screen)) + " at scale " + scale.toStdString());
            const testsupport::TScreenRun run = testsupport::RunOnScreen(
                QStringLiteral(
                    "WindowPlaces.DISABLED_ThePrintWindowAndItsFormatWindowStandWhereTheyStoodOverTheirOwners"),
                screen, scale);
            EXPECT_TRUE(run.Passed) << run.Output.toStdString();
        }
}

// The same two windows, the settings window and the trip editor under a real window manager:
// openbox on an X server of its own. Each window is opened four times as the program opens it,
// modal, and its place is where the server has it once it stands framed and steady. In the
// advanced view the list is a child of the main window, which the window manager maximizes.
void WindowPlaces::OpenEveryWindowUnderAWindowManager(bool AAdvancedView)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    bool wholeFrames = true; // every frame's border and title bar are whole pixels of the toolkit
    // Where the server has a window's frame, in its pixels, once the window stands framed and steady.
    const auto framePlace = [&](const QWidget &AWindow) {
        const testsupport::TServerWindow window = testsupport::SteadyWindow(AWindow);
        EXPECT_TRUE(window.Frame.isValid()) << AWindow.metaObject()->className() << " never stood steady: the server has it at "
                                            << window.Client.x() << "," << window.Client.y()
                                            << (window.Viewable ? ", viewable" : ", not viewable")
                                            << (window.FrameKnown ? ", framed" : ", not framed") << "; the toolkit at "
                                            << Text(AWindow.geometry());
        const QPoint extents = window.Client - window.Frame.topLeft();
        const qreal ratio = AWindow.devicePixelRatioF();
        wholeFrames = wholeFrames && std::fmod(extents.x(), ratio) == 0 && std::fmod(extents.y(), ratio) == 0;
        return window.Frame;
    };
    std::map<QString, std::function<void(TBaseForm *)>> work;
    ModalRunner::TRunner previous = ModalRunner::SetRunner([&](TBaseForm *AForm) {
        const QString name = QString::fromLatin1(AForm->metaObject()->className());
        QTimer::singleShot(0, AForm, [&work, AForm, name] {
            if (work.count(name))
                work[name](AForm);
            if (AForm->isVisible())
                AForm->reject();
        });
        return AForm->exec();
    });
    const auto restore = qScopeGuard([&] { ModalRunner::SetRunner(std::move(previous)); });
    QRect list;
    QList<QRect> prints, formats;
    const auto printFromTheList = [&](TBaseForm *AList) {
        for (int opening = 0; opening < 4; ++opening)
            qobject_cast<TObjectListBaseWnd *>(AList)->APrint->trigger();
    };
    work[QStringLiteral("TTripsListWnd")] = [&](TBaseForm *AList) {
        list = framePlace(*AList);
        printFromTheList(AList);
    };
    work[QStringLiteral("TPrintReportWnd")] = [&](TBaseForm *APrint) {
        prints.append(framePlace(*APrint));
        for (int again = 0; again < 2; ++again)
            APrint->findChild<QPushButton *>(QStringLiteral("BFormat"))->click();
        APrint->findChild<QPushButton *>(QStringLiteral("BClose"))->click();
    };
    work[QStringLiteral("TPrintReportFormatWnd")] = [&](TBaseForm *AFormat) { formats.append(framePlace(*AFormat)); };
    QList<QRect> settings, editors;
    work[QStringLiteral("TAppSettingsWnd")] = [&](TBaseForm *AForm) { settings.append(framePlace(*AForm)); };
    work[QStringLiteral("TTripWnd")] = [&](TBaseForm *AForm) { editors.append(framePlace(*AForm)); };
    if (AAdvancedView) {
        // A user switches the view of a main window on screen: one the window manager is still
        // taking in, unmapped and mapped again at once, it may take as withdrawn.
        framePlace(*Wnd);
        Messageboxes::TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Wnd->AAdvancedView->trigger();
        ASSERT_EQ(Wnd->ViewMode(), 1);
        framePlace(*Wnd);
        Wnd->ASavedForeign->trigger();
        ASSERT_NE(TripsListWnd, nullptr);
        ASSERT_NE(qobject_cast<QMdiSubWindow *>(TripsListWnd->parentWidget()), nullptr);
        // The list on screen, in the server's pixels.
        const qreal ratio = TripsListWnd->devicePixelRatioF();
        list = QRect(TripsListWnd->mapToGlobal(QPoint(0, 0)) * ratio, TripsListWnd->size() * ratio);
        printFromTheList(TripsListWnd);
    } else {
        Wnd->ASavedForeign->trigger();
    }
    for (int opening = 0; opening < 4; ++opening) {
        Wnd->ASettings->trigger();
        Wnd->ANewDomestic->trigger();
    }
    ASSERT_EQ(prints.size(), 4);
    ASSERT_EQ(formats.size(), 8);
    ASSERT_EQ(settings.size(), 4);
    ASSERT_EQ(editors.size(), 4);
    const std::pair<const char *, const QList<QRect> *> measured[] = {
        {"print window", &prints}, {"format window", &formats}, {"Ustawienia", &settings}, {"trip editor", &editors}};
    for (const auto &[window, places] : measured)
        for (int i = 0; i < 4; ++i)
            std::cout << "place of the " << window << " at opening " << i + 1 << ": " << Text(places->at(i)) << "\n";
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal scale = screen->devicePixelRatio();
    const QRect area(0, 0, int(std::floor(screen->size().width() * scale)), int(std::floor(screen->size().height() * scale)));
    // A place is given in the toolkit's pixels, so it is met only to within one pixel of the
    // screen at a fractional scale, or where the frame is not a whole number of the toolkit's
    // pixels (a one-pixel border at scale 2); a window moved by its frame or to another place
    // is off by more.
    const qreal ratio = Wnd->devicePixelRatioF();
    const int slack = ratio == std::floor(ratio) && wholeFrames ? 0 : 1;
    ExpectOnePlaceOver("print window", prints, list, area, slack);
    ExpectOnePlaceOver("format window", formats, prints[0], area, slack);
    ExpectOnePlaceOver("settings window", settings, area, area, slack);
    ExpectOnePlaceOver("trip editor", editors, area, area, slack);
}

TEST_F(WindowPlaces, DISABLED_EveryWindowOpenedAgainStandsWhereItStoodUnderAWindowManager)
{
    OpenEveryWindowUnderAWindowManager(false);
}

TEST_F(WindowPlaces, DISABLED_EveryWindowOpenedAgainStandsWhereItStoodInTheAdvancedView)
{
    OpenEveryWindowUnderAWindowManager(true);
}

TEST(WindowPlacesUnderAWindowManager, EveryWindowOpenedAgainStandsWhereItStood)
{
    for (const char *tool : {"Xvfb", "openbox", "xprop", "xwininfo"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << "no " << tool << " to run a window manager with";
    const struct
    {
        QSize Screen;
        const char *Scale;
    } runs[] = {{QSize(1366, 768), "1"}, {QSize(1366, 768), "1.5"}, {QSize(1600, 1000), "1"}, {QSize(1600, 1000), "2"}};
    for (const auto &run : runs)
        for (const char *view : {"UnderAWindowManager", "InTheAdvancedView"}) {
            SCOPED_TRACE(Text(QRect(QPoint(0, 0), run.Screen)) + " at scale " + run.Scale + ", " + view);
            const std::string test = std::string("WindowPlaces.DISABLED_EveryWindowOpenedAgainStandsWhereItStood") + view;
            QByteArray output;
            EXPECT_TRUE(testsupport::PassesOnAnXServer(test.c_str(), output, true, QLatin1String(run.Scale), run.Screen))
                << output.constData();
        }
}
