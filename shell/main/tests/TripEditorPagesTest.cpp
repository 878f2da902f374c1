// The trip editor's pages on a small scaled screen under a real window manager: with a page
// longer than the window, the keys that go down the page (Tab, an Alt letter) scroll the page
// alone, its tabs and the window's buttons staying where the mouse finds them; and Ctrl+Tab or
// Ctrl+Shift+Tab turns the page in one press from every control of a page, a grid's cell too.

#include "SavedTripTestSupport.h"
#include "TabWalk.h"

#include "shell/ScreenFit.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/XServerChild.h"
#include "tripwindows/TripListFrames.h"
#include "windows/DictionaryComboFrm.h"
#include "windows/TDateFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <map>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// The part of APart (in AWidget's coordinates) that no parent of AWidget cuts off.
QRect ShownPart(const QWidget *AWidget, const QRect &APart)
{
    // The loop climbs from AWidget to its window, and offset grows by each level's position. At
    // each level offset is AWidget's place inside the parent just reached, so the parent's own
    // area, seen from AWidget, starts at -offset. The window's area is the last one applied.
    QRect shown = APart;
    QPoint offset(0, 0);
    for (const QWidget *w = AWidget; !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        // A widget at (10, 300) in a parent of 200 by 250 sees that parent as y from -300 to -51.
        // A part that starts at y 0 shares nothing with it, and the result is empty: the widget is
        // scrolled or laid out below the parent's edge.
        shown &= QRect(-offset, w->parentWidget()->size());
    }
    return shown;
}

// APart of AWidget is on screen whole: inside the window and every parent, and inside the
// screen's area.
void ExpectShownWhole(const QWidget *AWidget, const QRect &APart, const std::string &AWhat)
{
    SCOPED_TRACE(AWhat);
    // A failed ASSERT leaves only this helper. Its callers go on to the next tab or button, so one
    // run reports all that are out of view.
    ASSERT_TRUE(AWidget->isVisible());
    const QRect shown = ShownPart(AWidget, APart);
    EXPECT_EQ(Text(shown), Text(APart)) << "cut off by its parents";
    // ShownPart stops at the window, so a window that itself hangs over the screen's edge would
    // pass it. The part is therefore also mapped to global coordinates and held against the
    // screen's available area.
    const QRect global(AWidget->mapToGlobal(APart.topLeft()), APart.size());
    const QRect screen = AWidget->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(global)) << Text(global) << " on " << Text(screen);
}

// What a mouse user needs in view whatever the page has scrolled to: every page's tab, and
// the window's own buttons.
void ExpectTabsAndButtonsInView(TTripWnd *AEditor)
{
    QTabBar *tabs = AEditor->PGC->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        // The whole rectangle of the tab is checked, so a tab row too narrow for its tabs fails
        // here even though the row itself is visible.
        ExpectShownWhole(tabs, tabs->tabRect(i), "the tab " + tabs->tabText(i).toStdString());
        // Under the pointer at the tab's middle is the tab row, nothing laid over it.
        const QPoint middle = tabs->mapTo(AEditor, tabs->tabRect(i).center());
        EXPECT_EQ(AEditor->childAt(middle), tabs) << tabs->tabText(i).toStdString();
    }
    for (QPushButton *button :
         {AEditor->BPrinter, AEditor->BPreview, AEditor->BPrint, AEditor->BPDF, AEditor->BSave, AEditor->BCancel})
        ExpectShownWhole(button, button->rect(), button->objectName().toStdString());
}

// Waits until the control with the keys stands whole in view, the page scrolled to it; false
// when it never does.
bool FocusShown(TTripWnd *AEditor)
{
    // The test is repeated until it holds, because scrolling to the focused control may follow the
    // key press only after further events. A control larger than the view it scrolls in can never
    // satisfy it.
    return testsupport::Await([AEditor] {
        // This is the window's own record of its focused child, not the application's. It may be
        // null, and it may name a control on a page that is not in front, hence the check for
        // visibility.
        QWidget *focused = AEditor->focusWidget();
        return focused && focused->isVisible() && ShownPart(focused, focused->rect()) == focused->rect();
    });
}

