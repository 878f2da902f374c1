// Windows as the program opens them under a window manager, the keyboard of an X server of
// their own pressed as a user presses it: each opens as the active window with the keyboard on
// its first field (or the one the window names), the focus shown, typed text lands there, and
// Escape closes it. Opened again after the keys went on to other controls, it starts from that
// field again.

#include "SavedTripTestSupport.h"
#include "TabWalk.h"

#include "shell/ModalRunner.h"
#include "shell/ScreenFit.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/XServerChild.h"
#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/TravelCostWnd.h"
#include "tripwindows/TripDialogs.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripItemFrames.h"
#include "windows/Objectlistbaseform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <map>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// A window, the control that is to have the keyboard when it opens, and a text typed there.
struct TOpening
{
    const char *Window;
    const char *Field;
    const char *Typed; // none: nothing is typed
};

void Press(const QStringList &AKeys)
{
    QByteArray output;
    EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + AKeys, &output))
        << output.constData();
}

void Type(const QString &AText)
{
    QByteArray output;
    EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), AText}, &output)) << output.constData();
}

QString TextOf(QWidget *AField)
{
    if (auto *edit = qobject_cast<QLineEdit *>(AField))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(AField))
        return combo->currentText();
    return QString();
}

// The focus as the style draws it: the control has it, and it came in a way that the style
// marks.
bool FocusShown(QWidget *AControl)
{
    QStyleOption option;
    option.initFrom(AControl);
    return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
}

