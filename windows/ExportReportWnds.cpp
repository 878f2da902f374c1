#include "ExportReportWnds.h"

#include "Objectlistbaseform.h"
#include "PrintReportFormatWnd.h"
#include "shell/GuardedApplication.h"
#include "windows/CharsetFrame.h"
#include "windows/DateFormatFrame.h"

#include "core/Datacore2Select.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "shell/FileDialogs.h"
#include "shell/Messageboxes.h"
#include "shell/OnceWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TCsvReportWnd *CsvReportWnd = nullptr;
THtmlReportWnd *HtmlReportWnd = nullptr;
TXlsReportWnd *XlsReportWnd = nullptr;
TPdfReportWnd *PdfReportWnd = nullptr;
TPrintReportWnd *PrintReportWnd = nullptr;

namespace {

constexpr int WindowWidth = 440;

QWidget *ButtonRow(QWidget *AParent, QHBoxLayout *&ALayout)
{
    auto *row = new QWidget(AParent);
    ALayout = new QHBoxLayout(row);
    ALayout->setContentsMargins(0, 0, 0, 0);
    ALayout->addStretch(1);
    return row;
}

} // namespace

// The PDF and the print window and the list windows share the list's print format settings.
void LoadListPrintFormat(TPrintReportFormatWnd *AWnd)
{
    AWnd->SetFontName(QString::fromUtf8(TObjectListBaseWnd::ListPrintFontName));
    AWnd->SetFontSize(TObjectListBaseWnd::ListPrintFontSize);
    AWnd->SetMarginLeft(TObjectListBaseWnd::ListPrintMarginLeft);
    AWnd->SetMarginTop(TObjectListBaseWnd::ListPrintMarginTop);
    AWnd->SetMarginRight(TObjectListBaseWnd::ListPrintMarginRight);
    AWnd->SetMarginBottom(TObjectListBaseWnd::ListPrintMarginBottom);
}

void StoreListPrintFormat(TPrintReportFormatWnd *AWnd)
{
    // No face chosen (no fonts at all) keeps the one in use.
    if (!AWnd->GetFontName().isEmpty())
        TObjectListBaseWnd::ListPrintFontName = AWnd->GetFontName().toUtf8();
    TObjectListBaseWnd::ListPrintFontSize = AWnd->GetFontSize();
    TObjectListBaseWnd::ListPrintMarginLeft = AWnd->GetMarginLeft();
    TObjectListBaseWnd::ListPrintMarginTop = AWnd->GetMarginTop();
    TObjectListBaseWnd::ListPrintMarginRight = AWnd->GetMarginRight();
    TObjectListBaseWnd::ListPrintMarginBottom = AWnd->GetMarginBottom();
}

bool RunPrinterSetupDialog(QWidget *AOwner)
{
    if (!PrinterInstalled()) {
        ErrorMsg(NoPrinterSetupText());
        return false;
    }
    // The preview's seam answers the dialog in tests; it is read and put back unchanged.
    TPrintPreviewWnd::TPrinterSetupRunner runner = TPrintPreviewWnd::SetPrinterSetupRunner(nullptr);
    TPrintPreviewWnd::SetPrinterSetupRunner(runner);
    if (runner)
        return runner(AOwner);
    QPrintDialog dialog(&CurrentPrinter(), AOwner);
    return dialog.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------------------
// TExportReportBaseWnd

TExportReportBaseWnd::TExportReportBaseWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    CreateBoxFont();
}

TExportReportBaseWnd::~TExportReportBaseWnd()
{
    ClearColumnBoxes();
}

int TExportReportBaseWnd::BoxPitch() const
{
    return logicalDpiY() * 33 / 120;
}

void TExportReportBaseWnd::MakeTitleGroup(QVBoxLayout *ALayout)
{
    GBTitle = new QGroupBox(QStringLiteral("Tytuł zestawienia:"), this);
    GBTitle->setObjectName(QStringLiteral("GBTitle"));
    auto *l = new QVBoxLayout(GBTitle);
    ETitle = new QLineEdit(GBTitle);
    ETitle->setObjectName(QStringLiteral("ETitle"));
    l->addWidget(ETitle);
    ALayout->addWidget(GBTitle);
}

