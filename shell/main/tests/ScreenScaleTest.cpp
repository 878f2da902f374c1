// The windows of the running program on the screen it runs on. The suite runs on the test
// program's own screen and again on a 1600 x 1000 screen at scales 1 and 2 (QT_SCALE_FACTOR),
// as the build registers it: the settings window, the trip editor and the trips list's export
// and print windows lie inside the screen's available area with their buttons and the
// editor's transport row in view, and the trips list's columns show their captions, dates and
// amounts uncut.

#include "ShellMainTestSupport.h"

#include "shell/ScreenFit.h"
#include "shell/main/AppSettingsWnd.h"
#include "testsupport/LateFrameManager.h"
#include "testsupport/ScreenChild.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TestMoney.h"
#include "testsupport/tripdb/TvDatabaseTestSupport.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripListFrames.h"
#include "tripwindows/TripsListForm.h"
#include "windows/SelectResultFrm.h"
#include "windows/Xdi.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// "scale1", "scale2": the scale in the screenshots' names.
QString ScaleName(const QWidget *AWindow)
{
    return QStringLiteral("scale%1").arg(qRound(AWindow->devicePixelRatioF()));
}

// The whole frame of AWindow, title bar included, lies in its screen's available area.
void ExpectOnScreen(const QWidget *AWindow)
{
    ASSERT_NE(AWindow->screen(), nullptr);
    const QRect area = AWindow->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(AWindow->frameGeometry()))
        << "frame " << Text(AWindow->frameGeometry()) << " in " << Text(area);
}

// AControl is shown whole inside AWindow: scrolled to where the window's content scrolls,
// never clipped by a parent, and at least as large as its layout lets it be.
void ExpectInView(QWidget *AWindow, QWidget *AControl)
{
    ASSERT_NE(AControl, nullptr);
    SCOPED_TRACE(AControl->objectName().toStdString());
    if (QScrollArea *scroll = ScreenFit::ScrollArea(AWindow); scroll && scroll->isAncestorOf(AControl)) {
        // The page's layout may still be settling its height; scroll once it has.
        QApplication::processEvents();
        scroll->ensureWidgetVisible(AControl, 0, 0);
        QApplication::processEvents();
    }
    EXPECT_TRUE(AControl->isVisible());
    const QRect at(AControl->mapTo(AWindow, QPoint(0, 0)), AControl->size());
    EXPECT_TRUE(AWindow->rect().contains(at)) << Text(at) << " in " << Text(AWindow->rect());
    const QRect global(AControl->mapToGlobal(QPoint(0, 0)), AControl->size());
    EXPECT_TRUE(AWindow->screen()->availableGeometry().contains(global))
        << Text(global) << " on " << Text(AWindow->screen()->availableGeometry());
    EXPECT_EQ(AControl->visibleRegion().boundingRect(), AControl->rect());
    // The least size its layout gives it: the minimum set on it, else its minimum hint.
    const QSize hint = AControl->minimumSizeHint();
    const QSize least(AControl->minimumWidth() > 0 ? AControl->minimumWidth() : hint.width(),
                      AControl->minimumHeight() > 0 ? AControl->minimumHeight() : hint.height());
    EXPECT_GE(AControl->height(), least.height());
    EXPECT_GE(AControl->width(), least.width());
}

// The action of AMenu, or of one of its submenus, captioned AText ("&" left out).
QAction *MenuAction(const QMenu *AMenu, const QString &AText)
{
    for (QAction *action : AMenu->actions()) {
        if (action->text().remove(u'&') == AText)
            return action;
        if (action->menu())
            if (QAction *found = MenuAction(action->menu(), AText))
                return found;
    }
    return nullptr;
}