class OpeningFocus : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
        FPrevious = ModalRunner::SetRunner([this](TBaseForm *AForm) {
            const QString name = QString::fromLatin1(AForm->metaObject()->className());
            QTimer::singleShot(0, AForm, [this, AForm, name] {
                if (const auto work = Work.find(name); work != Work.end())
                    work->second(AForm);
                // A window left open by a failed check is not left in the way.
                if (AForm->isVisible())
                    AForm->reject();
            });
            return AForm->exec();
        });
    }
    void TearDown() override
    {
        ModalRunner::SetRunner(std::move(FPrevious));
        SavedTripTest::TearDown();
    }

    // The opening checked in AForm: the opening's number counted from 1.
    void Check(TBaseForm *AForm, const TOpening &AOpening, int ANumber)
    {
        SCOPED_TRACE(std::string(AOpening.Window) + ", opening " + std::to_string(ANumber));
        ASSERT_TRUE(testsupport::Await([AForm] { return QApplication::activeWindow() == AForm; }))
            << "the window never became the active one";
        testsupport::Await([AForm] { return AForm->focusWidget() && AForm->focusWidget()->hasFocus(); });
        QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(ControlName(focused).toStdString(), AOpening.Field) << "the control with the keyboard";
        if (focused) {
            EXPECT_TRUE(FocusShown(focused)) << ControlName(focused).toStdString() << " shows no focus";
        }
        auto *field = AForm->findChild<QWidget *>(QLatin1String(AOpening.Field));
        ASSERT_NE(field, nullptr) << AOpening.Field;
        if (AOpening.Typed) {
            const QString typed = QString::fromUtf8(AOpening.Typed);
            if (QWidget *holder = KeyboardHolder ? KeyboardHolder(AForm) : nullptr) {
                // The window system hands the keyboard to a window the new one blocks, as a
                // window manager may for a moment while it frames a window, and the text is
                // typed at once, before the toolkit hears of it.
                QByteArray output;
                EXPECT_TRUE(RunTool(QStringLiteral("xdotool"),
                                    {QStringLiteral("windowfocus"), QString::number(holder->winId()),
                                     QStringLiteral("type"), typed},
                                    &output))
                    << output.constData();
            } else {
                Type(typed);
            }
            EXPECT_TRUE(testsupport::Await([&] { return TextOf(field).contains(typed); }))
                << "typed \"" << AOpening.Typed << "\", the field holds \"" << TextOf(field).toStdString() << "\"";
        }
        // The keys go on to other controls, as a user's do before closing the window.
        if (ANumber == 1) {
            Press({QStringLiteral("Tab"), QStringLiteral("Tab")});
            testsupport::Await([&] { return QApplication::focusWidget() != field; });
        }
        Press({QStringLiteral("Escape")});
        EXPECT_TRUE(testsupport::Await([AForm] { return !AForm->isVisible(); })) << "Escape did not close the window";
    }

    // Opens the saved trip in the editor from the trips list; AWork runs in the editor, which
    // is then left without saving.
    void InEditor(const std::function<void(TTripWnd *)> &AWork)
    {
        Work[QStringLiteral("TTripsListWnd")] = [this](TBaseForm *AForm) {
            auto *list = qobject_cast<TTripsListWnd *>(AForm);
            ASSERT_NE(list, nullptr);
            list->SelectResultFrame->ClearSelection();
            list->SelectResultFrame->AddToSelectionById(TripId);
            list->AOpen->trigger();
        };
        Work[QStringLiteral("TTripWnd")] = [AWork](TBaseForm *AForm) {
            auto *editor = qobject_cast<TTripWnd *>(AForm);
            ASSERT_NE(editor, nullptr);
            AWork(editor);
        };
        Wnd->ASavedDomestic->trigger();
    }

    // Clicks the button of the cell under AColumn in the first row of AFrame, shown.
    static void ClickCellButton(TTripWnd *AEditor, TObjectsFrame *AFrame, const char *AColumn)
    {
        for (int i = 0; i < AEditor->PGC->count(); ++i)
            if (AEditor->PGC->widget(i)->isAncestorOf(AFrame))
                AEditor->PGC->setCurrentIndex(i);
        if (AFrame == AEditor->InvoicedTravelsFrame || AFrame == AEditor->CalculatedTravelsFrame)
            AEditor->TravelsTabControl->setCurrentIndex(AFrame == AEditor->InvoicedTravelsFrame ? 0 : 1);
        QApplication::processEvents();
        TSmartListView *list = AFrame->List();
        ASSERT_GT(list->Count(), 0) << AFrame->objectName().toStdString();
        TSmartListItem *row = list->Items()->Items(0);
        QAbstractButton *button = nullptr;
        for (int c = 0; c < list->Columns()->Count(); ++c)
            if (list->Columns()->Columns(c)->Caption().simplified() == QString::fromUtf8(AColumn))
                button = row->Cells(c)->EditButton();
        ASSERT_NE(button, nullptr) << AColumn;
        if (QScrollArea *scroll = ScreenFit::ScrollArea(AEditor))
            scroll->ensureWidgetVisible(button);
        QApplication::processEvents();
        button->click();
    }

    std::map<QString, std::function<void(TBaseForm *)>> Work;
    // The window below the one opened that the window system gives the keyboard to, if any.
    std::function<QWidget *(TBaseForm *)> KeyboardHolder;

private:
    ModalRunner::TRunner FPrevious;
};

} // namespace

