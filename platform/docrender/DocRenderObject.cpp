/*
 * Takes a markup buffer through parsing, box building and pagination, then draws the chosen pages
 * on the caller's canvases. Each stage keeps its result in a member and needs the one before:
 * Render calls Paginate when there is no layout, and Paginate calls BuildTree when there are no
 * boxes, but LoadXML must have succeeded first. Redoing a stage drops the results built on it.
 * Failures come back as false; loading and tree building also leave a message in FLastError.
 */
#include "DocRenderObject.h"

#include "DocLayout.h"
#include "DocPaint.h"
#include "DocTree.h"

#include <QDir>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTemporaryFile>
#include <cmath>
#include <limits>

namespace docrender {

TDocRenderObject::TDocRenderObject() = default;
// Defined here because deleting the unique_ptr members needs their complete types, which the
// header only declares.
TDocRenderObject::~TDocRenderObject() = default;

void TDocRenderObject::Reset()
{
    FXml.clear();
    // Released from the last stage back to the first: the layout points to the box document, which
    // was built from the tree. The scale and the list of saved files are kept.
    FLayout.reset();
    FBoxes.reset();
    FDocument.reset();
    FLastError.clear();
}

bool TDocRenderObject::LoadXML(const DOCRENDER &ABlock)
{
    Reset();
    // A null buffer of size 0 passes this test and fails in Parse instead, since empty markup
    // holds no element.
    if (!ABlock.lpXMLBuffer && ABlock.nXMLBufferSize > 0) {
        FLastError = QStringLiteral("No markup buffer.");
        return false;
    }
    if (ABlock.nXMLBufferSize > std::uint32_t(std::numeric_limits<int>::max())) {
        FLastError = QStringLiteral("The markup is too large.");
        return false;
    }
    // Copies the bytes, so the caller's buffer need not outlive this call.
    FXml = QByteArray(ABlock.lpXMLBuffer, int(ABlock.nXMLBufferSize));
    try {
        FDocument = TDocument::Parse(FXml);
    } catch (const EMarkupError &e) {
        FLastError = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool TDocRenderObject::BuildTree(const DOCRENDER &)
{
    FLayout.reset();
    FBoxes.reset();
    if (!FDocument) {
        FLastError = QStringLiteral("No markup loaded.");
        return false;
    }
    try {
        FBoxes = std::make_unique<TBoxDocument>(*FDocument);
    } catch (const EMarkupError &e) {
        FLastError = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool TDocRenderObject::Paginate(DOCRENDER &ABlock)
{
    if (!FBoxes && !BuildTree(ABlock))
        return false;
    double w = FBoxes->Page.WidthMm * PtPerMm;
    double h = FBoxes->Page.HeightMm * PtPerMm;
    if (FBoxes->Page.AutoDimensions) {
        // The device's paper in place of the written one.
        auto *device = static_cast<QPaintDevice *>(ABlock.hDevice);
        if (auto *paged = device ? dynamic_cast<QPagedPaintDevice *>(device) : nullptr) {
            const QRectF full = paged->pageLayout().fullRectPoints();
            w = full.width();
            h = full.height();
        } else if (ABlock.uPhysicalWidth > 0 && ABlock.uPhysicalHeight > 0 && ABlock.uResolution > 0) {
            // Pixels to points: 2480 pixels at 300 dpi give 2480 * 72 / 300 = 595.2 points.
            // Without a paged device or all three values, the written size stays.
            w = ABlock.uPhysicalWidth * 72.0 / ABlock.uResolution;
            h = ABlock.uPhysicalHeight * 72.0 / ABlock.uResolution;
        }
    }
    FLayout = LayOut(*FBoxes, w, h);
    return true;
}

bool TDocRenderObject::SavePage(const DOCRENDER &ABlock, int APage, QPainter *APainter, double APxPerPt,
                                const QDateTime &ANow)
{
    QImage page;
    QPaintDevice *device = APainter->device();
    // An image canvas already shows the painted page and is copied whole; for another device the
    // page is painted again into a new image.
    if (device && device->devType() == QInternal::Image) {
        page = static_cast<QImage *>(device)->copy();
    } else {
        const int w = ABlock.uPhysicalWidth ? int(ABlock.uPhysicalWidth) : int(std::ceil(FLayout->PaperW * APxPerPt));
        const int h = ABlock.uPhysicalHeight ? int(ABlock.uPhysicalHeight) : int(std::ceil(FLayout->PaperH * APxPerPt));
        // The product is taken in 64 bits because two int sizes can overflow 32; 20000 by 20000 is
        // exactly the limit and still passes.
        if (w <= 0 || h <= 0 || qint64(w) * h > 400LL * 1000 * 1000)
            return false;
        page = QImage(w, h, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        PaintPage(*FLayout, APage, p, APxPerPt, QPointF(0, 0), ANow, true);
    }
    const char *format = "PNG";
    const char *suffix = "png";
    if (ABlock.bPageFileFormat == DOCREND_PAGEFILE_BMP) {
        format = "BMP";
        suffix = "bmp";
    } else if (ABlock.bPageFileFormat == DOCREND_PAGEFILE_JPEG) {
        format = "JPG";
        suffix = "jpg";
    }
    const QString dir =
        ABlock.lpPageSaveDir && *ABlock.lpPageSaveDir ? QString::fromUtf8(ABlock.lpPageSaveDir) : QDir::tempPath();
    QTemporaryFile file(QDir(dir).filePath(QStringLiteral("docrender-page-XXXXXX.") + QLatin1String(suffix)));
    // The file has to outlive this local object, so a failed write must delete it by hand below.
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    const bool ok = page.save(&file, format);
    file.close();
    if (!ok) {
        QFile::remove(file.fileName());
        return false;
    }
    FSavedPageFiles << file.fileName();
    return true;
}

bool TDocRenderObject::Render(DOCRENDER &ABlock, std::uint32_t AFirst, std::uint32_t ALast, std::uint32_t ASelf)
{
    if (!FLayout && !Paginate(ABlock))
        return false;
    auto *painter = static_cast<QPainter *>(ABlock.hCanvas);
    if (!painter || !painter->isActive())
        return false;
    const int count = int(FLayout->Pages.size());
    // A zero bound leaves its side open, and a range past the end is cut: with 5 pages, 2 to 9
    // draws 2 to 5.
    int first = AFirst == 0 ? 1 : int(std::min<std::uint32_t>(AFirst, std::uint32_t(count)));
    int last = ALast == 0 ? count : int(std::min<std::uint32_t>(ALast, std::uint32_t(count)));
    if (AFirst == 0 && ALast == 0) {
        first = 1;
        last = count;
    }
    if (first > last)
        return false;

    auto *device = static_cast<QPaintDevice *>(ABlock.hDevice);
    // Read once, so that the date and time fields agree on all pages of the job.
    const QDateTime now = FieldNow();
    for (int page = first; page <= last; ++page) {
        if (page > first) {
            if (ABlock.lpPageBreakProc) {
                PAGEBREAKPARAMS params{painter, ABlock.bSavePagesToFiles, ABlock.bPageFileFormat, ABlock.lpPageSaveDir,
                                       ASelf};
                if (!ABlock.lpPageBreakProc(&params))
                    return false;
                // The routine hands the next canvas back in its parameters or in the block.
                void *next = params.hCanvas != static_cast<void *>(painter) ? params.hCanvas : ABlock.hCanvas;
                painter = static_cast<QPainter *>(next);
                // Stored so that a later break which changes nothing falls back to this canvas and
                // not to an older one.
                ABlock.hCanvas = next;
                if (!painter || !painter->isActive())
                    return false;
            }
        }
        double dpi = 0;
        if (device)
            dpi = device->logicalDpiX();
        else if (ABlock.uResolution)
            dpi = ABlock.uResolution;
        else if (painter->device())
            dpi = painter->device()->logicalDpiX();
        if (dpi <= 0)
            dpi = 96;
        // At 300 dpi and scale 1 a point is about 4.17 pixels; a scale of 0.5 halves that and
        // shrinks the whole page.
        const double pxPerPt = dpi / 72.0 * FScale;
        QPointF origin(0, 0);
        // The printer draws from the corner of its printable area; moving back by that
        // offset puts the page paddings at their places on the paper.
        if (FBoxes->Page.AdjustPadding && device) {
            if (auto *paged = dynamic_cast<QPagedPaintDevice *>(device)) {
                const QPageLayout l = paged->pageLayout();
                const QRect paint = l.paintRectPixels(int(dpi));
                const QRect full = l.fullRectPixels(int(dpi));
                // With a printable area that starts 50 pixels in from both edges, the origin
                // becomes (-50, -50).
                origin = -QPointF(paint.topLeft() - full.topLeft());
            }
        }
        QPaintDevice *target = painter->device();
        const bool raster = target && (target->devType() == QInternal::Image || target->devType() == QInternal::Pixmap);
        PaintPage(*FLayout, page - 1, *painter, pxPerPt, origin, now, raster);
        if (ABlock.bSavePagesToFiles)
            SavePage(ABlock, page - 1, painter, pxPerPt, now);
    }
    return true;
}

QString TDocRenderObject::Title() const
{
    if (!FDocument)
        return {};
    const TNode *head = FDocument->Root()->FirstChild("head");
    const TNode *title = head ? head->FirstChild("title") : nullptr;
    if (!title)
        return {};
    QString text;
    // Only text directly inside the title counts; text within a nested element is left out.
    for (const auto &c : title->Children)
        if (c->IsText())
            text += c->Text;
    return text;
}

std::uint32_t TDocRenderObject::PageCount() const
{
    return FLayout ? std::uint32_t(FLayout->Pages.size()) : 0;
}

} // namespace docrender
