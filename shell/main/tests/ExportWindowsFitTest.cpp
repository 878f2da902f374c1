// The list's print and export windows, which keep the size of their content, on small and
// scaled screens under a real window manager: each stands wholly on the screen with its
// buttons in view, its content scrolling where it is taller than the screen.

#include "ModalWork.h"
#include "ShellMainTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/Screenshot.h"
#include "testsupport/XServerChild.h"

#include "shell/ScreenFit.h"
#include "windows/Objectlistbaseform.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QStandardPaths>
#include <QWindow>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>

using namespace ShellMainTest;

namespace {

class ExportWindowsFit : public StartedListTest
{
};

// AForm, framed and steady, stands wholly on the screen and scrolls only what the screen
// cannot hold: where its content scrolls along a direction, its frame takes all the screen
// has along it, and all its fields scroll.
void ExpectOpensWhole(TBaseForm *AForm)
{
    const QRect area = testsupport::ServerScreen();
    const testsupport::TServerWindow window = testsupport::SteadyWindow(*AForm);
    QScreen *screen = QGuiApplication::primaryScreen();
    QDir().mkpath(ScreenshotFolder());
    screen->grabWindow(0).save(QDir(ScreenshotFolder())
                                   .filePath(QStringLiteral("%1-%2x%3-x%4.png")
                                                 .arg(QString::fromLatin1(AForm->metaObject()->className()))
                                                 .arg(area.width())
                                                 .arg(area.height())
                                                 .arg(screen->devicePixelRatio())));
    ASSERT_TRUE(window.Frame.isValid()) << "never stood steady";
    EXPECT_TRUE(area.contains(window.Frame)) << "frame at " << Text(window.Frame) << " on " << Text(area);
    const QScrollArea *scroll = ScreenFit::ScrollArea(AForm);
    if (!scroll)
        return;
    // What stays in view beside the scrolling part is the row of buttons: every field scrolls
    // with the rest, in the room the buttons leave.
    for (QWidget *field : AForm->findChildren<QWidget *>()) {
        if (field->window() != AForm || !field->isVisible() || !(field->focusPolicy() & Qt::TabFocus)
            || qobject_cast<QAbstractButton *>(field) || qobject_cast<QTabBar *>(field) || field->focusProxy())
            continue;
        const QWidget *page = scroll->widget();
        bool scrolls = page && page->isAncestorOf(field);
        for (const QScrollArea *other : AForm->findChildren<QScrollArea *>(QStringLiteral("FitScrollArea")))
            scrolls = scrolls || (other->widget() && other->widget()->isAncestorOf(field));
        EXPECT_TRUE(scrolls || !scroll->isVisible() || field == scroll || qobject_cast<QScrollArea *>(field))
            << field->metaObject()->className() << " " << field->objectName().toStdString()
            << " stays outside the scrolling part";
    }
    // A window the screen holds whole at a pixel less than all of it, rounded at a fractional scale.
    const int slack = int(std::ceil(AForm->devicePixelRatioF())) + 1;
    if (scroll->verticalScrollBar()->maximum() > 0) {
        EXPECT_GE(window.Frame.height() + slack, area.height())
            << "the content scrolls " << scroll->verticalScrollBar()->maximum() << " px down in a frame "
            << Text(window.Frame) << " on " << Text(area);
    }
    if (scroll->horizontalScrollBar()->maximum() > 0) {
        EXPECT_GE(window.Frame.width() + slack, area.width())
            << "the content scrolls " << scroll->horizontalScrollBar()->maximum() << " px sideways in a frame "
            << Text(window.Frame) << " on " << Text(area);
    }
}

// The list ABox drops down lies on the screen and shows its items whole: the last one shown
// is not cut at the list's foot.
void ExpectListOfItemsWhole(QComboBox *ABox)
{
    ABox->showPopup();
    QAbstractItemView *view = ABox->view();
    ASSERT_TRUE(testsupport::Await([view] { return view->isVisible() && view->window()->windowHandle()->isExposed(); }));
    QApplication::processEvents();
    const QRect screen = view->screen()->availableGeometry();
    const QRect popup = view->window()->geometry();
    EXPECT_TRUE(screen.contains(popup)) << "the list at " << Text(popup) << " on " << Text(screen);
    const QRect shown = view->viewport()->rect();
    int whole = 0;
    for (int i = 0; i < ABox->count(); ++i) {
        const QRect row = view->visualRect(ABox->model()->index(i, ABox->modelColumn()));
        if (!row.intersects(shown))
            continue;
        EXPECT_TRUE(row.top() >= shown.top() && row.bottom() <= shown.bottom()) << "item " << i << " \"" << ABox->itemText(i).toStdString() << "\" at "
                                         << row.y() << ", " << row.height() << " high, in a list " << shown.height()
                                         << " high";
        ++whole;
    }
    EXPECT_GT(whole, 0);
    QScreen *shot = QGuiApplication::primaryScreen();
    shot->grabWindow(0).save(QDir(ScreenshotFolder())
                                 .filePath(QStringLiteral("CBCharset-%1x%2-x%3.png")
                                               .arg(shot->size().width())
                                               .arg(shot->size().height())
                                               .arg(shot->devicePixelRatio())));
    ABox->hidePopup();
}

} // namespace

