#pragma once

// The small pictures of the filter windows, drawn rather than loaded so that they stay sharp
// at any scale, and the caption and toggle that the filter windows start with.

#include <QIcon>
#include <QPixmap>

class QLabel;
class QToolButton;
class QWidget;

namespace FilterGlyphs {

// The on/off toggle: a grey funnel when up, a filled blue funnel when down.
QIcon CheckIcon();
// The button that opens a choice: a small arrow pointing down.
QIcon SelectIcon();
// The header filter button: 0 the filter is off, 1 it filters.
QPixmap HeaderPicture(int AIndex, qreal ADevicePixelRatio);

// The caption LDescription, "Opis filtra:" until the window is described.
QLabel *MakeDescription(QWidget *AParent);
// The checkable tool button SBCheck.
QToolButton *MakeCheckButton(QWidget *AParent);

} // namespace FilterGlyphs
