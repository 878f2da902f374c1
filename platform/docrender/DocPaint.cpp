/*
 * Paints laid-out pages through a QPainter and supplies the text of page-number and date fields.
 * PaintPage saves the painter, sets up coordinates based on points, then sends the page's own
 * items and after them the shared furniture through PaintItem. Both loops share one record of the
 * current pen and font, so a repeated setting is skipped. The moment for date fields comes in from
 * the caller, so a job that reads FieldNow once shows one time throughout.
 */
#include "DocPaint.h"

#include <QPainter>
#include <QPen>

namespace docrender {

namespace {
// The static starts as an invalid QDateTime, which FieldNow takes to mean the real clock.
QDateTime &FixedNow()
{
    static QDateTime when;
    return when;
}

// The painter's pen as last set. Text takes only the pen's colour, so a text after a line
// of its colour needs no new pen: a table then paints without a change of pen per cell,
// each of which a PDF would record.
struct TPenState
{
    QRgb Color = 0;
    double Width = 1;
};

void PaintItem(const TLayoutResult &L, const TItem &AIt, int APage, QPainter &P, const QDateTime &ANow, TPenState &APen,
               int &ACurrentFont)
{
    const TBoxDocument &D = *L.Doc;
    auto useFont = [&](int AFont, QRgb AColor) {
        if (AFont != ACurrentFont) {
            P.setFont(D.Fonts.Font(AFont));
            ACurrentFont = AFont;
        }
        if (AColor != APen.Color) {
            P.setPen(QColor::fromRgb(AColor));
            // Setting a pen by colour gives it width 1, so the record must say 1 too; with the old
            // width kept, a following line could skip the pen it needs.
            APen = TPenState{AColor, 1};
        }
    };
    switch (AIt.Kind) {
    case TItem::kText:
        useFont(AIt.Font, AIt.Color);
        P.drawText(QPointF(AIt.X * FontScale, AIt.Y * FontScale), AIt.Text);
        break;
    case TItem::kField: {
        useFont(AIt.Font, AIt.Color);
        const QString text = FieldText(AIt.FieldKind, APage, int(L.Pages.size()), ANow);
        // The text depends on the page, so it is measured and aligned here: in a box 100 wide, a
        // text of 30 moves by 35 when centred and by 70 when right-aligned.
        const double tw = D.Fonts.Width(AIt.Font, text);
        double x = AIt.X;
        if (AIt.Align == TAlign::Center)
            x += (AIt.W - tw) / 2;
        else if (AIt.Align == TAlign::Right)
            x += AIt.W - tw;
        P.drawText(QPointF(x * FontScale, AIt.Y * FontScale), text);
        break;
    }
    case TItem::kLine: {
        const double width = AIt.Pen * FontScale;
        if (AIt.Color != APen.Color || width != APen.Width) {
            QPen pen(QColor::fromRgb(AIt.Color));
            pen.setWidthF(width);
            pen.setCapStyle(Qt::SquareCap);
            P.setPen(pen);
            APen = TPenState{AIt.Color, width};
        }
        // For a line, W and H hold the end point, not a size.
        P.drawLine(QPointF(AIt.X * FontScale, AIt.Y * FontScale), QPointF(AIt.W * FontScale, AIt.H * FontScale));
        break;
    }
    case TItem::kImage:
        P.setRenderHint(QPainter::SmoothPixmapTransform, AIt.Smooth);
        P.drawImage(QRectF(AIt.X * FontScale, AIt.Y * FontScale, AIt.W * FontScale, AIt.H * FontScale),
                    D.Images[std::size_t(AIt.ImageIndex)]);
        break;
    }
}
} // namespace

QDateTime FieldNow()
{
    return FixedNow().isValid() ? FixedNow() : QDateTime::currentDateTime();
}

void SetFixedNow(const QDateTime &AWhen)
{
    FixedNow() = AWhen;
}

QString FieldText(TFieldKind AKind, int APage, int APageCount, const QDateTime &ANow)
{
    switch (AKind) {
    case TFieldKind::PageNum:
        return QString::number(APage + 1);
    case TFieldKind::PageCount:
        return QString::number(APageCount);
    case TFieldKind::Date:
        return ANow.toString(QStringLiteral("yyyy-MM-dd"));
    case TFieldKind::Time:
        return ANow.toString(QStringLiteral("HH:mm:ss"));
    case TFieldKind::DateTime:
        return ANow.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

void PaintPage(const TLayoutResult &ALayout, int APage, QPainter &APainter, double APxPerPt, QPointF AOrigin,
               const QDateTime &ANow, bool AFillPaper)
{
    if (APage < 0 || APage >= int(ALayout.Pages.size()))
        return;
    APainter.save();
    APainter.translate(AOrigin);
    // Items are placed at points times FontScale and this divides the factor out again: at 96 dpi
    // APxPerPt is 4/3, so 72 points become 96 pixels. The translation comes first so that AOrigin
    // is not scaled.
    APainter.scale(APxPerPt / FontScale, APxPerPt / FontScale);
    if (AFillPaper)
        APainter.fillRect(QRectF(0, 0, ALayout.PaperW * FontScale, ALayout.PaperH * FontScale), Qt::white);
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.setRenderHint(QPainter::TextAntialiasing, true);
    int font = -1;
    APainter.setPen(QColor(Qt::black));
    // Must match the pen set just above, because PaintItem relies on this record when it skips a
    // call.
    TPenState pen{qRgb(0, 0, 0), 1};
    for (const TItem &it : ALayout.Pages[std::size_t(APage)]->Items)
        PaintItem(ALayout, it, APage, APainter, ANow, pen, font);
    for (const TItem &it : ALayout.Furniture)
        PaintItem(ALayout, it, APage, APainter, ANow, pen, font);
    APainter.restore();
}

} // namespace docrender
