#include "shell/BaseForm.h"
#include "shell/ScreenFit.h"
#include "shell/WheelNeedsFocus.h"
#include "testsupport/LateFrameManager.h"
#include "testsupport/TurnWheel.h"
#include "testsupport/XServerChild.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace testsupport;

namespace {

// A screen area put in place for one test.
class TScreenArea
{
public:
    explicit TScreenArea(const QRect &AArea) { ScreenFit::SetScreenArea(AArea); }
    ~TScreenArea() { ScreenFit::SetScreenArea(QRect()); }
    TScreenArea(const TScreenArea &) = delete;
    TScreenArea &operator=(const TScreenArea &) = delete;
};

TEST(ScreenFit, AWindowShownOpensInsideTheAreaAndKeepsItsButtonRow)
{
    struct TRow
    {
        const char *Case;
        QRect Area;
        QSize Minimum, Size;
        QPoint At;
    };
    const TRow rows[] = {
        {"fits as it is", QRect(0, 0, 800, 500), QSize(200, 100), QSize(400, 300), QPoint(50, 60)},
        {"too wide and too high", QRect(0, 0, 800, 500), QSize(200, 100), QSize(1100, 680), QPoint(0, 0)},
        {"minimum larger than the area", QRect(0, 0, 800, 500), QSize(900, 600), QSize(900, 600), QPoint(0, 0)},
        {"past the right and bottom edges", QRect(0, 0, 800, 500), QSize(200, 100), QSize(400, 300),
         QPoint(700, 450)},
        {"left of and above an area with a panel", QRect(60, 30, 740, 470), QSize(200, 100), QSize(400, 300),
         QPoint(-20, 0)},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        TScreenArea area(row.Area);
        TBaseForm form;
        auto *layout = new QVBoxLayout(&form);
        layout->addStretch(1);
        auto *ok = new QPushButton(QStringLiteral("OK"), &form);
        layout->addWidget(ok);
        form.setMinimumSize(row.Minimum);
        form.resize(row.Size);
        form.move(row.At);
        form.show();
        QApplication::processEvents();
        EXPECT_TRUE(row.Area.contains(form.frameGeometry()))
            << form.frameGeometry().x() << "," << form.frameGeometry().y() << " " << form.width() << "x"
            << form.height();
        EXPECT_TRUE(form.rect().contains(QRect(ok->mapTo(&form, QPoint(0, 0)), ok->size())));
        if (row.Area.contains(QRect(row.At, row.Size))) {
            // A window that fits stays as it is.
            EXPECT_EQ(row.At, form.pos());
            EXPECT_EQ(row.Size, form.size());
        }
        form.hide();
    }
}

// Content taller than the area scrolls at its own height; the button row at the foot stays
// in view, and a window that fits gets no scroll area.
TEST(ScreenFit, ContentTallerThanTheAreaScrollsAndTheButtonRowStaysInView)
{
    struct TRow
    {
        const char *Case;
        int ContentHeight;
        bool Scrolls;
    };
    const TRow rows[] = {
        {"fits", 300, false},
        {"taller than the area", 800, true},
    };
    const QRect area(0, 0, 800, 500);
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        TScreenArea screen(area);
        TBaseForm form;
        auto *layout = new QVBoxLayout(&form);
        auto *content = new QWidget(&form);
        content->setObjectName(QStringLiteral("Content"));
        content->setMinimumHeight(row.ContentHeight);
        auto *last = new QPushButton(QStringLiteral("W treści"), content);
        last->setObjectName(QStringLiteral("BInContent"));
        last->move(0, row.ContentHeight - 30);
        layout->addWidget(content, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *ok = new QPushButton(QStringLiteral("OK"), &form);
        auto *cancel = new QPushButton(QStringLiteral("Anuluj"), &form);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        auto *hidden = new QPushButton(QStringLiteral("Ukryty"), content);
        hidden->hide();
        form.resize(600, row.ContentHeight + 60);
        form.show();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(form.frameGeometry()))
            << form.frameGeometry().y() << " " << form.frameGeometry().height();
        EXPECT_GE(content->height(), row.ContentHeight);
        for (QPushButton *button : {ok, cancel}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(form.rect().contains(QRect(button->mapTo(&form, QPoint(0, 0)), button->size())));
        }
        QScrollArea *scroll = ScreenFit::ScrollArea(&form);
        EXPECT_EQ(row.Scrolls, scroll != nullptr);
        if (scroll) {
            EXPECT_TRUE(scroll->isAncestorOf(content));
            EXPECT_FALSE(scroll->isAncestorOf(ok));
            scroll->ensureWidgetVisible(last, 0, 0);
        }
        // The content's last button can be brought into view above the button row.
        const QRect shown(last->mapTo(&form, QPoint(0, 0)), last->size());
        EXPECT_TRUE(form.rect().contains(shown)) << shown.y() << " in " << form.height();
        EXPECT_LT(shown.bottom(), ok->mapTo(&form, QPoint(0, 0)).y());
        EXPECT_TRUE(last->isVisible());
        EXPECT_FALSE(hidden->isVisible());
        form.hide();
    }
}

