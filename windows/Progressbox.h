#pragma once

class QPainter;
class QImage;

// The three-state check box drawn in list cells: 1 ticked, 0 half, -1 empty; any other
// state draws nothing. The pictures are 15 x 15 of which the visible 14 x 14 are drawn.
namespace Progressbox {

void DrawProgressBox(QPainter *ACanvas, int AX, int AY, int AState);
// Centred in the rectangle whose corners are inclusive; a rectangle smaller than the box
// gets the box at its top-left corner.
void DrawProgressBoxInRect(QPainter *ACanvas, int ALeft, int ATop, int ARight, int ABottom, int AState);
int GetProgressBoxWidth();
int GetProgressBoxHeight();
// The picture of a state (null for an unknown state); made once and kept.
const QImage *ProgressBoxImage(int AState);

} // namespace Progressbox
