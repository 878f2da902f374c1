#include "FilterGlyphs.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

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

QPixmap FunnelPixmap(int ASize, qreal ARatio, bool AOn)
{
    QPixmap pixmap(QSize(ASize, ASize) * ARatio);
    pixmap.setDevicePixelRatio(ARatio);
    pixmap.fill(Qt::transparent);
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
        icon.addPixmap(FunnelPixmap(16, ratio, false), QIcon::Normal, QIcon::Off);
        icon.addPixmap(FunnelPixmap(16, ratio, true), QIcon::Normal, QIcon::On);
    }
    return icon;
}

QIcon SelectIcon()
{
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(16, 16) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x30, 0x30, 0x30));
        const QPointF points[] = {{3.5, 6.0}, {12.5, 6.0}, {8.0, 11.0}};
        painter.drawPolygon(points, 3);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap HeaderPicture(int AIndex, qreal ADevicePixelRatio)
{
    if (AIndex == 1)
        return FunnelPixmap(11, ADevicePixelRatio, true);
    QPixmap pixmap(QSize(11, 11) * ADevicePixelRatio);
    pixmap.setDevicePixelRatio(ADevicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x60, 0x60, 0x60));
    const QPointF points[] = {{2.0, 4.0}, {9.0, 4.0}, {5.5, 8.0}};
    painter.drawPolygon(points, 3);
    return pixmap;
}

QLabel *MakeDescription(QWidget *AParent)
{
    auto *label = new QLabel(QStringLiteral("Opis filtra:"), AParent);
    label->setObjectName(QStringLiteral("LDescription"));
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
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace FilterGlyphs
