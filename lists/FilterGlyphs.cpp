/*
 * Paints funnels and arrows on transparent pixmaps and hands them out as icons, header pictures
 * and ready-made filter controls. Shapes are given in logical pixels and the pixmap carries the
 * device pixel ratio, so the same coordinates serve each density. The icons hold pictures for
 * ratios 1 and 2, while HeaderPicture draws for the ratio it is given.
 */
#include "FilterGlyphs.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// The points are fractions of the side, so the outline scales with it: at 16 the top edge runs
// from 1.28 to 14.72.
QPainterPath Funnel(qreal ASize)
{
    const qreal s = ASize;
    QPainterPath path;
    path.moveTo(s * 0.08, s * 0.12);
    path.lineTo(s * 0.92, s * 0.12);
    path.lineTo(s * 0.58, s * 0.52);
    path.lineTo(s * 0.58, s * 0.90);
    path.lineTo(s * 0.42, s * 0.78);
    path.lineTo(s * 0.42, s * 0.52);
    path.closeSubpath();
    return path;
}

// A transparent square of ASize logical pixels at ARatio device pixels to one.
QPixmap BlankPixmap(int ASize, qreal ARatio)
{
    // The size in device pixels: 16 at ratio 2 makes 32 by 32.
    QPixmap pixmap(QSize(ASize, ASize) * ARatio);
    // Has to be set before a painter opens on the pixmap, or the logical coordinates would cover
    // only part of it.
    pixmap.setDevicePixelRatio(ARatio);
    // A new QPixmap has undefined contents until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A filled triangle pointing down.
QPixmap ArrowPixmap(int ASize, qreal ARatio, const QColor &AColor, const QPointF (&APoints)[3])
{
    QPixmap pixmap = BlankPixmap(ASize, ARatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AColor);
    painter.drawPolygon(APoints, 3);
    return pixmap;
}

QPixmap FunnelPixmap(int ASize, qreal ARatio, bool AOn)
{
    QPixmap pixmap = BlankPixmap(ASize, ARatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = Funnel(ASize);
    if (AOn) {
        painter.setPen(QPen(QColor(0x1f, 0x4e, 0x9c), 1.0));
        painter.setBrush(QColor(0x3a, 0x7b, 0xd5));
    } else {
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.0));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(path);
    return pixmap;
}

} // namespace

namespace FilterGlyphs {

QIcon CheckIcon()
{
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        // The Off and On states follow the button's checked state, so Qt changes the picture by
        // itself.
        icon.addPixmap(FunnelPixmap(16, ratio, false), QIcon::Normal, QIcon::Off);
        icon.addPixmap(FunnelPixmap(16, ratio, true), QIcon::Normal, QIcon::On);
    }
    return icon;
}

QIcon SelectIcon()
{
    QIcon icon;
    const QPointF points[] = {{3.5, 6.0}, {12.5, 6.0}, {8.0, 11.0}};
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(ArrowPixmap(16, ratio, QColor(0x30, 0x30, 0x30), points));
    return icon;
}

QPixmap HeaderPicture(int AIndex, qreal ADevicePixelRatio)
{
    // Any index other than 1 gives the arrow.
    if (AIndex == 1)
        return FunnelPixmap(11, ADevicePixelRatio, true);
    const QPointF points[] = {{2.0, 4.0}, {9.0, 4.0}, {5.5, 8.0}};
    return ArrowPixmap(11, ADevicePixelRatio, QColor(0x60, 0x60, 0x60), points);
}

QLabel *MakeDescription(QWidget *AParent)
{
    auto *label = new QLabel(QStringLiteral("Opis filtra:"), AParent);
    label->setObjectName(QStringLiteral("LDescription"));
    // Keeps markup characters in a description as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QToolButton *MakeCheckButton(QWidget *AParent)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(QStringLiteral("SBCheck"));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(CheckIcon());
    // Tab reaches the button, but a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace FilterGlyphs