class TripEditorPages : public SavedTripTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base class returns only from the base's own SetUp. The macro
        // carries it on, so that the settings are not touched after a failed start.
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
        Settings()->SetShowAutoNumber1Hint(false);
    }

    // Waits until AEditor stands framed on screen with the keyboard.
    static void Steady(TTripWnd *AEditor)
    {
        testsupport::SteadyWindow(*AEditor);
        if (!AEditor->isActiveWindow())
            AEditor->activateWindow();
        // Qt matches a window's Alt letters only while that window is active, so keys sent earlier
        // could be lost. The ASSERT returns from Steady alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(testsupport::Await([AEditor] { return AEditor->isActiveWindow(); }))
            << "the editor never got the keyboard";
    }

    static void SaveScreen(const QString &AName)
    {
        // Window 0 stands for the whole screen, so the picture also holds the window's frame and
        // its place on the screen.
        QScreen *screen = QGuiApplication::primaryScreen();
        QDir().mkpath(ScreenshotFolder());
        // The pixel ratio is part of the name, so runs at different scales keep separate pictures:
        // trip-pages-tab at 1.5 becomes trip-pages-tab-x1.5.png. The folder is made first because
        // saving an image does not create it.
        screen->grabWindow(0).save(
            QDir(ScreenshotFolder()).filePath(QStringLiteral("%1-x%2.png").arg(AName).arg(screen->devicePixelRatio())));
    }
};

} // namespace

// Run on an X server with a window manager, by the test at the end.
TEST_F(TripEditorPages, DISABLED_TheKeysDownALongPageLeaveItsTabsAndTheButtonsInView)
{
    // Started by hand on another Qt platform, such as offscreen, the test stops here, since it
    // depends on a real window manager's framing and activation.
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO); // the typed number is not saved
    bool scrolled = false;
    int steps = 0;
    // The steps are registered before the editor opens, because they run while the action
    // triggered below is still inside the editor's modal loop. A failed ASSERT within them leaves
    // only this lambda, not the test.
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *editor = qobject_cast<TTripWnd *>(AForm);
                      ASSERT_NE(editor, nullptr);
                      ASSERT_NO_FATAL_FAILURE(Steady(editor));
                      ASSERT_EQ(editor->PGC->currentWidget(), editor->TSTrip);
                      QScrollArea *scroll = ScreenFit::ScrollArea(editor);
                      ASSERT_NE(scroll, nullptr) << "the page is not longer than the window here";
                      ASSERT_TRUE(FocusShown(editor));
                      ASSERT_EQ(editor->focusWidget(), static_cast<QWidget *>(editor->ESeqNo));
                      // The typed number makes the trip differ from what is stored, so BCancel at
                      // the end raises the question that was given its answer above.
                      QTest::keyClicks(editor->ESeqNo, QStringLiteral("7/2026"));
                      ExpectTabsAndButtonsInView(editor);

                      // A click on the person's name, then Tab on down the page, to the window's buttons.
                      QTest::mouseClick(editor->EPersonName, Qt::LeftButton);
                      // The walk starts from a known field. Without this wait the loop could read
                      // the focus left on ESeqNo and begin elsewhere on the page.
                      ASSERT_TRUE(testsupport::Await(
                          [editor] { return editor->focusWidget() == static_cast<QWidget *>(editor->EPersonName); }));
                      // Focus is read afresh after every Tab, since the next stop may be an inner
                      // editor of a frame that cannot be named beforehand. The loop ends at the
                      // first control outside TSTrip, or when nothing has the focus; the check for
                      // BPrinter tells these apart.
                      for (QWidget *focused = editor->focusWidget(); focused && editor->TSTrip->isAncestorOf(focused);
                           focused = editor->focusWidget()) {
                          SCOPED_TRACE(ControlName(focused).toStdString());
                          // The limit turns a Tab order that circles within the page into a
                          // failure instead of an endless loop.
                          ASSERT_LT(++steps, 80) << "Tab never left the page";
                          QTest::keyClick(focused, Qt::Key_Tab);
                          ASSERT_TRUE(FocusShown(editor));
                          QApplication::processEvents();
                          // The scroll bar is sampled after each step and the result kept, because
                          // the page may be back at 0 by the end of the walk.
                          scrolled = scrolled || scroll->verticalScrollBar()->value() > 0;
                          ExpectTabsAndButtonsInView(editor);
                      }
                      // On from the page to the window's buttons, as where nothing scrolls.
                      EXPECT_EQ(ControlName(editor->focusWidget()).toStdString(), "BPrinter");
                      SaveScreen(QStringLiteral("trip-pages-tab"));

                      // Alt letters to a field at the top and to fields low on the page.
                      const std::pair<Qt::Key, QWidget *> letters[] = {{Qt::Key_E, editor->ESeqNo},
                                                                       {Qt::Key_T, editor->VehiclesFrame},
                                                                       {Qt::Key_I, editor->EPersonName},
                                                                       {Qt::Key_C, editor->EAim}};
                      // The letters follow one another without a reset, so each starts from the
                      // field the last one reached, and the page has to scroll in both directions.
                      for (const auto &[letter, target] : letters) {
                          SCOPED_TRACE("Alt+" + QKeySequence(letter).toString().toStdString());
                          QTest::keyClick(editor->focusWidget(), letter, Qt::AltModifier);
                          // A name from a structured binding cannot be captured by a lambda in
                          // C++17, so the pointer is copied to an ordinary variable for the wait
                          // below.
                          QWidget *const field = target;
                          // A target may be a whole frame, such as VehiclesFrame, which passes the
                          // keys to something inside it. A focused descendant therefore counts as
                          // well as the target itself.
                          ASSERT_TRUE(testsupport::Await([&] {
                              QWidget *focused = editor->focusWidget();
                              return focused && (focused == field || field->isAncestorOf(focused));
                          }));
                          ASSERT_TRUE(FocusShown(editor));
                          QApplication::processEvents();
                          ++steps;
                          scrolled = scrolled || scroll->verticalScrollBar()->value() > 0;
                          ExpectTabsAndButtonsInView(editor);
                      }
                      SaveScreen(QStringLiteral("trip-pages-alt"));
                      // Back from the page's first field to its tabs.
                      QTest::keyClick(editor->focusWidget(), Qt::Key_E, Qt::AltModifier);
                      // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test
                      // sends that pair and not Key_Tab.
                      QTest::keyClick(editor->ESeqNo, Qt::Key_Backtab, Qt::ShiftModifier);
                      EXPECT_EQ(editor->focusWidget(), static_cast<QWidget *>(editor->PGC->tabBar()));
                      ExpectTabsAndButtonsInView(editor);
                      // This closes the editor and so ends the modal loop; only then does the
                      // trigger below return and the checks after it run.
                      Click(editor, "BCancel");
                  }));
    // The call blocks for as long as the editor is open. All the steps above have run by the time
    // it returns, and Pending() tells whether the editor came up at all.
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    // This guards against a walk that ended at once and so proved nothing. The four Alt letters
    // are counted too, so at least 17 Tabs must have been pressed to reach 21.
    EXPECT_GT(steps, 20);
    // The page was longer than its view: the keys scrolled it.
    EXPECT_TRUE(scrolled);
}

