/*
 * Checks the image library through the ImageLibCore functions themselves, without the exported
 * wrappers. The bitmap tests paint through the painter the library hands out and then read pixels
 * back, while the image test sends a picture through PNG encoding and decoding. Indexes are
 * checked for a negative value before they are cast to unsigned.
 */
#include "ImageLibCore.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ImageLibCore;

TEST(ImageLibContextBitmap, PageDrawnIntoTheBitmapReachesTheDestination)
{
    const int32_t bmp = ContextBitmap_Create(nullptr, 40, 30, 32);
    ASSERT_GE(bmp, 0);
    EXPECT_EQ(ContextBitmap_GetWidth(uint32_t(bmp)), 40);
    EXPECT_EQ(ContextBitmap_GetHeight(uint32_t(bmp)), 30);
    ContextBitmap_Clear(uint32_t(bmp), 0x00FFFFFF);
    QPainter *dc = ContextBitmap_GetDC(uint32_t(bmp));
    ASSERT_NE(dc, nullptr);
    dc->fillRect(QRect(0, 0, 20, 30), QColor(255, 0, 0));

    QImage dest(80, 60, QImage::Format_RGB32);
    dest.fill(Qt::black);
    {
        QPainter p(&dest);
        // Doubling 40x30 to 80x60 stretches the red columns 0 to 19 over 0 to 39, so x = 5 must be
        // red and x = 75 white. The black fill beforehand shows that the white was really copied.
        ContextBitmap_Draw(uint32_t(bmp), &p, 0, 0, 80, 60); // scaled twice
    }
    EXPECT_EQ(dest.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(dest.pixelColor(75, 55), QColor(255, 255, 255));

    // Clearing again wipes what was drawn, even with the painter open.
    ContextBitmap_Clear(uint32_t(bmp), 0x00FF0000); // blue in 0x00BBGGRR
    EXPECT_EQ(ContextBitmap_GetHandle(uint32_t(bmp))->pixelColor(2, 2), QColor(0, 0, 255));
    const uint32_t before = ContextBitmap_Destroy(uint32_t(bmp));
    EXPECT_EQ(ContextBitmap_GetDC(uint32_t(bmp)), nullptr);
    // Destroying the same index twice must be harmless and return the same value as the first
    // call.
    EXPECT_EQ(ContextBitmap_Destroy(uint32_t(bmp)), before);
}

TEST(ImageLibContextBitmap, SizesOutOfRangeMakeNoBitmap)
{
    // The last pair has a valid height, so it is the width of 40000 alone that must be refused.
    const int32_t sizes[][2] = {{0, 10}, {10, 0}, {-5, 10}, {40000, 10}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(::testing::Message() << s[0] << "x" << s[1]);
        EXPECT_LT(ContextBitmap_Create(nullptr, s[0], s[1], 32), 0);
    }
}

TEST(ImageLibImages, EncodeAndReadBack)
{
    const int32_t img = Create(6, 4, 32);
    ASSERT_GE(img, 0);
    EXPECT_TRUE(RotateRight(uint32_t(img)));
    EXPECT_EQ(GetWidth(uint32_t(img)), 4);
    EXPECT_EQ(GetHeight(uint32_t(img)), 6);
    uint32_t size = 0;
    void *png = EncodeToBuffer(uint32_t(img), itPNG, &size);
    ASSERT_NE(png, nullptr);
    const int32_t back = CreateFromBuffer(png, size);
    // Freed before the new image is queried, so the image must not depend on the encoded buffer.
    FreeMemory(png);
    ASSERT_GE(back, 0);
    EXPECT_EQ(GetType(uint32_t(back)), uint32_t(itPNG));
    EXPECT_EQ(GetWidth(uint32_t(back)), 4);
    const char garbage[] = "not an image";
    EXPECT_LT(CreateFromBuffer(garbage, sizeof garbage), 0);
    Destroy(uint32_t(back));
    Destroy(uint32_t(img));
}

TEST(ImageLibColours, LightenDarkenGray)
{
    // Half of 255 is 127.5, and the expected 0x7F is 127: the result is rounded down.
    EXPECT_EQ(LightenColor(0x00000000, 50), 0x007F7F7Fu);
    EXPECT_EQ(DarkenColor(0x00FFFFFF, 100), 0x00000000u);
    EXPECT_EQ(GrayColor(0x00FFFFFF), 0x00FFFFFFu);
}
