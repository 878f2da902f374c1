#include "Printing.h"

#include "DocPreprocessorBase.h"
#include "PdfSigner.h"
#include "PrintPreviewForm.h"
#include "base/Exception.h"
#include "base/SaveFileCommit.h"
#include "base/ScopeExit.h"
#include "base/WipeBytes.h"
#include "bindings/Docrenderer.h"
#include "bindings/Guitransl.h"
#include "core/UserDataFile.h"
#include "shell/FileDialogs.h"
#include "shell/Messageboxes.h"
#include "shell/Opener.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <cerrno>
#include <cmath>

QByteArray PDFCertificateFile;
QByteArray PDFCertificatePassword;

namespace {

enum class TJobKind {
    jkPrint,
    jkPreview,
    jkPDF
};

// The one running job; the page-break routines reach it here.
struct TJob
{
    bool Running = false;
    bool ShowProgress = false;
    DOCRENDER Block{};
    std::uint32_t RendObj = 0;
    QByteArray Buffer;
    QString Title;
    // printing
    QPrinter *Printer = nullptr;
    QPainter *PrinterPainter = nullptr;
    // PDF
    bool AsGraphics = false;
    QPdfWriter *Writer = nullptr;
    QPainter *PdfPainter = nullptr;
    QImage *PageImage = nullptr;
    QPainter *ImagePainter = nullptr;
    // Since the job last let window messages run.
    QElapsedTimer SinceLook;
};

TJob GJob;
QString GDocumentTitle; // of the last job

// Clears the certificate when the program ends.
struct TFinalization
{
    ~TFinalization() { ClearPDFCertificate(); }
} GFinalization;

TPreviewProgressWnd *Progress()
{
    if (!PreviewProgressWnd)
        CreatePrintPreviewWindows();
    return PreviewProgressWnd;
}

// With the progress window, lets pending window messages run and ends the job when Cancel
// was pressed; without it, always goes on.
bool ContinueJob()
{
    if (!GJob.ShowProgress)
        return true;
    QCoreApplication::processEvents();
    GJob.SinceLook.start();
    return PreviewProgressWnd && PreviewProgressWnd->Status();
}

// The same from inside a long step, where it comes often: it lets messages run only when the
// job has not done so for a moment, often enough for Anuluj to feel at once and seldom enough
// to cost nothing beside the work.
bool ContinueJobNowAndThen()
{
    constexpr qint64 KMomentMs = 50;
    if (GJob.ShowProgress && GJob.SinceLook.isValid() && !GJob.SinceLook.hasExpired(KMomentMs))
        return PreviewProgressWnd && PreviewProgressWnd->Status();
    return ContinueJob();
}

// The common start and the clean-up of every job, also when an exception passes.
class TJobScope
{
public:
    // With AShowProgress the progress window shows at once, unless ADeferProgress leaves that
    // to ShowProgress (a job that first asks for its file).
    TJobScope(TJobKind AKind, bool AShowProgress, bool ADeferProgress = false) : FKind(AKind)
    {
        if (GJob.Running)
            return;
        FOwner = true;
        GJob = TJob();
        GJob.Running = true;
        if (AShowProgress && !ADeferProgress)
            ShowProgress();
    }
    void ShowProgress()
    {
        if (!FOwner || GJob.ShowProgress)
            return;
        GJob.ShowProgress = true;
        TPreviewProgressWnd *wnd = Progress();
        wnd->SetStatus(true);
        switch (FKind) {
        case TJobKind::jkPrint:
            wnd->SetForPrinting();
            break;
        case TJobKind::jkPreview:
            wnd->SetForPreview();
            break;
        case TJobKind::jkPDF:
            wnd->SetForPDF();
            break;
        }
        // Placed before it is shown: moved while it is being shown, a window manager's frame
        // leaves the toolkit with a place the window is not at, and Anuluj would take no click.
        wnd->adjustSize();
        wnd->CenterOnDesktop();
        wnd->show();
        wnd->raise();
    }
    void HideProgress()
    {
        if (FOwner && GJob.ShowProgress && PreviewProgressWnd)
            PreviewProgressWnd->hide();
    }
    // Every box of the job goes through here: a progress window left on screen would sit
    // over the box and claim that the job still runs.
    void Refuse(const QString &AText)
    {
        HideProgress();
        ErrorMsg(AText);
    }
    ~TJobScope()
    {
        if (!FOwner)
            return;
        if (GJob.RendObj != 0)
            DocRend_FreeObject(GJob.RendObj);
        HideProgress();
        GJob = TJob();
    }
    TJobScope(const TJobScope &) = delete;
    TJobScope &operator=(const TJobScope &) = delete;

