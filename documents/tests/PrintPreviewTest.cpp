// The preview windows driven as a user would: page buttons, zoom limits, typed scales, fit,
// the page range window and a change of paper, each answered through the modal runner.

#include "PrintingTestSupport.h"
#include "TripScriptTestSupport.h"

#include "bindings/Docrenderer.h"
#include "bindings/Guitransl.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "documents/Printing.h"
#include "documents/TripScript.h"
#include "shell/ScreenFit.h"
#include "testsupport/LateFrameManager.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/Screenshot.h"
#include "testsupport/TypeText.h"
#include "tripmodel/Tvdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <cmath>
#include <string>

using Messageboxes::TScriptedMessageBoxes;

namespace {

using TWork = std::function<void(TPrintPreviewWnd *)>;

// Shows AScript in the shared preview and runs AWork on the open window; the window's result.
int Preview(QStringList AScript, TWork AWork, bool APrecise = false, TPrintPreviewWnd *AWindow = nullptr)
{
    // The runner has to exist before PreviewDocument is called, because the window opens and is
    // answered inside that call. AWork must end by closing the window through one of its buttons.
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
        // A form of another type gives null; the test is then marked as failed and AWork is
        // skipped instead of working on a wrong pointer.
        auto *wnd = qobject_cast<TPrintPreviewWnd *>(AForm);
        EXPECT_NE(wnd, nullptr);
        if (wnd)
            AWork(wnd);
    }));
    // The tests below pin the meaning of the result: 1 after the print button, 2 after the close
    // button.
    return PreviewDocument(AScript, false, AWindow, APrecise);
}

void Scale(TPrintPreviewWnd *AWnd, const QString &AText)
{
    // The old text is removed first, so typing an empty AText really leaves an empty field. Return
    // then commits the entry as a user would; setting the text from code would not exercise that
    // path.
    QLineEdit *edit = AWnd->CBScale->lineEdit();
    edit->selectAll();
    edit->del();
    TypeText(edit, AText);
    QTest::keyClick(edit, Qt::Key_Return);
}

struct TButtons
{
    // One flag serves two controls: Previous also covers SBUp, and Next also covers SBDown.
    bool First, Previous, Next, Last;
};

void ExpectButtons(TPrintPreviewWnd *AWnd, TButtons AExpected)
{
    EXPECT_EQ(AWnd->BFirst->isEnabled(), AExpected.First);
    EXPECT_EQ(AWnd->BPrevious->isEnabled(), AExpected.Previous);
    EXPECT_EQ(AWnd->SBUp->isEnabled(), AExpected.Previous);
    EXPECT_EQ(AWnd->BNext->isEnabled(), AExpected.Next);
    EXPECT_EQ(AWnd->BLast->isEnabled(), AExpected.Last);
    EXPECT_EQ(AWnd->SBDown->isEnabled(), AExpected.Next);
}

// How much of a picture is not white: the share of dark pixels on a coarse grid.
double Ink(const QImage &AImage)
{
    // Every second pixel in both directions is sampled, a quarter of the picture. For 800 x 1000
    // pixels that is 400 x 500 = 200000 samples, so a share above 0.001 needs more than 200 dark
    // ones.
    int dark = 0, all = 0;
    for (int y = 0; y < AImage.height(); y += 2)
        for (int x = 0; x < AImage.width(); x += 2, ++all)
            if (qGray(AImage.pixel(x, y)) < 128)
                ++dark;
    // An empty picture has no samples and counts as 0, so the callers' "greater than 0.001" checks
    // fail on it without a division by zero.
    return all ? double(dark) / all : 0;
}

// Adds nothing to the base fixture; it gives the preview tests a suite name of their own while
// keeping the same setup.
class PrintPreview : public PrintingTest
{
};

} // namespace