TEST_F(OpeningFocus, DISABLED_EveryWindowOpensActiveWithTheKeyboardOnItsFirstFieldShown)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    TScriptedMessageBoxes boxes; // none expected: nothing typed is kept
    const struct
    {
        TOpening Opening;
        std::function<void()> Open; // opens the window twice, as the program does
    } openings[] = {
        {{"TAppSettingsWnd", "EOrganizationName", "Firma"},
         [this] {
             Wnd->ASettings->trigger();
             Wnd->ASettings->trigger();
         }},
        {{"TTravelCostWnd", "EDistance", "120"},
         [this] {
             InEditor([](TTripWnd *AEditor) {
                 for (int i = 0; i < 2; ++i)
                     ClickCellButton(AEditor, AEditor->CalculatedTravelsFrame, "Kilometrówka");
             });
         }},
        {{"TTravelRouteEditWnd", "EFrom", "Kielce"},
         [this] {
             InEditor([](TTripWnd *AEditor) {
                 for (int i = 0; i < 2; ++i)
                     ClickCellButton(AEditor, AEditor->CalculatedTravelsFrame, "Trasa");
             });
         }},
        {{"TPersonWnd", "EName", "Jan"},
         [this] {
             Work[QStringLiteral("TPersonsListWnd")] = [](TBaseForm *AList) {
                 for (int i = 0; i < 2; ++i)
                     qobject_cast<TObjectListBaseWnd *>(AList)->AAdd->trigger();
             };
             Wnd->ASavedPersons->trigger();
         }},
        {{"TTripWnd", "ESeqNo", nullptr},
         [this] {
             Wnd->ANewDomestic->trigger();
             Wnd->ANewDomestic->trigger();
         }},
    };
    for (const auto &o : openings) {
        SCOPED_TRACE(o.Opening.Window);
        Work.clear();
        int opened = 0;
        Work[QString::fromLatin1(o.Opening.Window)] = [&](TBaseForm *AForm) { Check(AForm, o.Opening, ++opened); };
        const auto open = o.Open;
        open();
        EXPECT_EQ(opened, 2) << "the window was not opened twice";
    }
}

TEST(OpeningFocusUnderAWindowManager, EveryWindowOpensActiveWithTheKeyboardOnItsFirstFieldShown)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer(
        "OpeningFocus.DISABLED_EveryWindowOpensActiveWithTheKeyboardOnItsFirstFieldShown", output, true,
        QStringLiteral("1.5"), QSize(1366, 768)))
        << output.constData();
}

TEST_F(OpeningFocus, DISABLED_KeysTypedWhileTheOwnerHoldsTheKeyboardReachTheWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    TScriptedMessageBoxes boxes; // none expected: nothing typed is kept
    // Owned by the main window, and by a list that the main window's window blocks in turn.
    KeyboardHolder = [](TBaseForm *AForm) { return AForm->parentWidget() ? AForm->parentWidget()->window() : nullptr; };
    const TOpening settings{"TAppSettingsWnd", "EOrganizationName", "Firma"};
    const TOpening person{"TPersonWnd", "EName", "Jan"};
    int opened = 0;
    Work[QString::fromLatin1(settings.Window)] = [&](TBaseForm *AForm) { Check(AForm, settings, ++opened); };
    Wnd->ASettings->trigger();
    Work.clear();
    Work[QStringLiteral("TPersonsListWnd")] = [](TBaseForm *AList) {
        qobject_cast<TObjectListBaseWnd *>(AList)->AAdd->trigger();
    };
    Work[QString::fromLatin1(person.Window)] = [&](TBaseForm *AForm) { Check(AForm, person, ++opened); };
    Wnd->ASavedPersons->trigger();
    // The trip editor, which the route window stands over but does not own: the window a
    // window manager hands the keyboard back to is the one that had it last.
    TTripWnd *editor = nullptr;
    const TOpening route{"TTravelRouteEditWnd", "EFrom", "Kielce"};
    KeyboardHolder = [&editor](TBaseForm *) { return editor; };
    Work.clear();
    InEditor([&](TTripWnd *AEditor) {
        editor = AEditor;
        ASSERT_NE(AEditor->window(), TravelRouteEditWnd()->parentWidget() ? TravelRouteEditWnd()->parentWidget()->window() : nullptr)
            << "the route window is owned by the trip editor";
        Work[QString::fromLatin1(route.Window)] = [&](TBaseForm *AForm) { Check(AForm, route, ++opened); };
        ClickCellButton(AEditor, AEditor->CalculatedTravelsFrame, "Trasa");
    });
    EXPECT_EQ(opened, 3) << "a window was not opened";
}