void TExportReportBaseWnd::MakeRangeGroup(QVBoxLayout *ALayout)
{
    GBRange = new QGroupBox(QStringLiteral("Zakres:"), this);
    GBRange->setObjectName(QStringLiteral("GBRange"));
    auto *l = new QHBoxLayout(GBRange);
    RBAll = new QRadioButton(QStringLiteral("Wszystkie widoczne"), GBRange);
    RBAll->setObjectName(QStringLiteral("RBAll"));
    RBAll->setChecked(true);
    RBSelected = new QRadioButton(QStringLiteral("Tylko zaznaczone"), GBRange);
    RBSelected->setObjectName(QStringLiteral("RBSelected"));
    l->addWidget(RBAll);
    l->addWidget(RBSelected);
    l->addStretch(1);
    ALayout->addWidget(GBRange);
}

void TExportReportBaseWnd::MakeColumnsGroup(QVBoxLayout *ALayout, int AHeight)
{
    GBColumns = new QGroupBox(QStringLiteral("Kolumny:"), this);
    GBColumns->setObjectName(QStringLiteral("GBColumns"));
    GBColumns->setFixedHeight(AHeight);
    auto *l = new QVBoxLayout(GBColumns);
    l->setContentsMargins(4, 0, 2, 2);
    ALayout->addWidget(GBColumns);
}

void TExportReportBaseWnd::MakeFileGroup(QVBoxLayout *ALayout, QWidget *AParent)
{
    GBFile = new QGroupBox(QStringLiteral("Plik docelowy:"), AParent);
    GBFile->setObjectName(QStringLiteral("GBFile"));
    auto *l = new QGridLayout(GBFile);
    EFile = new QLineEdit(GBFile);
    EFile->setObjectName(QStringLiteral("EFile"));
    SBFile = new QToolButton(GBFile);
    SBFile->setObjectName(QStringLiteral("SBFile"));
    SBFile->setText(QStringLiteral("..."));
    CBShowSaved = new QCheckBox(QStringLiteral("Pokaż po zapisaniu"), GBFile);
    CBShowSaved->setObjectName(QStringLiteral("CBShowSaved"));
    l->addWidget(EFile, 0, 0);
    l->addWidget(SBFile, 0, 1);
    l->addWidget(CBShowSaved, 1, 0, 1, 2);
    ALayout->addWidget(GBFile);
    ConnectCommand(EFile, &QLineEdit::textChanged, this, &TExportReportBaseWnd::EFileChange);
    ConnectCommand(SBFile, &QToolButton::clicked, this, &TExportReportBaseWnd::SBFileClick);
}

QPushButton *TExportReportBaseWnd::MakeButton(QWidget *AParent, const char *AName, const QString &ACaption)
{
    auto *b = new QPushButton(ACaption, AParent);
    b->setObjectName(QLatin1String(AName));
    b->setAutoDefault(false);
    b->setMinimumWidth(84);
    return b;
}

void TExportReportBaseWnd::ClearColumnBoxes()
{
    for (QCheckBox *box : FColumnBoxes)
        delete box;
    FColumnBoxes.clear();
    delete FColumnsFrame;
    FColumnsFrame = nullptr;
}

bool TExportReportBaseWnd::ColumnsChanged()
{
    TColsRange offered;
    const std::int32_t count = FColumnSource->GetColumnCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = FColumnSource->GetColumnSymbol(i);
        if (id >= 0 && !FHiddenColumns.Contains(static_cast<unsigned>(id)))
            offered << static_cast<unsigned>(id);
    }
    const bool changed = !(offered == FLastColumns);
    FLastColumns = offered;
    return changed;
}

void TExportReportBaseWnd::CreateBoxFont()
{
    FBoxFont = QFont(QStringLiteral("Arial"), 8);
}