    // Creates the renderer object, loads the script and builds its tree; false ends the job.
    bool Start(QIODevice &AScript)
    {
        if (!FOwner)
            return false; // another job is running
        GJob.RendObj = DocRend_CreateObject();
        if (GJob.RendObj == 0)
            return false;
        if (!AScript.isOpen() && !AScript.open(QIODevice::ReadOnly))
            throw Exception(AScript.errorString());
        if (!AScript.isSequential())
            AScript.seek(0);
        GJob.Buffer = AScript.readAll();
        return Load();
    }
    // The same for a script in memory, which the renderer reads where it is.
    bool Start(const QByteArray &AScript)
    {
        if (!FOwner)
            return false;
        GJob.RendObj = DocRend_CreateObject();
        if (GJob.RendObj == 0)
            return false;
        GJob.Buffer = AScript;
        return Load();
    }

private:
    bool Load()
    {
        GJob.Block.lpXMLBuffer = GJob.Buffer.constData();
        GJob.Block.nXMLBufferSize = std::uint32_t(GJob.Buffer.size());
        if (!DocRend_LoadXML(GJob.RendObj, &GJob.Block) || !ContinueJob())
            return false;
        if (!DocRend_BuildTree(GJob.RendObj, &GJob.Block) || !ContinueJob())
            return false;
        char16_t title[256] = {};
        if (DocRend_GetDocTitle(GJob.RendObj, title, 256)) {
            title[255] = 0;
            GJob.Title = QString::fromUtf16(title).trimmed();
        }
        GDocumentTitle = GJob.Title;
        GJob.Block.bSavePagesToFiles = 0;
        return true;
    }