// The search row of a pick window: every control whole, the column chosen ("Imię/nazwisko")
// uncut beside the drop-down's arrow, and room for a phrase of a dozen letters.
void ExpectSearchRowWhole(TBaseForm *APick)
{
    ExpectOnScreen(APick);
    for (const char *name : {"LColumn", "CBColumn", "LPhrase", "EPhrase", "BFind", "BNext", "BPick", "BCancel"})
        ExpectInView(APick, APick->findChild<QWidget *>(QLatin1String(name)));
    auto *column = APick->findChild<QComboBox *>(QStringLiteral("CBColumn"));
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->currentText(), QStringLiteral("Imię/nazwisko"));
    QStyleOptionComboBox option;
    option.initFrom(column);
    const QRect text =
        column->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, column);
    EXPECT_GE(text.width(), column->fontMetrics().horizontalAdvance(column->currentText())) << "of " << column->width();
    auto *phrase = APick->findChild<QLineEdit *>(QStringLiteral("EPhrase"));
    ASSERT_NE(phrase, nullptr);
    EXPECT_GE(phrase->width(), 12 * phrase->fontMetrics().averageCharWidth());
    SaveScreenshot(APick, QStringLiteral("screen-persons-pick-") + ScaleName(APick));
}

class ScreenWindows : public StartedListTest
{
};

} // namespace

TEST_F(ScreenWindows, TheSettingsWindowLiesOnTheScreenWithOkAndCancelInView)
{
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      ExpectOnScreen(AForm);
                      ExpectInView(AForm, AForm->findChild<QPushButton *>(QStringLiteral("BOK")));
                      ExpectInView(AForm, AForm->findChild<QPushButton *>(QStringLiteral("BCancel")));
                      SaveScreenshot(AForm, QStringLiteral("screen-settings-") + ScaleName(AForm));
                  }));
    Wnd->ASettings->trigger();
    EXPECT_EQ(runner.Pending(), 0);
}

// A window manager that frames a window only after it is on screen keeps the frame's corner
// where the window was put and moves the window down into the frame; its title bar here is
// taller than the room the window leaves below it, so the window must fit again.
TEST_F(ScreenWindows, TheSettingsWindowFitsAgainWhenItsFrameComesAfterItIsShown)
{
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      const QRect area = AForm->screen()->availableGeometry();
                      const QMargins before = ScreenFit::FrameMargins(AForm);
                      const QRect placed = AForm->geometry().marginsAdded(before);
                      ASSERT_TRUE(area.contains(placed)) << Text(placed);
                      const int below = area.bottom() - placed.bottom();
                      const QMargins late(4, std::max(24, below + 24), 4, 4);
                      ScreenFit::TFrameSource previous =
                          ScreenFit::SetFrameSource([late](const QWidget *) { return late; });
                      const auto restore = qScopeGuard([&] { ScreenFit::SetFrameSource(std::move(previous)); });
                      AForm->move(AForm->pos() + QPoint(late.left() - before.left(), late.top() - before.top()));
                      QApplication::processEvents();
                      const QRect framed = AForm->geometry().marginsAdded(late);
                      EXPECT_TRUE(area.contains(framed)) << Text(framed) << " in " << Text(area);
                      for (const char *name : {"BOK", "BCancel"})
                          ExpectInView(AForm, AForm->findChild<QPushButton *>(QLatin1String(name)));
                  }));
    Wnd->ASettings->trigger();
    EXPECT_EQ(runner.Pending(), 0);
}

// Under a window manager that frames a window only after it is on screen, moving it down into
// its frame, the settings window opened a second and a third time stands where it stood.
TEST_F(ScreenWindows, TheSettingsWindowOpenedAgainComesBackWhereItWas)
{
    TLateFrameManager manager(QMargins(4, 24, 4, 4));
    QList<QRect> frames;
    for (int i = 0; i < 3; ++i) {
        TScriptedModalRunner runner;
        runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          manager.Frame(AForm);
                          frames.append(manager.Framed(AForm));
                          manager.Withdraw(AForm);
                      }));
        Wnd->ASettings->trigger();
        EXPECT_EQ(runner.Pending(), 0);
    }
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(Text(frames[1]), Text(frames[0]));
    EXPECT_EQ(Text(frames[2]), Text(frames[0]));
}

TEST_F(ScreenWindows, TheTripEditorLiesOnTheScreenWithItsButtonsAndTransportRowInView)
{
    TScriptedModalRunner runner;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      auto *editor = qobject_cast<TTripWnd *>(AForm);
                      ASSERT_NE(editor, nullptr);
                      ExpectOnScreen(editor);
                      ExpectInView(editor, editor->BSave);
                      ExpectInView(editor, editor->BCancel);
                      ExpectInView(editor, editor->findChild<QWidget *>(QStringLiteral("LVehicles")));
                      ExpectInView(editor, editor->VehiclesFrame);
                      ExpectInView(editor, editor->BSave);
                      SaveScreenshot(editor, QStringLiteral("screen-trip-editor-") + ScaleName(editor));
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
}

