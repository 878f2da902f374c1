#include "shell/IconCacheStyle.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <memory>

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
        EXPECT_EQ(first.cacheKey(), again.cacheKey());
        EXPECT_EQ(expected.availableSizes(), first.availableSizes());
        for (const int side : {16, 32})
            EXPECT_EQ(Picture(expected, side), Picture(first, side));
    }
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
    EXPECT_EQ(installed, QApplication::style());
    EXPECT_EQ(nullptr, dynamic_cast<TIconCacheStyle *>(installed->baseStyle()));
}