// A group of fields with a button beside them below the content, as a file name with its
// browse button, scrolls with the content: only the row of buttons at the foot stays outside.
TEST(ScreenFit, FieldsWithAButtonBelowTheContentScrollWithIt)
{
    const QRect area(0, 0, 800, 500);
    TScreenArea screen(area);
    TBaseForm form;
    auto *layout = new QVBoxLayout(&form);
    auto *content = new QWidget(&form);
    content->setMinimumHeight(800);
    layout->addWidget(content, 1);
    auto *fileRow = new QWidget(&form);
    auto *file = new QHBoxLayout(fileRow);
    auto *name = new QLineEdit(fileRow);
    auto *browse = new QPushButton(QStringLiteral("..."), fileRow);
    file->addWidget(name);
    file->addWidget(browse);
    layout->addWidget(fileRow);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    auto *check = new QCheckBox(QStringLiteral("Pokaż plik po zapisaniu"), &form);
    buttons->addWidget(check);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    form.show();
    QApplication::processEvents();
    QScrollArea *scroll = ScreenFit::ScrollArea(&form);
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isAncestorOf(content));
    EXPECT_TRUE(scroll->isAncestorOf(name));
    EXPECT_TRUE(scroll->isAncestorOf(browse));
    EXPECT_FALSE(scroll->isAncestorOf(ok));
    EXPECT_FALSE(scroll->isAncestorOf(check));
    form.hide();
}