TEST(OpeningFocusUnderAWindowManager, KeysTypedWhileTheOwnerHoldsTheKeyboardReachTheWindow)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    EXPECT_TRUE(
        testsupport::PassesOnAnXServer("OpeningFocus.DISABLED_KeysTypedWhileTheOwnerHoldsTheKeyboardReachTheWindow",
                                       output, true, QStringLiteral("1.5"), QSize(1366, 768)))
        << output.constData();
}

namespace {

// The widget each key pressed on the keyboard reaches first, while it lives.
class TKeysReached : public QObject
{
public:
    TKeysReached() { qApp->installEventFilter(this); }
    ~TKeysReached() override { qApp->removeEventFilter(this); }
    QPointer<QWidget> First;
    bool Any = false;
    int Count = 0;

    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress && AEvent->spontaneous() && AObject->isWidgetType()) {
            ++Count;
            if (!Any)
                First = static_cast<QWidget *>(AObject);
            Any = true;
        }
        return false;
    }
};

// A window of another program on the same screen, which the keyboard can be handed to and
// which tells the keys that reach it.
class TOtherProgramWindow
{
public:
    TOtherProgramWindow()
    {
        FProgram.setProcessChannelMode(QProcess::SeparateChannels);
        FProgram.start(QStandardPaths::findExecutable(QStringLiteral("xev")),
                       {QStringLiteral("-name"), QStringLiteral("inny-program"), QStringLiteral("-event"),
                        QStringLiteral("keyboard")});
        if (!FProgram.waitForStarted(60000))
            return;
        // On a loaded server the search now and then ends in a failure before the window is
        // there: it is asked again until the window is (a minute, for a machine however loaded).
        QElapsedTimer timer;
        timer.start();
        while (Id.isEmpty() && FProgram.state() == QProcess::Running && timer.elapsed() < 60000) {
            QByteArray output;
            if (RunTool(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                         QStringLiteral("^inny-program$")},
                        &output))
                Id = QString::fromLatin1(output.split('\n').value(0).trimmed());
            else
                FProgram.waitForFinished(50);
        }
    }
    ~TOtherProgramWindow()
    {
        FProgram.kill();
        FProgram.waitForFinished(10000);
    }
    TOtherProgramWindow(const TOtherProgramWindow &) = delete;
    TOtherProgramWindow &operator=(const TOtherProgramWindow &) = delete;

    // The keys pressed in the program's window so far.
    int KeysPressed()
    {
        FOutput += FProgram.readAllStandardOutput();
        return int(FOutput.count("KeyPress event"));
    }

    // Takes the keyboard from the program to this window, as a user does who activates it, and
    // waits until the program knows; false when it never does.
    bool TakeKeyboard()
    {
        const WId id = Id.toULongLong(nullptr, 0);
        // An activation asked for before may still take it back; then it is taken again.
        for (int attempt = 0; attempt < 10; ++attempt) {
            QByteArray output;
            if (!RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), Id},
                         &output))
                ADD_FAILURE() << output.constData();
            testsupport::Await([id] {
                return QApplication::activeWindow() == nullptr || testsupport::KeyboardWindow() != id;
            });
            if (QApplication::activeWindow() == nullptr && testsupport::KeyboardWindow() == id)
                return true;
        }
        return false;
    }

    QString Id; // empty when the window never came

private:
    QProcess FProgram;
    QByteArray FOutput;
};

} // namespace

