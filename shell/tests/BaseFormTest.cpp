/*
 * Checks where a form is placed, which parent form a widget finds, who owns a form while it serves
 * as a popup, and how a message window grows with its text. The placement table calls the static
 * CenteredPosition with plain numbers, and the tests after it compare real windows with that
 * arithmetic. A popup is attached with InitializeDynamicPopup and let go with
 * UninitializeDynamicPopup, directly or through TDynamicPopupScope, and the tests read the parent
 * around those calls. The last tests show real windows, since they look at native handles, window
 * state, focus and selection.
 */
#include "shell/BaseForm.h"
#include "shell/CustomMessageWndBase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

// gtest finds a printer through the namespace of its argument, so this one has to sit in Qt's,
// which may be a named one. Without it a failed comparison would show a QPoint as raw bytes.
QT_BEGIN_NAMESPACE
static void PrintTo(const QPoint &APoint, std::ostream *AOut)
{
    *AOut << "(" << APoint.x() << "," << APoint.y() << ")";
}
QT_END_NAMESPACE

TEST(BaseForm, CentredPositions)
{
    struct TRow
    {
        const char *Case;
        QRect Desktop;
        QSize Window;
        bool Mdi;
        QSize Client;
        QPoint Expected;
    };
    // Each side is halved before subtracting: 1080/2 - 301/2 = 540 - 150 = 390, where (1080 -
    // 301)/2 would give 389. A plain window gets the desktop's origin added: -1280 + 1152 - 200 =
    // -328. An MDI child is centred in the client size and then kept from going left of or above
    // the desktop's corner, so in the last row 200 - 150 = 50 becomes 100.
    const TRow rows[] = {
        {"plain", QRect(0, 0, 1920, 1080), QSize(400, 301), false, {}, QPoint(760, 390)},
        {"larger than the desktop", QRect(0, 0, 800, 600), QSize(1000, 700), false, {}, QPoint(0, 0)},
        {"monitor on the left", QRect(-1280, 0, 2304, 1024), QSize(400, 300), false, {}, QPoint(-328, 362)},
        {"odd sizes truncate", QRect(0, 0, 1001, 601), QSize(101, 51), false, {}, QPoint(450, 275)},
        {"MDI child", QRect(0, 0, 1920, 1080), QSize(300, 200), true, QSize(1000, 600), QPoint(350, 200)},
        {"MDI child larger than the client", QRect(0, 0, 1920, 1080), QSize(1200, 800), true, QSize(1000, 600),
         QPoint(0, 0)},
        {"MDI child on a desktop starting at 100,50", QRect(100, 50, 1920, 1080), QSize(300, 200), true,
         QSize(400, 300), QPoint(100, 50)},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        EXPECT_EQ(TBaseForm::CenteredPosition(row.Desktop, row.Window, row.Mdi, row.Client), row.Expected);
    }
}

TEST(BaseForm, CenterOnDesktopMovesTheWindow)
{
    TBaseForm form;
    form.resize(200, 100);
    form.CenterOnDesktop();
    const QRect desktop = form.screen()->virtualGeometry();
    EXPECT_EQ(form.pos(), TBaseForm::CenteredPosition(desktop, QSize(200, 100)));
}

TEST(BaseForm, MdiChildIsCentredInTheClientArea)
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(900, 700);
    main.show();
    auto *form = new TBaseForm;
    QMdiSubWindow *sub = area->addSubWindow(form);
    sub->resize(300, 200);
    sub->show();
    // The form sits inside a QMdiSubWindow, so centring has to move that frame; moving the form
    // itself would only shift it within the frame.
    form->CenterOnDesktop();
    const QSize client = area->viewport()->size();
    EXPECT_EQ(sub->pos(), QPoint((client.width() - 300) / 2, (client.height() - 200) / 2));
}

TEST(BaseForm, FindParentForm)
{
    TBaseForm outer;
    auto *button = new QPushButton(&outer);
    auto *panel = new QWidget(&outer);
    auto *page = new TBaseForm(panel); // a settings page inside the window
    // A TBaseForm is a window even when it has a parent. Clearing the flags makes it an embedded
    // child, so the search from onPage meets it before outer.
    page->setWindowFlags(Qt::Widget);
    auto *onPage = new QLabel(page);
    EXPECT_EQ(outer.FindParentForm(button), &outer);
    EXPECT_EQ(outer.FindParentForm(onPage), page);
    EXPECT_EQ(outer.FindParentBaseForm(onPage), page);
    EXPECT_EQ(outer.FindParentForm(page), &outer);
    // The search starts above the given widget, so a form is not its own parent form.
    EXPECT_EQ(outer.FindParentForm(&outer), nullptr);
    // A window with an owner is still a top-level window.
    TBaseForm owned(&outer);
    EXPECT_EQ(outer.FindParentForm(&owned), nullptr);
    EXPECT_EQ(outer.FindParentForm(nullptr), nullptr);
}

