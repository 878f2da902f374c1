/*
 * Lays out and paints three bars that follow the vertical extent of the panels beside the strip.
 * The owner sets the panel pointers and calls UpdateBars when a panel is shown or hidden; that
 * places the bars through FrameResize and then matches their visibility, while a resize of the
 * strip only places them. Each bar paints through a function it was given, which goes back to its
 * parent strip for the virtual PaintBar.
 */
#include "ObjListSidePanelFrame.h"

#include "lists/ListSearchFrame.h"
#include "windows/SelectResultFrm.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The first bar geometries in the constructor repeat this width as 26.
constexpr int StripWidth = 26;

// The pictures of the filter and search bars, drawn once.
QPixmap FunnelPicture()
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it has to be cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath funnel;
    funnel.moveTo(1.5, 2.5);
    funnel.lineTo(14.5, 2.5);
    funnel.lineTo(9.5, 8.5);
    funnel.lineTo(9.5, 14.5);
    funnel.lineTo(6.5, 12.5);
    funnel.lineTo(6.5, 8.5);
    funnel.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(funnel);
    return pixmap;
}

QPixmap MagnifierPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    // The circle has its centre at 6 and a radius of 4.5, so on the diagonal it ends near 9.2; the
    // handle starts just outside it.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return pixmap;
}

// The cast is unchecked: a bar has to remain a direct child of the strip.
TObjListSidePanelFrame *Strip(QWidget *ABar)
{
    return static_cast<TObjListSidePanelFrame *>(ABar->parentWidget());
}

void PaintPlain(QWidget *ABar, QPainter &APainter)
{
    Strip(ABar)->PaintBar(APainter, ABar->width(), ABar->height());
}

void PaintResult(QWidget *ABar, QPainter &APainter)
{
    Strip(ABar)->PaintBar(APainter, ABar->width(), ABar->height());
    // In a bar 25 wide the middle is 12, and the squares cover x from 8 to 15.
    const int middle = ABar->width() / 2;
    for (int top : TObjListSidePanelFrame::SquareTops(ABar->height()))
        APainter.fillRect(QRect(middle - 4, top, 8, 8), Qt::white);
}

// The left of a picture centred in its bar, and its top; halves truncated toward zero.
void Centre(QLabel *AImage, QWidget *ABar)
{
    // The picture is a sibling of the bar and not its child, so the bar's y is added; x needs no
    // such offset as the bars stand at 0. In a bar 25 wide a picture of 16 goes to x = 4.
    AImage->move((ABar->width() - AImage->width()) / 2, ABar->y() + (ABar->height() - AImage->height()) / 2);
}

} // namespace

TSidePanelBar::TSidePanelBar(QWidget *AParent, const QString &AName, TPaint APaint) : QWidget(AParent), FPaint(APaint)
{
    setObjectName(AName);
}

void TSidePanelBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FPaint(this, painter);
}

TObjListSidePanelFrame::TObjListSidePanelFrame(QWidget *AOwner) : QFrame(AOwner)
{
    setObjectName(QStringLiteral("SidePanelFrame"));
    setFixedWidth(StripWidth);
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    FilterBar = new TSidePanelBar(this, QStringLiteral("FilterBar"), PaintPlain);
    // These places hold until FrameResize runs with a result grid set.
    FilterBar->setGeometry(0, 0, 26, 71);
    ResultBar = new TSidePanelBar(this, QStringLiteral("ResultBar"), PaintResult);
    ResultBar->setGeometry(0, 76, 26, 206);
    SearchBar = new TSidePanelBar(this, QStringLiteral("SearchBar"), PaintPlain);
    SearchBar->setGeometry(0, 287, 26, 71);
    // The pictures are created after the bars, and later siblings are stacked on top, so the bars
    // do not cover them.
    FilterImage = new QLabel(this);
    FilterImage->setObjectName(QStringLiteral("FilterImage"));
    FilterImage->setPixmap(FunnelPicture());
    FilterImage->setFixedSize(16, 16);
    FilterImage->move(2, 26);
    SearchImage = new QLabel(this);
    SearchImage->setObjectName(QStringLiteral("SearchImage"));
    SearchImage->setPixmap(MagnifierPicture());
    SearchImage->setFixedSize(16, 16);
    SearchImage->move(2, 326);
}

std::vector<int> TObjListSidePanelFrame::SquareTops(int AHeight)
{
    std::vector<int> tops;
    if (24 < AHeight)
        tops.push_back(24);
    // Squares are 8 high and 32 apart. A bar 206 high gets them at 24, 56, 88, 120, 152 and 184;
    // the next, at 216, fails the test against 198.
    for (int top = 56; top < AHeight - 8; top += 32)
        tops.push_back(top);
    return tops;
}

void TObjListSidePanelFrame::PaintBar(QPainter &ACanvas, int AWidth, int AHeight)
{
    ACanvas.fillRect(QRect(0, 0, AWidth, AHeight), QColor(0xC0, 0xC0, 0xC0));
}

void TObjListSidePanelFrame::FrameResize()
{
    // Without a result grid there is nothing to align to, and the bars keep their places.
    if (FResultGrid == nullptr)
        return;
    const int width = this->width() - 1;
    // Gives the new width also to a bar whose panel is missing and which is not placed below.
    for (QWidget *bar : {FilterBar, ResultBar, SearchBar})
        bar->resize(width, bar->height());
    if (FFiltersPanel != nullptr) {
        // The panel's y is used as the strip's own, so both need the same vertical origin. The bar
        // is one pixel shorter at either end, and a panel under 2 high gives height 0 and not a
        // negative one.
        FilterBar->setGeometry(0, FFiltersPanel->y() + 1, width, std::max(0, FFiltersPanel->height() - 2));
        Centre(FilterImage, FilterBar);
    }
    const QRect grid = FResultGrid->geometry();
    if (FSearchPanel != nullptr) {
        // The search bar is placed from the grid's lower edge and takes the rest of the strip; the
        // search panel's own geometry is not read.
        SearchBar->setGeometry(0, grid.y() + grid.height() + 1, width,
                               std::max(0, height() - grid.y() - grid.height()));
        Centre(SearchImage, SearchBar);
    }
    ResultBar->setGeometry(0, grid.y() + 1, width, std::max(0, grid.height() - 2));
}

void TObjListSidePanelFrame::UpdateBars()
{
    // Placed before being shown, so that no bar appears at an old position.
    FrameResize();
    // isVisible is false while any parent is hidden, so the answer is right only once the window
    // itself is shown.
    const bool filters = FFiltersPanel != nullptr && FFiltersPanel->isVisible();
    FilterBar->setVisible(filters);
    FilterImage->setVisible(filters);
    ResultBar->setVisible(FResultGrid != nullptr && FResultGrid->isVisible());
    const bool search = FSearchPanel != nullptr && FSearchPanel->isVisible();
    SearchBar->setVisible(search);
    SearchImage->setVisible(search);
}

void TObjListSidePanelFrame::resizeEvent(QResizeEvent *AEvent)
{
    QFrame::resizeEvent(AEvent);
    FrameResize();
}
