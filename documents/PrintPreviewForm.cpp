/*
 * Shows a paginated document page by page and lets the user zoom, change the printer or choose a
 * range before printing. The renderer behind FRendObj draws the current page into an image, which
 * RefreshView puts into the scroll box; UpdateInterface then brings the buttons, the page label
 * and the scale box into line, so commands that change the page or the scale call both in that
 * order. TPdfPreviewWnd reuses the window for saving a PDF, with the paper size given in
 * millimetres. TPrintRangeWnd asks for the pages, and TPreviewProgressWnd offers a way to cancel a
 * running job. The windows are reached through the global pointers.
 */
#include "PrintPreviewForm.h"
#include "shell/GuardedApplication.h"
#include "shell/WaitCursor.h"

#include "DocPreprocessorBase.h"
#include "WindowsOnce.h"
#include "bindings/Docrenderer.h"
#include "bindings/Guitransl.h"
#include "shell/Messageboxes.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Null until CreatePrintPreviewWindows has run; the preview makes that call itself when it finds
// the range window missing.
TPrintPreviewWnd *PrintPreviewWnd = nullptr;
TPdfPreviewWnd *PdfPreviewWnd = nullptr;
TPrintRangeWnd *PrintRangeWnd = nullptr;
TPreviewProgressWnd *PreviewProgressWnd = nullptr;

namespace {

const char *const KPreviewSection = "PRINTPREVIEWWND";

// When set, it is called in place of the printer dialog and its answer counts as the dialog's.
TPrintPreviewWnd::TPrinterSetupRunner GPrinterSetupRunner;

// The platform's printer set-up dialog over AOwner.
bool RunPrinterSetup(QWidget *AOwner)
{
    // Checked ahead of the runner too, so without a printer the user gets the message and neither
    // the runner nor the dialog is started.
    if (!PrinterInstalled()) {
        ErrorMsg(NoPrinterSetupText());
        return false;
    }
    if (GPrinterSetupRunner)
        return GPrinterSetupRunner(AOwner);
    QPrintDialog dialog(&CurrentPrinter(), AOwner);
    return dialog.exec() == QDialog::Accepted;
}

QToolButton *PictureButton(QWidget *AParent, const char *AName, QStyle::StandardPixmap AIcon)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->setIcon(AParent->style()->standardIcon(AIcon));
    button->setAutoRaise(true);
    return button;
}

QToolButton *TextButton(QWidget *AParent, const char *AName, const QString &AText)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->setText(AText);
    button->setAutoRaise(true);
    // Keeps the one-character zoom buttons wide enough to hit.
    button->setMinimumWidth(28);
    return button;
}

// The page canvas the preview's layout page breaks hand on: drawing happens only for the
// page on screen, so pagination needs none.
bool PreviewLayoutPageBreak(PAGEBREAKPARAMS *)
{
    return true;
}

} // namespace

// Falls back to 96 when there is no screen or it reports nothing usable. Callers multiply page
// sizes by the result, so zero would make pages vanish.
int ScreenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int ppi = screen ? int(std::lround(screen->logicalDotsPerInchX())) : 96;
    return ppi > 0 ? ppi : 96;
}

void CreatePrintPreviewWindows()
{
    // The pointers themselves are the template arguments, so a new window of this group must be
    // added to the list here.
    MakeWindowsOnce<PrintPreviewWnd, PdfPreviewWnd, PrintRangeWnd, PreviewProgressWnd>();
}

// ---- TPrintPreviewWnd ----

