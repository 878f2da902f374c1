// Where the running program's windows stand when they are opened again, under a window
// manager that frames a window only once it is on screen, as an X11 one does.

#include "ModalWork.h"
#include "SavedTripTestSupport.h"

#include "backup/windows/FtpFileStorageWnd.h"
#include "documents/PrintPreviewForm.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/ScriptedFileDialogs.h"

#include "testsupport/LateFrameManager.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/XServerChild.h"

#include "shell/Messageboxes.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "tripwindows/TripsListForm.h"
#include "windows/Objectlistbaseform.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QTimer>

#include <iostream>
#include <map>

using namespace ShellMainTest;

namespace {

// Every opening of a window (its frame) stands where the first did, wholly on AScreen and
// over AOwner.
void ExpectOnePlaceOver(const char *AWindow, const QList<QRect> &AOpenings, const QRect &AOwner, const QRect &AScreen)
{
    for (int i = 0; i < AOpenings.size(); ++i) {
        SCOPED_TRACE(std::string(AWindow) + ", opening " + std::to_string(i + 1));
        const QRect &at = AOpenings[i];
        EXPECT_EQ(Text(at), Text(AOpenings[0]));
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
    // Where the server has a window's frame, in its pixels, once the window stands framed and steady.
    const auto framePlace = [&](const QWidget &AWindow) {
        const testsupport::TServerWindow window = testsupport::SteadyWindow(AWindow);
        EXPECT_TRUE(window.Frame.isValid()) << AWindow.metaObject()->className() << " never stood steady: the server has it at "
                                            << window.Client.x() << "," << window.Client.y()
                                            << (window.Viewable ? ", viewable" : ", not viewable")
                                            << (window.FrameKnown ? ", framed" : ", not framed") << "; the toolkit at "
                                            << Text(AWindow.geometry());
        return window.Frame;
    };
    TModalWork modals;
    QRect list;
    QList<QRect> prints, formats;
    const auto printFromTheList = [&](TBaseForm *AList) {
        for (int opening = 0; opening < 4; ++opening)
            qobject_cast<TObjectListBaseWnd *>(AList)->APrint->trigger();
    };
    modals.For[QStringLiteral("TTripsListWnd")] = [&](TBaseForm *AList) {
        list = framePlace(*AList);
        printFromTheList(AList);
    };
    modals.For[QStringLiteral("TPrintReportWnd")] = [&](TBaseForm *APrint) {
        prints.append(framePlace(*APrint));
        for (int again = 0; again < 2; ++again)
            APrint->findChild<QPushButton *>(QStringLiteral("BFormat"))->click();
        APrint->findChild<QPushButton *>(QStringLiteral("BClose"))->click();
    };
    modals.For[QStringLiteral("TPrintReportFormatWnd")] = [&](TBaseForm *AFormat) { formats.append(framePlace(*AFormat)); };
    QList<QRect> settings, editors;
    modals.For[QStringLiteral("TAppSettingsWnd")] = [&](TBaseForm *AForm) { settings.append(framePlace(*AForm)); };
    modals.For[QStringLiteral("TTripWnd")] = [&](TBaseForm *AForm) { editors.append(framePlace(*AForm)); };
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
    const QRect area = testsupport::ServerScreen();
    ExpectOnePlaceOver("print window", prints, list, area);
    ExpectOnePlaceOver("format window", formats, prints[0], area);
    ExpectOnePlaceOver("settings window", settings, area, area);
    ExpectOnePlaceOver("trip editor", editors, area, area);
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
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    for (const char *view : {"UnderAWindowManager", "InTheAdvancedView"}) {
        SCOPED_TRACE(view);
        const std::string test = std::string("WindowPlaces.DISABLED_EveryWindowOpenedAgainStandsWhereItStood") + view;
        testsupport::ExpectPassesUnderAWindowManager(
            test.c_str(),
            {{QSize(1366, 768), "1"}, {QSize(1366, 768), "1.5"}, {QSize(1600, 1000), "1"}, {QSize(1600, 1000), "2"}});
    }
}

// The windows opened from the main window, the saved trips and the trip editor, three times
// each as the program opens them, modal, under openbox; and the progress windows shown while a
// job runs, the trip's PDF's and a transfer's, which has no owner. Every opening's frame stands
// where the first one's stood, to the pixel, wholly on the screen.
class WindowPlacesFromTheEditor : public SavedTripTest
{
};

// Calls AOnShow with every object shown.
class TShowWatch : public QObject
{
public:
    explicit TShowWatch(std::function<void(QObject *)> AOnShow) : FOnShow(std::move(AOnShow))
    {
        qApp->installEventFilter(this);
    }
    ~TShowWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show)
            FOnShow(AObject);
        return false;
    }

private:
    std::function<void(QObject *)> FOnShow;
};

