#include "IconCacheStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QStyleFactory>

#include <cmath>

QIcon TIconCacheStyle::standardIcon(StandardPixmap AIcon, const QStyleOption *AOption, const QWidget *AWidget) const
{
    // An option may ask for another direction or state: such icons are made each time.
    if (AOption != nullptr)
        return QProxyStyle::standardIcon(AIcon, AOption, AWidget);
    // Arrows and the like turn with the layout direction.
    const int key = int(AIcon) * 2 + (QGuiApplication::layoutDirection() == Qt::RightToLeft ? 1 : 0);
    const auto found = FIcons.constFind(key);
    if (found != FIcons.cend())
        return *found;
    const QIcon icon = QProxyStyle::standardIcon(AIcon, nullptr, AWidget);
    FIcons.insert(key, icon);
    return icon;
}

void TIconCacheStyle::drawControl(ControlElement AElement, const QStyleOption *AOption, QPainter *APainter,
                                  const QWidget *AWidget) const
{
    // The bar has the keyboard only between Alt and a menu's opening or Escape; the menu it
    // would open is drawn as the style draws one open, a hovered one still unmarked.
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(AOption);
    if (AElement == CE_MenuBarItem && item && (item->state & State_Selected) && !(item->state & State_Sunken)
        && qobject_cast<const QMenuBar *>(AWidget) && AWidget->hasFocus()) {
        QStyleOptionMenuItem marked = *item;
        marked.state |= State_Sunken;
        QProxyStyle::drawControl(AElement, &marked, APainter, AWidget);
        return;
    }
    QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
}

void TIconCacheStyle::drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                                    const QWidget *AWidget) const
{
    const QTransform device = APainter ? APainter->deviceTransform() : QTransform();
    const bool partScale = device.type() == QTransform::TxScale
                           && (device.m11() != std::floor(device.m11()) || device.m22() != std::floor(device.m22()));
    if (AElement != PE_Frame || !AOption || !partScale || !baseStyle()
        || baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
        return;
    }
    // The frame Fusion draws, one screen pixel wide, on the outermost whole pixels of the rect.
    const QRectF pixels = device.mapRect(QRectF(AOption->rect));
    const int left = qRound(pixels.left()), top = qRound(pixels.top());
    const int right = qRound(pixels.right()), bottom = qRound(pixels.bottom());
    if (right - left < 2 || bottom - top < 2) {
        QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
        return;
    }
    const QTransform back = device.inverted();
    const QColor colour = AOption->palette.window().color().darker(140).lighter(108);
    const auto fill = [&](int AX, int AY, int AWidth, int AHeight) {
        APainter->fillRect(back.mapRect(QRectF(AX, AY, AWidth, AHeight)), colour);
    };
    APainter->save();
    APainter->setRenderHint(QPainter::Antialiasing, false);
    fill(left, top, right - left, 1);
    fill(left, bottom - 1, right - left, 1);
    fill(left, top, 1, bottom - top);
    fill(right - 1, top, 1, bottom - top);
    APainter->restore();
}

void InstallIconCacheStyle()
{
    QStyle *current = QApplication::style();
    if (current == nullptr || dynamic_cast<TIconCacheStyle *>(current) != nullptr)
        return;
    // The proxy takes its own instance of the style: the current one belongs to the application.
    QStyle *base = QStyleFactory::create(current->name());
    if (base == nullptr)
        return;
    QApplication::setStyle(new TIconCacheStyle(base));
}