// Run on an X server with a window manager, by the test at the end.
TEST_F(TripEditorPages, DISABLED_CtrlTabTurnsThePageInOnePressFromEveryControlOfIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    // Step is the expected move in page numbers. Ctrl+Shift+Tab is sent as Key_Tab with both
    // modifiers, unlike the plain Shift+Tab of the test above.
    const struct
    {
        const char *Keys;
        Qt::KeyboardModifiers Modifiers;
        int Step;
    } presses[] = {{"Ctrl+Tab", Qt::ControlModifier, 1},
                   {"Ctrl+Shift+Tab", Qt::ControlModifier | Qt::ShiftModifier, -1}};
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO); // the rows added are not saved
    int cells = 0;
    int stops = 0;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        ASSERT_NO_FATAL_FAILURE(Steady(AEditor));
        QTabWidget *pages = AEditor->PGC;
        const int count = pages->count();
        // A cell of each grid the user types into, clicked as a user clicks it; a grid without
        // rows gets one by its "Dodaj".
        for (TObjectsFrame *grid : std::initializer_list<TObjectsFrame *>{
                 AEditor->VehiclesFrame, AEditor->InvoicedTravelsFrame, AEditor->CalculatedTravelsFrame,
                 AEditor->InvoicedLocalTravelsFrame, AEditor->CalculatedLocalTravelsFrame, AEditor->InvoicedStaysFrame,
                 AEditor->CalculatedStaysFrame, AEditor->AllowancesFrame, AEditor->GenericExpensesFrame,
                 AEditor->DownpaymentsFrame}) {
            for (const auto &press : presses) {
                SCOPED_TRACE(grid->objectName().toStdString() + ", " + press.Keys);
                // The grid is shown again for each press, because the press before it has turned
                // to another page. The page number is read only after this, or the expected page
                // would be counted from the wrong start.
                ShowGrid(AEditor, grid);
                ASSERT_TRUE(grid->isVisible());
                // Only the first press can find the grid empty. The row added then is still there
                // for the second, so at most one row is added to a grid.
                if (grid->List()->Count() == 0) {
                    Click(grid, "BAdd");
                    QApplication::processEvents();
                }
                ASSERT_GT(grid->List()->Count(), 0);
                const int page = pages->currentIndex();
                TSmartListItem *row = grid->List()->Items()->Items(0);
                // A click needs the row in view, so the page is scrolled to it first. There is no
                // scroll area when the page fits the window, and then nothing has to move. The
                // events that follow let the new layout take effect before the click position is
                // worked out.
                if (QScrollArea *scroll = ScreenFit::ScrollArea(AEditor))
                    scroll->ensureWidgetVisible(row->Bar());
                QApplication::processEvents();
                // A cell whose value the user types, not a button, a check or a trash.
                int column = -1;
                // The second condition ends the loop at the first column that fits; column stays
                // -1 when none does, and the ASSERT below stops the steps there.
                for (int c = 0; c < row->CellCount() && column < 0; ++c) {
                    const TDataType type = row->Cells(c)->Column()->DataType();
                    if (type != dtActions && type != dtCheck && type != dtBool)
                        column = c;
                }
                ASSERT_GE(column, 0);
                ClickCell(row, column);
                // The click puts the keys on an editor inside the grid whose identity is not known
                // here, so any focused descendant of the grid is accepted.
                ASSERT_TRUE(testsupport::Await([&] {
                    QWidget *focused = AEditor->focusWidget();
                    return focused && grid->isAncestorOf(focused);
                })) << "the click gave the grid no keys";
                QTest::keyClick(AEditor->focusWidget(), Qt::Key_Tab, press.Modifiers);
                // Adding count before the remainder keeps the step backwards from page 0 in range.
                // With 5 pages, (0 - 1 + 5) % 5 is 4, the last page, whereas -1 % 5 in C++ is -1.
                // Forwards from page 4, (4 + 1 + 5) % 5 is 0.
                EXPECT_EQ(pages->currentIndex(), (page + press.Step + count) % count);
                ++cells;
            }
        }
        // Every control Tab reaches on each page.
        for (int page = 0; page < count; ++page) {
            pages->setCurrentIndex(page);
            QApplication::processEvents();
            // The stops are gathered before any key is pressed, since the presses turn the page.
            // QPointer becomes null if a control is deleted in the meantime, as a grid's cell
            // editors may be.
            QList<QPointer<QWidget>> reached;
            for (QWidget *w : TabStops(AEditor))
                if (pages->widget(page)->isAncestorOf(w))
                    reached << w;
            for (const auto &press : presses)
                for (const QPointer<QWidget> &stop : reached) {
                    // The press before this one left another page in front, so the page is put
                    // back each time; a control on a hidden page could not be tried.
                    pages->setCurrentIndex(page);
                    QApplication::processEvents();
                    // A control that has gone or is hidden by now is passed over and not counted.
                    // The lower bound on stops at the end keeps this from emptying the test.
                    if (!stop || !stop->isVisible())
                        continue;
                    SCOPED_TRACE(pages->tabText(page).toStdString() + ", " + ControlName(stop).toStdString() + ", "
                                 + press.Keys);
                    stop->setFocus(Qt::TabFocusReason);
                    // A list hands the keys on to its row.
                    ASSERT_TRUE(testsupport::Await([&] {
                        // The stop is tested again inside the wait, because events handled while
                        // waiting can delete it.
                        QWidget *focused = AEditor->focusWidget();
                        return stop && focused && (focused == stop || stop->isAncestorOf(focused));
                    }));
                    QTest::keyClick(AEditor->focusWidget(), Qt::Key_Tab, press.Modifiers);
                    EXPECT_EQ(pages->currentIndex(), (page + press.Step + count) % count);
                    ++stops;
                }
        }
    });
    EXPECT_EQ(runner.Pending(), 0);
    // Ten grids with two key presses each make 20. A lower number means the steps broke off early.
    EXPECT_EQ(cells, 20);
    EXPECT_GT(stops, 60);
}

