/*
 * Draws the three-state box of list cells from three pictures built in code. ProgressBoxImage
 * builds them all at its first call and hands out one by state; the size functions and both
 * drawing functions go through it. The ticked and half pictures start from the empty one, so a
 * change to its frame shows in all three.
 */
#include "Progressbox.h"

#include <QImage>
#include <QPainter>

namespace Progressbox {

namespace {

constexpr int KSize = 15;
const QColor KFrame(107, 107, 107);

// The empty box: a one-pixel frame around white; the last row and column are black and
// never drawn.
QImage EmptyBox()
{
    QImage image(KSize, KSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < KSize - 1; ++y)
        for (int x = 0; x < KSize - 1; ++x) {
            // With KSize 15 the frame runs at 0 and 13, which leaves 1 to 12 for the inside.
            const bool edge = x == 0 || y == 0 || x == KSize - 2 || y == KSize - 2;
            image.setPixelColor(x, y, edge ? KFrame : QColor(Qt::white));
        }
    return image;
}

QImage TickedBox()
{
    QImage image = EmptyBox();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip covers pixels 1 to 12, so the smoothed edge of the two-pixel pen cannot touch the
    // frame.
    p.setClipRect(1, 1, KSize - 3, KSize - 3);
    QPen pen(KFrame, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    const QPointF tick[] = {{3.5, 7.0}, {6.0, 9.5}, {10.5, 4.0}};
    p.drawPolyline(tick, 3);
    return image;
}

QImage HalfBox()
{
    QImage image = EmptyBox();
    for (int y = 1; y < KSize - 2; ++y)
        for (int x = 1; x < KSize - 2; ++x) {
            if (x == y)
                image.setPixelColor(x, y, QColor(225, 225, 225));
            else if (y > x)
                image.setPixelColor(x, y, QColor(204, 204, 204));
        }
    return image;
}

} // namespace

const QImage *ProgressBoxImage(int AState)
{
    static const QImage ticked = TickedBox();
    static const QImage half = HalfBox();
    static const QImage empty = EmptyBox();
    switch (AState) {
    case 1:
        return &ticked;
    case 0:
        return &half;
    case -1:
        return &empty;
    default:
        return nullptr;
    }
}

int GetProgressBoxWidth()
{
    return ProgressBoxImage(1)->width();
}

int GetProgressBoxHeight()
{
    return ProgressBoxImage(1)->height();
}

void DrawProgressBox(QPainter *ACanvas, int AX, int AY, int AState)
{
    const QImage *image = ProgressBoxImage(AState);
    if (!ACanvas || !image)
        return;
    const int w = GetProgressBoxWidth();
    const int h = GetProgressBoxHeight();
    ACanvas->drawImage(QRect(AX, AY, w - 1, h - 1), *image, QRect(0, 0, w - 1, h - 1));
}

void DrawProgressBoxInRect(QPainter *ACanvas, int ALeft, int ATop, int ARight, int ABottom, int AState)
{
    const int w = GetProgressBoxWidth();
    const int h = GetProgressBoxHeight();
    const int height = ABottom - ATop + 1;
    const int width = ARight - ALeft + 1;
    // A cell 20 high and a box of 15 give a shift of 2; a cell no higher than the box leaves ATop
    // as it is.
    if (h < height)
        ATop += (height - h) / 2;
    if (w < width)
        ALeft += (width - w) / 2;
    DrawProgressBox(ACanvas, ALeft, ATop, AState);
}

} // namespace Progressbox