// Each window opened from the list of foreign trips as the program opens it, modal: the print
// window and its format window, the PDF window with its format and parameter windows, and the
// CSV, HTML and XLS windows. Where the server has its frame once it stands framed and steady
// lies wholly on the screen, and so does every button shown in it: a button of the content
// where the content scrolls, as far as it is scrolled into view, the others whole.
TEST_F(ExportWindowsFit, DISABLED_EveryExportWindowStandsOnTheScreenWithItsButtonsInView)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const QRectF area(testsupport::ServerScreen());
    QStringList checked;
    const auto standsOnTheScreen = [&](TBaseForm *AForm) {
        const QString name = QString::fromLatin1(AForm->metaObject()->className());
        SCOPED_TRACE(name.toStdString());
        checked << name;
        const testsupport::TServerWindow window = testsupport::SteadyWindow(*AForm);
        ASSERT_TRUE(window.Frame.isValid())
            << "never stood steady: the server has it at " << window.Client.x() << "," << window.Client.y()
            << (window.Viewable ? ", viewable" : ", not viewable") << (window.FrameKnown ? ", framed" : ", not framed")
            << "; the toolkit at " << Text(AForm->geometry());
        EXPECT_TRUE(area.contains(QRectF(window.Frame))) << "frame at " << Text(window.Frame) << " on " << Text(area);
        const qreal ratio = AForm->devicePixelRatioF();
        const QScrollArea *scroll = ScreenFit::ScrollArea(AForm);
        int whole = 0;
        for (QAbstractButton *button : AForm->findChildren<QAbstractButton *>()) {
            if (button->window() != AForm || !button->isVisible())
                continue;
            const bool scrolls = scroll && scroll->isAncestorOf(button);
            const QRect shown = scrolls ? button->visibleRegion().boundingRect() : button->rect();
            if (shown.isEmpty())
                continue;
            whole += scrolls ? 0 : 1;
            const QRectF onScreen(QPointF(button->mapToGlobal(shown.topLeft())) * ratio, QSizeF(shown.size()) * ratio);
            EXPECT_TRUE(area.contains(onScreen))
                << button->objectName().toStdString() << " (" << button->text().toStdString() << ") at "
                << Text(onScreen) << " on " << Text(area) << "; the window " << AForm->width() << "x" << AForm->height()
                << (scroll ? ", scrolling" : "");
        }
        // The buttons that close the window are never in the scrolling part.
        EXPECT_GT(whole, 0);
    };
    TModalWork modals;
    const auto click = [](TBaseForm *AForm, const char *AButton) {
        auto *button = AForm->findChild<QPushButton *>(QLatin1String(AButton));
        ASSERT_NE(button, nullptr) << AButton;
        button->click();
    };
    modals.For[QStringLiteral("TTripsListWnd")] = [&](TBaseForm *AForm) {
        auto *list = qobject_cast<TObjectListBaseWnd *>(AForm);
        ASSERT_NE(list, nullptr);
        for (QAction *action : {list->APrint, list->APdf, list->ACsv, list->AHtml, list->AXls}) {
            ASSERT_NE(action, nullptr);
            action->trigger();
        }
    };
    modals.For[QStringLiteral("TPrintReportWnd")] = [&](TBaseForm *AForm) {
        standsOnTheScreen(AForm);
        click(AForm, "BFormat");
    };
    modals.For[QStringLiteral("TPdfReportWnd")] = [&](TBaseForm *AForm) {
        standsOnTheScreen(AForm);
        click(AForm, "BFormat");
        click(AForm, "BParams");
    };
    for (const char *window :
         {"TPrintReportFormatWnd", "TPdfExportParamsWnd", "TCsvReportWnd", "THtmlReportWnd", "TXlsReportWnd"})
        modals.For[QLatin1String(window)] = standsOnTheScreen;
    Wnd->ASavedForeign->trigger();
    const QStringList expected = {QStringLiteral("TPrintReportWnd"),     QStringLiteral("TPrintReportFormatWnd"),
                                  QStringLiteral("TPdfReportWnd"),       QStringLiteral("TPrintReportFormatWnd"),
                                  QStringLiteral("TPdfExportParamsWnd"), QStringLiteral("TCsvReportWnd"),
                                  QStringLiteral("THtmlReportWnd"),      QStringLiteral("TXlsReportWnd")};
    EXPECT_EQ(expected.join(QLatin1Char(' ')).toStdString(), checked.join(QLatin1Char(' ')).toStdString());
}

