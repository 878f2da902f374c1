#pragma once

// The small pictures of the filter windows, drawn rather than loaded so that they stay sharp
// at any scale.

#include <QIcon>
#include <QPixmap>

class QToolButton;
class QWidget;

namespace FilterGlyphs {

// The on/off toggle: a grey funnel when up, a filled blue funnel when down.
QIcon CheckIcon();
// The button that opens a choice: a small arrow pointing down.
QIcon SelectIcon();
// The header filter button: 0 the filter is off, 1 it filters.
QPixmap HeaderPicture(int AIndex, qreal ADevicePixelRatio);

// The checkable tool button SBCheck.
QToolButton *MakeCheckButton(QWidget *AParent);

} // namespace FilterGlyphs
