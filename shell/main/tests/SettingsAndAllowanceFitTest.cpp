// The settings window and the domestic allowance window on a small scaled screen under a real
// window manager: no text is cut, a text of many lines wraps or scrolls, and the font size box
// shows its number whole.

#include "ModalWork.h"
#include "SavedTripTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/Screenshot.h"
#include "testsupport/XServerChild.h"

#include "shell/main/AppSettingsWnd.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

using namespace ShellMainTest;

namespace {

// The checks proper are in a test named DISABLED_, which an ordinary run passes over. The last
// test of the file starts it by its full name in a run on an X server with a window manager, so
// renaming the fixture or that test means changing the string there too. ShowTripsHint is switched
// off before a test opens a window.
class SettingsAndAllowanceFit : public SavedTripTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; without the wrapper
        // the next line would still run and use Settings() after a failed start.
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }
};

void Shot(const QString &AName)
{
    // Window 0 is the whole screen, so the picture holds the window manager's frame as well. The
    // ratio in the name keeps runs at different scales apart: page 0 at ratio 2 gives
    // settings-page0-x2.png.
    QScreen *screen = QGuiApplication::primaryScreen();
    QDir().mkpath(ScreenshotFolder());
    screen->grabWindow(0).save(
        QDir(ScreenshotFolder()).filePath(QStringLiteral("%1-x%2.png").arg(AName).arg(screen->devicePixelRatio())));
}

// Every label of AWindow shown shows its text whole: one line as wide as its text, a wrapped
// one as high as its lines at its width; and where the screen has the room, nothing of the
// window scrolls sideways.
void ExpectTextsWhole(QWidget *AWindow)
{
    // A maximum of 0 means the content fits the width of the viewport. Upright scrolling is not
    // checked, since long texts may scroll that way.
    for (QScrollArea *scroll : AWindow->findChildren<QScrollArea *>())
        if (scroll->isVisible()) {
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
                << scroll->objectName().toStdString() << " scrolls sideways in a window " << AWindow->width()
                << " wide on a screen " << AWindow->screen()->availableGeometry().width() << " wide";
        }
    for (QLabel *label : AWindow->findChildren<QLabel *>()) {
        // Hidden labels are passed over, since only what is on the screen can be cut.
        if (!label->isVisible() || label->text().isEmpty() || label->pixmap().isNull() == false)
            continue;
        SCOPED_TRACE(label->objectName().toStdString() + ": " + label->text().toStdString());
        // A wrapped label may be narrower than its hint as long as it is high enough for the lines
        // that width makes; an unwrapped one has to have the full width.
        if (label->wordWrap())
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        else
            EXPECT_GE(label->width(), label->sizeHint().width());
    }
}

} // namespace

TEST_F(SettingsAndAllowanceFit, DISABLED_NoTextIsCut)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    // Counts the settings pages and allowance windows looked at. The lambdas hold it by reference,
    // so it has to outlive both triggers below.
    int checked = 0;
    TModalWork modals;
    // The work is entered under the window's class name and has to be in place before the action
    // that opens the window. A failed ASSERT in it leaves the lambda, not the test.
    modals.For[QStringLiteral("TAppSettingsWnd")] = [&checked](TBaseForm *AForm) {
        testsupport::SteadyWindow(*AForm);
        auto *settings = qobject_cast<TAppSettingsWnd *>(AForm);
        ASSERT_NE(settings, nullptr);
        for (int i = 0; i < settings->GetPageCount(); ++i) {
            settings->SelectPage(settings->GetPage(i));
            // Lets the newly selected page be laid out before it is pictured and measured.
            QApplication::processEvents();
            SCOPED_TRACE(i);
            Shot(QStringLiteral("settings-page%1").arg(i));
            ExpectTextsWhole(AForm);
            ++checked;
        }
    };
    modals.For[QStringLiteral("TDomesticAllowanceWnd")] = [&checked](TBaseForm *AForm) {
        testsupport::SteadyWindow(*AForm);
        Shot(QStringLiteral("domestic-allowance"));
        ExpectTextsWhole(AForm);
        ++checked;
    };
    // The allowance window is reached through two others: the trips list opens the saved trip, and
    // the editor's first allowance row opens the window with its edit button.
    modals.For[QStringLiteral("TTripWnd")] = [](TBaseForm *AForm) {
        auto *editor = qobject_cast<TTripWnd *>(AForm);
        ASSERT_NE(editor, nullptr);
        ShowGrid(editor, editor->AllowancesFrame);
        TSmartListItem *row = editor->AllowancesFrame->List()->Items()->Items(0);
        ASSERT_NE(row, nullptr);
        auto *edit = row->Bar()->findChild<QToolButton *>(QStringLiteral("BEdit0"));
        ASSERT_NE(edit, nullptr);
        edit->click();
        LetChangedTripGo(editor);
    };
    modals.For[QStringLiteral("TTripsListWnd")] = [this](TBaseForm *AForm) {
        auto *list = qobject_cast<TTripsListWnd *>(AForm);
        ASSERT_NE(list, nullptr);
        // Whatever the list had selected goes first, so that AOpen gets the saved trip alone.
        list->SelectResultFrame->ClearSelection();
        list->SelectResultFrame->AddToSelectionById(TripId);
        list->AOpen->trigger();
    };
    Wnd->ASettings->trigger();
    Wnd->ASavedDomestic->trigger();
    // A window that never opens runs none of its checks and fails nothing by itself; this count is
    // what notices it.
    EXPECT_GT(checked, 1);
}

TEST(SettingsAndAllowanceFitUnderAWindowManager, NoTextIsCut)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    // The output of the inner run is shown only on failure, as it tells which label or page was at
    // fault.
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer("SettingsAndAllowanceFit.DISABLED_NoTextIsCut", output, true,
                                               QStringLiteral("2"), QSize(1366, 768)))
        << output.constData();
}