// The person pick window opened from the trip editor's "..." beside the person: its search
// row shows "Szukaj w:", the column chosen and "Fraza:" whole, and a phrase field to type in.
TEST_F(ScreenWindows, ThePersonPickWindowOfTheTripEditorShowsItsSearchRowWhole)
{
    for (const char *name : {"Jan Kowalski", "Grzegorz Brzęczyszczykiewicz"}) {
        TPerson person;
        person.Name = QString::fromUtf8(name);
        person.Post = QStringLiteral("Kierownik działu zaopatrzenia");
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&person);
        const TDictionaryOptions dictionary;
        Dbstorage::TvTripDBStorage()->AddToDictionary(&person, &dictionary);
    }
    TScriptedModalRunner runner;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *editor = qobject_cast<TTripWnd *>(AForm);
                      ASSERT_NE(editor, nullptr);
                      runner.Expect("TPersonsPickWnd", TScriptedModalRunner::Do(ExpectSearchRowWhole));
                      editor->SBPerson->click();
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
}

TEST_F(ScreenWindows, TheTripsListShowsItsCaptionsDatesAndAmountsUncut)
{
    const struct
    {
        const char *Number, *Person, *Cost, *Advances;
        int Issued, Begin, End;
    } trips[] = {
        {"K/1/03/2024", "Jan Kowalski", "646.3", "300", 1, 4, 6},
        {"K/2/03/2024", "Ewa Ślusarczyk", "12345.67", "10000", 13, 14, 28},
        {"K/3/03/2024", "Grzegorz Brzęczyszczykiewicz", "123456.78", "0", 28, 29, 31},
    };
    for (const auto &t : trips) {
        auto trip = TvTest::MakeFullTrip(1, QString::fromUtf8(t.Number));
        trip->Person->Name = QString::fromUtf8(t.Person);
        trip->IssueDate = testsupport::Day(2024, 3, t.Issued);
        trip->Begin = testsupport::Day(2024, 3, t.Begin);
        trip->End = testsupport::Day(2024, 3, t.End);
        trip->TotalCost = testsupport::Money(t.Cost);
        trip->TotalDownpayments = testsupport::Money(t.Advances);
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
    }
    // Digits and the separators of dates and amounts only.
    const QRegularExpression value(QStringLiteral("^[-0-9 .,:/\\x{a0}\\x{202f}]+$"));
    int dates = 0, amounts = 0;
    TScriptedModalRunner runner;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *list = qobject_cast<TTripsListWnd *>(AForm);
                      ASSERT_NE(list, nullptr);
                      ExpectOnScreen(list);
                      QTableView *view = list->SelectResultFrame->List;
                      QHeaderView *header = view->horizontalHeader();
                      QAbstractItemModel *model = view->model();
                      ASSERT_EQ(model->rowCount(), 3);
                      // The trip's number, the first column, is shown whole too.
                      const int number = 0;
                      ASSERT_EQ(model->index(0, number).data().toString(), QStringLiteral("K/3/03/2024"));
                      const QFontMetrics captions(header->font());
                      const QFontMetrics cells(view->font());
                      const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                      for (int c = 0; c < model->columnCount(); ++c) {
                          const QString caption = model->headerData(c, Qt::Horizontal).toString();
                          SCOPED_TRACE(caption.toStdString());
                          const int width = header->sectionSize(c);
                          // The header's label keeps a margin on either side.
                          EXPECT_EQ(captions.elidedText(caption, Qt::ElideRight, width - 2 * headerMargin), caption)
                              << width;
                          EXPECT_GE(width, captions.horizontalAdvance(caption) + 2 * headerMargin);
                          for (int r = 0; r < model->rowCount(); ++r) {
                              const QString shown = model->index(r, c).data().toString();
                              if (!value.match(shown).hasMatch() && c != number)
                                  continue;
                              // A date has two separators of one kind, whichever form the
                              // locale gives it (01-03-2024, 01.03.2024, 3/1/24).
                              if (c != number)
                                  (shown.count(u'-') == 2 || shown.count(u'.') == 2 || shown.count(u'/') == 2
                                       ? dates
                                       : amounts)++;
                              // The cell keeps a space on either side, its grid line and a pixel.
                              const QString padded = u' ' + shown + u' ';
                              EXPECT_EQ(cells.elidedText(padded, Qt::ElideRight, width - 2), padded) << width;
                              EXPECT_GE(width, cells.horizontalAdvance(padded) + 2) << shown.toStdString();
                          }
                      }
                      SaveScreenshot(list, QStringLiteral("screen-trips-list-") + ScaleName(list));
                  }));
    Wnd->ASavedDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    // Three dates and two amounts in each of the three rows.
    EXPECT_EQ(dates, 9);
    EXPECT_EQ(amounts, 6);
}