TEST(ExportWindowsFitUnderAWindowManager, EveryExportWindowStandsOnTheScreenWithItsButtonsInView)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    const std::initializer_list<testsupport::TScreenAndScale> runs = {{QSize(1600, 1000), "1"},
                                                                      {QSize(1600, 1000), "1.5"},
                                                                      {QSize(1600, 1000), "2"},
                                                                      {QSize(1366, 768), "1.5"},
                                                                      {QSize(1366, 768), "2"}};
    testsupport::ExpectPassesUnderAWindowManager(
        "ExportWindowsFit.DISABLED_EveryExportWindowStandsOnTheScreenWithItsButtonsInView", runs);
}

// Every window of the tools menu (the calculators are programs of their own) and of the
// dictionaries, opened as the program opens it, the data exchange twice as a window shown
// again: each at the size its content needs where the screen has the room, scrolling only
// what the screen cannot hold.
TEST_F(ExportWindowsFit, DISABLED_EveryToolWindowOpensAtTheSizeItsContentNeeds)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    QStringList checked;
    TModalWork modals([&checked](TBaseForm *AForm) {
        const QString name = QString::fromLatin1(AForm->metaObject()->className());
        SCOPED_TRACE(name.toStdString());
        checked << name;
        ExpectOpensWhole(AForm);
        if (auto *charsets = AForm->findChild<QComboBox *>(QStringLiteral("CBCharset")))
            ExpectListOfItemsWhole(charsets);
    });
    for (QAction *action : {Wnd->ADataExchange, Wnd->ADataExchange, Wnd->ABackup, Wnd->AFtpFileStorage, Wnd->AEmailFileStorage,
                            Wnd->ASettings, Wnd->ACompanies, Wnd->ASavedPersons, Wnd->ASavedDestinations,
                            Wnd->ASavedRoutes, Wnd->ASavedMeans}) {
        ASSERT_NE(action, nullptr);
        SCOPED_TRACE(action->objectName().toStdString());
        action->trigger();
    }
    const QStringList expected = {QStringLiteral("TCsvWnd"),           QStringLiteral("TCsvWnd"),
                                  QStringLiteral("TBackupWnd"),        QStringLiteral("TFtpFileStorageWnd"),
                                  QStringLiteral("TEmailFileStorageWnd"), QStringLiteral("TAppSettingsWnd"),
                                  QStringLiteral("TSingleCompanyWnd"), QStringLiteral("TPersonsListWnd"),
                                  QStringLiteral("TDestinationsListWnd"), QStringLiteral("TRoutesListWnd"),
                                  QStringLiteral("TVehiclesListWnd")};
    EXPECT_EQ(expected.join(QLatin1Char(' ')).toStdString(), checked.join(QLatin1Char(' ')).toStdString());
}

TEST(ExportWindowsFitUnderAWindowManager, EveryToolWindowOpensAtTheSizeItsContentNeeds)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "ExportWindowsFit.DISABLED_EveryToolWindowOpensAtTheSizeItsContentNeeds",
        {{QSize(1600, 900), "1.25"}, {QSize(1366, 768), "1.5"}, {QSize(1366, 768), "2"}, {QSize(1920, 1080), "1"}});
}