// Run on an X server with a window manager, by the test at the end.
TEST_F(TripEditorPages, DISABLED_ThePageKeysTurnThePageFromTheWindowsOwnButtons)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    // The keys as xdotool names them, and the page they turn to.
    const struct
    {
        // Next and Prior are the X server's names for Page Down and Page Up.
        const char *Keys;
        int Step;
    } presses[] = {{"ctrl+Tab", 1}, {"ctrl+shift+Tab", -1}, {"ctrl+Next", 1}, {"ctrl+Prior", -1}};
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    int turns = 0;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        ASSERT_NO_FATAL_FAILURE(Steady(AEditor));
        // xdotool's keys go through the X server to the window that holds its keyboard, not to a
        // chosen widget as with QTest. Being Qt's active window is therefore not enough before the
        // first key.
        ASSERT_TRUE(testsupport::AwaitKeyboard(*AEditor)) << "the editor never got the X server's keyboard";
        QTabWidget *pages = AEditor->PGC;
        const int count = pages->count();
        // The key arrives later through the event loop, so returning from here does not mean that
        // it was handled. Each call is followed by a wait for the page to turn.
        const auto press = [](const char *AKeys) {
            QByteArray output;
            EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(AKeys)}, &output))
                << output.constData();
        };
        // The application's focus is asked for here, not the window's record, so this is true only
        // when keys really go into the page in front. Keys left on the button, or a null focus,
        // make it false.
        const auto onPage = [pages] {
            QWidget *focused = QApplication::focusWidget();
            return focused && pages->currentWidget()->isAncestorOf(focused);
        };
        for (QPushButton *button :
             {AEditor->BPrinter, AEditor->BPreview, AEditor->BPrint, AEditor->BPDF, AEditor->BSave, AEditor->BCancel})
            for (const auto &turn : presses) {
                SCOPED_TRACE(button->objectName().toStdString() + ", " + turn.Keys);
                button->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(testsupport::Await([button] { return button->hasFocus(); }));
                // The page is not reset between turns. Each turn starts where the last one ended,
                // two steps further on.
                const int page = pages->currentIndex();
                // The same wrapped step as above: with 5 pages and Step -1, page 1 gives next 0
                // and then after 4.
                const int next = (page + turn.Step + count) % count;
                press(turn.Keys);
                ASSERT_TRUE(testsupport::Await([&] { return pages->currentIndex() == next && onPage(); }))
                    << "on page " << pages->currentIndex() << " of " << count << " (from " << page << "), the keys on "
                    << ControlName(QApplication::focusWidget()).toStdString();
                // From the new page the same keys turn on, as from any field of it.
                const int after = (next + turn.Step + count) % count;
                press(turn.Keys);
                ASSERT_TRUE(testsupport::Await([&] { return pages->currentIndex() == after && onPage(); }))
                    << "on page " << pages->currentIndex() << " (from " << next << "), the keys on "
                    << ControlName(QApplication::focusWidget()).toStdString();
                ++turns;
            }
    });
    EXPECT_EQ(runner.Pending(), 0);
    // Six buttons with four key combinations each make 24 turns.
    EXPECT_EQ(turns, 24);
}