// A window of fixed size is always as tall as its content, whatever its least size: one taller
// than the area scrolls as any other, its button row in view, and is no longer held at its
// height; the scroll bar widens it rather than squeezing the content into a sideways scroll.
// The content is a column of boxes, which needs all its height, or a list that asks for room
// for every row and could do with a few. One that fits keeps its size.
TEST(ScreenFit, AWindowOfItsContentsSizeTallerThanTheAreaScrolls)
{
    struct TRow
    {
        const char *Case;
        int Boxes, ListRows;
        QRect Area;
        bool Scrolls;
    };
    const TRow rows[] = {
        {"fits", 4, 0, QRect(0, 0, 800, 500), false},
        {"a column of boxes taller than the area", 40, 0, QRect(0, 0, 800, 300), true},
        {"a list asking for more than the area", 0, 40, QRect(0, 0, 800, 300), true},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        TScreenArea screen(row.Area);
        TBaseForm form;
        auto *layout = new QVBoxLayout(&form);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto *content = new QWidget(&form);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        QList<QCheckBox *> boxes;
        for (int i = 0; i < row.Boxes; ++i) {
            boxes << new QCheckBox(QStringLiteral("Kolumna %1 zestawienia podróży służbowych").arg(i + 1), content);
            column->addWidget(boxes.last());
        }
        if (row.ListRows > 0) {
            auto *list = new QListWidget(content);
            list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
            for (int i = 0; i < row.ListRows; ++i)
                list->addItem(QStringLiteral("Pozycja %1 zestawienia podróży służbowych").arg(i + 1));
            column->addWidget(list);
        }
        layout->addWidget(content);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *save = new QPushButton(QStringLiteral("Zapisz"), &form);
        auto *close = new QPushButton(QStringLiteral("Zamknij"), &form);
        buttons->addWidget(save);
        buttons->addWidget(close);
        layout->addLayout(buttons);
        form.show();
        QApplication::processEvents();
        QScrollArea *scroll = ScreenFit::ScrollArea(&form);
        EXPECT_EQ(row.Scrolls, scroll != nullptr);
        EXPECT_TRUE(row.Area.contains(form.frameGeometry()))
            << "resized to " << form.width() << "x" << form.height() << " at " << form.x() << "," << form.y();
        for (QPushButton *button : {save, close}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(form.rect().contains(QRect(button->mapTo(&form, QPoint(0, 0)), button->size())))
                << button->text().toStdString() << " at " << button->mapTo(&form, QPoint(0, 0)).y() << " in "
                << form.height();
        }
        for (QCheckBox *box : boxes)
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        if (!scroll) {
            EXPECT_EQ(layout->totalSizeHint(), form.size());
            form.hide();
            continue;
        }
        EXPECT_TRUE(scroll->isAncestorOf(content));
        EXPECT_FALSE(scroll->isAncestorOf(save));
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        // No longer held at its content's height, the window takes the area's.
        EXPECT_EQ(row.Area.height(), form.frameGeometry().height());
        if (!boxes.isEmpty()) {
            scroll->ensureWidgetVisible(boxes.last(), 0, 0);
            const QRect last(boxes.last()->mapTo(&form, QPoint(0, 0)), boxes.last()->size());
            EXPECT_TRUE(form.rect().contains(last)) << last.y() << " in " << form.height();
        }
        form.hide();
    }
}

// A layout other than a column of rows scrolls whole.
TEST(ScreenFit, AGridTallerThanTheAreaScrollsWhole)
{
    const QRect area(0, 0, 800, 500);
    TScreenArea screen(area);
    TBaseForm form;
    auto *grid = new QGridLayout(&form);
    auto *content = new QWidget(&form);
    content->setMinimumHeight(700);
    grid->addWidget(content, 0, 0);
    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    grid->addWidget(ok, 1, 0);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(form.frameGeometry())) << form.frameGeometry().height();
    QScrollArea *scroll = ScreenFit::ScrollArea(&form);
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->isAncestorOf(content));
    EXPECT_TRUE(scroll->isAncestorOf(ok));
    EXPECT_GE(content->height(), 700);
    scroll->ensureWidgetVisible(ok, 0, 0);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_TRUE(form.rect().contains(QRect(ok->mapTo(&form, QPoint(0, 0)), ok->size())));
    form.hide();
}