TEST_F(ScreenWindows, EveryExportAndPrintWindowOfTheTripsListLiesOnTheScreenWithItsButtonsInView)
{
    auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/1/03/2024"));
    Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
    // Each window opens for the first time in the run, and so builds its column boxes as it
    // is shown; the PDF and print windows open their format and parameter dialogs as well.
    const struct
    {
        const char *Menu, *Window;
        std::vector<const char *> Buttons;
        std::vector<std::pair<const char *, const char *>> Dialogs;
    } windows[] = {
        {"XLS...", "TXlsReportWnd", {"BSave", "BClose"}, {}},
        {"HTML...", "THtmlReportWnd", {"BSave", "BClose"}, {}},
        {"CSV...", "TCsvReportWnd", {"BSave", "BClose"}, {}},
        {"PDF...",
         "TPdfReportWnd",
         {"BFormat", "BParams", "BPreview", "BSave", "BClose"},
         {{"BFormat", "TPrintReportFormatWnd"}, {"BParams", "TPdfExportParamsWnd"}}},
        {"Drukuj zestawienie...",
         "TPrintReportWnd",
         {"BFormat", "BPrinter", "BPreview", "BPrint", "BClose"},
         {{"BFormat", "TPrintReportFormatWnd"}}},
    };
    const auto onScreen = [](TBaseForm *AForm, const std::vector<const char *> &AButtons) {
        SCOPED_TRACE(AForm->objectName().toStdString());
        ExpectOnScreen(AForm);
        for (const char *name : AButtons)
            ExpectInView(AForm, AForm->findChild<QPushButton *>(QLatin1String(name)));
        SaveScreenshot(AForm, QStringLiteral("screen-%1-%2").arg(AForm->objectName(), ScaleName(AForm)));
    };
    TScriptedModalRunner runner;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *list = qobject_cast<TTripsListWnd *>(AForm);
                      ASSERT_NE(list, nullptr);
                      for (const auto &w : windows) {
                          SCOPED_TRACE(w.Menu);
                          QAction *action = MenuAction(list->PopupMenu, QString::fromUtf8(w.Menu));
                          ASSERT_NE(action, nullptr);
                          runner.Expect(QLatin1String(w.Window), TScriptedModalRunner::Do([&](TBaseForm *AWindow) {
                                            onScreen(AWindow, w.Buttons);
                                            for (const auto &[button, dialog] : w.Dialogs) {
                                                runner.Expect(QLatin1String(dialog),
                                                              TScriptedModalRunner::Do([&](TBaseForm *ADialog) {
                                                                  onScreen(ADialog, {"BOK", "BCancel"});
                                                              }));
                                                AWindow->findChild<QPushButton *>(QLatin1String(button))->click();
                                            }
                                        }));
                          action->trigger();
                      }
                  }));
    Wnd->ASavedDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(runner.Shown().size(), 9);
}

// The same on the screen the window was found cut on: 1366 x 768 at scale 1.5.
TEST(PickWindowOnScreens, ThePersonPickWindowOfTheTripEditorShowsItsSearchRowWholeOn1366x768AtScale15)
{
    const testsupport::TScreenRun run = testsupport::RunOnScreen(
        QStringLiteral("ScreenWindows.ThePersonPickWindowOfTheTripEditorShowsItsSearchRowWhole"), QSize(1366, 768),
        QStringLiteral("1.5"));
    EXPECT_TRUE(run.Passed) << run.Output.toStdString();
}
