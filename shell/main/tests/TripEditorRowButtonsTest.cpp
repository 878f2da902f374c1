// The buttons of a trip editor grid's row from the keyboard alone, in the editor opened from
// the saved trips list: Tab reaches a leg's departure and arrival "..." and the row's own
// buttons, and the keys that press them set the times and delete the row. Under a window
// manager, where the keys go between windows as for the user: a window opened by the mouse
// gives the keys back to its button, and text typed at a button is refused the same way
// every time.

#include "ModalWork.h"
#include "SavedTripTestSupport.h"

#include "core/Dbappcommonsdateutils.h"
#include "lists/SmartListView.h"
#include "lists/SmartListViewDialogs.h"
#include "shell/core/AppSettings.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/WidgetLookup.h"
#include "testsupport/XServerChild.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/TripForm.h"
#include "windows/ObjectsFrm.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QtTest/QTest>

#include <functional>
#include <map>
#include <string>
#include <vector>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

struct TStoredLeg
{
    QString From;
    TDateTime Begin = 0;
    TDateTime End = 0;
};

class TripEditorRowButtons : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    // The stored trip's legs of the settlement AKind, in their order.
    std::vector<TStoredLeg> StoredLegs(std::uint32_t AKind) const
    {
        TTrip trip;
        trip.SetId(static_cast<std::uint32_t>(TripId));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(&trip);
        std::vector<TStoredLeg> legs;
        for (std::int32_t i = 0; i < trip.Travels->GetItemCount(); ++i) {
            const auto *leg = static_cast<TTravel *>(trip.Travels->GetItem(i));
            if (leg->Kind == AKind)
                legs.push_back({leg->From, leg->Begin, leg->End});
        }
        return legs;
    }
};

// The control with the keys: its name, and the column of the row ARow it is in (-1 outside it).
struct TKeysAt
{
    std::string Name;
    int Column = -1;
};

TKeysAt KeysAt(const TSmartListItem *ARow)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return {"(nothing)", -1};
    const TSmartListCell *cell = ARow->Bar()->isAncestorOf(focus) ? ARow->FocusedCell() : nullptr;
    return {focus->objectName().toStdString(), cell ? cell->Index() : -1};
}

// A grid of the editor: its frame and the tab that shows it on the legs' page.
struct TLegGrid
{
    const char *Name;
    const char *Frame;
    int Tab;
    std::uint32_t Kind;
};

const TLegGrid KInvoiced{"Rozliczenie wg rachunków", "InvoicedTravelsFrame", 0, ikInvoices};
const TLegGrid KMileage{"Kilometrówka", "CalculatedTravelsFrame", 1, ikMileage};

TObjectsFrame *ShowLegGrid(TTripWnd *AEditor, const TLegGrid &AGrid)
{
    AEditor->PGC->setCurrentIndex(1);
    AEditor->TravelsTabControl->setCurrentIndex(AGrid.Tab);
    QApplication::processEvents();
    return AEditor->findChild<TObjectsFrame *>(QLatin1String(AGrid.Frame));
}

// A new leg, added with Enter on "Dodaj" as a keyboard user adds it.
TSmartListItem *AddLegByKeys(TObjectsFrame *AFrame)
{
    AFrame->BAdd->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(AFrame->BAdd, Qt::Key_Return);
    QApplication::processEvents();
    TSmartListItems *rows = AFrame->List()->Items();
    return rows->Count() > 0 ? rows->Items(rows->Count() - 1) : nullptr;
}

// Tab from the row's first stop until the control named AName of column AColumn has the keys.
bool TabTo(TSmartListItem *ARow, const char *AName, int AColumn)
{
    ARow->SetFocus();
    QApplication::processEvents();
    for (int i = 0; i < 12; ++i) {
        const TKeysAt at = KeysAt(ARow);
        if (at.Name == AName && at.Column == AColumn)
            return true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    return false;
}

} // namespace