// A tab widget that is all of a window's content, with a page taller than the area: the tabs
// and the button row stay in view and each page scrolls on its own, whatever its layout; the
// controls keep their order for Tab and their shown or hidden state, and the wheel over the
// tabs scrolls the page shown.
TEST(ScreenFit, PagesTallerThanTheAreaScrollEachBelowTheirTabs)
{
    InstallWheelNeedsFocus();
    const QRect area(0, 0, 800, 500);
    TScreenArea screen(area);
    TBaseForm form;
    auto *layout = new QVBoxLayout(&form);
    auto *pages = new QTabWidget(&form);
    layout->addWidget(pages, 1);
    auto *tall = new QWidget;
    auto *column = new QVBoxLayout(tall);
    QList<QCheckBox *> boxes;
    for (int i = 0; i < 30; ++i) {
        boxes << new QCheckBox(QStringLiteral("Kolumna %1 zestawienia podróży służbowych").arg(i + 1), tall);
        column->addWidget(boxes.last());
    }
    auto *hidden = new QPushButton(QStringLiteral("Ukryty"), tall);
    column->addWidget(hidden);
    hidden->hide();
    pages->addTab(tall, QStringLiteral("Długa"));
    auto *small = new QWidget;
    auto *grid = new QGridLayout(small);
    auto *first = new QPushButton(QStringLiteral("Pierwszy"), small);
    auto *second = new QPushButton(QStringLiteral("Drugi"), small);
    grid->addWidget(first, 0, 0);
    grid->addWidget(second, 1, 1);
    pages->addTab(small, QStringLiteral("Krótka"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The order Tab goes in, from the tabs round to them.
    const auto order = [&] {
        QStringList stops;
        for (QWidget *w = pages->tabBar()->nextInFocusChain(); w != pages->tabBar(); w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus) {
                auto *button = qobject_cast<QAbstractButton *>(w);
                stops << (button ? button->text() : QString::fromLatin1(w->metaObject()->className()));
            }
        return stops.join(QStringLiteral(", ")).toStdString();
    };
    const std::string before = order();
    form.resize(600, 900);
    form.show();
    QApplication::processEvents();

    EXPECT_TRUE(area.contains(form.frameGeometry())) << form.frameGeometry().height();
    QScrollArea *scroll = ScreenFit::ScrollArea(&form);
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(tall->isAncestorOf(scroll));
    for (QWidget *kept : std::initializer_list<QWidget *>{pages->tabBar(), ok}) {
        EXPECT_FALSE(scroll->isAncestorOf(kept));
        EXPECT_TRUE(form.rect().contains(QRect(kept->mapTo(&form, QPoint(0, 0)), kept->size())));
    }
    EXPECT_EQ(order(), before);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    for (QCheckBox *box : boxes) {
        EXPECT_TRUE(box->isVisible());
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    }
    // The page's last box comes into view below the tabs, which stay where they were.
    const QPoint tabs = pages->tabBar()->mapTo(&form, QPoint(0, 0));
    scroll->ensureWidgetVisible(boxes.last(), 0, 0);
    QApplication::processEvents();
    const QRect last(boxes.last()->mapTo(&form, QPoint(0, 0)), boxes.last()->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(
        QRect(boxes.last()->mapTo(scroll->viewport(), QPoint(0, 0)), boxes.last()->size())));
    EXPECT_GT(last.top(), tabs.y() + pages->tabBar()->height());
    EXPECT_EQ(pages->tabBar()->mapTo(&form, QPoint(0, 0)), tabs);
    // The wheel over the tabs, which do not have the focus, scrolls the page back up.
    QScrollBar *bar = scroll->verticalScrollBar();
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    TurnWheel(pages->tabBar(), pages->tabBar()->tabRect(0).center(), 1);
    QApplication::processEvents();
    EXPECT_LT(bar->value(), scrolled);
    EXPECT_EQ(pages->currentIndex(), 0);
    // The short page has a scroll area of its own, with nothing to scroll.
    pages->setCurrentIndex(1);
    QApplication::processEvents();
    QScrollArea *other = ScreenFit::ScrollArea(&form);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, scroll);
    EXPECT_TRUE(other->isAncestorOf(second));
    EXPECT_EQ(other->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(first->isVisible());
    form.hide();
}

TEST(ScreenFit, AnMdiChildKeepsInsideItsFrame)
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(700, 400);
    main.show();
    auto *form = new TBaseForm(nullptr, 0);
    form->resize(1200, 900);
    QMdiSubWindow *sub = area->addSubWindow(form);
    sub->show();
    QApplication::processEvents();
    const QRect client(QPoint(0, 0), area->viewport()->size());
    EXPECT_EQ(client, ScreenFit::AvailableArea(form));
    EXPECT_TRUE(client.contains(sub->geometry()))
        << sub->geometry().width() << "x" << sub->geometry().height() << " in " << client.width() << "x"
        << client.height();
}

// A window put above the screen before it is framed goes to the screen's top by its frame's
// corner: put there by its client area, the frame would come around it and its title bar
// above the screen.
TEST(ScreenFit, AWindowNotFramedYetIsPutByItsFramesCorner)
{
    const QRect area(0, 0, 800, 500);
    TScreenArea screen(area);
    TLateFrameManager manager(QMargins(4, 24, 4, 4));
    TBaseForm form;
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &form));
    form.resize(400, 300);
    form.move(100, -60);
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(manager.Placed.size(), 1);
    EXPECT_EQ(manager.Placed.first().y(), area.top());
    manager.Frame(&form);
    const QRect framed = manager.Framed(&form);
    EXPECT_TRUE(area.contains(framed)) << framed.x() << "," << framed.y() << " " << framed.width() << "x"
                                       << framed.height();
    form.hide();
}