    TJobKind FKind;
    bool FOwner = false;
};

bool PrinterPageBreak(PAGEBREAKPARAMS *AParams)
{
    if (!ContinueJob() || !GJob.Printer || !GJob.Printer->newPage())
        return false;
    AParams->hCanvas = GJob.PrinterPainter;
    GJob.Block.hCanvas = GJob.PrinterPainter;
    return true;
}

bool PreviewPageBreak(PAGEBREAKPARAMS *AParams)
{
    if (!ContinueJob())
        return false;
    GJob.Block.hCanvas = AParams->hCanvas;
    return true;
}

void ClearPageImage()
{
    GJob.ImagePainter->save();
    GJob.ImagePainter->resetTransform();
    GJob.ImagePainter->setClipping(false);
    GJob.ImagePainter->fillRect(GJob.PageImage->rect(), Qt::white);
    GJob.ImagePainter->restore();
}

// The finished page picture, drawn over the whole PDF page.
void AddPageImage()
{
    const QRectF page(0, 0, GJob.Writer->width(), GJob.Writer->height());
    GJob.PdfPainter->drawImage(page, *GJob.PageImage);
}

bool PdfPageBreak(PAGEBREAKPARAMS *AParams)
{
    if (!ContinueJob())
        return false;
    if (GJob.AsGraphics) {
        // A page picture takes a while to pack and write: Anuluj pressed meanwhile counts
        // before the next page is drawn.
        AddPageImage();
        if (!ContinueJob() || !GJob.Writer->newPage())
            return false;
        ClearPageImage();
        AParams->hCanvas = GJob.ImagePainter;
    } else {
        if (!GJob.Writer->newPage())
            return false;
        AParams->hCanvas = GJob.PdfPainter;
    }
    GJob.Block.hCanvas = AParams->hCanvas;
    return true;
}

QString AskPDFFileName(const QByteArray &AFileName)
{
    // The proposed name opens in the folder the dialogs used last (at first the documents).
    const QString proposal = QFileInfo(ProposedPDFFileName(AFileName, GJob.Title)).fileName();
    return FileDialogs::GetSaveFileName(nullptr, QString(), proposal,
                                        QStringLiteral("Pliki PDF (*.pdf);;Wszystkie pliki (*)"), nullptr,
                                        QStringLiteral("pdf"), true);
}

std::uint32_t PixelsOf(std::uint32_t AMm, std::uint32_t ADpi)
{
    return std::uint32_t(std::floor(double(AMm) * ADpi / 25.4));
}

// AWindow, or the program's preview window (made when missing).
TPrintPreviewWnd *PreviewWindow(TPrintPreviewWnd *AWindow)
{
    if (AWindow)
        return AWindow;
    if (!PrintPreviewWnd)
        CreatePrintPreviewWindows();
    return PrintPreviewWnd;
}

int PreviewJob(QIODevice &AScript, bool AShowProgress, TPrintPreviewWnd *AWindow, bool APrecise)
{
    TJobScope job(TJobKind::jkPreview, AShowProgress);
    if (!job.Start(AScript))
        return 2;
    QPrinter &printer = CurrentPrinter();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const std::int64_t resX = std::max(1, printer.logicalDpiX());
    const std::int64_t resY = std::max(1, printer.logicalDpiY());
    const std::int64_t ppi = ScreenPixelsPerInch();
    DOCRENDER &block = GJob.Block;
    block.hDevice = nullptr;
    AWindow->SetPrecisePreview(APrecise);
    const std::int64_t res = APrecise ? std::min<std::int64_t>(resX, 600) : ppi;
    AWindow->SetPage(int(paper.width() * ppi / resX), int(paper.height() * ppi / resY));
    block.uResolution = std::uint32_t(res);
    block.uPhysicalWidth = std::uint32_t(paper.width() * res / resX);
    block.uPhysicalHeight = std::uint32_t(paper.height() * res / resY);
    block.hCanvas = nullptr;
    block.bCountPages = 1;
    block.lpPageBreakProc = &PreviewPageBreak;
    AWindow->SetRenderParams(&block);
    const TScopeExit detach([AWindow] {
        AWindow->SetRendObj(0);
        AWindow->SetRenderParams(nullptr);
    });
    if (!DocRend_Paginate(GJob.RendObj, &block) || !ContinueJob())
        return 2;
    job.HideProgress();
    AWindow->SetRendObj(GJob.RendObj);
    AWindow->SetTitle(GJob.Title);
    return AWindow->ShowModal() == 1 ? 1 : 2;
}

} // namespace

QByteArray ScriptBytes(const QStringList &AScript)
{
    QByteArray bytes;
    for (const QString &line : AScript) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

// A script's lines as a device to read.
class TScriptBuffer : public QBuffer
{
public:
    explicit TScriptBuffer(const QStringList &AScript)
    {
        setData(ScriptBytes(AScript));
        open(QIODevice::ReadOnly);
    }
};

} // namespace

void InitPDFParams(TPDFParams &AParams)
{
    AParams.Orientation = poPortrait;
    AParams.PageWidth = KPdfPageWidthMm;
    AParams.PageHeight = KPdfPageHeightMm;
    AParams.Resolution = 300;
    AParams.AsGraphics = false;
    AParams.AskForPath = false;
}

void InitPDFParamsFromPrinter(TPDFParams &AParams)
{
    const QPrinter &printer = CurrentPrinter();
    AParams.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    double w = 0, h = 0;
    GetPrintablePageDimensionsMm(w, h);
    if (AParams.Orientation == poLandscape) {
        AParams.PageHeight = std::uint32_t(std::floor(w));
        AParams.PageWidth = std::uint32_t(std::floor(h));
    } else {
        AParams.PageWidth = std::uint32_t(std::floor(w));
        AParams.PageHeight = std::uint32_t(std::floor(h));
    }
    AParams.Resolution = 300;
    AParams.AsGraphics = false;
    AParams.AskForPath = false;
}

// ---- printing ----

namespace {

// Printing on paper without a printer: says so and offers the document as a PDF file, which
// is then opened like any saved PDF.
void OfferPdfInsteadOfPrinting(QIODevice &AScript, bool AShowProgress)
{
    if (!ConfirmMsg(NoPrinterText() + QStringLiteral("\n\nCzy zapisać dokument jako plik PDF?")))
        return;
    TPDFParams params;
    InitPDFParams(params);
    params.AskForPath = true;
    if (SaveDocumentToPDF(AScript, QByteArray(), params, AShowProgress))
        Opener::OpenFile(QString::fromUtf8(params.UsersPath));
}

} // namespace