TEST_F(TripEditorRowButtons, TabReachesALegsTimeButtonsAndItsRowButtonsInColumnOrder)
{
    const struct
    {
        TLegGrid Grid;
        std::vector<TKeysAt> Stops; // from the route's button on, as Tab walks the new leg
    } cases[] = {
        {KInvoiced,
         {{"BEdit0", 0},
          {"SBDate", 1},
          {"SBDate", 2},
          {"Cell3", 3},
          {"BEdit4", 4},
          {"BAction0", 5},
          {"BDelete", 5}}},
        {KMileage, {{"BEdit0", 0}, {"SBDate", 1}, {"SBDate", 2}, {"BEdit3", 3}, {"BAction0", 4}, {"BDelete", 4}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Grid.Name);
        TScriptedModalRunner runner;
        std::vector<TKeysAt> walked;
        std::string afterLast;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            TObjectsFrame *frame = ShowLegGrid(AEditor, c.Grid);
            ASSERT_NE(frame, nullptr);
            TSmartListItem *leg = AddLegByKeys(frame);
            ASSERT_NE(leg, nullptr);
            for (std::size_t i = 0; i < c.Stops.size(); ++i) {
                walked.push_back(KeysAt(leg));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QApplication::processEvents();
            }
            // Past the row's last button Tab goes on as past the last cell before.
            afterLast = KeysAt(leg).Name;
            LetChangedTripGo(AEditor);
        });
        ASSERT_EQ(walked.size(), c.Stops.size());
        for (std::size_t i = 0; i < c.Stops.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "stop " << i + 1);
            EXPECT_EQ(walked[i].Name, c.Stops[i].Name);
            EXPECT_EQ(walked[i].Column, c.Stops[i].Column);
        }
        EXPECT_EQ(afterLast, "BAdd");
    }
}

TEST_F(TripEditorRowButtons, TheKeysOnALegsTimeButtonOpenTheDateAndTimeWindowAndTheTimeIsSaved)
{
    const struct
    {
        const char *Caption;
        int Column;
        Qt::Key Key;
    } cases[] = {{"Wyjazd", 1, Qt::Key_Return}, {"Przyjazd", 2, Qt::Key_Space}, {"Wyjazd", 1, Qt::Key_F2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Caption) + ", " + QKeySequence(c.Key).toString().toStdString());
        const std::vector<TStoredLeg> before = StoredLegs(ikMileage);
        ASSERT_EQ(before.size(), 2u);
        const TDateTime stored = c.Column == 1 ? before[0].Begin : before[0].End;
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        bool reached = false;
        bool saved = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            TObjectsFrame *frame = ShowLegGrid(AEditor, KMileage);
            ASSERT_NE(frame, nullptr);
            TSmartListItem *leg = frame->List()->Items()->Items(0);
            reached = TabTo(leg, "SBDate", c.Column);
            ASSERT_TRUE(reached);
            runner.Expect("TSmartListTimeCalendarWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                auto *window = qobject_cast<TSmartListTimeCalendarWnd *>(AForm);
                ASSERT_NE(window, nullptr);
                window->MHours()->setText(QStringLiteral("6"));
                window->MMinutes()->setText(QStringLiteral("45"));
                Click(AForm, "BOK");
            }));
            QTest::keyClick(QApplication::focusWidget(), c.Key);
            QApplication::processEvents();
            EXPECT_EQ(runner.Pending(), 0) << "the key opened no date-and-time window";
            Click(AEditor, "BSave");
            saved = !AEditor->isVisible();
            if (!saved)
                LetChangedTripGo(AEditor);
        });
        ASSERT_TRUE(reached);
        EXPECT_TRUE(saved) << boxes.Shown().size() << " box(es)";
        const std::vector<TStoredLeg> after = StoredLegs(ikMileage);
        ASSERT_EQ(after.size(), 2u);
        const TDateTime changed = c.Column == 1 ? after[0].Begin : after[0].End;
        EXPECT_EQ(DateTimeToQDateTime(changed), QDateTime(DateTimeToQDateTime(stored).date(), QTime(6, 45)));
    }
}