TPrintPreviewWnd::TPrintPreviewWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("PrintPreviewWnd"));
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(FMinWidth, FMinHeight);
    resize(FMinWidth, FMinHeight);

    TopPanel = new QFrame(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(6, 4, 6, 4);

    BPrint = new QPushButton(QStringLiteral("&Drukuj"), TopPanel);
    BPrint->setObjectName(QStringLiteral("BPrint"));
    BPrinter = new QPushButton(QStringLiteral("D&rukarka..."), TopPanel);
    BPrinter->setObjectName(QStringLiteral("BPrinter"));
    BRange = new QPushButton(QStringLiteral("&Zakres..."), TopPanel);
    BRange->setObjectName(QStringLiteral("BRange"));
    BFirst = PictureButton(TopPanel, "BFirst", QStyle::SP_MediaSkipBackward);
    BPrevious = PictureButton(TopPanel, "BPrevious", QStyle::SP_MediaSeekBackward);
    BNext = PictureButton(TopPanel, "BNext", QStyle::SP_MediaSeekForward);
    BLast = PictureButton(TopPanel, "BLast", QStyle::SP_MediaSkipForward);
    LPageNumber = new QLabel(TopPanel);
    LPageNumber->setObjectName(QStringLiteral("LPageNumber"));
    // Sized for a wide text once, so that the buttons beside the label do not shift as the page
    // numbers grow.
    LPageNumber->setMinimumWidth(LPageNumber->fontMetrics().horizontalAdvance(QStringLiteral("Strona 888 z 888")) + 8);
    LPageNumber->setAlignment(Qt::AlignCenter);
    CBScale = new QComboBox(TopPanel);
    CBScale->setObjectName(QStringLiteral("CBScale"));
    CBScale->setEditable(true);
    // A typed scale is applied but not added to the list.
    CBScale->setInsertPolicy(QComboBox::NoInsert);
    CBScale->setMaxVisibleItems(16);
    CBScale->setMinimumContentsLength(6);
    SBZoomOut = TextButton(TopPanel, "SBZoomOut", QStringLiteral("−"));
    SBZoomIn = TextButton(TopPanel, "SBZoomIn", QStringLiteral("+"));
    SBFit = PictureButton(TopPanel, "SBFit", QStyle::SP_TitleBarNormalButton);
    BClose = new QPushButton(QStringLiteral("Zamknij"), TopPanel);
    BClose->setObjectName(QStringLiteral("BClose"));

    top->addWidget(BPrint);
    top->addWidget(BPrinter);
    top->addWidget(BRange);
    top->addSpacing(12);
    top->addWidget(BFirst);
    top->addWidget(BPrevious);
    top->addWidget(LPageNumber);
    top->addWidget(BNext);
    top->addWidget(BLast);
    top->addSpacing(12);
    top->addWidget(SBZoomOut);
    top->addWidget(CBScale);
    top->addWidget(SBZoomIn);
    top->addWidget(SBFit);
    top->addStretch(1);
    top->addWidget(BClose);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setBackgroundRole(QPalette::Dark);
    // PositionImage sets the holder's size itself. A resizable scroll area would stretch the
    // holder to the viewport and leave nothing to scroll.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Created without a parent because setWidget below takes ownership of it.
    auto *holder = new QWidget();
    holder->setObjectName(QStringLiteral("ImageHolder"));
    Image = new QLabel(holder);
    Image->setObjectName(QStringLiteral("Image"));
    ScrollBox->setWidget(holder);
    // The viewport also changes size when scroll bars come or go, which the window's own
    // resizeEvent does not report.
    ScrollBox->viewport()->installEventFilter(this);

    // A child of the scroll box and not of the holder, so that it stays in its corner while the
    // page scrolls.
    UpPanel = new QFrame(ScrollBox);
    UpPanel->setObjectName(QStringLiteral("UpPanel"));
    SBUp = PictureButton(UpPanel, "SBUp", QStyle::SP_ArrowUp);
    auto *upLayout = new QHBoxLayout(UpPanel);
    upLayout->setContentsMargins(0, 0, 0, 0);
    upLayout->addWidget(SBUp);
    DownPanel = new QFrame(ScrollBox);
    DownPanel->setObjectName(QStringLiteral("DownPanel"));
    SBDown = PictureButton(DownPanel, "SBDown", QStyle::SP_ArrowDown);
    auto *downLayout = new QHBoxLayout(DownPanel);
    downLayout->setContentsMargins(0, 0, 0, 0);
    downLayout->addWidget(SBDown);
    UpPanel->hide();
    DownPanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    layout->addWidget(ScrollBox, 1);

    // In a dialog, Enter presses an auto-default button. Here Enter in the scale box should do no
    // more than apply the scale, not start printing as well.
    BClose->setAutoDefault(false);
    BPrint->setAutoDefault(false);
    BPrinter->setAutoDefault(false);
    BRange->setAutoDefault(false);

    ConnectCommand(BPrint, &QPushButton::clicked, this, &TPrintPreviewWnd::BPrintClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TPrintPreviewWnd::BCloseClick);
    ConnectCommand(BPrinter, &QPushButton::clicked, this, &TPrintPreviewWnd::BPrinterClick);
    ConnectCommand(BRange, &QPushButton::clicked, this, &TPrintPreviewWnd::BRangeClick);
    ConnectCommand(BFirst, &QToolButton::clicked, this, &TPrintPreviewWnd::BFirstClick);
    ConnectCommand(BPrevious, &QToolButton::clicked, this, &TPrintPreviewWnd::BPreviousClick);
    ConnectCommand(SBUp, &QToolButton::clicked, this, &TPrintPreviewWnd::BPreviousClick);
    ConnectCommand(BNext, &QToolButton::clicked, this, &TPrintPreviewWnd::BNextClick);
    ConnectCommand(SBDown, &QToolButton::clicked, this, &TPrintPreviewWnd::BNextClick);
    ConnectCommand(BLast, &QToolButton::clicked, this, &TPrintPreviewWnd::BLastClick);
    ConnectCommand(SBZoomIn, &QToolButton::clicked, this, &TPrintPreviewWnd::SBZoomInClick);
    ConnectCommand(SBZoomOut, &QToolButton::clicked, this, &TPrintPreviewWnd::SBZoomOutClick);
    ConnectCommand(SBFit, &QToolButton::clicked, this, &TPrintPreviewWnd::SBFitClick);
    // activated is sent for a choice made by the user, not for text set by the program, so
    // UpdateInterface can write into the box without starting another refresh.
    ConnectCommand(CBScale, qOverload<int>(&QComboBox::activated), this, &TPrintPreviewWnd::CBScaleSelect);
    ConnectCommand(CBScale->lineEdit(), &QLineEdit::returnPressed, this, &TPrintPreviewWnd::DoSelectScale);

    // Each call links one pair, so a new control has to be put between its neighbours in this
    // chain.
    setTabOrder(BPrint, BPrinter);
    setTabOrder(BPrinter, BRange);
    setTabOrder(BRange, BFirst);
    setTabOrder(BFirst, BPrevious);
    setTabOrder(BPrevious, BNext);
    setTabOrder(BNext, BLast);
    setTabOrder(BLast, SBZoomOut);
    setTabOrder(SBZoomOut, CBScale);
    setTabOrder(CBScale, SBZoomIn);
    setTabOrder(SBZoomIn, SBFit);
    setTabOrder(SBFit, BClose);
}