bool PrintDocument(QIODevice &AScript, bool AShowProgress, int AFirstPage, int ALastPage)
{
    if (!PrinterInstalled()) {
        if (!GJob.Running)
            OfferPdfInsteadOfPrinting(AScript, AShowProgress);
        return false;
    }
    TJobScope job(TJobKind::jkPrint, AShowProgress);
    if (!job.Start(AScript))
        return false;
    QPrinter &printer = CurrentPrinter();
    printer.setDocName(GJob.Title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    GJob.Printer = &printer;
    GJob.PrinterPainter = &painter;
    DOCRENDER &block = GJob.Block;
    block.hDevice = static_cast<QPaintDevice *>(&printer);
    block.hCanvas = &painter;
    block.bCountPages = 1;
    block.lpPageBreakProc = nullptr;
    DocRend_Paginate(GJob.RendObj, &block);
    bool go = ContinueJob();
    if (go) {
        const int first = std::max(AFirstPage, 0);
        const int last = std::max(ALastPage, 0);
        const int count = int(DocRend_GetPageCount(GJob.RendObj));
        // A range that starts after the document's end prints nothing.
        if (first > count || (first > 0 && last > 0 && last < first)) {
            go = false;
        } else {
            block.lpPageBreakProc = &PrinterPageBreak;
            block.uFirstPage = std::uint32_t(first);
            block.uLastPage = std::uint32_t(last);
            block.bCountPages = 0;
            go = DocRend_RenderRange(GJob.RendObj, &block) && ContinueJob();
        }
    }
    if (!go)
        printer.abort();
    painter.end();
    return go;
}

bool PrintDocument(const QStringList &AScript, bool AShowProgress, int AFirstPage, int ALastPage)
{
    TScriptBuffer buffer(AScript);
    return PrintDocument(buffer, AShowProgress, AFirstPage, ALastPage);
}

bool PrintDocument(const QString &AScript, bool AShowProgress, int AFirstPage, int ALastPage)
{
    return PrintDocument(QStringList{AScript}, AShowProgress, AFirstPage, ALastPage);
}

// ---- preview ----

int PreviewDocument(QIODevice &AScript, bool AShowProgress, TPrintPreviewWnd *AWindow, bool APrecise)
{
    return PreviewJob(AScript, AShowProgress, PreviewWindow(AWindow), APrecise);
}

int PreviewDocument(QStringList &AScript, bool AShowProgress, TPrintPreviewWnd *AWindow, bool APrecise)
{
    AWindow = PreviewWindow(AWindow);
    // The window keeps the list only while it shows it: the list is the caller's.
    const TScopeExit scope([AWindow] { AWindow->SetScript(nullptr); });
    AWindow->SetScript(&AScript);
    TScriptBuffer buffer(AScript);
    return PreviewJob(buffer, AShowProgress, AWindow, APrecise);
}

int PreviewDocument(const QString &AScript, bool AShowProgress, TPrintPreviewWnd *AWindow, bool APrecise)
{
    TScriptBuffer buffer(QStringList{AScript});
    return PreviewDocument(buffer, AShowProgress, AWindow, APrecise);
}

// ---- PDF ----

QString ProposedPDFFileName(const QByteArray &AFileName, const QString &ATitle)
{
    QString name = QString::fromUtf8(AFileName).trimmed();
    if (name.isEmpty()) {
        name = ATitle;
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        name.replace(QLatin1Char('\\'), QLatin1Char('_'));
        name.replace(QLatin1Char(':'), QLatin1Char('_'));
    }
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    return name;
}

namespace {

// Hands the PDF writer's pieces on to its file and keeps the first one the file refused or
// took only in part (a full disk, a file-size limit): the writer goes on as if every piece
// had gone in whole, and a file cut short would otherwise be put in place as the document.
// While it writes it looks at Anuluj now and then; once pressed, nothing more is written.
class TWriteWatch : public QIODevice
{
public:
    explicit TWriteWatch(QIODevice &ATarget) : FTarget(ATarget) { open(QIODevice::WriteOnly); }
    bool Failed() const { return FFailed; }
    bool Cancelled() const { return FCancelled; }
    // errno as the failing write left it, and the toolkit's text.
    int Errno() const { return FErrno; }
    QString Text() const { return FText; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ALength) override
    {
        if (!FCancelled)
            FCancelled = !ContinueJobNowAndThen();
        if (FCancelled)
            return -1;
        errno = 0;
        const qint64 written = FTarget.write(AData, ALength);
        if (written != ALength && !FFailed) {
            FFailed = true;
            FErrno = errno;
            FText = FTarget.errorString();
        }
        return written;
    }

private:
    QIODevice &FTarget;
    bool FFailed = false;
    bool FCancelled = false;
    int FErrno = 0;
    QString FText;
};

// The PDF job over a script from a device or in memory.
template <typename TScript>
bool SavePDFJob(TScript &AScript, const QByteArray &AFileName, TPDFParams &AParams, bool AShowProgress)
{
    // The save dialog comes first: a progress window shown already would sit over it, and a
    // cancelled dialog shows none. The script is loaded before, for the title the name uses.
    TJobScope job(TJobKind::jkPDF, AShowProgress, AParams.AskForPath);
    if (!job.Start(AScript))
        return false;
    QString target;
    if (AParams.AskForPath) {
        target = AskPDFFileName(AFileName);
        if (target.isEmpty())
            return false;
        AParams.UsersPath = target.toUtf8();
    } else {
        target = QString::fromUtf8(AFileName);
    }
    if (target.trimmed().isEmpty() || AParams.Resolution == 0 || AParams.PageWidth == 0 || AParams.PageHeight == 0)
        return false;
    if (AShowProgress)
        job.ShowProgress();

    const bool landscape = AParams.Orientation == poLandscape;
    const std::uint32_t widthMm = landscape ? AParams.PageHeight : AParams.PageWidth;
    const std::uint32_t heightMm = landscape ? AParams.PageWidth : AParams.PageHeight;
    const std::uint32_t surfaceW = PixelsOf(widthMm, AParams.Resolution);
    const std::uint32_t surfaceH = PixelsOf(heightMm, AParams.Resolution);
    if (surfaceW == 0 || surfaceH == 0)
        return false;

    // Written aside and put in place only whole: a failed job leaves no file behind.
    QSaveFile file(target);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno;
        job.Refuse(FileWriteErrorText(target, error, file.errorString(), true));
        return false;
    }
    TWriteWatch watch(file);
    QPdfWriter writer(&watch);
    writer.setTitle(GJob.Title);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setResolution(int(AParams.Resolution));
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter pdfPainter;
    if (!pdfPainter.begin(&writer)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        job.Refuse(FileWriteErrorText(target, 0, reason));
        return false;
    }
    GJob.Writer = &writer;
    GJob.PdfPainter = &pdfPainter;
    GJob.AsGraphics = AParams.AsGraphics;

    // Picture mode draws one page at a time into one bitmap, so pages are never held at once.
    QImage pageImage;
    QPainter imagePainter;
    DOCRENDER &block = GJob.Block;
    if (AParams.AsGraphics) {
        pageImage = QImage(int(surfaceW), int(surfaceH), QImage::Format_RGB32);
        if (pageImage.isNull()) {
            pdfPainter.end();
            file.cancelWriting();
            return false;
        }
        pageImage.setDotsPerMeterX(int(std::lround(AParams.Resolution / 0.0254)));
        pageImage.setDotsPerMeterY(int(std::lround(AParams.Resolution / 0.0254)));
        pageImage.fill(Qt::white);
        imagePainter.begin(&pageImage);
        GJob.PageImage = &pageImage;
        GJob.ImagePainter = &imagePainter;
        // Text in pictures stays sharp without compression artefacts.
        pdfPainter.setRenderHint(QPainter::LosslessImageRendering, true);
        block.hCanvas = &imagePainter;
    } else {
        block.hCanvas = &pdfPainter;
    }
    block.hDevice = nullptr;
    block.uResolution = AParams.Resolution;
    block.uPhysicalWidth = surfaceW;
    block.uPhysicalHeight = surfaceH;
    block.bCountPages = 0;
    block.lpPageBreakProc = nullptr;
    block.bSavePagesToFiles = 0;
    block.bPageFileFormat = DOCREND_PAGEFILE_PNG;

    bool go = DocRend_Paginate(GJob.RendObj, &block) && ContinueJob();
    if (go) {
        block.lpPageBreakProc = &PdfPageBreak;
        go = DocRend_Render(GJob.RendObj, &block) && ContinueJob();
    }
    if (go && AParams.AsGraphics) {
        AddPageImage();
        go = ContinueJob();
    }
    if (imagePainter.isActive())
        imagePainter.end();
    GJob.ImagePainter = nullptr;
    GJob.PageImage = nullptr;
    const bool drawn = pdfPainter.end();
    GJob.PdfPainter = nullptr;
    GJob.Writer = nullptr;
    // The last look before the file takes its place: Anuluj pressed at any time before is
    // never told as saved.
    go = go && ContinueJob() && !watch.Cancelled();
    // Stopped by Cancel, the job ends quietly; stopped by a piece the file refused, it says why.
    const bool refused = watch.Failed() || file.error() != QFileDevice::NoError;
    if (!go && !refused) {
        file.cancelWriting();
        return false;
    }
    TSaveFileFailure failure;
    bool put = false;
    if (watch.Failed()) {
        failure.Errno = watch.Errno();
        failure.Text = watch.Text();
        file.cancelWriting();
    } else if (!drawn && !refused) {
        failure.Text = file.errorString();
        file.cancelWriting();
    } else {
        put = CommitSaveFile(file, QByteArray(), failure);
    }
    if (!put) {
        job.Refuse(FileWriteErrorText(target, failure.Errno, failure.Text));
        return false;
    }
    job.HideProgress();
    return true;
}

} // namespace