namespace {

// Every value the editor shows, by the place of its control: its fields, drop-downs, boxes
// and tab rows, and the cells of its grids' rows (read from the rows, whose editors come and go).
std::map<QString, QString> EditorValues(TTripWnd *AEditor)
{
    std::map<QString, QString> values;
    // The key is the path of object names from just under the editor down to the control, such as
    // a/b/c, with the class name standing in where a widget has no object name. It names the
    // control in a failure message and lets two snapshots be compared.
    const auto place = [AEditor](QWidget *AControl) {
        QStringList names;
        for (QWidget *w = AControl; w && w != AEditor; w = w->parentWidget())
            names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        return names.join(QLatin1Char('/'));
    };
    for (QWidget *w : AEditor->findChildren<QWidget *>()) {
        bool inGrid = false;
        // The climb starts at the widget itself, so a grid frame and everything inside it are left
        // out; grids are read from their rows further down.
        for (QWidget *p = w; p && p != AEditor && !inGrid; p = p->parentWidget())
            inGrid = qobject_cast<TObjectsFrame *>(p) != nullptr;
        // An open drop-down's list is a window of its own. Leaving out widgets of other windows
        // keeps it from showing up as a difference once it closes.
        if (inGrid || w->window() != AEditor)
            continue;
        // Widgets of other kinds are skipped. A drop-down gives both its index and its text, so a
        // move between two entries with equal text still shows. The tab row of PGC is left out
        // because turning it is the purpose of the keys; other tab rows must stay as they are.
        QString value;
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            value = edit->text();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            value = memo->toPlainText();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            value = QString::number(combo->currentIndex()) + QLatin1Char(' ') + combo->currentText();
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            value = QString::number(check->checkState());
        else if (auto *spin = qobject_cast<QSpinBox *>(w))
            value = QString::number(spin->value());
        else if (auto *tabs = qobject_cast<QTabBar *>(w); tabs && tabs != AEditor->PGC->tabBar())
            value = QString::number(tabs->currentIndex());
        else
            continue;
        QString key = place(w);
        // Two controls can share a path when they have no names. The second becomes path+ and the
        // third path++, so none overwrites another's value.
        while (values.count(key))
            key += QLatin1Char('+');
        values[key] = value;
    }
    for (TObjectsFrame *grid : AEditor->findChildren<TObjectsFrame *>())
        for (int r = 0; r < grid->List()->Count(); ++r) {
            // A cell's key is its grid's path with row and column, such as grid[0,2]. A row added
            // or removed therefore shows up as new or gone keys.
            TSmartListItem *row = grid->List()->Items()->Items(r);
            for (int c = 0; c < row->CellCount(); ++c)
                values[QStringLiteral("%1[%2,%3]").arg(place(grid)).arg(r).arg(c)] = row->GetValues(c).AsText();
        }
    return values;
}

// The values of AAfter that differ from those of ABefore, with both.
std::string Changed(const std::map<QString, QString> &ABefore, const std::map<QString, QString> &AAfter)
{
    // An empty result means that the two snapshots are equal. Otherwise there is one line for each
    // place: "new" when it is only in AAfter, "gone" when only in ABefore, and old -> new when the
    // value differs.
    std::string changed;
    for (const auto &[place, value] : AAfter) {
        const auto was = ABefore.find(place);
        if (was == ABefore.end())
            changed += (place + QStringLiteral(": new ") + value + QLatin1Char('\n')).toStdString();
        else if (was->second != value)
            changed += (place + QStringLiteral(": ") + was->second + QStringLiteral(" -> ") + value + QLatin1Char('\n')).toStdString();
    }
    for (const auto &[place, value] : ABefore)
        if (!AAfter.count(place))
            changed += (place + QStringLiteral(": gone ") + value + QLatin1Char('\n')).toStdString();
    return changed;
}

// Where a control of each kind takes the keys, as the user gives them to it.
struct TPageKeyControl
{
    const char *Name;
    // Gives the control the keys and answers the control that has them; none where it cannot.
    std::function<QWidget *(TTripWnd *)> Focus;
    // Its drop-down open when the keys are pressed.
    bool Open;
};

QWidget *Focused(TTripWnd *AEditor, QWidget *AControl)
{
    // The page holding the control is brought to the front first, as a control on a hidden page
    // cannot take the keys. One outside the pages, such as BSave, matches none and leaves the
    // current page as it is.
    for (int i = 0; i < AEditor->PGC->count(); ++i)
        if (AEditor->PGC->widget(i)->isAncestorOf(AControl))
            AEditor->PGC->setCurrentIndex(i);
    if (auto *grid = qobject_cast<TObjectsFrame *>(AControl))
        ShowGrid(AEditor, grid);
    AControl->setFocus(Qt::TabFocusReason);
    if (!testsupport::Await([&] {
            QWidget *focused = AEditor->focusWidget();
            return focused && (focused == AControl || AControl->isAncestorOf(focused));
        }))
        return nullptr;
    // This may be a child of AControl and not AControl itself, for example the inner field of a
    // frame. Callers must not take the two to be the same.
    return AEditor->focusWidget();
}

// The cell of AGrid's first row whose column is of AType (and AMode), clicked as a user clicks it.
QWidget *ClickedCell(TTripWnd *AEditor, TObjectsFrame *AGrid, TDataType AType, std::optional<TEditMode> AMode = {})
{
    ShowGrid(AEditor, AGrid);
    // Null is returned for a grid without rows, when no column fits, and when the click never
    // brings the keys into the grid. No row is added here, so the trip must already have one.
    if (AGrid->List()->Count() == 0)
        return nullptr;
    TSmartListItem *row = AGrid->List()->Items()->Items(0);
    for (int c = 0; c < row->CellCount(); ++c) {
        const TSmartListColumn *column = row->Cells(c)->Column();
        // Without AMode the first column of the type is taken whatever its edit mode. With it both
        // must agree, as for a dtBool column that is edited with emCombo.
        if (column->DataType() != AType || (AMode && column->EditMode != *AMode))
            continue;
        if (QScrollArea *scroll = ScreenFit::ScrollArea(AEditor))
            scroll->ensureWidgetVisible(row->Bar());
        QApplication::processEvents();
        ClickCell(row, c);
        if (!testsupport::Await([&] {
                QWidget *focused = AEditor->focusWidget();
                return focused && AGrid->isAncestorOf(focused);
            }))
            return nullptr;
        return AEditor->focusWidget();
    }
    return nullptr;
}

} // namespace