TEST_F(TripEditorRowButtons, TheKeysOnTheDeleteButtonRemoveTheLegAndTheTripIsSavedWithoutIt)
{
    const struct
    {
        const char *Name;
        TLegGrid Grid;
        bool Added;           // a new leg added with "Dodaj" and deleted again; else the first
        Qt::Key Key;
        const char *KeysAfter; // where the keys go once the row is gone
        int RowAfter;         // the row they go to; -1: outside the rows
        std::vector<std::string> StoredFrom; // the legs of the grid as saved
    } cases[] = {
        {"the only leg, just added", KInvoiced, true, Qt::Key_Space, "BAdd", -1, {}},
        {"a leg added after two", KMileage, true, Qt::Key_Return, "BDelete", 1, {"Kraków", "Warszawa"}},
        {"the first of two legs", KMileage, false, Qt::Key_Space, "BDelete", 0, {"Warszawa"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Grid.Name) + ", " + c.Name + ", "
                     + QKeySequence(c.Key).toString().toStdString());
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        int rowsBefore = -1, rowsAfter = -1;
        std::string keysAfter;
        int rowAfter = -2;
        bool saved = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            TObjectsFrame *frame = ShowLegGrid(AEditor, c.Grid);
            ASSERT_NE(frame, nullptr);
            TSmartListItems *rows = frame->List()->Items();
            TSmartListItem *leg = c.Added ? AddLegByKeys(frame) : rows->Items(0);
            ASSERT_NE(leg, nullptr);
            ASSERT_TRUE(TabTo(leg, "BDelete", frame->List()->Columns()->Count() - 1));
            rowsBefore = rows->Count();
            QTest::keyClick(QApplication::focusWidget(), c.Key);
            QApplication::processEvents();
            rowsAfter = rows->Count();
            QWidget *focus = QApplication::focusWidget();
            keysAfter = focus ? focus->objectName().toStdString() : "(nothing)";
            rowAfter = -1;
            for (int i = 0; i < rows->Count(); ++i)
                if (focus && rows->Items(i)->Bar()->isAncestorOf(focus))
                    rowAfter = i;
            Click(AEditor, "BSave");
            saved = !AEditor->isVisible();
            if (!saved)
                LetChangedTripGo(AEditor);
        });
        EXPECT_EQ(rowsAfter, rowsBefore - 1);
        EXPECT_EQ(keysAfter, c.KeysAfter);
        EXPECT_EQ(rowAfter, c.RowAfter);
        EXPECT_TRUE(saved) << boxes.Shown().size() << " box(es)";
        std::vector<std::string> storedFrom;
        for (const TStoredLeg &leg : StoredLegs(c.Grid.Kind))
            storedFrom.push_back(leg.From.toStdString());
        EXPECT_EQ(storedFrom, c.StoredFrom);
    }
}

namespace {

// Keys pressed on the X server's keyboard, which the window manager has given to the active
// window; typed at once, as the tool sends them while the program waits for it.
void PressKeys(const QStringList &AKeys)
{
    QByteArray output;
    EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + AKeys, &output))
        << output.constData();
}

// Each row window the program opens, shown in its own modal loop as the program shows it and
// closed by Escape from the keyboard once the window manager has made it the active window.
class TRowWindowsClosedByEscape
{
public:
    TRowWindowsClosedByEscape()
        : FWork([this](TBaseForm *AForm) {
              Shown << QString::fromLatin1(AForm->metaObject()->className());
              EXPECT_TRUE(testsupport::AwaitKeyboard(*AForm)) << "the window never had the keyboard";
              PressKeys({QStringLiteral("Escape")});
              EXPECT_TRUE(testsupport::Await([AForm] { return !AForm->isVisible(); })) << "Escape left it open";
          })
    {
    }

    QStringList Shown;

private:
    TModalWork FWork;
};

// A message box told, answered OK.
class TToldBoxes : public Messageboxes::TMsgBoxBackend
{
public:
    TToldBoxes() { FPrevious = Messageboxes::SetBackend(this); }
    ~TToldBoxes() override { Messageboxes::SetBackend(FPrevious); }
    TToldBoxes(const TToldBoxes &) = delete;
    TToldBoxes &operator=(const TToldBoxes &) = delete;
    int Show(const Messageboxes::TMsgBoxRequest &ARequest) override
    {
        Texts << ARequest.Text;
        return IDOK;
    }
    QStringList Texts;

private:
    Messageboxes::TMsgBoxBackend *FPrevious = nullptr;
};

// Runs AStall once, when the ACount-th release of AKey reaches the program: its press has
// been taken by then, and the keys after it wait.
class TStallAfterKeys : public QObject
{
public:
    TStallAfterKeys(int AKey, int ACount, std::function<void()> AStall)
        : FKey(AKey), FLeft(ACount), FStall(std::move(AStall))
    {
        qApp->installEventFilter(this);
    }
    ~TStallAfterKeys() override { qApp->removeEventFilter(this); }
    TStallAfterKeys(const TStallAfterKeys &) = delete;
    TStallAfterKeys &operator=(const TStallAfterKeys &) = delete;
    bool Done() const { return FLeft == 0; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // Each key once, as the window system hands it to the window.
        if (FLeft > 0 && AWatched->isWindowType() && AEvent->type() == QEvent::KeyRelease
            && static_cast<QKeyEvent *>(AEvent)->key() == FKey && --FLeft == 0)
            FStall();
        return false;
    }

private:
    int FKey;
    int FLeft;
    std::function<void()> FStall;
};

// The button shows the frame of the keys: the highlight colour along its top edge.
bool FramedAsFocused(QToolButton *AButton)
{
    const QImage image = AButton->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRgb highlight = AButton->palette().color(QPalette::Highlight).rgb();
    for (int y = 0; y < int(3 * ratio); ++y)
        if ((image.pixel(image.width() / 2, y) & 0xFFFFFFu) == (highlight & 0xFFFFFFu))
            return true;
    return false;
}