bool SaveDocumentToPDF(QIODevice &AScript, const QByteArray &AFileName, TPDFParams &AParams, bool AShowProgress)
{
    return SavePDFJob(AScript, AFileName, AParams, AShowProgress);
}

bool SaveDocumentBytesToPDF(const QByteArray &AScript, const QByteArray &AFileName, TPDFParams &AParams,
                            bool AShowProgress)
{
    return SavePDFJob(AScript, AFileName, AParams, AShowProgress);
}

bool SaveDocumentToPDF(const QStringList &AScript, const QByteArray &AFileName, TPDFParams &AParams, bool AShowProgress)
{
    return SaveDocumentBytesToPDF(ScriptBytes(AScript), AFileName, AParams, AShowProgress);
}

bool SaveDocumentToPDF(const QString &AScript, const QByteArray &AFileName, TPDFParams &AParams, bool AShowProgress)
{
    return SaveDocumentToPDF(QStringList{AScript}, AFileName, AParams, AShowProgress);
}

// ---- signing ----

QByteArray SignPDFErrorText(int ACode)
{
    if (ACode >= 2 && ACode <= 12)
        return GTL_LngStr("PRINTING", "SignPDFError_" + QByteArray::number(ACode));
    return GTL_LngStr("PRINTING", "SignPDFError_Undefined");
}