TEST_F(PrintPreview, PageButtonsWalkThroughTheDocument)
{
    // A hundred rows fill three pages, enough for a first, a middle and a last page with different
    // button states.
    const int result = Preview(TableReport(100), [](TPrintPreviewWnd *w) {
        EXPECT_EQ(w->PageCount(), 3);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Podgląd wydruku [Zestawienie delegacji]"));
        EXPECT_EQ(w->LPageNumber->text(), QStringLiteral("Strona 1 z 3"));
        ExpectButtons(w, {false, false, true, true});
        // The range button stays disabled until SetAllowPrintRange(true), which only the range
        // window test calls.
        EXPECT_FALSE(w->BRange->isEnabled());
        const QImage first = w->PageImage();
        // A blank first page would make the later picture comparisons say little, so some ink is
        // required here.
        EXPECT_GT(Ink(first), 0.001);

        w->BNext->click();
        EXPECT_EQ(w->LPageNumber->text(), QStringLiteral("Strona 2 z 3"));
        ExpectButtons(w, {true, true, true, true});
        EXPECT_NE(w->PageImage(), first);
        w->BLast->click();
        // CurrentPage counts from zero while the label counts from one: index 2 is "Strona 3 z 3".
        EXPECT_EQ(w->CurrentPage(), 2);
        EXPECT_EQ(w->LPageNumber->text(), QStringLiteral("Strona 3 z 3"));
        ExpectButtons(w, {true, true, false, false});
        w->SBUp->click();
        EXPECT_EQ(w->LPageNumber->text(), QStringLiteral("Strona 2 z 3"));
        w->BPrevious->click();
        // The first click already reached page one, where the button is disabled, and Qt ignores
        // click() on a disabled button. The index therefore stays at 0 and does not go below it.
        w->BPrevious->click();
        EXPECT_EQ(w->CurrentPage(), 0);
        w->BLast->click();
        w->BFirst->click();
        EXPECT_EQ(w->CurrentPage(), 0);
        // Returning to a page must give the very same picture, pixel for pixel, as its first
        // showing.
        EXPECT_EQ(w->PageImage(), first);
        w->BClose->click();
    });
    EXPECT_EQ(result, 2);
}

TEST_F(PrintPreview, OnePageDocumentDisablesEveryPageButton)
{
    const int result = Preview(TableReport(5), [](TPrintPreviewWnd *w) {
        EXPECT_EQ(w->LPageNumber->text(), QStringLiteral("Strona 1 z 1"));
        ExpectButtons(w, {false, false, false, false});
        w->BPrint->click();
    });
    EXPECT_EQ(result, 1);
}

TEST_F(PrintPreview, ZoomButtonsStopAtTheLimits)
{
    Preview(TableReport(5), [](TPrintPreviewWnd *w) {
        // The width at 100% is the base for the picture widths expected below, so it is read
        // before any zooming.
        const int pageWidth = w->PageWidth();
        EXPECT_GT(pageWidth, 0);
        EXPECT_DOUBLE_EQ(w->Scale(), 1.0);
        EXPECT_EQ(w->CBScale->currentText(), QStringLiteral("100%"));
        EXPECT_EQ(w->PageImage().width(), pageWidth);
        w->SBZoomIn->click();
        EXPECT_DOUBLE_EQ(w->Scale(), 1.25);
        EXPECT_EQ(w->CBScale->currentText(), QStringLiteral("125%"));
        // Scaled widths are cut down to whole pixels: 793 at 125% is 991.25 and gives 991.
        EXPECT_EQ(w->PageImage().width(), int(std::floor(pageWidth * 1.25)));

        // 30% lies closer to the lower limit than one zoom step, so the next click has to stop at
        // 25% instead of passing it.
        Scale(w, QStringLiteral("30"));
        EXPECT_DOUBLE_EQ(w->Scale(), 0.3);
        w->SBZoomOut->click();
        EXPECT_DOUBLE_EQ(w->Scale(), 0.25);
        EXPECT_FALSE(w->SBZoomOut->isEnabled());
        EXPECT_TRUE(w->SBZoomIn->isEnabled());
        // The button is disabled by now, so this click must leave the scale alone.
        w->SBZoomOut->click();
        EXPECT_DOUBLE_EQ(w->Scale(), 0.25);

        // The same at the upper end: from 490% one step would pass the limit, and the result is
        // held at 500%.
        Scale(w, QStringLiteral("490"));
        EXPECT_DOUBLE_EQ(w->Scale(), 4.9);
        w->SBZoomIn->click();
        EXPECT_DOUBLE_EQ(w->Scale(), 5.0);
        EXPECT_FALSE(w->SBZoomIn->isEnabled());
        EXPECT_EQ(w->PageImage().width(), pageWidth * 5);
        // Calls the handler directly, not through a button, and expects a return to 100% from the
        // upper limit.
        w->SBOneToOneClick();
        EXPECT_DOUBLE_EQ(w->Scale(), 1.0);
        w->BClose->click();
    });
}

