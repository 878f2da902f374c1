#pragma once

// The renderer alone: a document script laid out and drawn into a PDF in memory, page after
// page, on the given page layout and resolution.

#include "platform/docrender/DocLayout.h"
#include "platform/docrender/DocRenderObject.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cstdint>

namespace BenchRenderPdf {

inline bool NextPdfPage(PAGEBREAKPARAMS *AParams)
{
    auto *painter = static_cast<QPainter *>(AParams->hCanvas);
    return static_cast<QPdfWriter *>(painter->device())->newPage();
}

struct TRendered
{
    std::uint32_t Pages = 0;
    qint64 Bytes = 0;
};

inline TRendered RenderToPdf(const QByteArray &AScript, const QPageLayout &ALayout, int AResolution)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(AResolution);
    writer.setPageLayout(ALayout);
    QPainter painter(&writer);
    docrender::TDocRenderObject o;
    DOCRENDER b{};
    b.lpXMLBuffer = AScript.constData();
    b.nXMLBufferSize = std::uint32_t(AScript.size());
    b.hCanvas = &painter;
    b.uResolution = std::uint32_t(AResolution);
    b.lpPageBreakProc = &NextPdfPage;
    o.LoadXML(b);
    o.BuildTree(b);
    o.Paginate(b);
    o.Render(b, 0, 0, 1);
    painter.end();
    return {o.PageCount(), out.size()};
}

} // namespace BenchRenderPdf
