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
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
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