TEST_F(WindowPlacesFromTheEditor, DISABLED_EveryOpeningStandsWhereTheFirstStoodWhollyOnScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    std::map<std::string, QList<QRect>> places;
    const auto framePlace = [&](const QWidget &AWindow, const std::string &AName) {
        const testsupport::TServerWindow window = testsupport::SteadyWindow(AWindow);
        EXPECT_TRUE(window.Frame.isValid()) << AName << " never stood steady: the server has it at " << window.Client.x()
                                            << "," << window.Client.y() << "; the toolkit at "
                                            << Text(AWindow.geometry());
        places[AName].append(window.Frame);
    };
    TModalWork modals([&](TBaseForm *AForm) { framePlace(*AForm, AForm->windowTitle().toStdString()); });
    // The PDF's progress window is measured as it shows, and the job ended with its Anuluj.
    TRecordingOpener opener;
    TShowWatch progress([&](QObject *AObject) {
        if (AObject != PreviewProgressWnd)
            return;
        QTimer::singleShot(0, PreviewProgressWnd, [&] {
            framePlace(*PreviewProgressWnd, PreviewProgressWnd->windowTitle().toStdString());
            PreviewProgressWnd->BCancel->click();
        });
    });
    modals.For[QStringLiteral("TTripsListWnd")] = [&](TBaseForm *AForm) {
        auto *list = qobject_cast<TTripsListWnd *>(AForm);
        ASSERT_NE(list, nullptr);
        list->SelectResultFrame->ClearSelection();
        list->SelectResultFrame->AddToSelectionById(TripId);
        for (int opening = 0; opening < 3; ++opening)
            list->APdf->trigger();
        list->AOpen->trigger();
    };
    modals.For[QStringLiteral("TTripWnd")] = [&](TBaseForm *AForm) {
        auto *editor = qobject_cast<TTripWnd *>(AForm);
        ASSERT_NE(editor, nullptr);
        for (int opening = 0; opening < 3; ++opening) {
            editor->SBPerson->click();
            editor->BDownpayments->click();
            TScriptedFileDialogs dialogs;
            dialogs.Answer(Dir.file(QStringLiteral("dokument.pdf")));
            editor->APdfBoth->trigger();
        }
        Click(editor, "BCancel");
    };
    // A transfer's progress window, shown over the modal storage window as a transfer shows it;
    // Anuluj clicked where the server shows it reaches it.
    bool aborted = false;
    modals.For[QStringLiteral("TFtpFileStorageWnd")] = [&](TBaseForm *AForm) {
        auto *storage = qobject_cast<TFtpFileStorageWnd *>(AForm);
        ASSERT_NE(storage, nullptr);
        for (int opening = 0; opening < 3; ++opening) {
            TProgressWnd *transfer = storage->ProgressWnd();
            transfer->Reset();
            transfer->setWindowTitle(QStringLiteral("Wysyłanie na serwer FTP"));
            transfer->show();
            storage->setEnabled(false);
            framePlace(*transfer, "transfer progress");
            if (opening == 0) {
                const testsupport::TServerWindow place = testsupport::ServerWindow(*transfer);
                const QPoint at = place.Client + transfer->BAbort->geometry().center() * transfer->devicePixelRatioF();
                QByteArray output;
                EXPECT_TRUE(RunTool(QStringLiteral("xdotool"),
                                    {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                     QStringLiteral("click"), QStringLiteral("1")},
                                    &output))
                    << output.constData();
                aborted = testsupport::Await([&] { return transfer->FAborted; });
            }
            storage->setEnabled(true);
            transfer->hide();
        }
    };
    const QStringList told = Boxes(IDOK, [&] {
        for (int opening = 0; opening < 3; ++opening)
            Wnd->ASettings->trigger();
        Wnd->ASavedDomestic->trigger();
        Wnd->AFtpFileStorage->trigger();
    });
    EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_TRUE(opener.Opened().isEmpty());
    EXPECT_TRUE(aborted) << "Anuluj of the transfer's progress window took no click";
    for (const auto &[window, frames] : places)
        for (int i = 0; i < frames.size(); ++i)
            std::cout << window << " at opening " << i + 1 << ": " << Text(frames[i]) << "\n";
    const QRect screen = testsupport::ServerScreen();
    for (const char *window : {"Ustawienia", "Zapisz zestawienie jako PDF", "Zaliczki", "Dokument PDF",
                               "transfer progress"})
        EXPECT_EQ(places.count(window), 1u) << window << " never opened";
    EXPECT_EQ(places.size(), 6u) << "the persons' pick window opened besides";
    for (const auto &[window, frames] : places) {
        EXPECT_EQ(frames.size(), 3) << window;
        ExpectOnePlaceOver(window.c_str(), frames, screen, screen);
    }
}

TEST(WindowPlacesUnderAWindowManager, EveryOpeningFromTheEditorStandsWhereTheFirstStoodWhollyOnScreen)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "WindowPlacesFromTheEditor.DISABLED_EveryOpeningStandsWhereTheFirstStoodWhollyOnScreen",
        {{QSize(1366, 768), "1.5"}, {QSize(1366, 768), "2"}, {QSize(1366, 768), "1"}});
}