// Returns the runner that was in force, so that a caller can put it back afterwards.
TPrintPreviewWnd::TPrinterSetupRunner TPrintPreviewWnd::SetPrinterSetupRunner(TPrinterSetupRunner ARunner)
{
    TPrinterSetupRunner previous = std::move(GPrinterSetupRunner);
    GPrinterSetupRunner = std::move(ARunner);
    return previous;
}

// Counts the pages from the last pagination; 0 without a renderer object.
int TPrintPreviewWnd::PageCount() const
{
    return FRendObj != 0 ? int(DocRend_GetPageCount(FRendObj)) : 0;
}

// The picture as last drawn, at the current scale and not at the page's full size.
QImage TPrintPreviewWnd::PageImage() const
{
    return Image->pixmap().toImage();
}

// A positive delta moves towards the top: at position 300 a delta of 120 leads to 180. The scroll
// bar keeps the value within its range.
void TPrintPreviewWnd::WheelScroll(int ADelta)
{
    QScrollBar *bar = ScrollBox->verticalScrollBar();
    bar->setValue(bar->value() - ADelta);
}

// The width in screen pixels at the current scale, rounded down: a page 794 wide at 0.75 gives
// 595. Where scaling is off, the page's own width is used.
int TPrintPreviewWnd::GetPreviewWidth() const
{
    return CanScale() ? int(std::floor(FPageWidth * FScale)) : FPageWidth;
}

int TPrintPreviewWnd::GetPreviewHeight() const
{
    return CanScale() ? int(std::floor(FPageHeight * FScale)) : FPageHeight;
}

// Stores the scale without redrawing. Callers that pass ALimit as false have bounded the value
// themselves or mean to go past the limits, as SBFitClick does.
void TPrintPreviewWnd::SetScale(double AScale, bool ALimit)
{
    FScale = ALimit ? std::clamp(AScale, GetMinScale(), GetMaxScale()) : AScale;
}

// Takes the digits out of the box and reads them as a percentage: "150%" becomes 1.5, then is held
// within the limits. Text without digits, zero, or a number too big for an int leaves the scale
// alone.
void TPrintPreviewWnd::DoSelectScale()
{
    QString digits;
    for (const QChar c : CBScale->currentText())
        if (c.isDigit())
            digits += c;
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok || value == 0)
        return;
    SetScale(value / 100.0, true);
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::CBScaleSelect()
{
    // While this is set, UpdateInterface does not rewrite the text the user has just picked from
    // the list.
    FScaleSelected = true;
    DoSelectScale();
    FScaleSelected = false;
}

void TPrintPreviewWnd::SetTitle(const QString &ATitle)
{
    FTitle = ATitle;
    QString caption = GTL_LngStrW(KPreviewSection, "Caption", ATitle);
    // With no translated caption the Polish one is used.
    if (caption.isEmpty())
        caption = QStringLiteral("Podgląd wydruku [%1]").arg(ATitle);
    setWindowTitle(caption);
}

