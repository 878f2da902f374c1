#pragma once

// The narrow grey strip at the left edge of a list window: bars beside its filter panel,
// result grid and search panel, each shown while its area is shown.

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <vector>

class TListSearchFrame;
class TSelectResultFrame;

// A bar of the strip; paints itself through the strip.
class TSidePanelBar : public QWidget
{
    Q_OBJECT

public:
    using TPaint = void (*)(QWidget *ABar, QPainter &APainter);
    TSidePanelBar(QWidget *AParent, const QString &AName, TPaint APaint);

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TPaint FPaint;
};

class TObjListSidePanelFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TObjListSidePanelFrame(QWidget *AOwner = nullptr);

    virtual void PaintBar(QPainter &ACanvas, int AWidth, int AHeight);
    virtual void UpdateBars();
    void FrameResize();

    // Where the white squares of a result bar of that height begin.
    static std::vector<int> SquareTops(int AHeight);

    QWidget *FilterBar;
    QWidget *ResultBar;
    QWidget *SearchBar;
    QLabel *FilterImage;
    QLabel *SearchImage;

    TListSearchFrame *FSearchPanel = nullptr;
    QWidget *FFiltersPanel = nullptr;
    TSelectResultFrame *FResultGrid = nullptr;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
};
