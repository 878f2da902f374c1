// A whole rendering job through the binding, as the printing routines run it.

#include "DocumentsTestSupport.h"
#include "bindings/Docrenderer.h"
#include "documents/DocPreprocessorBase.h"
#include "testsupport/TempDir.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

struct TCanvases
{
    std::vector<std::unique_ptr<QImage>> Images;
    std::vector<std::unique_ptr<QPainter>> Painters;
    int Breaks = 0;
    int CancelAt = -1; // cancel at this break
    std::vector<std::uint32_t> SavedCounts;
    std::uint32_t Obj = 0;

    QPainter *Next()
    {
        Images.push_back(std::make_unique<QImage>(620, 877, QImage::Format_RGB32));
        Images.back()->fill(Qt::white);
        Painters.push_back(std::make_unique<QPainter>(Images.back().get()));
        return Painters.back().get();
    }
};

TCanvases *GCanvases = nullptr;

bool NextCanvas(PAGEBREAKPARAMS *AParams)
{
    ++GCanvases->Breaks;
    GCanvases->SavedCounts.push_back(DocRend_GetSavedPagesFileCount(AParams->uRendObj));
    if (GCanvases->Breaks == GCanvases->CancelAt)
        return false;
    AParams->hCanvas = GCanvases->Next();
    return true;
}

class DocrenderJob : public DocumentsTest
{
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        InitDocRenderer("docrender.dll");
        QStringList fields{"Lp", "Miejsce", "Kwota"};
        for (int i = 1; i <= 150; ++i)
            fields << QString::number(i) << QStringLiteral("Łódź & okolice %1").arg(i)
                   << QStringLiteral("%1,00").arg(i);
        QStringList lines;
        TTableScriptParams p;
        InitTableScriptParams(p);
        p.Fields = &fields;
        p.Output = &lines;
        p.ColCount = 3;
        p.Title = "Zestawienie <próbne>";
        p.Footer = "#pagenum#";
        p.OutputForm = tsPDF;
        ASSERT_TRUE(MakeTableScript(p));
        Script = lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
        Obj = DocRend_CreateObject();
        ASSERT_NE(Obj, 0u);
        Block = DOCRENDER{};
        Block.lpXMLBuffer = Script.constData();
        Block.nXMLBufferSize = std::uint32_t(Script.size());
        ASSERT_TRUE(DocRend_LoadXML(Obj, &Block));
        ASSERT_TRUE(DocRend_BuildTree(Obj, &Block));
        Block.uResolution = 75;
        Block.uPhysicalWidth = 620;
        Block.uPhysicalHeight = 877;
        Block.bCountPages = 1;
        ASSERT_TRUE(DocRend_Paginate(Obj, &Block));
        GCanvases = &Canvases;
        Canvases.Obj = Obj;
    }

    void TearDown() override
    {
        GCanvases = nullptr;
        DocRend_FreeObject(Obj);
        DocumentsTest::TearDown();
    }

    QByteArray Script;
    std::uint32_t Obj = 0;
    DOCRENDER Block;
    TCanvases Canvases;
};

