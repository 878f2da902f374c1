#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application's style with two differences. Each standard icon is made once: the style
// reads an icon's pictures from its PNG resources at every call, and the windows built at
// start-up ask for the same few icons dozens of times. Icons are implicitly shared, so one
// made icon serves every button. And the menu that the keyboard has in the menu bar (after
// Alt alone) is drawn marked, as an open one is: styles such as Fusion mark only a menu
// that is open, and the user would move through the bar blind. And at a scale of parts of a
// pixel, Fusion's panel frame (of multi-line fields, lists) is drawn on the screen's pixels:
// its line of one unit lands partly outside the field there, and the right and bottom sides
// were lost.
class TIconCacheStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap AIcon, const QStyleOption *AOption = nullptr,
                       const QWidget *AWidget = nullptr) const override;
    void drawControl(ControlElement AElement, const QStyleOption *AOption, QPainter *APainter,
                     const QWidget *AWidget = nullptr) const override;
    void drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                       const QWidget *AWidget = nullptr) const override;

private:
    mutable QHash<int, QIcon> FIcons;
};

// Puts the style the application has chosen (the platform's, -style or QT_STYLE_OVERRIDE)
// under a TIconCacheStyle; needs the application object.
void InstallIconCacheStyle();
