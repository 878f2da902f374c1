// The program's icon on its windows: the main window, and the list windows the advanced view
// opens inside it, whose title bars show the toolkit's logo when no icon reaches them.

#include "ShellMainTestSupport.h"

#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// The icon as drawn at the logo's own size, to be compared pixel by pixel.
QImage IconImage(const QIcon &AIcon, const QImage &ALogo)
{
    QImage image = AIcon.pixmap(ALogo.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(ALogo.devicePixelRatio());
    return image;
}

bool SameImage(const QImage &A, const QImage &B)
{
    return !A.isNull() && A.size() == B.size() && A == B;
}

class WindowIcons : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
        Settings()->SetShowGUIHint(false);
    }
};

} // namespace

TEST_F(WindowIcons, TheAdvancedViewsListWindowsShowTheProgramsIcon)
{
    // The program's picture drawn the way the windows' icons are drawn here.
    const QImage picture(QStringLiteral(":/images/about_logo.png"));
    ASSERT_FALSE(picture.isNull());
    const QImage logo = IconImage(QIcon(QPixmap::fromImage(picture)), picture);
    EXPECT_TRUE(SameImage(IconImage(Wnd->windowIcon(), logo), logo));

    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Wnd->AAdvancedView->trigger();
    }
    ASSERT_EQ(XDI()->Mode(), 1);
    TScriptedModalRunner runner;
    Wnd->ASavedDomestic->trigger();
    Wnd->ASavedPersons->trigger();
    const QList<QMdiSubWindow *> lists = Wnd->MdiArea->subWindowList();
    ASSERT_EQ(lists.size(), 2);
    for (QMdiSubWindow *list : lists) {
        SCOPED_TRACE(list->windowTitle().toStdString());
        ASSERT_NE(list->widget(), nullptr);
        EXPECT_FALSE(list->windowIcon().isNull());
        EXPECT_EQ(list->windowIcon().cacheKey(), Wnd->windowIcon().cacheKey());
        EXPECT_TRUE(SameImage(IconImage(list->windowIcon(), logo), logo));
        EXPECT_TRUE(SameImage(IconImage(list->widget()->windowIcon(), logo), logo));
    }
}