TEST_F(PrintPreview, TypedScales)
{
    Preview(TableReport(5), [](TPrintPreviewWnd *w) {
        struct TCase
        {
            const char *Typed;
            double Scale;
            const char *Shown;
        };
        // The rows run in order on one window, so each starts from the scale the row before it
        // left. "abc", "0" and the empty text change nothing and expect the previous value; "900"
        // and "10" are held at 500% and 25%. Moving a row means working out the expected scales
        // again.
        const TCase cases[] = {
            {"150 %", 1.5, "150%"}, {"abc", 1.5, "150%"}, {"900", 5.0, "500%"}, {"0", 5.0, "500%"},
            {"10", 0.25, "25%"},    {"75%", 0.75, "75%"}, {"", 0.75, "75%"},
        };
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.Typed);
            Scale(w, QString::fromUtf8(c.Typed));
            EXPECT_DOUBLE_EQ(w->Scale(), c.Scale);
            // A text that changes nothing stays as typed.
            if (QByteArray(c.Typed).contains('%') || QByteArray(c.Typed).toInt() > 0) {
                // "150 %" and "75%" get here by the percent sign, as toInt gives 0 for them; "900"
                // and "10" get here by their number. "abc", "0" and the empty text fail both
                // tests.
                EXPECT_EQ(w->CBScale->currentText(), QString::fromUtf8(c.Shown));
            }
        }
        // A choice from the list.
        EXPECT_EQ(w->CBScale->count(), 10);
        EXPECT_EQ(w->CBScale->itemText(6), QStringLiteral("200%"));
        w->CBScale->setCurrentIndex(6);
        // setCurrentIndex called from code does not send activated, which Qt keeps for a choice
        // made by the user, so the signal is sent by hand.
        emit w->CBScale->activated(6);
        EXPECT_DOUBLE_EQ(w->Scale(), 2.0);
        EXPECT_EQ(w->CBScale->currentText(), QStringLiteral("200%"));
        w->BClose->click();
    });
}

TEST_F(PrintPreview, FitPutsTheWholePageIntoTheWindow)
{
    // A screen with room for the window's design size: a window always fits its screen.
    ScreenFit::SetScreenArea(QRect(0, 0, 1600, 1000));
    // The screen area is shared by the whole program. The guard resets it on any way out of the
    // test, so later tests do not inherit this size.
    const auto screen = qScopeGuard([] { ScreenFit::SetScreenArea(QRect()); });
    Preview(TableReport(5), [](TPrintPreviewWnd *w) {
        struct TCase
        {
            int Width, Height;
        };
        for (const TCase c : {TCase{900, 700}, TCase{828, 400}}) {
            // A maximized window would not keep the size asked for below, so that state is cleared
            // first.
            w->setWindowState(Qt::WindowNoState);
            w->resize(c.Width, c.Height);
            // Lets the pending resize and layout take place; the fit reads the viewport, which
            // could otherwise still have its old size.
            QApplication::processEvents();
            w->SBFit->click();
            const QSize area = w->ScrollBox->viewport()->size();
            // The tighter direction decides. With a viewport of 880 x 600 and a page of 793 x 1122
            // the ratios are 1.11 and 0.53, so the height wins and the scale is about 0.53.
            const double expected =
                std::min(double(area.width()) / w->PageWidth(), double(area.height()) / w->PageHeight());
            EXPECT_NEAR(w->Scale(), expected, 0.01);
            // One pixel of slack covers rounding of the scale; anything more would mean that the
            // page does not fit.
            EXPECT_LE(w->PageImage().height(), area.height() + 1);
            EXPECT_LE(w->PageImage().width(), area.width() + 1);
        }
        // The window cannot get smaller than its design, so a fit there stays readable.
        EXPECT_GE(w->width(), 828);
        EXPECT_GE(w->height(), 400);
        w->BClose->click();
    });
}

