// The trip windows on a small screen: a 1600 x 1000 screen at a scale of 2 leaves 800 x 500
// logical pixels, and the welcome hint, the trips list, the trip editor and its advances
// window each open inside them with their buttons whole. The editor's grids show their
// column captions uncut. Screenshots of these windows are taken at the scale the program
// runs with (QT_SCALE_FACTOR).

#include "TripFramesTestSupport.h"

#include "SmallTripWnds.h"
#include "TripForm.h"
#include "TripItemFrames.h"
#include "TripListFrames.h"
#include "TripsListForm.h"
#include "TripSummaryFrm.h"

#include "shell/DataSaving.h"
#include "shell/HTMLTipWnd.h"
#include "shell/ScreenFit.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "testsupport/TempDir.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/SelectResultFrm.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <optional>

using namespace TripFramesTest;

namespace {

// The same rectangle is handed to ScreenFit and to ExpectFits, so the size the windows open for
// and the size they are judged by cannot drift apart.
const QRect KSmallScreen(0, 0, 800, 500);

// The scale in the screenshots' names: "scale1", "scale2".
QString ScaleName(QWidget *AWindow)
{
    // The ratio is rounded to a whole number: 1.25 gives "scale1" and 1.5 gives "scale2", so runs
    // at close fractional scales write to the same screenshot name.
    return QStringLiteral("scale%1").arg(qRound(AWindow->devicePixelRatioF()));
}

// The window lies inside AArea and every button it shows is whole: inside the window and
// wide enough for its caption.
void ExpectFits(QWidget *AWindow, const QRect &AArea)
{
    SCOPED_TRACE(AWindow->objectName().toStdString());
    // The frame with the title bar is measured here, while the buttons below are held against
    // rect(), the client area without it.
    const QRect frame = AWindow->frameGeometry();
    EXPECT_TRUE(AArea.contains(frame)) << "window " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                       << frame.height();
    // Counted so that a window with no visible button fails at the end instead of passing with
    // nothing checked.
    int buttons = 0;
    for (QPushButton *button : AWindow->findChildren<QPushButton *>()) {
        // The search is recursive and also returns buttons of child windows and of tab pages that
        // are not on top. Those are skipped, so a caller with several pages has to bring each one
        // to the front and call again.
        if (button->window() != AWindow || !button->isVisible())
            continue;
        ++buttons;
        SCOPED_TRACE(button->objectName().toStdString());
        // A window whose content scrolls shows each button once it is scrolled to.
        if (QScrollArea *scroll = ScreenFit::ScrollArea(AWindow); scroll && scroll->isAncestorOf(button)) {
            // Margins of 0 scroll just far enough to bring the button into view; a button larger
            // than the viewport still fails the check that follows.
            scroll->ensureWidgetVisible(button, 0, 0);
            EXPECT_TRUE(scroll->viewport()->rect().contains(
                QRect(button->mapTo(scroll->viewport(), QPoint(0, 0)), button->size())));
        }
        // Mapped after any scrolling above, because scrolling moves the button within the window.
        const QRect at(button->mapTo(AWindow, QPoint(0, 0)), button->size());
        EXPECT_TRUE(AWindow->rect().contains(at))
            << "button " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        // The ampersand marks the shortcut letter and is not drawn, so "&OK" is measured as "OK".
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));
        // The bound is the bare text, without the style's padding or an icon.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(caption));
    }
    EXPECT_GT(buttons, 0);
}