// Under a window manager that frames a window only once it is on screen, a window opened again
// stands where it stood: one opened over its owner, and one attached anew to the window it is
// opened over at every opening; framed where it was put, or framed at the screen's corner
// first and moved into place afterwards (the places it passes on the way are none it keeps).
// At its first opening its frame comes past the screen's foot, so it fits once the frame is
// known. Moved by the program while hidden, it opens where it was moved.
TEST(ScreenFit, AWindowOpenedAgainUnderALateFramingManagerStandsWhereItStood)
{
    const QRect area(0, 0, 800, 600);
    TScreenArea screen(area);
    const QMargins frame(2, 22, 2, 2);
    TLateFrameManager manager(frame);
    TBaseForm owner;
    owner.resize(500, 400);
    owner.show();
    manager.Frame(&owner);
    for (const bool attached : {false, true})
        for (const bool byTheCorner : {false, true}) {
            SCOPED_TRACE(std::string(attached ? "attached anew at every opening" : "opened over its owner")
                         + (byTheCorner ? ", framed by way of the corner" : ", framed in place"));
            TBaseForm dialog(attached ? nullptr : &owner);
            auto *layout = new QVBoxLayout(&dialog);
            layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
            dialog.resize(300, 200);
            dialog.move(300, area.bottom() - 210);
            const auto open = [&] {
                QRect framed;
                QTimer::singleShot(0, &dialog, [&] {
                    if (byTheCorner)
                        manager.FrameByWayOfTheCorner(&dialog);
                    else
                        manager.Frame(&dialog);
                    TLateFrameManager::Activate(&dialog);
                    framed = manager.Framed(&dialog);
                    dialog.reject();
                });
                if (attached) {
                    const TDynamicPopupScope popup(&dialog, &owner);
                    dialog.exec();
                } else {
                    dialog.exec();
                }
                return framed;
            };
            const QRect first = open();
            EXPECT_TRUE(area.contains(first)) << first.x() << "," << first.y() << " " << first.width() << "x"
                                              << first.height();
            for (int i = 1; i < 4; ++i) {
                SCOPED_TRACE("opening " + std::to_string(i + 1));
                const QRect again = open();
                EXPECT_EQ(first, again) << again.x() << "," << again.y() << " against " << first.x() << ","
                                        << first.y();
            }
            dialog.move(120, 80);
            const QRect moved = open();
            EXPECT_EQ(QPoint(120, 80), moved.topLeft()) << moved.x() << "," << moved.y();
        }
}

// A window the user has moved once it was framed and active stays where the user put it when it
// grows and still fits there.
TEST(ScreenFit, AWindowTheUserMovedStaysThereWhenItGrows)
{
    const QRect area(0, 0, 800, 600);
    TScreenArea screen(area);
    const QMargins frame(2, 22, 2, 2);
    TLateFrameManager manager(frame);
    TBaseForm form;
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &form));
    form.resize(300, 200);
    form.move(300, 200);
    form.show();
    QApplication::processEvents();
    manager.Frame(&form);
    TLateFrameManager::Activate(&form);
    TLateFrameManager::Drag(&form, QPoint(40, 50));
    QApplication::processEvents();
    form.resize(320, 260);
    QApplication::processEvents();
    EXPECT_EQ(QPoint(40, 50), form.geometry().topLeft());
    EXPECT_TRUE(area.contains(manager.Framed(&form)));
    form.hide();
}