// A modal window closed while the program holds the keyboard: the window it stood over becomes
// the active one, and the key typed next reaches the control that has the focus there. (One
// closed while the user has left the keyboard with another program leaves it there: see
// AWindowClosedWhileAnotherProgramHasTheKeyboardLeavesItThere.)
TEST_F(OpeningFocus, DISABLED_KeysTypedAfterAWindowClosesReachTheWindowBelow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    TScriptedMessageBoxes boxes; // none expected: nothing is changed
    int closed = 0;
    // Closes AForm, which has the keyboard, and types; ABelow is to get the key.
    const auto closeAndType = [&](TBaseForm *AForm, QWidget *ABelow) {
        const std::string window = AForm->metaObject()->className();
        SCOPED_TRACE(window + " closed");
        ASSERT_TRUE(testsupport::AwaitKeyboard(*AForm)) << "the window never got the keyboard";
        AForm->reject();
        // As a user types once the window below shows itself active.
        EXPECT_TRUE(testsupport::AwaitKeyboard(*ABelow)) << "the window below never got the keyboard back";
        const QWidget *active = QApplication::activeWindow();
        EXPECT_EQ(std::string(active ? active->metaObject()->className() : "none"), ABelow->metaObject()->className())
            << "the active window";
        TKeysReached keys;
        Press({QStringLiteral("shift")});
        testsupport::Await([&] { return keys.Any; });
        const std::string expected = ControlName(ABelow->focusWidget()).toStdString() + " in "
                                     + ABelow->metaObject()->className();
        const std::string reached = keys.First ? ControlName(keys.First).toStdString() + " in "
                                                     + keys.First->window()->metaObject()->className()
                                               : std::string("nothing in the program");
        EXPECT_EQ(reached, expected) << "where the key typed after the window closed went";
        ++closed;
    };
    // Over the main window.
    Work[QStringLiteral("TAppSettingsWnd")] = [&](TBaseForm *AForm) { closeAndType(AForm, Wnd); };
    Wnd->ASettings->trigger();
    // Over another modal window, which owns it.
    Work.clear();
    Work[QStringLiteral("TPersonsListWnd")] = [](TBaseForm *AList) {
        qobject_cast<TObjectListBaseWnd *>(AList)->AAdd->trigger();
    };
    Work[QStringLiteral("TPersonWnd")] = [&](TBaseForm *AForm) { closeAndType(AForm, AForm->parentWidget()->window()); };
    Wnd->ASavedPersons->trigger();
    // Over the trip editor, which does not own it; then the editor itself, over the trips list.
    Work.clear();
    InEditor([&](TTripWnd *AEditor) {
        Work[QStringLiteral("TTravelRouteEditWnd")] = [&, AEditor](TBaseForm *AForm) { closeAndType(AForm, AEditor); };
        ClickCellButton(AEditor, AEditor->CalculatedTravelsFrame, "Trasa");
        Work.erase(QStringLiteral("TTravelRouteEditWnd"));
        QWidget *list = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TTripsListWnd *>(w) && w->isVisible())
                list = w;
        ASSERT_NE(list, nullptr) << "the trips list is not open below the editor";
        closeAndType(AEditor, list);
    });
    EXPECT_EQ(closed, 4) << "a window was not opened";
}

TEST(OpeningFocusUnderAWindowManager, KeysTypedAfterAWindowClosesReachTheWindowBelow)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer("OpeningFocus.DISABLED_KeysTypedAfterAWindowClosesReachTheWindowBelow",
                                               output, true, QStringLiteral("1.5"), QSize(1366, 768)))
        << output.constData();
}

namespace {

// Waits until the window manager has taken in every request made to it so far: it is asked to
// change the state of AWindow, another program's, and the change is waited for.
void AwaitWindowManager(const QString &AWindow)
{
    const auto above = [&AWindow] {
        QByteArray output;
        RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), AWindow, QStringLiteral("_NET_WM_STATE")}, &output);
        return output.contains("_NET_WM_STATE_ABOVE");
    };
    const bool was = above();
    QByteArray output;
    ASSERT_TRUE(RunTool(QStringLiteral("wmctrl"),
                        {QStringLiteral("-i"), QStringLiteral("-r"), AWindow, QStringLiteral("-b"),
                         QStringLiteral("toggle,above")},
                        &output))
        << output.constData();
    ASSERT_TRUE(testsupport::Await([&] { return above() != was; })) << "the window manager never answered";
}