TEST(BaseForm, DynamicPopupOwnership)
{
    auto owner = std::make_unique<TBaseForm>();
    QWidget caller;
    QPointer<TBaseForm> popup = new TBaseForm(owner.get());
    EXPECT_FALSE(popup->DynamicPopup());
    // This drops the widget parent at once, yet the former owner must still delete the popup, as
    // the QPointer shows at the end.
    popup->SetDynamicPopup(true);
    EXPECT_EQ(popup->parentWidget(), nullptr);
    {
        TDynamicPopupScope scope(popup, &caller);
        EXPECT_EQ(popup->parentWidget(), &caller);
        EXPECT_EQ(popup->PopupParent(), &caller);
        // Qt's setParent without flags would turn the window into an embedded child.
        EXPECT_TRUE(popup->isWindow());
    }
    EXPECT_EQ(popup->parentWidget(), nullptr);
    EXPECT_EQ(popup->PopupParent(), nullptr);
    // Detached also when the showing fails.
    try {
        TDynamicPopupScope scope(popup, &caller);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(popup->parentWidget(), nullptr);
    // Its owner still frees it.
    owner.reset();
    EXPECT_TRUE(popup.isNull());
}

TEST(BaseForm, AnOrdinaryWindowReturnsToItsParent)
{
    TBaseForm owner;
    QWidget caller;
    auto *form = new TBaseForm(&owner);
    form->InitializeDynamicPopup(&caller);
    EXPECT_EQ(form->parentWidget(), &caller);
    form->UninitializeDynamicPopup();
    // Without SetDynamicPopup the earlier parent comes back instead of null.
    EXPECT_EQ(form->parentWidget(), &owner);
}

TEST(CustomMessageWndBase, HeightFollowsTheMessage)
{
    TCustomMessageWndBase wnd;
    EXPECT_EQ(wnd.width(), 516);
    wnd.SetMessage(QString());
    const int iconOnly = 2 * wnd.MessagePanel->y() + wnd.IconImage->height() + wnd.ButtonsPanel->height();
    EXPECT_EQ(wnd.height(), iconOnly);
    EXPECT_EQ(wnd.MessagePanel->x(), 2 * 13 + wnd.IconImage->width());
    EXPECT_EQ(wnd.MessagePanel->width(), 516 - wnd.MessagePanel->x() - 13);

    wnd.SetIconResID(32516);
    EXPECT_EQ(wnd.IconResID(), 32516);
    EXPECT_FALSE(wnd.IconImage->pixmap().isNull());
    EXPECT_EQ(wnd.height(), 2 * 13 + wnd.IconImage->height() + 52);

    wnd.SetMessage(QString("Długi komunikat ").repeated(80));
    // The taller of icon and text sets the height, so the text is made long enough to win; with no
    // text the icon decides.
    EXPECT_GT(wnd.MessagePanel->height(), wnd.IconImage->height());
    EXPECT_EQ(wnd.height(), 2 * 13 + wnd.MessagePanel->height() + 52);
    EXPECT_EQ(wnd.ButtonsPanel->y(), wnd.height() - 52);
    EXPECT_EQ(wnd.MessageLabel->text(), wnd.Message());
}

TEST(BaseForm, AnAttachedWindowStaysAboveItsPopupParent)
{
    TBaseForm caller;
    caller.show();
    TBaseForm popup;
    popup.SetDynamicPopup(true);
    popup.InitializeDynamicPopup(&caller);
    popup.show();
    ASSERT_NE(popup.windowHandle(), nullptr);
    EXPECT_EQ(popup.windowHandle()->transientParent(), caller.windowHandle());
    popup.hide();
    popup.UninitializeDynamicPopup();
    popup.show();
    EXPECT_EQ(popup.windowHandle()->transientParent(), nullptr);
}

TEST(BaseForm, MakeActiveRestoresAMinimizedWindow)
{
    TBaseForm form;
    form.showMinimized();
    form.MakeActive();
    EXPECT_TRUE(form.isVisible());
    // Qt counts a minimized window as visible, so this flag is what proves the restore.
    EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
}

// A window shown over another takes the keyboard to its own first field, and the field the
// keyboard came from keeps its selection, as it does when the user switches windows.
TEST(BaseForm, AWindowOpenedOverAnotherLeavesTheSelectionOfTheFieldBelow)
{
    TBaseForm below;
    auto *field = new QLineEdit(QStringLiteral("Szkolenie"), &below);
    below.show();
    QApplication::setActiveWindow(&below);
    field->setFocus();
    field->selectAll();
    QApplication::processEvents();
    // Without the focus here, the selection check at the end would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), field);

    TBaseForm above;
    auto *first = new QLineEdit(QStringLiteral("Kielce"), &above);
    above.show();
    QApplication::setActiveWindow(&above);
    QApplication::processEvents();

    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_TRUE(first->hasSelectedText()) << "the opening focus came as a Tab brings it";
    // QLineEdit drops its selection on losing the focus unless the reason is a window switch or a
    // popup.
    EXPECT_EQ(field->selectedText().toStdString(), "Szkolenie");
}