// The button of the leg's cell of AColumn that opens its window.
QToolButton *WindowButton(TSmartListItem *ALeg, int AColumn)
{
    const QList<QToolButton *> buttons = ALeg->Cells(AColumn)->KeyButtons();
    return buttons.isEmpty() ? nullptr : buttons.first();
}

} // namespace

TEST_F(TripEditorRowButtons, DISABLED_AWindowOpenedByTheMouseGivesTheKeysBackToItsButton)
{
    const struct
    {
        const char *Caption;
        int Column;
        const char *Window;
        const char *Key; // the key that opens it again
    } cases[] = {{"Trasa", 0, "TTravelRouteEditWnd", "Return"},
                 {"Wyjazd", 1, "TSmartListTimeCalendarWnd", "space"},
                 {"Kilometrówka", 3, "TTravelCostWnd", "F2"},
                 {"Przyjazd", 2, "TSmartListTimeCalendarWnd", "Return"}};
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        TObjectsFrame *frame = ShowLegGrid(AEditor, KMileage);
        ASSERT_NE(frame, nullptr);
        TSmartListItem *leg = frame->List()->Items()->Items(0);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.Caption) + ", then " + c.Key);
            TScriptedMessageBoxes boxes; // none expected
            // The keys elsewhere first: on "Dodaj", below the grid.
            frame->BAdd->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(testsupport::Await([&] { return frame->BAdd->hasFocus(); }));
            QToolButton *button = WindowButton(leg, c.Column);
            ASSERT_NE(button, nullptr);
            TRowWindowsClosedByEscape windows;
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(windows.Shown.join(u' ').toStdString(), c.Window);
            ASSERT_TRUE(testsupport::Await([&] {
                return QApplication::activeWindow() == AEditor && QApplication::focusWidget() != nullptr;
            })) << "the trip editor did not become the active window again";
            QWidget *focus = QApplication::focusWidget();
            EXPECT_EQ(focus, button) << "the keys are on " << focus->metaObject()->className() << " "
                                     << focus->objectName().toStdString();
            EXPECT_TRUE(FramedAsFocused(button)) << "the button shows no frame of the keys";
            ASSERT_TRUE(testsupport::AwaitKeyboard(*AEditor));
            PressKeys({QString::fromLatin1(c.Key)});
            EXPECT_TRUE(testsupport::Await([&] { return windows.Shown.size() == 2; }))
                << c.Key << " on the button opened nothing";
            EXPECT_EQ(windows.Shown.join(u' ').toStdString(), std::string(c.Window) + " " + c.Window);
            EXPECT_TRUE(testsupport::Await([&] {
                return QApplication::activeWindow() == AEditor && QApplication::focusWidget() == button;
            })) << "the keys did not come back to the button after its window opened by the keys";
            QStringList texts;
            for (const auto &shown : boxes.Shown())
                texts << shown.Request.Text;
            EXPECT_EQ(texts.join(u'\n').toStdString(), "");
        }
        LetChangedTripGo(AEditor);
    });
    EXPECT_EQ(runner.Pending(), 0);
}

