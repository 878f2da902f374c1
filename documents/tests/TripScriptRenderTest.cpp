// Every kind of trip document laid out by the rendering module into a vector PDF, then
// read back with poppler: the pages as pictures and the text with the amounts in words.

#include "TripScriptTestSupport.h"

#include "bindings/Docrenderer.h"
#include "documents/TripScript.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/TempDir.h"
#include "tripmodel/Tvdata.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

// Every further page of the job goes onto a new page of the PDF writer behind the canvas.
bool NextPdfPage(PAGEBREAKPARAMS *AParams)
{
    auto *painter = static_cast<QPainter *>(AParams->hCanvas);
    auto *writer = painter != nullptr ? dynamic_cast<QPdfWriter *>(painter->device()) : nullptr;
    return writer != nullptr && writer->newPage();
}

// Lays the script out on A4 and draws it into APath; the number of pages, 0 on a failure.
std::uint32_t RenderToPdf(const QStringList &ALines, const QString &APath)
{
    const QByteArray script = ALines.join(QStringLiteral("\r\n")).toUtf8();
    QPdfWriter writer(APath);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    const std::uint32_t object = DocRend_CreateObject();
    if (object == 0)
        return 0;
    DOCRENDER block{};
    block.lpXMLBuffer = script.constData();
    block.nXMLBufferSize = std::uint32_t(script.size());
    // The module reads the device as a QPaintDevice, which is not the writer's first base.
    block.hDevice = static_cast<QPaintDevice *>(&writer);
    block.uResolution = 300;
    block.uPhysicalWidth = std::uint32_t(writer.width());
    block.uPhysicalHeight = std::uint32_t(writer.height());
    std::uint32_t pages = 0;
    if (DocRend_LoadXML(object, &block) && DocRend_BuildTree(object, &block)) {
        block.bCountPages = 1;
        if (DocRend_Paginate(object, &block)) {
            QPainter painter(&writer);
            block.hCanvas = &painter;
            block.bCountPages = 0;
            block.lpPageBreakProc = &NextPdfPage;
            if (DocRend_Render(object, &block))
                pages = DocRend_GetPageCount(object);
            painter.end();
        }
    }
    DocRend_FreeObject(object);
    return pages;
}

struct TRenderCase
{
    const char *Name;
    bool Foreign;
    std::uint32_t Kind;
    bool Advances, TravelsTable;
    std::uint32_t OrderCopies;
    int Pages;
    const char *Words;
};

class TripScriptRender : public TripScriptTest, public ::testing::WithParamInterface<TRenderCase>
{
protected:
    void SetUp() override
    {
        TripScriptTest::SetUp();
        if (!DocRendererLoaded())
            InitDocRenderer("docrender.dll");
    }

