#pragma once

// The windows of the printing routines: the print preview and its PDF variant, the page
// range dialog and the small progress window with its Cancel button.

#include "platform/docrender/DocRenderApi.h"
#include "shell/BaseForm.h"

#include <QStringList>
#include <cstdint>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TPrintRangeWnd;

// Dots per inch of the screen the preview pages are made for.
int ScreenPixelsPerInch();

class TPrintPreviewWnd : public TBaseForm
{
    Q_OBJECT

public:
    // Rewrites the script for the paper now chosen.
    using TPageSizeChangeEvent = std::function<void(TPrintPreviewWnd *ASender, QStringList *AScript)>;
    // Runs the printer set-up dialog over the window; true when it was confirmed. Raises on
    // a failure of the platform.
    using TPrinterSetupRunner = std::function<bool(QWidget *AOwner)>;

    explicit TPrintPreviewWnd(QWidget *AOwner = nullptr);

    virtual void WheelScroll(int ADelta);
    virtual int GetPreviewWidth() const;
    virtual int GetPreviewHeight() const;
    virtual double GetMaxScale() const { return 5.0; }
    virtual double GetMinScale() const { return 0.25; }
    virtual void DoSelectScale();
    // Drawing transforms exist on every platform the program runs on.
    virtual bool CanScale() const { return true; }
    virtual void SetTitle(const QString &ATitle);
    virtual void SetPage(int AWidth, int AHeight);

    const QString &Title() const { return FTitle; }
    std::uint32_t RendObj() const { return FRendObj; }
    void SetRendObj(std::uint32_t AValue) { FRendObj = AValue; }
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    double Scale() const { return FScale; }
    int CurrentPage() const { return FCurrentPage; }
    int PageCount() const;
    DOCRENDER *RenderParams() const { return FRenderParams; }
    void SetRenderParams(DOCRENDER *AValue) { FRenderParams = AValue; }
    bool AllowPaperSizeChange() const { return FAllowPaperSizeChange; }
    void SetAllowPaperSizeChange(bool AValue) { FAllowPaperSizeChange = AValue; }
    const TPageSizeChangeEvent &OnPageSizeChange() const { return FOnPageSizeChange; }
    void SetOnPageSizeChange(TPageSizeChangeEvent AValue) { FOnPageSizeChange = std::move(AValue); }
    QStringList *Script() const { return FScript; }
    void SetScript(QStringList *AValue) { FScript = AValue; }
    bool PrecisePreview() const { return FPrecisePreview; }
    void SetPrecisePreview(bool AValue) { FPrecisePreview = AValue; }
    bool AllowPrintRange() const { return FAllowPrintRange; }
    void SetAllowPrintRange(bool AValue) { FAllowPrintRange = AValue; }
    int PageFrom() const { return FPageFrom; }
    int PageTo() const { return FPageTo; }
    // The page as last drawn, at the size shown.
    QImage PageImage() const;

    static TPrinterSetupRunner SetPrinterSetupRunner(TPrinterSetupRunner ARunner);

    QFrame *TopPanel = nullptr;
    QPushButton *BPrint = nullptr;
    QPushButton *BPrinter = nullptr;
    QPushButton *BRange = nullptr;
    QToolButton *BFirst = nullptr;
    QToolButton *BPrevious = nullptr;
    QToolButton *BNext = nullptr;
    QToolButton *BLast = nullptr;
    QLabel *LPageNumber = nullptr;
    QComboBox *CBScale = nullptr;
    QToolButton *SBZoomOut = nullptr;
    QToolButton *SBZoomIn = nullptr;
    QToolButton *SBFit = nullptr;
    QPushButton *BClose = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QLabel *Image = nullptr;
    QFrame *UpPanel = nullptr;
    QFrame *DownPanel = nullptr;
    QToolButton *SBUp = nullptr;
    QToolButton *SBDown = nullptr;

public slots:
    void FormShow();
    void RefreshView();
    void UpdateInterface();
    void BPrintClick();
    void BCloseClick();
    void BPrinterClick();
    void BRangeClick();
    void BFirstClick();
    void BPreviousClick();
    void BNextClick();
    void BLastClick();
    void SBZoomInClick();
    void SBZoomOutClick();
    void SBOneToOneClick();
    void SBFitClick();
    void CBScaleSelect();
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

    void PositionImage();
    void PlaceCornerPanels();
    void SetScale(double AScale, bool ALimit);

    int FMinWidth = 828;
    int FMinHeight = 400;
    bool FFirstActivate = true;
    int FCurrentPage = 0;
    QString FTitle;
    std::uint32_t FRendObj = 0;
    int FPageWidth = 0;
    int FPageHeight = 0;
    double FScale = 1.0;
    bool FScaleSelected = false;
    DOCRENDER *FRenderParams = nullptr;
    bool FAllowPaperSizeChange = false;
    TPageSizeChangeEvent FOnPageSizeChange;
    QStringList *FScript = nullptr;
    bool FPrecisePreview = true;
    bool FAllowPrintRange = false;
    int FPageFrom = 0;
    int FPageTo = 0;
};

// The preview of a PDF: the page at the PDF's paper size whatever the printer is; its main
// button saves.
class TPdfPreviewWnd : public TPrintPreviewWnd
{
    Q_OBJECT

public:
    explicit TPdfPreviewWnd(QWidget *AOwner = nullptr);

    void SetPage(int AWidth, int AHeight) override;
    void SetPageSizeMm(double AWidth, double AHeight);
};

class TPrintRangeWnd : public TBaseForm
{
    Q_OBJECT

public:
    enum TPrintRange {
        prAllPages = 0,
        prPageNums = 2
    };

    explicit TPrintRangeWnd(QWidget *AOwner = nullptr);

    virtual void UpdateInterface();
    virtual void SetPrintRange(TPrintRange AValue);
    virtual TPrintRange GetPrintRange() const;
    virtual int GetMaxPage() const;
    virtual void SetMaxPage(int AValue);
    virtual int GetMinPage() const;
    virtual void SetMinPage(int AValue);
    virtual int GetPageFrom() const;
    virtual void SetPageFrom(int AValue);
    virtual int GetPageTo() const;
    virtual void SetPageTo(int AValue);

    QRadioButton *RBAllPages = nullptr;
    QRadioButton *RBPageNums = nullptr;
    QLabel *LFrom = nullptr;
    QLabel *LTo = nullptr;
    // The edits carry their own spin buttons (UDFrom, UDTo).
    QSpinBox *EFrom = nullptr;
    QSpinBox *ETo = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void BOKClick();
    void BCancelClick();
    void reject() override;
};

class TPreviewProgressWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TPreviewProgressWnd(QWidget *AOwner = nullptr);

    bool Status() const { return FStatus; }
    void SetStatus(bool AValue) { FStatus = AValue; }
    void SetForPrinting();
    void SetForPreview();
    void SetForPDF();

    QLabel *LMessage = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void BCancelClick();
    // Escape is Anuluj.
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void SetTexts(const char *ACaptionKey, const char *AMessageKey);
    bool FStatus = true;
    bool FCentred = false;
};

// The shared windows; CreatePrintPreviewWindows makes the missing ones (they live until the
// application object goes).
extern TPrintPreviewWnd *PrintPreviewWnd;
extern TPdfPreviewWnd *PdfPreviewWnd;
extern TPrintRangeWnd *PrintRangeWnd;
extern TPreviewProgressWnd *PreviewProgressWnd;
void CreatePrintPreviewWindows();