// A window opened again goes back by its client area's place. When its layout asks at the showing
// for a width that no longer fits beside that place, the fit moves the place before the frame is
// known; the window still stands at the height it stood, its title bar neither lower nor above
// the screen.
TEST(ScreenFit, AWindowOpenedAgainWiderThanTheRoomBesideItKeepsItsHeight)
{
    const QRect area(0, 0, 800, 600);
    TScreenArea screen(area);
    const QMargins frame(2, 22, 2, 2);
    TLateFrameManager manager(frame);
    TBaseForm form;
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &form));
    form.resize(300, 200);
    form.move(300, 150);
    const auto open = [&] {
        form.show();
        QApplication::processEvents();
        manager.Frame(&form);
        TLateFrameManager::Activate(&form);
        QApplication::processEvents();
        const QRect framed = manager.Framed(&form);
        form.hide();
        QApplication::processEvents();
        return framed;
    };
    const QRect first = open();
    ASSERT_TRUE(area.contains(first)) << first.x() << "," << first.y();
    form.resize(area.width(), 200);
    const QRect again = open();
    EXPECT_EQ(first.top(), again.top()) << again.x() << "," << again.y() << " against " << first.x() << "," << first.y();
    EXPECT_TRUE(area.contains(again)) << again.x() << "," << again.y() << " " << again.width() << "x" << again.height();
}

// What the window manager reads of where a window wants to be: its size hints.
QByteArray SizeHints(const QString &AXprop, const QWidget &AWindow)
{
    QProcess xprop;
    xprop.start(AXprop, {QStringLiteral("-id"), QString::number(AWindow.winId()), QStringLiteral("WM_NORMAL_HINTS")});
    return xprop.waitForFinished(30000) ? xprop.readAllStandardOutput() : QByteArray("xprop did not finish");
}

// On a real window system, a window not framed yet that the program resizes, and that the fit
// moves or leaves where it is, is put by its frame's corner: the size hints the window manager
// reads ask for the frame's top-left corner at the point (north-west gravity). Put by its
// client area (static gravity), the window would get its frame around that point, and its
// title bar above it.
TEST(ScreenFit, AWindowNotFramedYetAsksTheWindowSystemForItsFramesCorner)
{
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() || xprop.isEmpty())
            GTEST_SKIP() << "no Xvfb or no xprop to run the window system with";
        QByteArray output;
        EXPECT_TRUE(PassesOnAnXServer("ScreenFit.AWindowNotFramedYetAsksTheWindowSystemForItsFramesCorner", output))
            << output.constData();
        return;
    }
    const QRect area(0, 0, 800, 500);
    TScreenArea screen(area);
    TBaseForm form;
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &form));
    form.resize(400, 300);
    form.move(100, 100);
    form.show();
    QApplication::processEvents();
    // No window manager: the window is never framed.
    ASSERT_TRUE(ScreenFit::FrameMargins(&form).isNull());
    const struct
    {
        int Height;
        const char *Location;
    } resizes[] = {
        {350, "location: 100, 100"}, // within the area: it stays
        {450, "location: 100, 50"},  // past the area's foot: it goes up
    };
    for (const auto &resize : resizes) {
        SCOPED_TRACE(resize.Height);
        form.resize(400, resize.Height);
        QApplication::processEvents();
        const QByteArray hints = SizeHints(xprop, form);
        EXPECT_TRUE(hints.contains(resize.Location)) << hints.constData();
        EXPECT_TRUE(hints.contains("window gravity: NorthWest")) << hints.constData();
    }
    form.hide();
}

