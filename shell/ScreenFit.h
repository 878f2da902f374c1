#pragma once

// Windows open inside the part of the screen they may use: the available area of their
// screen (without panels and docks), or the part on screen of the client area of the MDI
// frame they sit in. Every window that sizes itself asks here, so that a large font or a
// scaled screen never leaves a window's buttons off screen.

#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QWidget;

namespace ScreenFit {

// The area AWindow may take, in the coordinates it is moved in: for an MDI child, the part of
// its frame window's area that lies on the screen.
QRect AvailableArea(const QWidget *AWindow);

// Puts AArea in place of every screen's available area (an empty one puts the screens
// back): tests fit windows into a small or scaled screen with it.
void SetScreenArea(const QRect &AArea);

// The size of AColumns average characters by ALines lines of AWidget's font.
QSize TextSize(const QWidget *AWidget, int AColumns, int ALines);

// Bounds ASize by AArea; a minimum larger than the area gives way to it.
QSize Bounded(const QSize &ASize, const QRect &AArea);

// The largest size in AWidget's pixels that takes no more screen pixels than ASize, a part
// of its screen, has: at a fractional scale the toolkit gives a screen's size rounded to the
// nearest pixel, as often up as down, and a window as large would end a screen pixel beyond
// the screen.
QSize WholeScreenPixels(const QWidget *AWidget, const QSize &ASize);

// The window manager's frame (title bar, borders) around AWindow: known once the window is
// on screen, and none before.
QMargins FrameMargins(const QWidget *AWindow);

// The room that frame takes.
QSize Decoration(const QWidget *AWindow);

// The width AWindow needs for its whole title in the title bar: the text in a bold face of
// the window's font, as window managers commonly draw it, beside the window's icon and
// three buttons, each as wide as the title bar is high.
int TitleWidth(const QWidget *AWindow);

// Where FrameMargins reads a window's frame: the window system, or ASource, which stands in
// for a window manager that frames a window only after it is shown (an empty source puts the
// window system back). Returns the source that was in place.
using TFrameSource = std::function<QMargins(const QWidget *AWindow)>;
TFrameSource SetFrameSource(TFrameSource ASource);

// How a window not framed yet is put by its frame's corner: through the window system, or
// APlacer, which stands in for the window manager that frames it afterwards (an empty placer
// puts the window system back). Returns the placer that was in place.
using TFramePlacer = std::function<void(QWidget *AWindow, const QPoint &ACorner)>;
TFramePlacer SetFramePlacer(TFramePlacer APlacer);

// Puts AWindow, with no frame known yet, by its frame's corner: put by its client area, it
// would get its title bar above that point, and so above the screen at the screen's top.
void PlaceFrame(QWidget *AWindow, const QPoint &ACorner);

// Moves AWindow so that its frame's top-left corner goes to ATo: by its client area where the
// frame is known, else by the frame's corner.
void MoveFrame(QWidget *AWindow, const QPoint &ATo);

// Gives AWindow the size AWish (when valid) and then keeps it within its available area,
// frame included: the size, and the minimum size where that is larger, shrink to the area.
// Where the window's layout cannot shrink that far, its content goes into a scroll area and a
// trailing button row stays outside it, always in view; content that is one tab widget keeps
// its tabs in view too, each of its pages scrolling on its own. A window that would not lie
// wholly inside the area, its frame never left of or above it, is moved: an MDI child here, a
// top-level window by its caller, to the frame corner returned. AClient is where a top-level
// window's client area stands, when the window system's report is not to be trusted for it.
// AOnScreen: the window stands on screen; one still being shown has a size and frame of the
// toolkit's own, which the window system rounds anew at a fractional scale.
std::optional<QPoint> FitToScreen(QWidget *AWindow, const QSize &AWish = QSize(),
                                  std::optional<QPoint> AClient = std::nullopt, bool AOnScreen = true);

// The scroll area FitToScreen put AWindow's content in, or, where its pages scroll each on
// their own, the one of the page shown; none when the window does not scroll.
QScrollArea *ScrollArea(const QWidget *AWindow);

// AWidth shared out in the proportions AShares, no part below its floor in AFloors: a part
// held at its floor leaves the rest to the others, in their proportions, and the parts fill
// AWidth to the pixel. Where the floors alone pass AWidth, each part has its floor.
std::vector<int> ShareOut(int AWidth, const std::vector<double> &AShares, const std::vector<int> &AFloors);

} // namespace ScreenFit