void TExportReportBaseWnd::BuildColumnBoxes(QWidget *AContainer)
{
    if (FColumnSource == nullptr || AContainer == nullptr || !ColumnsChanged())
        return;
    ClearColumnBoxes();
    CreateBoxFont();
    FColumnsFrame = new QScrollArea(AContainer);
    FColumnsFrame->setObjectName(QStringLiteral("ColumnsFrame"));
    FColumnsFrame->setFrameShape(QFrame::NoFrame);
    FColumnsFrame->setWidgetResizable(true);
    FColumnsFrame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ColumnsContent"));
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    const int pitch = BoxPitch();
    const std::int32_t count = FColumnSource->GetColumnCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = FColumnSource->GetColumnSymbol(i);
        if (id < 0 || FHiddenColumns.Contains(static_cast<unsigned>(id)))
            continue;
        auto *box = new QCheckBox(FColumnSource->GetColumnAlias(i), content);
        box->setProperty("Tag", id);
        box->setFont(FBoxFont);
        box->setChecked(true);
        box->setFixedHeight(pitch);
        const int n = static_cast<int>(FColumnBoxes.size());
        grid->addWidget(box, n / 2, n % 2);
        ConnectCommand(box, &QCheckBox::clicked, this, [this] { UpdateButtons(); });
        FColumnBoxes.push_back(box);
    }
    const int n = static_cast<int>(FColumnBoxes.size());
    const int rows = (n + 1) / 2;
    grid->setRowStretch(rows, 1);
    FColumnsFrame->setWidget(content);
    // Two boxes a row; beyond ten rows the group keeps the height of ten and scrolls.
    AContainer->setFixedHeight(rows > 10 ? pitch * 11 : pitch * (rows + 1));
    FColumnsFrame->setVerticalScrollBarPolicy(rows > 10 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FColumnsFrame->verticalScrollBar()->setSingleStep(pitch);
    if (AContainer->layout())
        AContainer->layout()->addWidget(FColumnsFrame);
    FColumnsFrame->show();
}

bool TExportReportBaseWnd::GetSelectedOnly()
{
    return RBAll != nullptr && !RBAll->isChecked();
}

void TExportReportBaseWnd::SetSelectedOnly(bool AValue)
{
    if (AValue && RBSelected)
        RBSelected->setChecked(true);
    else if (!AValue && RBAll)
        RBAll->setChecked(true);
}

QString TExportReportBaseWnd::GetTitle()
{
    return ETitle ? ETitle->text() : QString();
}

void TExportReportBaseWnd::SetTitle(const QString &ATitle)
{
    if (ETitle)
        ETitle->setText(ATitle);
}

TColsRange TExportReportBaseWnd::GetCheckedColumns()
{
    TColsRange columns;
    for (QCheckBox *box : FColumnBoxes)
        if (box->isChecked())
            columns << box->property("Tag").toUInt();
    return columns;
}

void TExportReportBaseWnd::SetCheckedColumns(const TColsRange &AColumns)
{
    for (QCheckBox *box : FColumnBoxes)
        box->setChecked(AColumns.Contains(box->property("Tag").toUInt()));
    UpdateButtons();
}

QString TExportReportBaseWnd::GetFileName()
{
    return EFile ? EFile->text().trimmed() : QString();
}

void TExportReportBaseWnd::SetFileName(const QString &AFileName)
{
    if (EFile)
        EFile->setText(AFileName.trimmed());
}

std::int32_t TExportReportBaseWnd::GetCheckedCount()
{
    std::int32_t n = 0;
    for (QCheckBox *box : FColumnBoxes)
        if (box->isChecked())
            ++n;
    return n;
}

std::int32_t TExportReportBaseWnd::GetCheckedColumn(std::int32_t AN)
{
    std::int32_t n = 0;
    for (QCheckBox *box : FColumnBoxes)
        if (box->isChecked() && n++ == AN)
            return box->property("Tag").toInt();
    return 0;
}

bool TExportReportBaseWnd::GetShowSaved()
{
    return CBShowSaved != nullptr && CBShowSaved->isChecked();
}

bool TExportReportBaseWnd::IsColumnChecked(std::int32_t AColumn)
{
    for (QCheckBox *box : FColumnBoxes)
        if (box->property("Tag").toInt() == AColumn)
            return box->isChecked();
    return false;
}