// Closing a window ends its native window; under a window manager, the one made for the next
// opening stands where the first stood, not a title bar lower at each opening: a tool window of
// no owner (as the date picker is), a window of fixed size that grows once it is first shown
// (as the list print window does), and a tool window attached at every opening to the window
// it is opened over (as the print format window is). At scale 1 and 1.5.
TEST(ScreenFit, AWindowClosedAndOpenedAgainUnderAWindowManagerStandsWhereItStood)
{
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty() || xwininfo.isEmpty())
            GTEST_SKIP() << "no Xvfb, openbox, xprop or xwininfo to run a window manager with";
        for (const QString &scale : {QStringLiteral("1"), QStringLiteral("1.5")}) {
            SCOPED_TRACE("scale " + scale.toStdString());
            QByteArray output;
            EXPECT_TRUE(PassesOnAnXServer("ScreenFit.AWindowClosedAndOpenedAgainUnderAWindowManagerStandsWhereItStood",
                                          output, true, scale))
                << output.constData();
        }
        return;
    }
    TBaseForm owner;
    owner.resize(500, 400);
    owner.show();
    ASSERT_NE(SteadyPlace(owner), QPoint(-1, -1));
    // The window the attached one is opened over, as the print window stands over the list.
    TBaseForm over(&owner);
    over.resize(450, 300);
    over.show();
    ASSERT_NE(SteadyPlace(over), QPoint(-1, -1));
    over.activateWindow();
    enum TKind {
        kOwnerless,
        kGrowsAtFirstShowing,
        kAttachedAtEveryOpening
    };
    for (const TKind kind : {kOwnerless, kGrowsAtFirstShowing, kAttachedAtEveryOpening}) {
        SCOPED_TRACE(kind == kOwnerless             ? "a tool window of no owner"
                     : kind == kGrowsAtFirstShowing ? "a window of fixed size that grows at its first showing"
                                                    : "a tool window attached anew at every opening");
        TBaseForm dialog(kind == kOwnerless ? nullptr : &owner);
        if (kind != kGrowsAtFirstShowing)
            dialog.setWindowFlag(Qt::Tool);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
        if (kind == kGrowsAtFirstShowing)
            layout->setSizeConstraint(QLayout::SetFixedSize);
        else
            dialog.resize(300, 200);
        QList<QPoint> places;
        // Opened as the program opens its dialogs, modal, and left with Escape's path.
        for (int i = 0; i < 3; ++i) {
            bool framed = false;
            QTimer::singleShot(0, &dialog, [&] {
                if (kind == kGrowsAtFirstShowing && i == 0)
                    for (int row = 0; row < 4; ++row)
                        layout->addWidget(new QPushButton(QStringLiteral("Kolumna %1").arg(row + 1), &dialog));
                const QPoint place = SteadyPlace(dialog);
                framed = place != QPoint(-1, -1);
                places << place;
                dialog.reject();
            });
            if (kind == kAttachedAtEveryOpening) {
                const TDynamicPopupScope popup(&dialog, &over);
                dialog.exec();
            } else {
                dialog.exec();
            }
            ASSERT_TRUE(framed) << "opening " << i + 1;
        }
        // At a fractional scale a place given in the toolkit's pixels is met only to within one
        // pixel of the screen; a window moved by its frame or to another place is off by more.
        const qreal ratio = dialog.devicePixelRatioF();
        const int slack = ratio == std::floor(ratio) ? 0 : 1;
        for (int i = 1; i < 3; ++i) {
            SCOPED_TRACE("opening " + std::to_string(i + 1));
            EXPECT_LE(std::abs(places[i].x() - places[0].x()), slack) << places[i].x() << " against " << places[0].x();
            EXPECT_LE(std::abs(places[i].y() - places[0].y()), slack) << places[i].y() << " against " << places[0].y();
        }
    }
}

TEST(ScreenFit, TextSizesFollowTheFont)
{
    QWidget widget;
    QFont font = widget.font();
    font.setPointSize(9);
    widget.setFont(font);
    const QSize small = ScreenFit::TextSize(&widget, 80, 20);
    font.setPointSize(18);
    widget.setFont(font);
    const QSize large = ScreenFit::TextSize(&widget, 80, 20);
    EXPECT_GT(small.width(), 80);
    EXPECT_GT(large.width(), small.width());
    EXPECT_GT(large.height(), small.height());
    EXPECT_EQ(QSize(100, 50), ScreenFit::Bounded(QSize(300, 50), QRect(0, 0, 100, 80)));
}

} // namespace