TEST_F(PrintPreview, RangeWindowSetsTheRangeAndRefusesABackwardOne)
{
    // The windows must be created first, because the shared PrintPreviewWnd is used on the next
    // line, before PreviewDocument runs.
    CreatePrintPreviewWindows();
    PrintPreviewWnd->SetAllowPrintRange(true);
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // No valid page is -1, so these values also show whether the callback below ran at all.
    int pageFrom = -1, pageTo = -1;
    // The two expectations nest. The click on BRange opens the range window, whose callback runs
    // to its end before click() returns, so the pages read on the following lines are already the
    // chosen ones.
    runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *w = static_cast<TPrintPreviewWnd *>(AForm);
                      EXPECT_TRUE(w->BRange->isEnabled());
                      w->BRange->click();
                      pageFrom = w->PageFrom();
                      pageTo = w->PageTo();
                      w->BPrint->click();
                  }));
    runner.Expect("TPrintRangeWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *r = static_cast<TPrintRangeWnd *>(AForm);
                      EXPECT_TRUE(r->RBAllPages->isChecked());
                      EXPECT_FALSE(r->EFrom->isEnabled());
                      // The bounds follow the three-page document and count from one, unlike
                      // CurrentPage.
                      EXPECT_EQ(r->GetMinPage(), 1);
                      EXPECT_EQ(r->GetMaxPage(), 3);
                      r->RBPageNums->click();
                      EXPECT_TRUE(r->EFrom->isEnabled());
                      EXPECT_TRUE(r->ETo->isEnabled());
                      // A page outside the document is refused by the edits themselves.
                      r->SetPageFrom(9);
                      // 9 was cut to the last page, 3. With the end set to 2 the range is then
                      // backward, 3 to 2, and the first OK must be refused.
                      EXPECT_EQ(r->GetPageFrom(), 3);
                      r->SetPageTo(2);
                      r->BOK->click();
                      EXPECT_TRUE(r->isVisible()); // stays open after the message
                      r->SetPageFrom(2);
                      r->SetPageTo(3);
                      SaveScreenshot(r, QStringLiteral("print-range-window"));
                      // The corrected range, 2 to 3, is accepted and closes the window, which lets
                      // the outer callback go on.
                      r->BOK->click();
                  }));
    QStringList report = TableReport(100);
    EXPECT_EQ(PreviewDocument(report, false, nullptr, false), 1);
    // Exactly one message: the backward range raised it and the corrected one did not.
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Strona od nie może być większa niż strona do."));
    EXPECT_EQ(pageFrom, 2);
    EXPECT_EQ(pageTo, 3);

    // All pages again, and Cancel keeps the range.
    TScriptedModalRunner again;
    // Three windows are answered in turn: this preview, then a range window for each of the two
    // clicks on BRange. The first keeps all pages with OK, the second is cancelled.
    again.Expect("TPrintPreviewWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                     auto *w = static_cast<TPrintPreviewWnd *>(AForm);
                     EXPECT_EQ(w->PageFrom(), 0); // each showing starts with every page
                     w->BRange->click();
                     EXPECT_EQ(w->PageFrom(), 0);
                     w->BRange->click();
                     EXPECT_EQ(w->PageFrom(), 0);
                     w->BClose->click();
                 }));
    again.Expect("TPrintRangeWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                     auto *r = static_cast<TPrintRangeWnd *>(AForm);
                     EXPECT_TRUE(r->RBAllPages->isChecked());
                     r->BOK->click();
                 }));
    again.Expect("TPrintRangeWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                     auto *r = static_cast<TPrintRangeWnd *>(AForm);
                     // Choosing page numbers before Cancel leaves something to discard; PageFrom
                     // must still be 0 in the preview afterwards.
                     r->RBPageNums->click();
                     r->BCancel->click();
                 }));
    EXPECT_EQ(PreviewDocument(report, false, nullptr, false), 2);
    // The preview window outlives this test, and PageButtonsWalkThroughTheDocument expects the
    // range button disabled, so the permission is taken back.
    PrintPreviewWnd->SetAllowPrintRange(false);
}