// Activates AWindow as a user does with the mouse, and waits until it has the keyboard.
void GiveKeyboardTo(const QWidget &AWindow)
{
    QByteArray output;
    EXPECT_TRUE(RunTool(QStringLiteral("xdotool"),
                        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(AWindow.winId())},
                        &output))
        << output.constData();
    EXPECT_TRUE(testsupport::AwaitKeyboard(AWindow)) << AWindow.metaObject()->className() << " never got the keyboard";
}

} // namespace

// A window of ours closed while the user has left the keyboard with another program: by itself,
// as a window that ends its work does, or through the window manager, as a taskbar closes it.
// The keyboard stays with that program, and every key typed next reaches it.
TEST_F(OpeningFocus, DISABLED_AWindowClosedWhileAnotherProgramHasTheKeyboardLeavesItThere)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    TScriptedMessageBoxes boxes; // none expected: nothing is changed
    TOtherProgramWindow other;
    ASSERT_FALSE(other.Id.isEmpty()) << "the other program's window never came";
    enum TWay
    {
        wItself,
        wWindowManager
    };
    int closed = 0;
    const auto closeAway = [&](TBaseForm *AForm, TWay AWay) {
        SCOPED_TRACE(std::string(AForm->metaObject()->className())
                     + (AWay == wItself ? " closing itself" : " closed by the window manager"));
        ASSERT_TRUE(testsupport::AwaitKeyboard(*AForm)) << "the window never got the keyboard";
        ASSERT_TRUE(other.TakeKeyboard()) << "the program never heard that the keyboard went to the other program";
        if (AWay == wItself) {
            AForm->reject();
        } else {
            QByteArray output;
            ASSERT_TRUE(RunTool(QStringLiteral("wmctrl"),
                                {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(AForm->winId())}, &output))
                << output.constData();
        }
        ASSERT_TRUE(testsupport::Await([AForm] { return !AForm->isVisible(); })) << "the window did not close";
        // Whatever the program asked of the window manager as the window went is done before
        // the keys come.
        ASSERT_NO_FATAL_FAILURE(AwaitWindowManager(other.Id));
        const int before = other.KeysPressed();
        TKeysReached ours;
        Press({QStringLiteral("shift"), QStringLiteral("shift"), QStringLiteral("shift")});
        testsupport::Await([&] { return other.KeysPressed() - before + ours.Count >= 3; });
        EXPECT_EQ(other.KeysPressed() - before, 3) << "keys of 3 that reached the other program";
        EXPECT_EQ(ours.Count, 0) << "keys of 3 that reached the program, the first in "
                                 << (ours.First ? ours.First->window()->metaObject()->className() : "none");
        ++closed;
    };
    for (const TWay way : {wItself, wWindowManager}) {
        GiveKeyboardTo(*Wnd);
        Work[QStringLiteral("TAppSettingsWnd")] = [&, way](TBaseForm *AForm) { closeAway(AForm, way); };
        Wnd->ASettings->trigger();
    }
    // Over the trip editor, which owns it.
    Work.clear();
    InEditor([&](TTripWnd *AEditor) {
        for (const TWay way : {wItself, wWindowManager}) {
            GiveKeyboardTo(*AEditor);
            Work[QStringLiteral("TRemarksWnd")] = [&, way](TBaseForm *AForm) { closeAway(AForm, way); };
            AEditor->BTripRemarks->click();
        }
    });
    EXPECT_EQ(closed, 4) << "a window was not opened";
}

TEST(OpeningFocusUnderAWindowManager, AWindowClosedWhileAnotherProgramHasTheKeyboardLeavesItThere)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool", "xev", "wmctrl"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer(
        "OpeningFocus.DISABLED_AWindowClosedWhileAnotherProgramHasTheKeyboardLeavesItThere", output, true,
        QStringLiteral("1.5"), QSize(1366, 768)))
        << output.constData();
}
