// Escape in the list windows opened from the main window: an open drop-down or menu takes the
// first Escape and closes alone, the window with its filters stays; the next Escape, on the
// window itself, closes the window.

#include "ShellMainTestSupport.h"

#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/WidgetLookup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <QtTest/QTest>

#include <string>
#include <vector>

using namespace ShellMainTest;

namespace {

struct TEscapeCase
{
    const char *Name;
    QAction *TTV195MRV23::*Open;
    const char *Window;
    // Opens the popup in the shown window; answers the popup widget, none when it did not open.
    QWidget *(*OpenPopup)(TBaseForm *AForm);
    // The control is there in the advanced view too.
    bool InAdvancedView = true;
};

void PrintTo(const TEscapeCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

template <const char *AName>
QWidget *DropDown(TBaseForm *AForm)
{
    auto *combo = Child<QComboBox>(AForm, AName);
    if (!combo)
        return nullptr;
    combo->showPopup();
    QApplication::processEvents();
    return QApplication::activePopupWidget();
}

QWidget *MenuButton(TBaseForm *AForm)
{
    Click(AForm, "BMenu");
    QApplication::processEvents();
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// The kind filter "Rodzaj:", the month filter and the search panel's "Szukaj w:".
constexpr char KKind[] = "CBDictionary";
constexpr char KMonth[] = "CBMonths";
constexpr char KSearchColumn[] = "CBColumn";

const TEscapeCase EscapeCases[] = {
    {"TripsListKind", &TTV195MRV23::ASavedDomestic, "TTripsListWnd", DropDown<KKind>},
    {"TripsListMonth", &TTV195MRV23::ASavedDomestic, "TTripsListWnd", DropDown<KMonth>, false},
    {"TripsListSearchColumn", &TTV195MRV23::ASavedForeign, "TTripsListWnd", DropDown<KSearchColumn>},
    {"TripsListMenu", &TTV195MRV23::ASavedDomestic, "TTripsListWnd", MenuButton},
    {"PersonsListSearchColumn", &TTV195MRV23::ASavedPersons, "TPersonsListWnd", DropDown<KSearchColumn>},
    {"DestinationsListSearchColumn", &TTV195MRV23::ASavedDestinations, "TDestinationsListWnd",
     DropDown<KSearchColumn>},
    {"RoutesListSearchColumn", &TTV195MRV23::ASavedRoutes, "TRoutesListWnd", DropDown<KSearchColumn>},
    {"VehiclesListMenu", &TTV195MRV23::ASavedMeans, "TVehiclesListWnd", MenuButton},
};

// An Escape as the window system delivers it, to the window that has the keyboard.
void Escape(QWidget *AWindow)
{
    ASSERT_NE(AWindow->windowHandle(), nullptr);
    QTest::keyClick(AWindow->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
}

class ListWindowEscape : public StartedListTest, public ::testing::WithParamInterface<TEscapeCase>
{
};

} // namespace

TEST_P(ListWindowEscape, TheFirstEscapeClosesTheOpenPopupAndTheSecondTheWindow)
{
    const TEscapeCase &c = GetParam();
    bool stayed = false;
    bool closed = false;
    TScriptedModalRunner runner;
    runner.Expect(QLatin1String(c.Window), TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      AForm->activateWindow();
                      QApplication::processEvents();
                      QPointer<QWidget> popup = c.OpenPopup(AForm);
                      ASSERT_NE(popup, nullptr) << "no popup opened";
                      ASSERT_TRUE(popup->isVisible());
                      Escape(popup);
                      EXPECT_TRUE(!popup || !popup->isVisible()) << "the popup is still open";
                      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                      stayed = AForm->isVisible();
                      if (!stayed)
                          return;
                      Escape(AForm);
                      closed = !AForm->isVisible();
                  }));
    (Wnd->*c.Open)->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    ASSERT_TRUE(stayed) << "the first Escape closed the window";
    EXPECT_TRUE(closed) << "the second Escape left the window open";
}

// In the advanced view a list window stands inside the main window: the first Escape closes
// its drop-down, the second closes the window as its close box does, freed and gone from the
// view menu, not merely hidden in a frame that stays.
class ListWindowEscapeInTheAdvancedView : public ListWindowEscape
{
};

TEST_P(ListWindowEscapeInTheAdvancedView, TheSecondEscapeClosesTheWindowAsItsCloseBoxDoes)
{
    const TEscapeCase &c = GetParam();
    XDI()->SetMode(1);
    Wnd->show();
    QApplication::setActiveWindow(Wnd);
    (Wnd->*c.Open)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Wnd->MdiArea->subWindowList().size(), 1);
    QPointer<QMdiSubWindow> sub = Wnd->MdiArea->subWindowList().constFirst();
    QPointer<TBaseForm> form = qobject_cast<TBaseForm *>(sub->widget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(QLatin1String(form->metaObject()->className()), QLatin1String(c.Window));
    const int menuItems = Wnd->MMView->actions().size();
    QPointer<QWidget> popup = c.OpenPopup(form);
    ASSERT_NE(popup, nullptr) << "no popup opened";
    Escape(popup);
    EXPECT_TRUE(!popup || !popup->isVisible()) << "the popup is still open";
    ASSERT_TRUE(form && form->isVisible()) << "the first Escape closed the window";
    Escape(Wnd);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull()) << "the window's frame is left in the main window";
    EXPECT_TRUE(form.isNull()) << "the window is left, hidden";
    EXPECT_TRUE(Wnd->MdiArea->subWindowList().isEmpty());
    EXPECT_EQ(Wnd->MMView->actions().size(), menuItems - 1) << "the window is still listed in the view menu";
}

namespace {

std::string CaseName(const ::testing::TestParamInfo<TEscapeCase> &AInfo)
{
    return AInfo.param.Name;
}

std::vector<TEscapeCase> AdvancedViewCases()
{
    std::vector<TEscapeCase> cases;
    for (const TEscapeCase &c : EscapeCases)
        if (c.InAdvancedView)
            cases.push_back(c);
    return cases;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(ListWindows, ListWindowEscape, ::testing::ValuesIn(EscapeCases), CaseName);
INSTANTIATE_TEST_SUITE_P(ListWindows, ListWindowEscapeInTheAdvancedView, ::testing::ValuesIn(AdvancedViewCases()),
                         CaseName);