namespace {

// Text and Enter typed at once at a leg's cell button, again and again.
struct TTypedAtButton
{
    const char *Name;
    const char *Caption;
    int Column;
    const char *Key; // the refusal's text
    bool Stalled;    // the program stands still after the text, past the pause that ends it
    int Tries;
};

void PrintTo(const TTypedAtButton &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

const TTypedAtButton KTypedAtButtons[] = {
    {"Wyjazd", "Wyjazd", 1, "ErrorNotTypedCalendar", false, 20},
    {"Trasa", "Trasa", 0, "ErrorNotTypedButton", false, 20},
    {"WyjazdStalled", "Wyjazd", 1, "ErrorNotTypedCalendar", true, 5},
    {"TrasaStalled", "Trasa", 0, "ErrorNotTypedButton", true, 5},
};

class TripEditorTypedAtButton : public TripEditorRowButtons, public ::testing::WithParamInterface<TTypedAtButton>
{
};

} // namespace

TEST_P(TripEditorTypedAtButton, DISABLED_TextAndEnterAreRefusedOnceTheSameWayEveryTime)
{
    // "77" and Enter typed at once at a cell's "...", again and again: each time one refusal
    // that quotes the whole text, told at the Enter that ends it, which opens nothing; nothing
    // held afterwards; the keys still on the button. Also when the program stands still after
    // the text past the pause that ends a run of typing, as on a busy machine: the keys typed
    // before the pause count as typed before it.
    const TTypedAtButton &c = GetParam();
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        TObjectsFrame *frame = ShowLegGrid(AEditor, KMileage);
        ASSERT_NE(frame, nullptr);
        TSmartListView *list = frame->List();
        TSmartListItem *leg = list->Items()->Items(0);
        QToolButton *button = WindowButton(leg, c.Column);
        ASSERT_NE(button, nullptr);
        const QString caption = list->Columns()->Columns(c.Column)->Caption();
        ASSERT_EQ(caption.toStdString(), c.Caption);
        const std::string expected =
            "told: " + GTL_LngStrW("SMARTLISTVIEW", c.Key, GTL_StrArgsW(caption, QStringLiteral("77")), 2).toStdString()
            + "; windows: ; held: no; Tab from the button to the next cell's: yes";
        std::map<std::string, int> outcomes;
        for (int i = 0; i < c.Tries; ++i) {
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(testsupport::AwaitKeyboard(*AEditor) && testsupport::Await([&] { return button->hasFocus(); }));
            TToldBoxes told;
            TRowWindowsClosedByEscape windows;
            if (!c.Stalled)
                PressKeys({QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("Return")});
            else {
                // Typed while the program runs; once it has the second 7 it stands still until
                // the Enter has been typed and the pause is over.
                QProcess typing;
                TStallAfterKeys stall(Qt::Key_7, 2, [&] {
                    typing.waitForFinished(120000);
                    QThread::msleep(static_cast<unsigned long>(2 * QApplication::keyboardInputInterval()));
                });
                typing.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
                             {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"),
                              QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("Return")});
                EXPECT_TRUE(testsupport::Await([&] { return stall.Done(); })) << "the second 7 never came";
                typing.waitForFinished(120000);
            }
            // Tab after them: once it has taken the keys from the button, every key before it
            // was taken. A window that the keys opened may have had the Tab instead.
            const auto left = [&] {
                return QApplication::activeWindow() == AEditor && QApplication::focusWidget() != button;
            };
            PressKeys({QStringLiteral("Tab")});
            testsupport::Await([&] {
                return left()
                       || (!windows.Shown.isEmpty() && QApplication::activeWindow() == AEditor
                           && QApplication::focusWidget() == button);
            });
            if (!left() && testsupport::AwaitKeyboard(*AEditor))
                PressKeys({QStringLiteral("Tab")});
            EXPECT_TRUE(testsupport::Await(left)) << "Tab never took the keys from the button";
            const bool next = QApplication::focusWidget() == WindowButton(leg, c.Column + 1);
            const std::string outcome = "told: " + told.Texts.join(QStringLiteral(" | ")).toStdString()
                                        + "; windows: " + windows.Shown.join(u' ').toStdString()
                                        + "; held: " + (list->HasPendingRefusal() ? "yes" : "no")
                                        + "; Tab from the button to the next cell's: " + (next ? "yes" : "no");
            ++outcomes[outcome];
        }
        std::string seen;
        for (const auto &[outcome, count] : outcomes)
            seen += std::to_string(count) + " of " + std::to_string(c.Tries) + ": " + outcome + "\n";
        EXPECT_EQ(seen, std::to_string(c.Tries) + " of " + std::to_string(c.Tries) + ": " + expected + "\n");
        LetChangedTripGo(AEditor);
    });
    EXPECT_EQ(runner.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, TripEditorTypedAtButton, ::testing::ValuesIn(KTypedAtButtons),
                         [](const ::testing::TestParamInfo<TTypedAtButton> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

TEST(TripEditorRowButtonsUnderAWindowManager, AWindowOpenedByTheMouseGivesTheKeysBackToItsButton)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "TripEditorRowButtons.DISABLED_AWindowOpenedByTheMouseGivesTheKeysBackToItsButton",
        {{QSize(1366, 768), "2"}, {QSize(1366, 768), "1.5"}});
}

TEST(TripEditorRowButtonsUnderAWindowManager, TextAndEnterTypedAtACellsButtonAreRefusedOnceTheSameWayEveryTime)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    for (const TTypedAtButton &c : KTypedAtButtons) {
        SCOPED_TRACE(c.Name);
        const std::string test =
            std::string("Cells/TripEditorTypedAtButton.DISABLED_TextAndEnterAreRefusedOnceTheSameWayEveryTime/")
            + c.Name;
        testsupport::ExpectPassesUnderAWindowManager(test.c_str(), {{QSize(1366, 768), "2"}});
    }
}