    std::unique_ptr<TTrip> Trip(bool AForeign)
    {
        auto trip = NewTrip();
        trip->SeqNo = AForeign ? QStringLiteral("2/2026") : QStringLiteral("1/2026");
        trip->IssueDate = Day(2026, 4, 1);
        trip->Begin = Day(2026, 4, 2);
        trip->End = Day(2026, 4, 3);
        trip->DownpaymentsSettlementDays = AForeign ? 14u : 7u;
        trip->Organization->Name = QStringLiteral("Alfa & Syn");
        trip->Organization->Address = QStringLiteral("ul. Długa 1\r\n00-001 Warszawa");
        trip->Person->Name = QStringLiteral("Jan Kowalski");
        trip->Person->Post = QStringLiteral("specjalista");
        trip->Destination->Place = AForeign ? QStringLiteral("Berlin") : QStringLiteral("Gdańsk");
        trip->Destination->Country = AForeign ? 63u : 140u;
        trip->Aim = QStringLiteral("Szkolenie");
        if (auto *vehicle = dynamic_cast<TVehicle *>(trip->Vehicles->AddNew())) {
            vehicle->Category = QStringLiteral("samochód osobowy");
            vehicle->RegNo = QStringLiteral("WA 12345");
        }
        if (AForeign) {
            AddLeg(*trip, QStringLiteral("Warszawa"), At(2026, 4, 2, 6, 0), QStringLiteral("Berlin"),
                   At(2026, 4, 2, 12, 15), PLN, 0, "0", "0", "100");
            AddLeg(*trip, QStringLiteral("Berlin"), At(2026, 4, 3, 9, 30), QStringLiteral("Poczdam"),
                   At(2026, 4, 3, 10, 10), EUR, 0, "0", "0", "50");
            AddAllowance(*trip, "98", EUR);
            AddInvoicedStay(*trip, "120", EUR);
            AddAdvance(*trip, "100", EUR, QStringLiteral("diety"));
            AddAdvance(*trip, "50", PLN, QString());
            AddAdvance(*trip, "50", EUR, QString());
            Settle(*trip, EUR, 4.25);
        } else {
            AddLeg(*trip, QStringLiteral("Warszawa"), At(2026, 4, 2, 7, 5), QStringLiteral("Gdańsk"),
                   At(2026, 4, 2, 12, 30), PLN, 340.5, "0.89", "303.05", "0");
            AddAllowance(*trip, "90", PLN);
            AddInvoicedStay(*trip, "250", PLN);
            AddExpense(*trip, "144.5", PLN);
            AddAdvance(*trip, "200", PLN, QStringLiteral("na bilety"));
            Settle(*trip);
        }
        return trip;
    }
};

TEST_P(TripScriptRender, PagesAndAmountInWordsInTheVectorPdf)
{
    const TRenderCase &c = GetParam();
    auto trip = Trip(c.Foreign);
    TTripScript script;
    script.Trip = trip.get();
    script.DocumentKind = c.Kind;
    script.IncludeDownpaymentsRequest = c.Advances;
    script.IncludeTravelsTable = c.TravelsTable;
    script.OrderCopies = c.OrderCopies;
    QStringList lines;
    script.Generate(lines);

    testsupport::TempDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("trip.pdf"));
    EXPECT_EQ(RenderToPdf(lines, pdf), std::uint32_t(c.Pages));

    bool ok = RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                                   pdf, QDir(dir.path()).filePath(QStringLiteral("page"))});
    ASSERT_TRUE(ok) << "pdftoppm (poppler-utils) did not run";
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files).size(), c.Pages);

    QByteArray text;
    ok = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &text);
    ASSERT_TRUE(ok) << "pdftotext (poppler-utils) did not run";
    // Words wrapped in a cell come back on separate lines.
    const QString flat = QString::fromUtf8(text).simplified();
    EXPECT_TRUE(flat.contains(QString::fromUtf8(c.Words))) << flat.toStdString();

    // Kept for a look by eye when asked for: one PDF per case in the named folder.
    const QByteArray keep = qgetenv("TRIPSCRIPT_KEEP_PDF");
    if (!keep.isEmpty()) {
        const QString kept =
            QDir(QString::fromLocal8Bit(keep)).filePath(QString::fromUtf8(c.Name) + QStringLiteral(".pdf"));
        QFile::remove(kept);
        QFile::copy(pdf, kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TripScriptRender,
                         ::testing::Values(TRenderCase{"AdvancesAndBlankTable", true, dkDownpaymentsRequest, true, true,
                                                       1, 2, "sto pięćdziesiąt EUR 00/100"},
                                           TRenderCase{"TwoOrdersWithAdvances", true, dkTravelOrder, true, false, 2, 4,
                                                       "pięćdziesiąt PLN 00/100"},
                                           TRenderCase{"PlnSettlement", false, dkSettlement, false, false, 1, 2,
                                                       "siedemset osiemdziesiąt siedem PLN 55/100"},
                                           TRenderCase{"OrderAndEurSettlement", true, dkOrderAndSettlement, false,
                                                       false, 1, 3, "dwieście sześćdziesiąt osiem EUR 00/100"}),
                         [](const ::testing::TestParamInfo<TRenderCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