TEST_F(PrintPreview, PrecisePreviewRendersAtMost600Dpi)
{
    // The test printer works at 1200 dpi.
    ASSERT_EQ(FPrinter.logicalDpiX(), 1200);
    Preview(
        TableReport(5),
        [](TPrintPreviewWnd *w) {
            // RenderParams is dereferenced below, so a null pointer has to end the callback here.
            ASSERT_NE(w->RenderParams(), nullptr);
            EXPECT_TRUE(w->PrecisePreview());
            EXPECT_EQ(w->RenderParams()->uResolution, 600u);
            const QRect paper = CurrentPrinter().paperRect(QPrinter::DevicePixel).toRect();
            // The printer's pixels are at 1200 dpi and the preview's at 600, hence the halves. For
            // A4, 210 mm is about 9921 printer pixels and 4960 preview pixels.
            EXPECT_EQ(w->RenderParams()->uPhysicalWidth, std::uint32_t(paper.width() / 2));
            EXPECT_EQ(w->RenderParams()->uPhysicalHeight, std::uint32_t(paper.height() / 2));
            EXPECT_NEAR(w->RenderParams()->uPhysicalWidth, 4960, 4);
            const int ppi = ScreenPixelsPerInch();
            // The finer layout must not change the size on screen: at 96 pixels per inch, 210 mm
            // is 793.7 and is cut to 793.
            EXPECT_EQ(w->PageWidth(), int(std::floor(210 / 25.4 * ppi)));
            EXPECT_EQ(w->PageImage().width(), w->PageWidth());
            EXPECT_GT(Ink(w->PageImage()), 0.001);
            w->BClose->click();
        },
        true);
}

TEST_F(PrintPreview, PaperChangeLaysTheDocumentOutAgain)
{
    CreatePrintPreviewWindows();
    QStringList script = TableReport(100);
    PrintPreviewWnd->SetAllowPaperSizeChange(true);
    int rewrites = 0;
    // The handler gets a pointer to the list being previewed and replaces its content in place;
    // this is how a document is written anew for the new paper.
    PrintPreviewWnd->SetOnPageSizeChange([&](TPrintPreviewWnd *, QStringList *AScript) {
        ++rewrites;
        *AScript = TableReport(100, QStringLiteral("Na A5"), 148, 210);
    });
    // Takes the place of the printer setup dialog: it switches the paper to 148 x 210 mm and
    // returns true, as for an accepted setup. The previous runner is kept so that it can be put
    // back.
    auto previous = TPrintPreviewWnd::SetPrinterSetupRunner([this](QWidget *) {
        SetPaperMm(148, 210);
        return true;
    });
    TScriptedModalRunner runner;
    runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *w = static_cast<TPrintPreviewWnd *>(AForm);
                      const int widthA4 = w->PageWidth();
                      EXPECT_EQ(w->PageCount(), 3);
                      // Leaves the first page, so that the index 0 expected after the paper change
                      // proves a return to the start.
                      w->BNext->click();
                      w->BPrinter->click();
                      // The setup, the handler and the new layout have all finished when click()
                      // returns, so the results can be checked at once.
                      EXPECT_EQ(rewrites, 1);
                      EXPECT_GT(w->PageCount(), 3);
                      EXPECT_EQ(w->CurrentPage(), 0);
                      EXPECT_LT(w->PageWidth(), widthA4);
                      EXPECT_EQ(w->windowTitle(), QStringLiteral("Podgląd wydruku [Na A5]"));
                      EXPECT_EQ(w->LPageNumber->text(), QStringLiteral("Strona 1 z %1").arg(w->PageCount()));
                      w->BClose->click();
                  }));
    EXPECT_EQ(PreviewDocument(script, false, nullptr, false), 2);
    EXPECT_EQ(PrintPreviewWnd->Script(), nullptr); // the caller's list is not kept
    // The handler's rewrite reached the caller's own list, so after the preview it holds the A5
    // script.
    EXPECT_EQ(script.constFirst(), TableReport(100, QStringLiteral("Na A5"), 148, 210).constFirst());
    // The runner, the handler and the paper permission all live longer than this test. Any of them
    // left behind would change later previews, and the handler would also refer to a local counter
    // that no longer exists.
    TPrintPreviewWnd::SetPrinterSetupRunner(previous);
    PrintPreviewWnd->SetOnPageSizeChange({});
    PrintPreviewWnd->SetAllowPaperSizeChange(false);
}

TEST_F(PrintPreview, FailingPrinterSetupShowsTheMessageAndKeepsThePreview)
{
    // Stands in for a setup that fails with an exception, which must end in a message and not
    // leave the click handler.
    auto previous =
        TPrintPreviewWnd::SetPrinterSetupRunner([](QWidget *) -> bool { throw std::runtime_error("no printer"); });
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    Preview(TableReport(100), [](TPrintPreviewWnd *w) {
        // On the second page, a preview that was kept (index 1) can be told from one that was
        // restarted (index 0).
        w->BNext->click();
        w->BPrinter->click();
        EXPECT_EQ(w->CurrentPage(), 1);
        EXPECT_EQ(w->PageCount(), 3);
        w->BClose->click();
    });
    ASSERT_EQ(boxes.Shown().size(), 1);
    // Only the beginning is fixed; what follows the first sentence is left open.
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(QStringLiteral("Nie można przejść do ustawień drukarki.")));
    TPrintPreviewWnd::SetPrinterSetupRunner(previous);
}

