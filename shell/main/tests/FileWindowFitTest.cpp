// The toolkit's file window, opened for a save from a list's PDF window and for an open from
// the backup window, on a small scaled screen under a real window manager: it stands wholly on
// the screen with its buttons and its file type box in view.

#include "ModalWork.h"
#include "ShellMainTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/Screenshot.h"
#include "testsupport/XServerChild.h"

#include "backup/windows/BackupForm.h"
#include "windows/Objectlistbaseform.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

using namespace ShellMainTest;

namespace {

class FileWindowFit : public StartedListTest
{
};

// The file window the program shows next, once it is on screen: checked where the server has
// it framed and steady, then closed. AChecked counts the windows checked.
void CheckNextFileWindow(const QString &AName, int &AChecked)
{
    QTimer::singleShot(0, qApp, [AName, &AChecked] {
        QPointer<QFileDialog> dialog;
        ASSERT_TRUE(testsupport::Await([&dialog] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *file = qobject_cast<QFileDialog *>(w); file && file->isVisible())
                    dialog = file;
            return !dialog.isNull();
        }));
        const auto close = qScopeGuard([&dialog] {
            if (dialog)
                dialog->reject();
        });
        QScreen *screen = QGuiApplication::primaryScreen();
        const qreal scale = screen->devicePixelRatio();
        const QRectF area(testsupport::ServerScreen());
        const testsupport::TServerWindow window = testsupport::SteadyWindow(*dialog);
        QDir().mkpath(ScreenshotFolder());
        screen->grabWindow(0).save(
            QDir(ScreenshotFolder()).filePath(QStringLiteral("%1-x%2.png").arg(AName).arg(scale)));
        ++AChecked;
        ASSERT_TRUE(window.Frame.isValid()) << "never stood steady";
        EXPECT_TRUE(area.contains(QRectF(window.Frame))) << "frame at " << Text(window.Frame) << " on " << Text(area);
        const qreal ratio = dialog->devicePixelRatioF();
        QList<QWidget *> controls;
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            controls << button;
        for (QComboBox *box : dialog->findChildren<QComboBox *>())
            controls << box;
        int shown = 0;
        for (QWidget *control : controls) {
            if (!control->isVisibleTo(dialog) || control->window() != dialog)
                continue;
            ++shown;
            const QRectF onScreen(QPointF(control->mapToGlobal(QPoint(0, 0))) * ratio, QSizeF(control->size()) * ratio);
            EXPECT_TRUE(area.contains(onScreen))
                << control->objectName().toStdString() << " at " << Text(onScreen) << " on " << Text(area)
                << "; the window " << dialog->width() << "x" << dialog->height();
        }
        EXPECT_GT(shown, 0);
    });
}

} // namespace

// A save from the list's PDF window ("..." beside the file name) and an open from the backup
// window (the backup to restore).
TEST_F(FileWindowFit, DISABLED_TheSaveAndOpenWindowsStandOnTheScreenWithTheirButtonsInView)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    int checked = 0;
    TModalWork modals;
    modals.For[QStringLiteral("TTripsListWnd")] = [](TBaseForm *AForm) {
        auto *list = qobject_cast<TObjectListBaseWnd *>(AForm);
        ASSERT_NE(list, nullptr);
        list->APdf->trigger();
    };
    modals.For[QStringLiteral("TPdfReportWnd")] = [&checked](TBaseForm *AForm) {
        auto *browse = AForm->findChild<QToolButton *>(QStringLiteral("SBFile"));
        ASSERT_NE(browse, nullptr);
        CheckNextFileWindow(QStringLiteral("file-window-save"), checked);
        browse->click();
    };
    modals.For[QStringLiteral("TBackupWnd")] = [&checked](TBaseForm *AForm) {
        auto *browse = AForm->findChild<QToolButton *>(QStringLiteral("SBSourceFile"));
        ASSERT_NE(browse, nullptr);
        CheckNextFileWindow(QStringLiteral("file-window-open"), checked);
        browse->click();
    };
    Wnd->ASavedForeign->trigger();
    Wnd->ABackup->trigger();
    EXPECT_EQ(2, checked);
}

TEST(FileWindowFitUnderAWindowManager, TheSaveAndOpenWindowsStandOnTheScreenWithTheirButtonsInView)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "FileWindowFit.DISABLED_TheSaveAndOpenWindowsStandOnTheScreenWithTheirButtonsInView",
        {{QSize(1366, 768), "2"}, {QSize(1366, 768), "1.5"}, {QSize(1600, 1000), "1"}});
}