// Run on an X server with a window manager, by the test at the end.
TEST_F(TripEditorPages, DISABLED_ThePageKeysTurnThePageFromEveryKindOfControlAndChangeNoValue)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const std::int32_t foreign = AddForeignTrip();
    const struct
    {
        const char *Keys;
        int Step;
    } presses[] = {{"ctrl+Tab", 1}, {"ctrl+shift+Tab", -1}, {"ctrl+Next", 1}, {"ctrl+Prior", -1}};
// The argument is pasted after AEditor->, so it may be a longer path such as
// DestinationCountryFrame->CBDictionary. The lambda looks the control up only when called, which
// lets the table be built before the editor exists.
#define CONTROL(NAME) [](TTripWnd *AEditor) { return Focused(AEditor, AEditor->NAME); }
    const TPageKeyControl controls[] = {
        {"line field", CONTROL(ESeqNo), false},
        {"multi-line field", CONTROL(MPersonAddress), false},
        {"date field", CONTROL(BeginFrame), false},
        {"drop-down", CONTROL(DestinationCountryFrame->CBDictionary), false},
        {"open drop-down", CONTROL(DestinationCountryFrame->CBDictionary), true},
        {"number box", CONTROL(UDDownpaymentsSettlementDays), false},
        {"check box", CONTROL(CBRequireConfirmation), false},
        {"button", CONTROL(BOrganization), false},
        {"the window's button", CONTROL(BSave), false},
        {"tab row", CONTROL(TravelsTabControl), false},
        {"grid's text cell",
         [](TTripWnd *AEditor) { return ClickedCell(AEditor, AEditor->VehiclesFrame, dtStr); }, false},
        {"grid's amount cell",
         [](TTripWnd *AEditor) { return ClickedCell(AEditor, AEditor->DownpaymentsFrame, dtCurr); }, false},
        {"grid's choice cell",
         [](TTripWnd *AEditor) { return ClickedCell(AEditor, AEditor->DownpaymentsFrame, dtBool, emCombo); }, false},
        {"grid's open choice cell",
         [](TTripWnd *AEditor) { return ClickedCell(AEditor, AEditor->DownpaymentsFrame, dtBool, emCombo); }, true},
        {"leg's stage cell",
         [](TTripWnd *AEditor) { return ClickedCell(AEditor, AEditor->CalculatedTravelsFrame, dtInt, emComboList); }, false},
        {"leg's open stage cell",
         [](TTripWnd *AEditor) { return ClickedCell(AEditor, AEditor->CalculatedTravelsFrame, dtInt, emComboList); }, true},
        {"leg's date and time cell",
         [](TTripWnd *AEditor) { return ClickedCell(AEditor, AEditor->CalculatedTravelsFrame, dtDateTime); }, false},
    };