TEST_F(PrintPreview, CancelDuringTheLayoutShowsNoWindow)
{
    CreatePrintPreviewWindows();
    TScriptedModalRunner runner; // no window expected
    // A zero timer fires when events are next processed, which here happens during the layout
    // inside PreviewDocument. It has to be set beforehand, since that call does not return until
    // the work is over.
    QTimer::singleShot(0, [] { PreviewProgressWnd->BCancel->click(); });
    QStringList report = TableReport(200);
    // The second argument asks for the progress window. A cancelled layout gives 2, the same
    // result as a closed preview.
    EXPECT_EQ(PreviewDocument(report, true, nullptr, false), 2);
    EXPECT_TRUE(runner.Shown().isEmpty());
    EXPECT_FALSE(PreviewProgressWnd->isVisible());
}

// The progress window opens centred the first time; dragged aside by the user, it opens again
// where it was left, as every window does, and is not centred anew over what it was moved off.
TEST_F(PrintPreview, TheProgressWindowOpensAgainWhereTheUserLeftIt)
{
    CreatePrintPreviewWindows();
    TPreviewProgressWnd *wnd = PreviewProgressWnd;
    ASSERT_NE(wnd, nullptr);
    // The pretended window frame: 20 pixels on top and 1 on each other side.
    TLateFrameManager manager(QMargins(1, 20, 1, 1));
    // Rectangles are compared as text such as "10,20 300x120", so a failure shows readable
    // numbers.
    const auto text = [](const QRect &ARect) {
        return std::to_string(ARect.x()) + "," + std::to_string(ARect.y()) + " " + std::to_string(ARect.width()) + "x"
               + std::to_string(ARect.height());
    };
    // Shown, framed and given to the user as a window manager does.
    const auto open = [&] {
        // The order copies a real desktop: the frame arrives only after the window is shown, then
        // comes activation, and the events in between let the window react to both.
        wnd->show();
        manager.Frame(wnd);
        TLateFrameManager::Activate(wnd);
        QApplication::processEvents();
        return manager.Framed(wnd);
    };
    const auto close = [&] {
        wnd->hide();
        QApplication::processEvents();
    };
    const QRect first = open();
    const QRect desktop = wnd->screen()->virtualGeometry();
    EXPECT_EQ(first.topLeft(), TBaseForm::CenteredPosition(desktop, wnd->size())) << text(first);
    // Dragged towards the screen's corner.
    const QPoint to = desktop.topLeft() + (wnd->geometry().topLeft() - desktop.topLeft()) / 2;
    // The target lies halfway between the desktop's corner and the present position: with the
    // corner at 0,0 a window at 400,300 goes to 200,150.
    TLateFrameManager::Drag(wnd, to);
    QApplication::processEvents();
    const QRect moved = manager.Framed(wnd);
    // Had the drag not moved the window, the loop below would also pass for one that is centred
    // each time.
    ASSERT_NE(text(moved), text(first));
    close();
    // Two more openings are needed: a position that creeps, say by the height of the frame, may
    // show only when the steps add up.
    for (int opening = 2; opening <= 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        EXPECT_EQ(text(open()), text(moved));
        close();
    }
}

TEST_F(PrintPreview, UnreadableScriptGivesTwoWithoutAWindow)
{
    TScriptedModalRunner runner;
    EXPECT_EQ(PreviewDocument(QStringLiteral("to nie jest dokument"), false), 2);
    EXPECT_TRUE(runner.Shown().isEmpty());
}