// Runs the trip windows over a test database with the screen area held at KSmallScreen. A test
// that needs the windows at their own size lifts that limit itself.
class TripWindowsFit : public TripFrames
{
protected:
    void SetUp() override
    {
        TripFrames::SetUp();
        Company.emplace(Dir.path());
        Settings()->SetNumberingMode(nmUser);
        Settings()->SetShowDictionariesHint(false);
        SetDataFileReplaceable(true);
        // The storage object reached through the global accessor gets both signs of the test's own
        // Store, so the two agree.
        Dbstorage::TvTripDBStorage()->VersionSign = Store->VersionSign;
        Dbstorage::TvTripDBStorage()->ArchiveVersionSign = Store->ArchiveVersionSign;
        // The screen area outlives the fixture object, which is why TearDown has to put it back.
        ScreenFit::SetScreenArea(KSmallScreen);
    }
    void TearDown() override
    {
        // An empty rectangle lifts the limit, so tests that run later in the same process do not
        // inherit the small screen. The rest is undone in the reverse order of SetUp.
        ScreenFit::SetScreenArea(QRect());
        Company.reset();
        TripFrames::TearDown();
    }

    // A full domestic trip kept in the database.
    std::uint32_t StoreTrip(const QString &ANumber, const QString &APerson)
    {
        // Kind 1 is a domestic trip. The object is freed on return and the caller keeps just its
        // id, so the windows work from the stored trip.
        auto trip = TvTest::MakeFullTrip(1, ANumber);
        trip->Person->Name = APerson;
        Store->InsertObjectTree(trip.get());
        return trip->GetId();
    }

    void Show(QWidget *AWindow)
    {
        AWindow->show();
        // Lets the pending show and layout events run; geometry read before that could still be
        // the one from before the layout.
        QApplication::processEvents();
    }

    // The trip stored as AId opened in AEditor, shown.
    void Open(TTripWnd &AEditor, std::uint32_t AId)
    {
        AEditor.OnShellLoaded();
        // LoadObject is not given the id, so the field has to be set before the call.
        AEditor.FObjectId = static_cast<std::int32_t>(AId);
        AEditor.LoadObject(1);
        Show(&AEditor);
    }

    // Declared before Company, so the directory is destroyed after the company that was built on
    // its path.
    testsupport::TempDir Dir;

private:
    // Optional so that it can be built after the base's SetUp and destroyed before the base's
    // TearDown, not together with the fixture.
    std::optional<TTestCompany> Company;
};

TEST_F(TripWindowsFit, TheWelcomeHintFitsAndShowsItsButton)
{
    THTMLTipWnd tip;
    tip.SetURL(QUrl::fromLocalFile(MyApp()->HintsDirectory() + QStringLiteral("welcome.html")).toEncoded());
    Show(&tip);
    ExpectFits(&tip, KSmallScreen);
    // ExpectFits is content with any visible button; this names the one the user needs to close
    // the hint.
    EXPECT_TRUE(tip.findChild<QPushButton *>(QStringLiteral("BClose"))->isVisible());
    SaveScreenshot(&tip, QStringLiteral("welcome-hint-small-screen-") + ScaleName(&tip));
    tip.hide();
}

TEST_F(TripWindowsFit, TheTripsListFits)
{
    StoreTrip(QStringLiteral("K/1/03/2024"), QStringLiteral("Jan Kowalski"));
    StoreTrip(QStringLiteral("K/2/03/2024"), QStringLiteral("Ewa Ślusarczyk"));
    TTripsListWnd list;
    list.OnShellLoaded();
    // The rows are queried and then put in the grid before the window is shown, so it is measured
    // and pictured with content.
    list.RunQuery();
    list.FillGrid();
    Show(&list);
    ExpectFits(&list, KSmallScreen);
    SaveScreenshot(&list, QStringLiteral("trips-list-small-screen-") + ScaleName(&list));
    list.hide();
}