bool Blank(const QImage &AImage)
{
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (AImage.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

TEST_F(DocrenderJob, TitlePagesAndARangeOnFreshCanvases)
{
    char16_t title[256];
    ASSERT_TRUE(DocRend_GetDocTitle(Obj, title, 256));
    // The title stands on its own line of the script, so it comes with its line breaks.
    EXPECT_EQ(QString::fromUtf16(title).trimmed(), QStringLiteral("Zestawienie <próbne>"));
    const std::uint32_t pages = DocRend_GetPageCount(Obj);
    ASSERT_GE(pages, 3u);

    Block.hCanvas = Canvases.Next();
    Block.lpPageBreakProc = &NextCanvas;
    Block.bCountPages = 0;
    Block.uFirstPage = 2;
    Block.uLastPage = 3;
    ASSERT_TRUE(DocRend_RenderRange(Obj, &Block));
    EXPECT_EQ(Canvases.Breaks, 1);
    ASSERT_EQ(Canvases.Images.size(), 2u);
    Canvases.Painters.clear();
    EXPECT_FALSE(Blank(*Canvases.Images[0]));
    EXPECT_FALSE(Blank(*Canvases.Images[1]));
    // Page two and page three differ (rows, page numbers).
    EXPECT_NE(*Canvases.Images[0], *Canvases.Images[1]);
}

TEST_F(DocrenderJob, EveryPageSavedAsAPictureBeforeTheNextBreak)
{
    testsupport::TempDir dir;
    const QByteArray folder = dir.path().toUtf8();
    Block.hCanvas = Canvases.Next();
    Block.lpPageBreakProc = &NextCanvas;
    Block.bSavePagesToFiles = 1;
    Block.bPageFileFormat = DOCREND_PAGEFILE_PNG;
    Block.lpPageSaveDir = folder.constData();
    ASSERT_TRUE(DocRend_Render(Obj, &Block));
    const std::uint32_t pages = DocRend_GetPageCount(Obj);
    ASSERT_EQ(DocRend_GetSavedPagesFileCount(Obj), pages);
    // Before each break the finished page's file is already there.
    for (std::size_t i = 0; i < Canvases.SavedCounts.size(); ++i)
        EXPECT_EQ(Canvases.SavedCounts[i], i + 1);
    char name[260];
    for (std::uint32_t i = 0; i < pages; ++i) {
        ASSERT_TRUE(DocRend_GetSavedPagesFiles(Obj, i, name, sizeof name));
        QImage img(QString::fromUtf8(name));
        EXPECT_EQ(img.size(), QSize(620, 877)) << name;
        EXPECT_TRUE(QString::fromUtf8(name).startsWith(dir.path()));
    }
    EXPECT_FALSE(DocRend_GetSavedPagesFiles(Obj, pages, name, sizeof name));
    EXPECT_FALSE(DocRend_GetSavedPagesFiles(Obj, 0, name, 4)); // too small a buffer
}

TEST_F(DocrenderJob, ThePageBreakRoutineCancels)
{
    Block.hCanvas = Canvases.Next();
    Block.lpPageBreakProc = &NextCanvas;
    Canvases.CancelAt = 2;
    EXPECT_FALSE(DocRend_Render(Obj, &Block));
    EXPECT_EQ(Canvases.Breaks, 2);
    EXPECT_EQ(Canvases.Images.size(), 2u);
}

TEST_F(DocrenderJob, NodesAndPropertiesOfTheTree)
{
    // Node 0 is the document element: head, page, body.
    EXPECT_EQ(DocRend_GetNodeType(Obj, 0), DOCREND_NODE_ELEMENT);
    const std::uint32_t count = DocRend_GetChildNodeCount(Obj, 0);
    ASSERT_GE(count, 3u);
    std::vector<std::uint32_t> children(count);
    ASSERT_EQ(DocRend_GetChildNodes(Obj, 0, children.data(), count), count);
    std::uint32_t page = 0;
    for (std::uint32_t id : children)
        if (DocRend_FindPropertyIndex(Obj, id, "fontface") >= 0)
            page = id;
    ASSERT_NE(page, 0u);
    const std::int32_t at = DocRend_FindPropertyIndex(Obj, page, "width");
    ASSERT_GE(at, 0);
    char text[64];
    ASSERT_TRUE(DocRend_GetPropertyName(Obj, page, std::uint32_t(at), text, sizeof text));
    EXPECT_STREQ(text, "width");
    ASSERT_TRUE(DocRend_GetPropertyValue(Obj, page, std::uint32_t(at), text, sizeof text));
    EXPECT_STREQ(text, "210mm");
    EXPECT_EQ(DocRend_FindPropertyIndex(Obj, page, "nothing"), -1);
    EXPECT_EQ(DocRend_GetNodeType(Obj, 999999), DOCREND_NODE_NONE);
    EXPECT_EQ(DocRend_GetPageCount(Obj + 1000), 0u);
}

TEST_F(DocrenderJob, NoCanvasOrBrokenMarkupFails)
{
    Block.hCanvas = nullptr;
    EXPECT_FALSE(DocRend_Render(Obj, &Block));
    const QByteArray broken = "no markup at all";
    DOCRENDER b{};
    b.lpXMLBuffer = broken.constData();
    b.nXMLBufferSize = std::uint32_t(broken.size());
    const std::uint32_t other = DocRend_CreateObject();
    EXPECT_FALSE(DocRend_LoadXML(other, &b));
    EXPECT_FALSE(DocRend_BuildTree(other, &b));
    EXPECT_FALSE(DocRend_Paginate(other, &b));
    DocRend_FreeObject(other);
}