void TExportReportBaseWnd::SBFileClick()
{
    // Unlike the old dialogs, this one asks before it replaces an existing file.
    const QString path = FileDialogs::GetSaveFileName(this, windowTitle(), EFile ? EFile->text().trimmed() : QString(),
                                                      FileFilter(), nullptr, DefaultExtension(), true);
    if (path.isEmpty())
        return;
    if (EFile)
        EFile->setText(path);
    UpdateButtons();
}

void TExportReportBaseWnd::EFileChange()
{
    UpdateButtons();
}

void TExportReportBaseWnd::BCloseClick()
{
    reject();
}

void TExportReportBaseWnd::SaveAndAccept()
{
    // What the write raises is shown by the command's guard, with the window still open.
    if (!OnSave || OnSave())
        accept();
}

void TExportReportBaseWnd::showEvent(QShowEvent *AEvent)
{
    BuildColumnBoxes(GBColumns);
    UpdateButtons();
    TBaseForm::showEvent(AEvent);
}

// ---------------------------------------------------------------------------------------
// TCsvReportWnd

TCsvReportWnd::TCsvReportWnd(QWidget *AOwner) : TCsvReportBaseWnd(AOwner)
{
    setObjectName(QStringLiteral("CsvReportWnd"));
    setWindowTitle(QStringLiteral("Zapisz zestawienie jako CSV"));
    auto *main = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    main->addWidget(PageControl);

    TSReport = new QWidget;
    TSReport->setObjectName(QStringLiteral("TSReport"));
    auto *report = new QVBoxLayout(TSReport);
    PageControl->addTab(TSReport, QStringLiteral("Raport"));
    MakeRangeGroup(report);
    MakeColumnsGroup(report, 142);
    report->addStretch(1);

    TSCSV = new QWidget;
    TSCSV->setObjectName(QStringLiteral("TSCsv"));
    auto *csv = new QVBoxLayout(TSCSV);
    PageControl->addTab(TSCSV, QStringLiteral("CSV"));
    GBFormat = new QGroupBox(TSCSV);
    GBFormat->setObjectName(QStringLiteral("GBFormat"));
    auto *format = new QGridLayout(GBFormat);
    LSeparator = new QLabel(QStringLiteral("Separator kolumn (pól):"), GBFormat);
    LSeparator->setObjectName(QStringLiteral("LSeparator"));
    RBTabulator = new QRadioButton(QStringLiteral("Tabulator"), GBFormat);
    RBTabulator->setObjectName(QStringLiteral("RBTabulator"));
    RBSemicolon = new QRadioButton(QStringLiteral("Średnik"), GBFormat);
    RBSemicolon->setObjectName(QStringLiteral("RBSemicolon"));
    RBComma = new QRadioButton(QStringLiteral("Przecinek"), GBFormat);
    RBComma->setObjectName(QStringLiteral("RBComma"));
    RBComma->setChecked(true);
    RBOther = new QRadioButton(QStringLiteral("Inny:"), GBFormat);
    RBOther->setObjectName(QStringLiteral("RBOther"));
    EOther = new QLineEdit(QStringLiteral(","), GBFormat);
    EOther->setObjectName(QStringLiteral("EOther"));
    EOther->setMaxLength(1);
    EOther->setFixedWidth(EOther->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
    LDecimalSeparator = new QLabel(QStringLiteral("Separator dziesiętny:"), GBFormat);
    LDecimalSeparator->setObjectName(QStringLiteral("LDecimalSeparator"));
    CBDecimalSeparator = new QComboBox(GBFormat);
    CBDecimalSeparator->setObjectName(QStringLiteral("CBDecimalSeparator"));
    CBDecimalSeparator->addItems({QStringLiteral("przecinek"), QStringLiteral("kropka")});
    CBDecimalSeparator->setCurrentIndex(0);
    LDateFormat = new QLabel(QStringLiteral("Format daty:"), GBFormat);
    LDateFormat->setObjectName(QStringLiteral("LDateFormat"));
    DateFormatFrame = new TDateFormatFrame(GBFormat);
    LCharset = new QLabel(QStringLiteral("Kodowanie:"), GBFormat);
    LCharset->setObjectName(QStringLiteral("LCharset"));
    CharsetFrame = new TCharsetFrame(GBFormat);
    CBIncludeHeadingRow = new QCheckBox(QStringLiteral("Dołącz wiersz nagłówkowy"), GBFormat);
    CBIncludeHeadingRow->setObjectName(QStringLiteral("CBIncludeHeadingRow"));

    auto *separators = new QGridLayout;
    separators->addWidget(RBTabulator, 0, 0);
    separators->addWidget(RBSemicolon, 0, 1);
    separators->addWidget(RBComma, 1, 0);
    auto *other = new QHBoxLayout;
    other->addWidget(RBOther);
    other->addWidget(EOther);
    other->addStretch(1);
    separators->addLayout(other, 1, 1);
    format->addWidget(LSeparator, 0, 0, 1, 2);
    format->addLayout(separators, 1, 0, 1, 2);
    format->addWidget(LDecimalSeparator, 2, 0);
    format->addWidget(CBDecimalSeparator, 2, 1);
    format->addWidget(LDateFormat, 3, 0);
    format->addWidget(DateFormatFrame, 3, 1);
    format->addWidget(LCharset, 4, 0);
    format->addWidget(CharsetFrame, 4, 1);
    format->addWidget(CBIncludeHeadingRow, 5, 0, 1, 2);
    LDecimalSeparator->setBuddy(CBDecimalSeparator);
    csv->addWidget(GBFormat);
    MakeFileGroup(csv, TSCSV);
    csv->addStretch(1);

    QHBoxLayout *buttons = nullptr;
    QWidget *row = ButtonRow(this, buttons);
    BSave = MakeButton(row, "BSave", QStringLiteral("Zapisz"));
    BClose = MakeButton(row, "BClose", QStringLiteral("Zamknij"));
    buttons->addWidget(BSave);
    buttons->addWidget(BClose);
    main->addWidget(row);
    main->setSizeConstraint(QLayout::SetFixedSize);
    PageControl->setMinimumWidth(WindowWidth);

    ConnectCommand(BSave, &QPushButton::clicked, this, &TCsvReportWnd::BSaveClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TExportReportBaseWnd::BCloseClick);
    ConnectCommand(RBOther, &QRadioButton::clicked, this, &TCsvReportWnd::RBOtherClick);
    UpdateButtons();
}

void TCsvReportWnd::UpdateButtons()
{
    BSave->setEnabled(GetCheckedCount() > 0 && !GetFileName().isEmpty());
}

QString TCsvReportWnd::GetTitle()
{
    return QString();
}

void TCsvReportWnd::SetTitle(const QString &)
{
}

char TCsvReportWnd::GetSeparator()
{
    if (RBTabulator->isChecked())
        return '\t';
    if (RBSemicolon->isChecked())
        return ';';
    if (RBComma->isChecked())
        return ',';
    const QString other = EOther->text();
    if (other.isEmpty())
        return ',';
    return static_cast<char>(other.at(0).unicode() & 0xFF);
}

char TCsvReportWnd::GetDecimalSeparator()
{
    return CBDecimalSeparator->currentIndex() == 0 ? ',' : '.';
}

QByteArray TCsvReportWnd::GetDateFormat()
{
    return DateFormatFrame->GetDateFormat();
}

std::int32_t TCsvReportWnd::GetCharset()
{
    return CharsetFrame->GetCharset();
}

bool TCsvReportWnd::GetIncludeHeadingRow()
{
    return CBIncludeHeadingRow->isChecked();
}

void TCsvReportWnd::BSaveClick()
{
    SaveAndAccept();
}

void TCsvReportWnd::RBOtherClick()
{
    EOther->setFocus();
}

QString TCsvReportWnd::DefaultExtension() const
{
    return QStringLiteral("csv");
}

QString TCsvReportWnd::FileFilter() const
{
    return QStringLiteral("Pliki CSV (*.csv);;Wszystkie pliki (*)");
}

void TCsvReportWnd::showEvent(QShowEvent *AEvent)
{
    PageControl->setCurrentWidget(TSReport);
    TExportReportBaseWnd::showEvent(AEvent);
}

// ---------------------------------------------------------------------------------------
// The file windows

TFileReportWnd::TFileReportWnd(QWidget *AOwner, const char *AName, const QString &ACaption)
    : TExportReportBaseWnd(AOwner)
{
    setObjectName(QLatin1String(AName));
    setWindowTitle(ACaption);
    FMainLayout = new QVBoxLayout(this);
    MakeTitleGroup(FMainLayout);
    MakeRangeGroup(FMainLayout);
    MakeColumnsGroup(FMainLayout, 78);
    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    FFileLayout = new QVBoxLayout(ButtonsPanel);
    FFileLayout->setContentsMargins(0, 0, 0, 0);
    MakeFileGroup(FFileLayout, ButtonsPanel);
    QHBoxLayout *buttons = nullptr;
    FButtonRow = ButtonRow(ButtonsPanel, buttons);
    BSave = MakeButton(FButtonRow, "BSave", QStringLiteral("Zapisz"));
    BClose = MakeButton(FButtonRow, "BClose", QStringLiteral("Zamknij"));
    buttons->addWidget(BSave);
    buttons->addWidget(BClose);
    FFileLayout->addWidget(FButtonRow);
    FMainLayout->addWidget(ButtonsPanel);
    FMainLayout->setSizeConstraint(QLayout::SetFixedSize);
    GBTitle->setMinimumWidth(WindowWidth);
    ConnectCommand(BSave, &QPushButton::clicked, this, &TFileReportWnd::BSaveClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TExportReportBaseWnd::BCloseClick);
}

void TFileReportWnd::UpdateButtons()
{
    BSave->setEnabled(GetCheckedCount() > 0 && !GetFileName().isEmpty());
}

void TFileReportWnd::BSaveClick()
{
    SaveAndAccept();
}

void TFileReportWnd::showEvent(QShowEvent *AEvent)
{
    TExportReportBaseWnd::showEvent(AEvent);
}

THtmlReportWnd::THtmlReportWnd(QWidget *AOwner)
    : TFileReportWnd(AOwner, "HtmlReportWnd", QStringLiteral("Zapisz zestawienie jako HTML"))
{
    UpdateButtons();
}

QString THtmlReportWnd::DefaultExtension() const
{
    return QStringLiteral("html");
}

QString THtmlReportWnd::FileFilter() const
{
    return QStringLiteral("Pliki HTML (*.html *.htm);;Wszystkie pliki (*)");
}

TXlsReportWnd::TXlsReportWnd(QWidget *AOwner)
    : TFileReportWnd(AOwner, "XlsReportWnd", QStringLiteral("Zapisz zestawienie jako arkusz Excela"))
{
    GBTitle->setTitle(QStringLiteral("Tytuł arkusza:"));
    LRemarks = new QLabel(QStringLiteral("*) To narzędzie zapisuje arkusze w formacie Excel 2003 XML. Zapisane pliki "
                                         "powinny mieć rozszerzenie .xls lub .xml."),
                          GBFile);
    LRemarks->setObjectName(QStringLiteral("LRemarks"));
    LRemarks->setWordWrap(true);
    static_cast<QGridLayout *>(GBFile->layout())->addWidget(LRemarks, 2, 0, 1, 2);
    UpdateButtons();
}

QString TXlsReportWnd::DefaultExtension() const
{
    return QStringLiteral("xls");
}

QString TXlsReportWnd::FileFilter() const
{
    return QStringLiteral("Excel 2003 XML (*.xls);;Pliki XML (*.xml);;Wszystkie pliki (*)");
}

TPdfReportWnd::TPdfReportWnd(QWidget *AOwner, TPrintReportFormatWnd *AFormatWnd, TPdfExportParamsWnd *AParamsWnd)
    : TFileReportWnd(AOwner, "PdfReportWnd", QStringLiteral("Zapisz zestawienie jako PDF")), FFormatWnd(AFormatWnd),
      FParamsWnd(AParamsWnd)
{
    auto *buttons = static_cast<QHBoxLayout *>(FButtonRow->layout());
    BFormat = MakeButton(FButtonRow, "BFormat", QStringLiteral("Format..."));
    BParams = MakeButton(FButtonRow, "BParams", QStringLiteral("Parametry..."));
    BPreview = MakeButton(FButtonRow, "BPreview", QStringLiteral("Podgląd..."));
    // Format and parameters at the left, the closing buttons at the right.
    buttons->insertWidget(0, BFormat);
    buttons->insertWidget(1, BParams);
    buttons->insertWidget(3, BPreview);
    disconnect(BSave, &QPushButton::clicked, this, nullptr);
    ConnectCommand(BSave, &QPushButton::clicked, this, &TPdfReportWnd::BSavePdfClick);
    ConnectCommand(BPreview, &QPushButton::clicked, this, &TPdfReportWnd::BPreviewClick);
    ConnectCommand(BFormat, &QPushButton::clicked, this, &TPdfReportWnd::BFormatClick);
    ConnectCommand(BParams, &QPushButton::clicked, this, &TPdfReportWnd::BParamsClick);
    UpdateButtons();
}

void TPdfReportWnd::LoadFormatWnd()
{
    if (!FFormatWnd)
        return;
    LoadListPrintFormat(FFormatWnd);
}

void TPdfReportWnd::StoreFormatWnd()
{
    if (!FFormatWnd)
        return;
    StoreListPrintFormat(FFormatWnd);
}

void TPdfReportWnd::LoadParamsWnd()
{
    if (!FParamsWnd)
        return;
    FParamsWnd->FLandscape = TObjectListBaseWnd::ListPdfLandscape;
    FParamsWnd->FResolution = TObjectListBaseWnd::ListPdfResolution;
    FParamsWnd->FPageWidth = TObjectListBaseWnd::ListPdfPageWidth;
    FParamsWnd->FPageHeight = TObjectListBaseWnd::ListPdfPageHeight;
}

void TPdfReportWnd::StoreParamsWnd()
{
    if (!FParamsWnd)
        return;
    TObjectListBaseWnd::ListPdfLandscape = FParamsWnd->FLandscape;
    TObjectListBaseWnd::ListPdfResolution = FParamsWnd->FResolution;
    TObjectListBaseWnd::ListPdfPageWidth = FParamsWnd->FPageWidth;
    TObjectListBaseWnd::ListPdfPageHeight = FParamsWnd->FPageHeight;
}

void TPdfReportWnd::BSavePdfClick()
{
    FPreviewChosen = false;
    SaveAndAccept();
}

void TPdfReportWnd::BPreviewClick()
{
    FPreviewChosen = true;
    accept();
}

void TPdfReportWnd::BFormatClick()
{
    if (!FFormatWnd)
        return;
    LoadFormatWnd();
    TDynamicPopupScope popup(FFormatWnd, this);
    if (FFormatWnd->ShowModal() == QDialog::Accepted)
        StoreFormatWnd();
}

void TPdfReportWnd::BParamsClick()
{
    if (!FParamsWnd)
        return;
    LoadParamsWnd();
    TDynamicPopupScope popup(FParamsWnd, this);
    if (FParamsWnd->ShowModal() == QDialog::Accepted)
        StoreParamsWnd();
}

QString TPdfReportWnd::DefaultExtension() const
{
    return QStringLiteral("pdf");
}

QString TPdfReportWnd::FileFilter() const
{
    return QStringLiteral("Pliki PDF (*.pdf);;Wszystkie pliki (*)");
}

// ---------------------------------------------------------------------------------------
// TPrintReportWnd

TPrintReportWnd::TPrintReportWnd(QWidget *AOwner, TPrintReportFormatWnd *AFormatWnd)
    : TExportReportBaseWnd(AOwner), FFormatWnd(AFormatWnd)
{
    setObjectName(QStringLiteral("PrintReportWnd"));
    setWindowTitle(QStringLiteral("Drukuj zestawienie"));
    auto *main = new QVBoxLayout(this);
    MakeTitleGroup(main);
    MakeRangeGroup(main);
    MakeColumnsGroup(main, 78);
    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    auto *buttons = new QHBoxLayout(ButtonsPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    BFormat = MakeButton(ButtonsPanel, "BFormat", QStringLiteral("Format..."));
    BPrinter = MakeButton(ButtonsPanel, "BPrinter", QStringLiteral("Drukarka..."));
    BPreview = MakeButton(ButtonsPanel, "BPreview", QStringLiteral("Podgląd..."));
    BPrint = MakeButton(ButtonsPanel, "BPrint", QStringLiteral("Drukuj"));
    BClose = MakeButton(ButtonsPanel, "BClose", QStringLiteral("Zamknij"));
    buttons->addWidget(BFormat);
    buttons->addWidget(BPrinter);
    buttons->addStretch(1);
    buttons->addWidget(BPreview);
    buttons->addWidget(BPrint);
    buttons->addWidget(BClose);
    main->addWidget(ButtonsPanel);
    main->setSizeConstraint(QLayout::SetFixedSize);
    GBTitle->setMinimumWidth(WindowWidth);
    ConnectCommand(BPrint, &QPushButton::clicked, this, &TPrintReportWnd::BPrintClick);
    ConnectCommand(BPreview, &QPushButton::clicked, this, &TPrintReportWnd::BPreviewClick);
    ConnectCommand(BFormat, &QPushButton::clicked, this, &TPrintReportWnd::BFormatClick);
    ConnectCommand(BPrinter, &QPushButton::clicked, this, &TPrintReportWnd::BPrinterClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TExportReportBaseWnd::BCloseClick);
    UpdateButtons();
}

void TPrintReportWnd::UpdateButtons()
{
    const bool any = GetCheckedCount() > 0;
    BPrint->setEnabled(any);
    BPreview->setEnabled(any);
}

QString TPrintReportWnd::GetFileName()
{
    return QString();
}

void TPrintReportWnd::SetFileName(const QString &)
{
}

bool TPrintReportWnd::GetShowSaved()
{
    return false;
}

void TPrintReportWnd::LoadFormatWnd()
{
    if (!FFormatWnd)
        return;
    LoadListPrintFormat(FFormatWnd);
}

void TPrintReportWnd::StoreFormatWnd()
{
    if (!FFormatWnd)
        return;
    StoreListPrintFormat(FFormatWnd);
}

void TPrintReportWnd::BPrintClick()
{
    FAction = 1;
    accept();
}

void TPrintReportWnd::BPreviewClick()
{
    FAction = 2;
    accept();
}

void TPrintReportWnd::BFormatClick()
{
    if (!FFormatWnd)
        return;
    LoadFormatWnd();
    TDynamicPopupScope popup(FFormatWnd, this);
    if (FFormatWnd->ShowModal() == QDialog::Accepted)
        StoreFormatWnd();
}

void TPrintReportWnd::BPrinterClick()
{
    RunPrinterSetupDialog(this);
}

void TPrintReportWnd::showEvent(QShowEvent *AEvent)
{
    TExportReportBaseWnd::showEvent(AEvent);
}

void CreateExportReportWindows(QWidget *AOwner)
{
    MakeWindowOnce<TPrintReportFormatWnd>(PrintReportFormatWnd, AOwner);
    MakeWindowOnce<TPdfExportParamsWnd>(PdfExportParamsWnd, AOwner);
    MakeWindowOnce<TCsvReportWnd>(CsvReportWnd, AOwner);
    MakeWindowOnce<THtmlReportWnd>(HtmlReportWnd, AOwner);
    MakeWindowOnce<TXlsReportWnd>(XlsReportWnd, AOwner);
    MakeWindowOnce<TPdfReportWnd>(PdfReportWnd, AOwner, PrintReportFormatWnd, PdfExportParamsWnd);
    MakeWindowOnce<TPrintReportWnd>(PrintReportWnd, AOwner, PrintReportFormatWnd);
}