// The page size in pixels at scale 1. It takes effect on screen at the next RefreshView.
void TPrintPreviewWnd::SetPage(int AWidth, int AHeight)
{
    FPageWidth = AWidth;
    FPageHeight = AHeight;
}

void TPrintPreviewWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They must not throw the user back to the first page.
    if (!AEvent->spontaneous())
        FormShow();
}

// Starts a fresh session each time the program shows the window, as the same window serves one
// document after another: first page, whole document, scale 1.
void TPrintPreviewWnd::FormShow()
{
    // The window is reused, so the list is filled once.
    if (CBScale->count() == 0)
        CBScale->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                           QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%"),
                           QStringLiteral("300%"), QStringLiteral("400%"), QStringLiteral("500%")});
    FCurrentPage = 0;
    // A range from 0 to 0 stands for the whole document, as in BRangeClick.
    FPageFrom = 0;
    FPageTo = 0;
    if (!PrintRangeWnd)
        CreatePrintPreviewWindows();
    PrintRangeWnd->SetPrintRange(TPrintRangeWnd::prAllPages);
    SetScale(1.0, true);
    // Maximised at the first showing; later the window keeps the state the user left it in.
    if (FFirstActivate) {
        FFirstActivate = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    RefreshView();
    UpdateInterface();
}