TEST_F(TripWindowsFit, TheEditorAndItsAdvancesWindowFit)
{
    const std::uint32_t id = StoreTrip(QStringLiteral("K/1/03/2024"), QStringLiteral("Jan Kowalski"));
    TTripWnd editor;
    Open(editor, id);
    // Object names of the pages. ExpectFits sees just the buttons of the page on top, hence one
    // pass for each page.
    const char *pages[] = {"TSTrip", "TSTravels", "TSStays", "TSSummary"};
    for (const char *page : pages) {
        SCOPED_TRACE(page);
        editor.PGC->setCurrentWidget(editor.findChild<QWidget *>(QString::fromLatin1(page)));
        QApplication::processEvents();
        ExpectFits(&editor, KSmallScreen);
        SaveScreenshot(&editor, QStringLiteral("trip-editor-%1-small-screen-%2")
                                    .arg(QString::fromLatin1(page).toLower(), ScaleName(&editor)));
    }
    {
        TScriptedModalRunner runner;
        // Registered before the click below: the click opens a modal window and returns once that
        // window is closed, which the script does with BOK after its checks.
        runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          ExpectFits(AForm, KSmallScreen);
                          SaveScreenshot(AForm, QStringLiteral("advances-small-screen-") + ScaleName(AForm));
                          Click(AForm, "BOK");
                      }));
        // The loop above left the summary page on top, so the first page is brought back before
        // its button is clicked.
        editor.PGC->setCurrentWidget(editor.TSTrip);
        QTest::mouseClick(editor.BDownpayments, Qt::LeftButton);
    }
    static_cast<QDialog &>(editor).done(QDialog::Rejected);
}

// The column captions of every grid of the editor, on each page at the editor's own size.
TEST_F(TripWindowsFit, TheEditorsColumnsAreAsWideAsTheirCaptions)
{
    // Undoes the small screen of SetUp, since the columns are judged at the editor's own size.
    ScreenFit::SetScreenArea(QRect());
    const std::uint32_t id = StoreTrip(QStringLiteral("K/1/03/2024"), QStringLiteral("Jan Kowalski"));
    TTripWnd editor;
    Open(editor, id);
    int checked = 0;
    for (QWidget *page : {editor.TSTrip, editor.TSTravels, editor.TSStays, editor.TSSummary}) {
        editor.PGC->setCurrentWidget(page);
        // Both tab controls are switched together; the one on a page that is not on top has no
        // effect on the check, as hidden frames are skipped.
        for (int tab = 0; tab < 2; ++tab) {
            editor.TravelsTabControl->setCurrentIndex(tab);
            editor.StaysTabControl->setCurrentIndex(tab);
            QApplication::processEvents();
            for (TObjectsFrame *frame : page->findChildren<TObjectsFrame *>()) {
                if (!frame->isVisible())
                    continue;
                SCOPED_TRACE(frame->objectName().toStdString());
                TSmartListColumns *columns = frame->List()->Columns();
                // Captions are measured in the header's font where there is a header, since it can
                // differ from the font of the rows.
                const QFontMetrics metrics =
                    columns->Header() ? columns->Header()->fontMetrics() : frame->List()->fontMetrics();
                for (int i = 0; i < columns->Count(); ++i) {
                    const QString caption = columns->Columns(i)->Caption();
                    if (caption.isEmpty())
                        continue;
                    ++checked;
                    EXPECT_GE(columns->Columns(i)->Width(), metrics.horizontalAdvance(caption))
                        << caption.toStdString();
                }
            }
        }
    }
    // Guards against a pass with nothing visible. Frames that stay visible for both tab positions
    // are counted twice, so this is a number of checks and not of distinct columns.
    EXPECT_GT(checked, 20);
    static_cast<QDialog &>(editor).done(QDialog::Rejected);
}

} // namespace

TEST_F(TripWindowsFit, TheEditorsPageTabsShowTheirWholeCaptions)
{
    TTripWnd editor;
    editor.OnShellLoaded();
    editor.LoadObject(1);
    Show(&editor);
    QTabBar *tabs = editor.PGC->tabBar();
    const QFontMetrics metrics(tabs->font());
    // The tests above go through the same four pages; a page added to the editor stops here and
    // has to be added to their lists too.
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        // Room for the caption and the tab's own margins on both sides.
        EXPECT_GE(tabs->tabRect(i).width(),
                  metrics.horizontalAdvance(tabs->tabText(i)) + 2 * metrics.averageCharWidth());
    }
    static_cast<QDialog &>(editor).done(QDialog::Rejected);
}
