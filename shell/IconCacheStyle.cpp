#include "IconCacheStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <QStyleFactory>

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