// Draws the current page afresh and scrolls back to its top left corner. The plain way paints
// straight into the shown picture at screen resolution; the precise way paints at the job's
// resolution and shrinks the result.
void TPrintPreviewWnd::RefreshView()
{
    TWaitCursor wait;
    // At least one pixel, since an image of no size is null and cannot be painted on.
    const int width = std::max(1, GetPreviewWidth());
    const int height = std::max(1, GetPreviewHeight());
    QImage picture;
    if (FRendObj != 0 && FPageWidth > 0 && FPageHeight > 0) {
        DOCRENDER block{};
        // The renderer counts pages from 1, FCurrentPage from 0.
        block.uFirstPage = std::uint32_t(FCurrentPage + 1);
        block.uLastPage = block.uFirstPage;
        if (!FPrecisePreview || !FRenderParams) {
            picture = QImage(width, height, QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            // The zoom is left to the painter, so the renderer is given the same page size and
            // resolution at every scale and its layout does not change.
            if (CanScale())
                painter.scale(FScale, FScale);
            block.hCanvas = &painter;
            block.uResolution = std::uint32_t(ScreenPixelsPerInch());
            block.uPhysicalWidth = std::uint32_t(FPageWidth);
            block.uPhysicalHeight = std::uint32_t(FPageHeight);
            DocRend_RenderRange(FRendObj, &block);
        } else {
            // The page at the job's resolution, but never at more pixels than twice the
            // picture shown: finer detail would not be seen and would only cost memory.
            double factor = 1.0;
            const double physW = FRenderParams->uPhysicalWidth;
            const double physH = FRenderParams->uPhysicalHeight;
            // With a picture 800 wide and a job 6400 wide, factor becomes 0.25 and the bitmap 1600
            // wide. The height and the resolution shrink by the same factor, 600 dpi to 150, so
            // the text keeps its proportion to the paper.
            if (physW > 2.0 * width)
                factor = 2.0 * width / physW;
            const int bw = std::max(1, int(physW * factor));
            const int bh = std::max(1, int(physH * factor));
            QImage bitmap(bw, bh, QImage::Format_RGB32);
            bitmap.fill(Qt::white);
            {
                // The painter must be finished before the bitmap is read, hence the inner block.
                QPainter painter(&bitmap);
                block.hCanvas = &painter;
                block.uResolution =
                    std::max<std::uint32_t>(1, std::uint32_t(std::lround(FRenderParams->uResolution * factor)));
                block.uPhysicalWidth = std::uint32_t(bw);
                block.uPhysicalHeight = std::uint32_t(bh);
                DocRend_RenderRange(FRendObj, &block);
            }
            // The aspect ratio is ignored so that the picture gets exactly the size worked out
            // above, in spite of rounding.
            picture = bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        // With no document or no page size a blank sheet is shown.
        picture = QImage(width, height, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    Image->setPixmap(QPixmap::fromImage(picture));
    Image->resize(picture.size());
    PositionImage();
}

// Makes the holder at least as big as the viewport, then centres the picture in it or, in a
// direction where it is bigger, starts it at 0 so that it scrolls. The view also returns to the
// top left, after a resize as well as after a redraw.
void TPrintPreviewWnd::PositionImage()
{
    QWidget *holder = ScrollBox->widget();
    const QSize area = ScrollBox->viewport()->size();
    const QSize picture = Image->size();
    holder->resize(std::max(area.width(), picture.width()), std::max(area.height(), picture.height()));
    // Half of the free space, rounded up: 500 within 801 starts at 151.
    const int left = picture.width() < area.width() ? (area.width() - picture.width() + 1) / 2 : 0;
    const int top = picture.height() < area.height() ? (area.height() - picture.height() + 1) / 2 : 0;
    Image->move(left, top);
    ScrollBox->horizontalScrollBar()->setValue(0);
    ScrollBox->verticalScrollBar()->setValue(0);
}

void TPrintPreviewWnd::PlaceCornerPanels()
{
    const QRect client = ScrollBox->viewport()->geometry();
    UpPanel->adjustSize();
    DownPanel->adjustSize();
    // QRect::right is the last column inside, so 1 is added: with right at 499, a panel 28 wide
    // starts at 472 and ends flush.
    UpPanel->move(client.right() - UpPanel->width() + 1, client.top() + 3);
    DownPanel->move(client.right() - DownPanel->width() + 1, client.bottom() - DownPanel->height() + 1);
}

void TPrintPreviewWnd::resizeEvent(QResizeEvent *AEvent)
{
    TBaseForm::resizeEvent(AEvent);
    PositionImage();
    PlaceCornerPanels();
}

bool TPrintPreviewWnd::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == ScrollBox->viewport() && AEvent->type() == QEvent::Resize) {
        PositionImage();
        PlaceCornerPanels();
    }
    // The event is observed, not consumed; the base class decides what becomes of it.
    return TBaseForm::eventFilter(AWatched, AEvent);
}

void TPrintPreviewWnd::wheelEvent(QWheelEvent *AEvent)
{
    // The wheel's delta is used directly as a distance in pixels.
    WheelScroll(AEvent->angleDelta().y());
    AEvent->accept();
}

// Derives the state of the controls from the page, the page count and the scale. It draws nothing,
// so it belongs after RefreshView.
void TPrintPreviewWnd::UpdateInterface()
{
    const int count = PageCount();
    QString page = GTL_LngStrW(KPreviewSection, "Page",
                               GTL_StrArgsW(QString::number(FCurrentPage + 1), QString::number(count)), 2);
    if (page.isEmpty())
        page = QStringLiteral("Strona %1 z %2").arg(FCurrentPage + 1).arg(count);
    LPageNumber->setText(page);
    BRange->setEnabled(FAllowPrintRange);
    const bool many = count > 1;
    // Moving back or on needs at least two pages, so an empty or one-page document turns all the
    // page buttons off.
    const bool back = many && FCurrentPage > 0;
    const bool on = many && FCurrentPage < count - 1;
    BFirst->setEnabled(back);
    BPrevious->setEnabled(back);
    SBUp->setEnabled(back);
    BNext->setEnabled(on);
    BLast->setEnabled(on);
    SBDown->setEnabled(on);
    SBZoomIn->setEnabled(FScale < GetMaxScale() && CanScale());
    SBZoomOut->setEnabled(FScale > GetMinScale() && CanScale());
    // The small addition makes up for binary fractions: 1.15 * 100 comes out just under 115, and
    // floor alone would show 114%.
    if (!FScaleSelected)
        CBScale->setEditText(QString::number(int(std::floor(FScale * 100 + 1e-9))) + QLatin1Char('%'));
    SBFit->setEnabled(CanScale());
    CBScale->setEnabled(CanScale());
}

void TPrintPreviewWnd::BPrintClick()
{
    // Result 1 means go ahead: print here, save in the PDF window. Closing gives 2.
    done(1);
}

void TPrintPreviewWnd::BCloseClick()
{
    done(2);
}

// Escape ends here too, so the caller sees the same 2 as from the close button.
void TPrintPreviewWnd::reject()
{
    done(2);
}

// Lets the user change the printer and then lays the document out again for the new paper. Nothing
// is laid out again if the dialog was cancelled, paper changes are not allowed, or there is no
// document or job.
void TPrintPreviewWnd::BPrinterClick()
{
    try {
        if (!RunPrinterSetup(this) || !FAllowPaperSizeChange || FRendObj == 0 || !FRenderParams)
            return;
        // A reference to the job's own block, so the new sizes hold beyond this method.
        DOCRENDER &block = *FRenderParams;
        QByteArray script;
        if (FOnPageSizeChange) {
            // The handler may adapt the script to the new paper. When there is a script, it is
            // loaded and the tree is built anew before paginating.
            FOnPageSizeChange(this, FScript);
            if (FScript) {
                for (const QString &line : *FScript) {
                    script += line.toUtf8();
                    script += "\r\n";
                }
                // The block points into script, which is gone when this method ends; the pointer
                // is therefore cleared after pagination.
                block.lpXMLBuffer = script.constData();
                block.nXMLBufferSize = std::uint32_t(script.size());
                DocRend_LoadXML(FRendObj, &block);
                DocRend_BuildTree(FRendObj, &block);
                char16_t title[256] = {};
                if (DocRend_GetDocTitle(FRendObj, title, 256)) {
                    // Ends the text even if the title fills the whole buffer, as fromUtf16 reads
                    // up to the terminator.
                    title[255] = 0;
                    SetTitle(QString::fromUtf16(title).trimmed());
                }
            }
        }
        QPrinter &printer = CurrentPrinter();
        const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
        // At least 1, since these are divisors below. The 64-bit type keeps the products from
        // overflowing.
        const std::int64_t resX = std::max(1, printer.logicalDpiX());
        const std::int64_t resY = std::max(1, printer.logicalDpiY());
        const std::int64_t res = block.uResolution;
        // From the printer's dots to the job's: paper 4960 dots wide at 600 dpi, for a job at 300,
        // gives 2480.
        block.uPhysicalWidth = std::uint32_t(paper.width() * res / resX);
        block.uPhysicalHeight = std::uint32_t(paper.height() * res / resY);
        const std::int64_t ppi = ScreenPixelsPerInch();
        // In precise mode the shown page is measured in screen pixels, apart from the job's size:
        // 4960 dots at 600 dpi on a screen of 96 give 793. Otherwise both are the same.
        if (FPrecisePreview)
            SetPage(int(paper.width() * ppi / resX), int(paper.height() * ppi / resY));
        else
            SetPage(int(block.uPhysicalWidth), int(block.uPhysicalHeight));
        // A pass for layout and page count, with no device to draw on.
        block.hDevice = nullptr;
        block.bCountPages = 1;
        block.lpPageBreakProc = &PreviewLayoutPageBreak;
        DocRend_Paginate(FRendObj, &block);
        // The loaded markup is kept by the renderer; the block no longer points at it.
        block.lpXMLBuffer = nullptr;
        block.nXMLBufferSize = 0;
        // The new layout may have fewer pages, so the old page number may no longer exist.
        FCurrentPage = 0;
        RefreshView();
        UpdateInterface();
    } catch (const std::exception &) {
        QByteArray text = GTL_LngStr("ERRORS", "ErrorPrinterSetup");
        if (text.isEmpty())
            text = "Nie można przejść do ustawień drukarki. Upewnij się, że w systemie jest prawidłowo "
                   "skonfigurowana drukarka domyślna.";
        ErrorMsg(text);
    }
}

// Asks for the pages to print and stores them for the caller. Cancelling keeps the range chosen
// before.
void TPrintPreviewWnd::BRangeClick()
{
    if (!FAllowPrintRange)
        return;
    if (!PrintRangeWnd)
        CreatePrintPreviewWindows();
    PrintRangeWnd->SetMinPage(1);
    // An empty document still leaves the valid range of 1 to 1.
    PrintRangeWnd->SetMaxPage(std::max(1, PageCount()));
    // The size is settled first, then the window is put right under the button.
    PrintRangeWnd->adjustSize();
    PrintRangeWnd->move(BRange->mapToGlobal(QPoint(0, BRange->height())));
    if (PrintRangeWnd->ShowModal() != 1)
        return;
    if (PrintRangeWnd->GetPrintRange() == TPrintRangeWnd::prPageNums) {
        FPageFrom = PrintRangeWnd->GetPageFrom();
        FPageTo = PrintRangeWnd->GetPageTo();
    } else {
        // Whole document: the numbers are cleared, or an earlier range would remain in force.
        FPageFrom = 0;
        FPageTo = 0;
    }
}

void TPrintPreviewWnd::BFirstClick()
{
    FCurrentPage = 0;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::BPreviousClick()
{
    if (FCurrentPage > 0)
        --FCurrentPage;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::BNextClick()
{
    // With no pages the limit is -1, so the page number does not move.
    if (FCurrentPage < PageCount() - 1)
        ++FCurrentPage;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::BLastClick()
{
    // Without pages this stays at 0 instead of going to -1.
    FCurrentPage = std::max(0, PageCount() - 1);
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBZoomInClick()
{
    TWaitCursor wait;
    // Steps of a quarter, 1.0 to 1.25, stopping at the limit; SetScale need not clamp again.
    SetScale(std::min(FScale + 0.25, GetMaxScale()), false);
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBZoomOutClick()
{
    TWaitCursor wait;
    SetScale(std::max(FScale - 0.25, GetMinScale()), false);
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBOneToOneClick()
{
    TWaitCursor wait;
    SetScale(1.0, false);
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBFitClick()
{
    // The width is a divisor below, and a page without a size cannot be fitted.
    if (FPageWidth <= 0 || FPageHeight <= 0)
        return;
    const QSize area = ScrollBox->viewport()->size();
    // The page's rectangle fitted into the client area, proportions kept.
    const QSize fitted = QSize(FPageWidth, FPageHeight).scaled(area, Qt::KeepAspectRatio);
    // A page of 800 by 1000 in an area of 1200 by 500 is fitted as 400 by 500, so the scale is
    // 0.5. It is not held to the zoom limits, as the whole page should be visible even in a small
    // window.
    SetScale(double(fitted.width()) / FPageWidth, false);
    RefreshView();
    UpdateInterface();
}

// ---- TPdfPreviewWnd ----

TPdfPreviewWnd::TPdfPreviewWnd(QWidget *AOwner) : TPrintPreviewWnd(AOwner)
{
    setObjectName(QStringLiteral("PdfPreviewWnd"));
    // The button keeps its handler, so saving also ends the window with result 1.
    BPrint->setText(QStringLiteral("Zap&isz"));
    BPrinter->hide();
}

void TPdfPreviewWnd::SetPage(int, int)
{
    // The PDF's paper, set by SetPageSizeMm, whatever the printer is.
}

// Converts millimetres to screen pixels, rounding down: 210 by 297 at 96 per inch gives 793 by
// 1122. The fields are written directly because SetPage does nothing in this class.
void TPdfPreviewWnd::SetPageSizeMm(double AWidth, double AHeight)
{
    const double ppi = ScreenPixelsPerInch();
    FPageWidth = int(ppi * AWidth / 25.4);
    FPageHeight = int(ppi * AHeight / 25.4);
}

// ---- TPrintRangeWnd ----

TPrintRangeWnd::TPrintRangeWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("PrintRangeWnd"));
    setWindowTitle(QStringLiteral("Zakres wydruku"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    RBAllPages = new QRadioButton(QStringLiteral("&Wszystko"), this);
    RBAllPages->setObjectName(QStringLiteral("RBAllPages"));
    RBAllPages->setChecked(true);
    RBPageNums = new QRadioButton(QStringLiteral("&Strony"), this);
    RBPageNums->setObjectName(QStringLiteral("RBPageNums"));
    LFrom = new QLabel(QStringLiteral("&od:"), this);
    LFrom->setObjectName(QStringLiteral("LFrom"));
    EFrom = new QSpinBox(this);
    EFrom->setObjectName(QStringLiteral("EFrom"));
    // One page until the caller sets the real limits through SetMaxPage.
    EFrom->setRange(1, 1);
    // The buddy makes the label's Alt key lead to the number box.
    LFrom->setBuddy(EFrom);
    LTo = new QLabel(QStringLiteral("&do:"), this);
    LTo->setObjectName(QStringLiteral("LTo"));
    ETo = new QSpinBox(this);
    ETo->setObjectName(QStringLiteral("ETo"));
    ETo->setRange(1, 1);
    LTo->setBuddy(ETo);
    BOK = new QPushButton(QStringLiteral("OK"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->setDefault(true);
    BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));

    auto *pages = new QHBoxLayout();
    pages->addWidget(RBPageNums);
    pages->addSpacing(8);
    pages->addWidget(LFrom);
    pages->addWidget(EFrom);
    pages->addWidget(LTo);
    pages->addWidget(ETo);
    pages->addStretch(1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RBAllPages);
    layout->addLayout(pages);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The layout fixes the window's size to its contents, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ConnectCommand(RBAllPages, &QRadioButton::toggled, this, &TPrintRangeWnd::UpdateInterface);
    ConnectCommand(RBPageNums, &QRadioButton::toggled, this, &TPrintRangeWnd::UpdateInterface);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TPrintRangeWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TPrintRangeWnd::BCancelClick);
    UpdateInterface();
}

// The page numbers can be edited only while the page option is chosen.
void TPrintRangeWnd::UpdateInterface()
{
    const bool pages = RBPageNums->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(EFrom), static_cast<QWidget *>(ETo), static_cast<QWidget *>(LFrom),
                       static_cast<QWidget *>(LTo)})
        w->setEnabled(pages);
}

void TPrintRangeWnd::SetPrintRange(TPrintRange AValue)
{
    (AValue == prPageNums ? RBPageNums : RBAllPages)->setChecked(true);
    // Checking a button that is already checked sends no signal, so the update is called here as
    // well.
    UpdateInterface();
}

TPrintRangeWnd::TPrintRange TPrintRangeWnd::GetPrintRange() const
{
    return RBPageNums->isChecked() ? prPageNums : prAllPages;
}

// Both boxes are given the same limits, so the first answers for the pair.
int TPrintRangeWnd::GetMaxPage() const
{
    return EFrom->maximum();
}

// A spin box lowers a value above its new maximum, so numbers left from a longer document are cut
// to fit this one.
void TPrintRangeWnd::SetMaxPage(int AValue)
{
    EFrom->setMaximum(AValue);
    ETo->setMaximum(AValue);
}

int TPrintRangeWnd::GetMinPage() const
{
    return EFrom->minimum();
}

void TPrintRangeWnd::SetMinPage(int AValue)
{
    EFrom->setMinimum(AValue);
    ETo->setMinimum(AValue);
}

int TPrintRangeWnd::GetPageFrom() const
{
    return EFrom->value();
}

void TPrintRangeWnd::SetPageFrom(int AValue)
{
    EFrom->setValue(AValue);
}

int TPrintRangeWnd::GetPageTo() const
{
    return ETo->value();
}

void TPrintRangeWnd::SetPageTo(int AValue)
{
    ETo->setValue(AValue);
}

void TPrintRangeWnd::BOKClick()
{
    // A typed number not yet taken by the spin box counts as it reads.
    EFrom->interpretText();
    ETo->interpretText();
    // Equal numbers are allowed and mean a single page. In the other mode the numbers are not
    // compared, and on an error the window stays open for correction.
    if (GetPrintRange() == prPageNums && GetPageTo() < GetPageFrom()) {
        ErrorMsg(QStringLiteral("Strona od nie może być większa niż strona do."));
        return;
    }
    done(1);
}

void TPrintRangeWnd::BCancelClick()
{
    done(2);
}

void TPrintRangeWnd::reject()
{
    done(2);
}

// ---- TPreviewProgressWnd ----

TPreviewProgressWnd::TPreviewProgressWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("PreviewProgressWnd"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    // Jobs run from windows that are modal themselves (the trip editor): shown modeless, this
    // window would be blocked by them and Anuluj would take no click.
    setWindowModality(Qt::ApplicationModal);
    LMessage = new QLabel(this);
    LMessage->setObjectName(QStringLiteral("LMessage"));
    BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LMessage);
    layout->addWidget(BCancel, 0, Qt::AlignHCenter);
    setMinimumSize(274, 62);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TPreviewProgressWnd::BCancelClick);
    // Gives the window its texts from the start; the job's owner switches them for a preview or a
    // PDF.
    SetForPrinting();
}

// The keys name entries in the translations; the three methods below differ in nothing else.
void TPreviewProgressWnd::SetTexts(const char *ACaptionKey, const char *AMessageKey)
{
    setWindowTitle(GTL_LngStrW("PREVIEWPROGRESSWND", ACaptionKey));
    LMessage->setText(GTL_LngStrW("PREVIEWPROGRESSWND", AMessageKey));
}

void TPreviewProgressWnd::SetForPrinting()
{
    SetTexts("PrintCaption", "PrintMessage");
}

void TPreviewProgressWnd::SetForPreview()
{
    SetTexts("PreviewCaption", "PreviewMessage");
}

void TPreviewProgressWnd::SetForPDF()
{
    SetTexts("PDFCaption", "PDFMessage");
}

void TPreviewProgressWnd::showEvent(QShowEvent *AEvent)
{
    // Centred once, before the window system is handed its place; from then on it stands
    // where it was left, as every window does. Centred again at every showing, after the place
    // was handed, it was framed a title bar lower than at its first.
    adjustSize();
    if (!FCentred)
        CenterOnDesktop();
    FCentred = true;
    TBaseForm::showEvent(AEvent);
    // Raised at each showing, which wipes out a cancellation from the job before. It stays true
    // until BCancelClick lowers it.
    FStatus = true;
    BCancel->setFocus();
}

// Records the wish to stop and hides the window. It does not itself end the job, which has to look
// at the status.
void TPreviewProgressWnd::BCancelClick()
{
    FStatus = false;
    hide();
}

void TPreviewProgressWnd::reject()
{
    // Closed any other way, the window would only hide while the job goes on.
    BCancelClick();
}