TEST_F(PrintPreview, PdfPreviewKeepsItsOwnPaper)
{
    CreatePrintPreviewWindows();
    // The printer gets A5 and the PDF window A4, so a preview that took the printer's paper would
    // show the wrong size.
    SetPaperMm(148, 210);
    PdfPreviewWnd->SetPageSizeMm(210, 297);
    const int ppi = ScreenPixelsPerInch();
    const int width = int(ppi * 210 / 25.4), height = int(ppi * 297 / 25.4);
    // At the usual 96 pixels per inch the formula is checked against fixed numbers: 793.7 and
    // 1122.5 are cut to 793 and 1122.
    if (ppi == 96) {
        EXPECT_EQ(width, 793);
        EXPECT_EQ(height, 1122);
    }
    const int result = Preview(
        TableReport(60),
        [&](TPrintPreviewWnd *w) {
            EXPECT_EQ(w, PdfPreviewWnd);
            EXPECT_EQ(w->PageWidth(), width);
            EXPECT_EQ(w->PageHeight(), height);
            // Qt marks the shortcut letter with an ampersand, which is taken out so that its place
            // does not matter.
            EXPECT_EQ(w->BPrint->text().remove(QLatin1Char('&')), QStringLiteral("Zapisz"));
            EXPECT_FALSE(w->BPrinter->isVisible());
            w->setWindowState(Qt::WindowNoState);
            w->resize(900, 700);
            QApplication::processEvents();
            w->SBFit->click();
            SaveScreenshot(w, QStringLiteral("pdf-preview-window"));
            // The same button saves here instead of printing, and it ends the window with the same
            // result, 1.
            w->BPrint->click();
        },
        false, PdfPreviewWnd);
    EXPECT_EQ(result, 1);
}

// The settlement of a trip, as the trip window previews it.
class SettlementPreview : public TripScriptTest
{
protected:
    void SetUp() override
    {
        TripScriptTest::SetUp();
        // The renderer stays loaded for the whole run, so only the first test that needs it loads
        // it.
        if (!DocRendererLoaded())
            InitDocRenderer("docrender.dll");
        // A fatal failure inside SetUp keeps the test body from running, so no preview is
        // attempted without these resources.
        ASSERT_TRUE(GTL_LoadShellRes(10002));
    }
};

TEST_F(SettlementPreview, SecondPageOfASettlement)
{
    auto trip = NewTrip();
    trip->SeqNo = QStringLiteral("1/2026");
    trip->IssueDate = Day(2026, 4, 1);
    trip->Begin = Day(2026, 4, 2);
    trip->End = Day(2026, 4, 3);
    trip->DownpaymentsSettlementDays = 7u;
    // The ampersand is a special character in markup, and the address below spans two lines; both
    // have to pass through the script without spoiling it.
    trip->Organization->Name = QStringLiteral("Alfa & Syn");
    trip->Organization->Address = QStringLiteral("ul. Długa 1\r\n00-001 Warszawa");
    trip->Person->Name = QStringLiteral("Jan Kowalski");
    trip->Person->Post = QStringLiteral("specjalista");
    trip->Destination->Place = QStringLiteral("Gdańsk");
    trip->Destination->Country = 140u;
    trip->Aim = QStringLiteral("Szkolenie");
    AddLeg(*trip, QStringLiteral("Warszawa"), At(2026, 4, 2, 7, 5), QStringLiteral("Gdańsk"), At(2026, 4, 2, 12, 30),
           PLN, 340.5, "0.89", "303.05", "0");
    AddAllowance(*trip, "90", PLN);
    AddInvoicedStay(*trip, "250", PLN);
    AddExpense(*trip, "144.5", PLN);
    AddAdvance(*trip, "200", PLN, QStringLiteral("na bilety"));
    Settle(*trip);
    TTripScript script;
    // Only a plain pointer is passed; trip keeps the ownership and has to live until Generate has
    // run.
    script.Trip = trip.get();
    script.DocumentKind = dkSettlement;
    QStringList lines;
    script.Generate(lines);

    TScriptedModalRunner runner;
    runner.Expect("TPrintPreviewWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      auto *w = static_cast<TPrintPreviewWnd *>(AForm);
                      EXPECT_EQ(w->PageCount(), 2);
                      w->setWindowState(Qt::WindowNoState);
                      w->resize(1000, 760);
                      QApplication::processEvents();
                      // The page is turned before the picture is taken, so both the ink check and
                      // the screenshot concern the second page.
                      w->BNext->click();
                      EXPECT_EQ(w->LPageNumber->text(), QStringLiteral("Strona 2 z 2"));
                      EXPECT_GT(Ink(w->PageImage()), 0.001);
                      SaveScreenshot(w, QStringLiteral("print-preview-settlement-page2"));
                      w->BClose->click();
                  }));
    EXPECT_EQ(PreviewDocument(lines, false, nullptr, true), 2);
}
