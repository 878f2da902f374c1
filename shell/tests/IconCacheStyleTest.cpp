/*
 * Checks a style that wraps another one and keeps the standard icons it has made, so that repeated
 * requests share one icon while the drawing stays that of the wrapped style. A second, unwrapped
 * Fusion style gives the reference pictures. Installing acts on the application's style, so what
 * one test installs stays for those that run after it in the same process. The frame check is
 * disabled in a normal run and is started by the last test in a child run for each scale.
 */
#include "shell/IconCacheStyle.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include "testsupport/ScreenChild.h"

#include <memory>
#include <string>

namespace {

QImage Picture(const QIcon &AIcon, int ASide)
{
    return AIcon.pixmap(ASide, ASide).toImage();
}

} // namespace

TEST(IconCacheStyle, MakesEachStandardIconOnceAndDrawsItAsTheStyleDoes)
{
    TIconCacheStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ArrowUp,       QStyle::SP_ArrowDown,
                                            QStyle::SP_TrashIcon,     QStyle::SP_DirOpenIcon,
                                            QStyle::SP_BrowserReload, QStyle::SP_MessageBoxInformation};
    for (const QStyle::StandardPixmap icon : icons) {
        SCOPED_TRACE(int(icon));
        const QIcon first = style.standardIcon(icon);
        const QIcon again = style.standardIcon(icon);
        const QIcon expected = plain->standardIcon(icon);
        ASSERT_FALSE(first.isNull());
        // Equal cache keys mean that both answers share one icon; comparing pictures would not
        // show that, as a newly made icon looks the same.
        EXPECT_EQ(first.cacheKey(), again.cacheKey());
        EXPECT_EQ(expected.availableSizes(), first.availableSizes());
        for (const int side : {16, 32})
            EXPECT_EQ(Picture(expected, side), Picture(first, side));
    }
    // Guards against a cache that ignores which icon was asked for.
    EXPECT_NE(style.standardIcon(QStyle::SP_ArrowUp).cacheKey(), style.standardIcon(QStyle::SP_ArrowDown).cacheKey());
    // An option may change the icon: such a call is answered afresh.
    QStyleOption option;
    const QIcon withOption = style.standardIcon(QStyle::SP_ArrowUp, &option);
    EXPECT_NE(style.standardIcon(QStyle::SP_ArrowUp).cacheKey(), withOption.cacheKey());
    EXPECT_EQ(Picture(plain->standardIcon(QStyle::SP_ArrowUp, &option), 16), Picture(withOption, 16));
}

TEST(IconCacheStyle, InstallingKeepsTheApplicationsStyleAndWrapsItOnce)
{
    const QString before = QApplication::style()->name();
    InstallIconCacheStyle();
    auto *installed = dynamic_cast<TIconCacheStyle *>(QApplication::style());
    ASSERT_NE(nullptr, installed);
    EXPECT_EQ(before.toLower(), installed->baseStyle()->name().toLower());
    InstallIconCacheStyle();
    // The same pointer, and a base that is not itself a TIconCacheStyle, show that a second call
    // neither replaces nor nests the wrapper.
    EXPECT_EQ(installed, QApplication::style());
    EXPECT_EQ(nullptr, dynamic_cast<TIconCacheStyle *>(installed->baseStyle()));
}

// A multi-line field, as the dictionaries' and the editor's addresses are, at the scale the
// child run gives it: each side of its frame is drawn on the screen's outermost pixels of the
// field, in the window where the field stands at a place of parts of a pixel.
TEST(IconCacheStyle, DISABLED_AFieldsFrameShowsOnEverySide)
{
    InstallIconCacheStyle();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(7, 7, 7, 7);
    auto *memo = new QPlainTextEdit(&window);
    memo->setFixedSize(201, 4 * memo->fontMetrics().lineSpacing() + 13);
    layout->addWidget(memo);
    window.show();
    QApplication::processEvents();
    const QImage picture = window.grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // grab() gives device pixels while the widget's geometry is in logical ones. At scale 1.25 a
    // width of 201 becomes 251.25 and is rounded to 251, so the rectangle can be off by part of a
    // pixel.
    const QRect field(qRound(memo->x() * ratio), qRound(memo->y() * ratio), qRound(memo->width() * ratio),
                      qRound(memo->height() * ratio));
    // The frame's grey, darker than the window's and the field's own background.
    const auto framed = [&picture](int AX, int AY) { return qGray(picture.pixel(AX, AY)) < 0xd0; };
    const int midX = field.center().x(), midY = field.center().y();
    // Sides are probed at their middle, away from the corners. Either of the two outermost pixels
    // may carry the frame, which absorbs the rounding above.
    const struct
    {
        const char *Side;
        bool Framed;
    } sides[] = {
        {"top", framed(midX, field.top()) || framed(midX, field.top() + 1)},
        {"bottom", framed(midX, field.bottom()) || framed(midX, field.bottom() - 1)},
        {"left", framed(field.left(), midY) || framed(field.left() + 1, midY)},
        {"right", framed(field.right(), midY) || framed(field.right() - 1, midY)},
    };
    for (const auto &side : sides)
        EXPECT_TRUE(side.Framed) << side.Side << " side of the field at " << field.x() << "," << field.y() << " "
                                 << field.width() << "x" << field.height();
}

TEST(IconCacheStyle, AFieldsFrameShowsOnEverySideAtEveryScale)
{
    for (const char *scale : {"1", "1.25", "1.5", "1.75", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        // The full test name selects the disabled check, so renaming that test means changing this
        // string too. A child run is needed because Qt settles its scale when the application
        // starts.
        const testsupport::TScreenRun run = testsupport::RunOnScreen(
            QStringLiteral("IconCacheStyle.DISABLED_AFieldsFrameShowsOnEverySide"), QSize(1366, 768), QLatin1String(scale));
        EXPECT_TRUE(run.Passed) << run.Output.toStdString();
    }
}