#undef CONTROL
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    int turns = 0;
    InTripEditor(
        runner,
        [&](TTripWnd *AEditor) {
            ASSERT_NO_FATAL_FAILURE(Steady(AEditor));
            ASSERT_TRUE(testsupport::AwaitKeyboard(*AEditor)) << "the editor never got the X server's keyboard";
            QTabWidget *pages = AEditor->PGC;
            const int count = pages->count();
            for (const TPageKeyControl &control : controls)
                for (const auto &turn : presses) {
                    SCOPED_TRACE(std::string(control.Name) + ", " + turn.Keys);
                    // Focus is called anew for every key press, since the turn before has left the
                    // control's page and a grid's cell editor may not have outlived it.
                    QWidget *focused = control.Focus(AEditor);
                    ASSERT_NE(focused, nullptr) << "the control never took the keys";
                    if (control.Open) {
                        QComboBox *combo = qobject_cast<QComboBox *>(focused);
                        // The focus may be on a field inside the drop-down, so the search climbs
                        // the parents until it meets a QComboBox, and gives up at the editor.
                        for (QWidget *w = focused; !combo && w && w != AEditor; w = w->parentWidget())
                            combo = qobject_cast<QComboBox *>(w);
                        ASSERT_NE(combo, nullptr) << ControlName(focused).toStdString() << " is no drop-down";
                        combo->showPopup();
                        // An open popup receives the keys before the window beneath it. Pressing
                        // before it is up would test the closed drop-down a second time.
                        ASSERT_TRUE(testsupport::Await([] { return QApplication::activePopupWidget() != nullptr; }));
                    }
                    // The snapshot is taken after the click and the opening of the list, so
                    // changes made by those are not blamed on the key.
                    const std::map<QString, QString> before = EditorValues(AEditor);
                    const int page = pages->currentIndex();
                    const int next = (page + turn.Step + count) % count;
                    QByteArray output;
                    ASSERT_TRUE(
                        RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(turn.Keys)}, &output))
                        << output.constData();
                    // This is an EXPECT, so a control that fails to turn the page is reported and
                    // the remaining ones are still tried.
                    EXPECT_TRUE(testsupport::Await([&] { return pages->currentIndex() == next; }))
                        << "on page " << pages->currentIndex() << " (from " << page << "), the keys on "
                        << ControlName(QApplication::focusWidget()).toStdString();
                    EXPECT_TRUE(testsupport::Await([] { return QApplication::activePopupWidget() == nullptr; }))
                        << "the drop-down stays open";
                    // Changes still waiting in the event queue are let through first, so that one
                    // made just after the page turned is caught by the comparison.
                    QApplication::processEvents();
                    // A key that turns the page and also moves a choice or steps a number would
                    // pass the page check; it is caught only here. The difference itself is the
                    // failure text.
                    EXPECT_EQ(Changed(before, EditorValues(AEditor)), "");
                    ++turns;
                }
        },
        nullptr, foreign, true);
    EXPECT_EQ(runner.Pending(), 0);
    // The number follows the tables, so a new entry needs no change here: 17 controls with 4 key
    // combinations make 68.
    EXPECT_EQ(turns, int(std::size(controls) * std::size(presses)));
}

