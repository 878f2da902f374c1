// The list's print and export windows, which keep the size of their content, on small and
// scaled screens under a real window manager: each stands wholly on the screen with its
// buttons in view, its content scrolling where it is taller than the screen.

#include "ModalWork.h"
#include "ShellMainTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/XServerChild.h"

#include "shell/ScreenFit.h"
#include "windows/Objectlistbaseform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>

#include <functional>
#include <initializer_list>
#include <map>

using namespace ShellMainTest;

namespace {

class ExportWindowsFit : public StartedListTest
{
};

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
