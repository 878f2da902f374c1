// A list window's button menu opened by its Alt letter marks its first item, so that Return
// acts at once, as the keyboard user expects of a menu.

#include "SavedTripTestSupport.h"

#include <QMenu>

using namespace ShellMainTest;

namespace {

using ButtonMenuKeys = SavedTripTest;

} // namespace

TEST_F(ButtonMenuKeys, AltNInTheTripsListMarksTheFirstItemAndReturnActsOnIt)
{
    TScriptedModalRunner runner;
    QString opened;
    OnSelectedTrip(runner, [&](TTripsListWnd *AList) {
        AList->activateWindow();
        QApplication::setActiveWindow(AList);
        QApplication::processEvents();
        QMenu *menu = AList->PopupNew;
        QTest::keyClick(AList->windowHandle(), Qt::Key_N, Qt::AltModifier);
        ASSERT_TRUE(testsupport::Await([menu] { return menu->isVisible(); })) << "Alt+N opened no menu";
        ASSERT_FALSE(menu->actions().isEmpty());
        ASSERT_NE(menu->activeAction(), nullptr) << "no item marked";
        EXPECT_EQ(menu->activeAction()->text().toStdString(), menu->actions().first()->text().toStdString());
        runner.Expect("TTripWnd", [&](TBaseForm *AForm) {
            opened = AForm->windowTitle();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
        EXPECT_TRUE(testsupport::Await([&] { return !opened.isEmpty(); })) << "Return did nothing";
    });
    EXPECT_EQ(opened, QStringLiteral("Nowa delegacja krajowa"));
}