// The DISABLED_ prefix keeps the test above out of an ordinary run. This one has it run by its
// full name, once for each pair of screen size and scale, so renaming that test means changing the
// string here too.
TEST(TripEditorPagesUnderAWindowManager, TheKeysDownALongPageLeaveItsTabsAndTheButtonsInView)
{
    // MissingTool gives the name of a tool that is not there, or null. A machine without the tools
    // skips the test and does not fail it.
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "TripEditorPages.DISABLED_TheKeysDownALongPageLeaveItsTabsAndTheButtonsInView",
        {{QSize(1366, 768), "2"}, {QSize(1366, 768), "1.5"}});
}

TEST(TripEditorPagesUnderAWindowManager, CtrlTabTurnsThePageInOnePressFromEveryControlOfIt)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "TripEditorPages.DISABLED_CtrlTabTurnsThePageInOnePressFromEveryControlOfIt",
        {{QSize(1366, 768), "2"}, {QSize(1366, 768), "1.5"}});
}

// xdotool is needed in addition here, because this test sends its keys through the X server and
// not through QTest.
TEST(TripEditorPagesUnderAWindowManager, ThePageKeysTurnThePageFromTheWindowsOwnButtons)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager("TripEditorPages.DISABLED_ThePageKeysTurnThePageFromTheWindowsOwnButtons",
                                                 {{QSize(1366, 768), "1.5"}});
}

// The name below must match the fixture and test name exactly, DISABLED_ included.
TEST(TripEditorPagesUnderAWindowManager, ThePageKeysTurnThePageFromEveryKindOfControlAndChangeNoValue)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "TripEditorPages.DISABLED_ThePageKeysTurnThePageFromEveryKindOfControlAndChangeNoValue",
        {{QSize(1366, 768), "1.5"}});
}