void SignPDF(TPDFSignatureParams &AParams)
{
    TPdfSigner signer;
    TPdfSigner::TRequest request;
    request.InputFileName = QString::fromUtf8(AParams.InputFileName);
    request.OpenPassword = AParams.OpenPassword;
    request.SignatureFieldName = QString::fromUtf8(AParams.SignatureFieldName);
    request.OutputFileName = QString::fromUtf8(AParams.OutputFileName);
    request.PFXFileName = QString::fromUtf8(AParams.PFXFileName);
    request.PFXPassword = AParams.PFXPassword;
    request.Reason = QString::fromUtf8(AParams.Reason);
    request.Location = QString::fromUtf8(AParams.Location);
    request.ContactInfo = QString::fromUtf8(AParams.ContactInfo);
    const int result = signer.SignFile(request);
    if (result == TPdfSigner::srDone)
        return;
    if (result == TPdfSigner::srCantReplace)
        throw Exception(QString::fromUtf8(GTL_LngStr("PRINTING", "SignPDFError_CantReplace")));
    throw Exception(QString::fromUtf8(SignPDFErrorText(result)));
}

void ClearPDFCertificate()
{
    WipeBytes(PDFCertificatePassword);
    WipeBytes(PDFCertificateFile);
    GDocumentTitle.clear();
}
