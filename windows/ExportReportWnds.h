#pragma once

// The parameter windows of list exports and list printing: the range, the columns, a title
// and the target file, plus the CSV format or the print and PDF formats. They collect
// choices; the list window reads them back and writes the output itself, a file while its
// window is still open (OnSave).

#include "shell/BaseForm.h"

#include "core/LargeSet.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TCharsetFrame;
class TDateFormatFrame;
class TPdfExportParamsWnd;
class TPrintReportFormatWnd;
class TSelectResult;

class TExportReportBaseWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TExportReportBaseWnd(QWidget *AOwner = nullptr);
    ~TExportReportBaseWnd() override;

    virtual void UpdateButtons() = 0;
    virtual void ClearColumnBoxes();
    virtual void BuildColumnBoxes(QWidget *AContainer);
    virtual bool GetSelectedOnly();
    virtual void SetSelectedOnly(bool AValue);
    virtual QString GetTitle();
    virtual void SetTitle(const QString &ATitle);
    virtual TColsRange GetCheckedColumns();
    virtual void SetCheckedColumns(const TColsRange &AColumns);
    virtual QString GetFileName();
    virtual void SetFileName(const QString &AFileName);
    virtual std::int32_t GetCheckedCount();
    virtual std::int32_t GetCheckedColumn(std::int32_t AN);
    virtual bool ColumnsChanged();
    virtual bool GetShowSaved();
    virtual void CreateBoxFont();
    virtual bool IsColumnChecked(std::int32_t AColumn);

    // The row pitch of the column boxes on this screen (26 at 96 dpi).
    int BoxPitch() const;

    TSelectResult *FColumnSource = nullptr;
    std::int32_t FAction = 0;
    TColsRange FHiddenColumns;
    std::vector<QCheckBox *> FColumnBoxes;
    QFont FBoxFont;
    TColsRange FLastColumns;
    QScrollArea *FColumnsFrame = nullptr;
    // The writing of the file, run by Save while the window is still open: the window closes
    // with OK only once it answers true, so that a refused write leaves every choice for
    // another try. Unset: Save closes with OK at once.
    std::function<bool()> OnSave;

    // The controls every window has (some windows leave some out).
    QGroupBox *GBTitle = nullptr;
    QLineEdit *ETitle = nullptr;
    QGroupBox *GBRange = nullptr;
    QRadioButton *RBAll = nullptr;
    QRadioButton *RBSelected = nullptr;
    QGroupBox *GBColumns = nullptr;
    QGroupBox *GBFile = nullptr;
    QLineEdit *EFile = nullptr;
    QToolButton *SBFile = nullptr;
    QCheckBox *CBShowSaved = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BClose = nullptr;
    QWidget *ButtonsPanel = nullptr;

public slots:
    void SBFileClick();
    void EFileChange();
    void BCloseClick();

protected:
    // Save: the file is written (OnSave), then the window closes with OK.
    void SaveAndAccept();
    // The file dialog's default extension and Qt filter.
    virtual QString DefaultExtension() const { return QString(); }
    virtual QString FileFilter() const { return QString(); }
    void showEvent(QShowEvent *AEvent) override;

    // Builders of the common groups.
    void MakeTitleGroup(QVBoxLayout *ALayout);
    void MakeRangeGroup(QVBoxLayout *ALayout);
    void MakeColumnsGroup(QVBoxLayout *ALayout, int AHeight);
    void MakeFileGroup(QVBoxLayout *ALayout, QWidget *AParent);
    QPushButton *MakeButton(QWidget *AParent, const char *AName, const QString &ACaption);
};

// The CSV format getters.
class TCsvReportBaseWnd : public TExportReportBaseWnd
{
    Q_OBJECT

public:
    using TExportReportBaseWnd::TExportReportBaseWnd;
    virtual char GetSeparator() = 0;
    virtual char GetDecimalSeparator() = 0;
    virtual QByteArray GetDateFormat() = 0;
    virtual std::int32_t GetCharset() = 0;
    virtual bool GetIncludeHeadingRow() = 0;
};

class TCsvReportWnd : public TCsvReportBaseWnd
{
    Q_OBJECT

public:
    explicit TCsvReportWnd(QWidget *AOwner = nullptr);

    void UpdateButtons() override;
    QString GetTitle() override;
    void SetTitle(const QString &ATitle) override;
    char GetSeparator() override;
    char GetDecimalSeparator() override;
    QByteArray GetDateFormat() override;
    std::int32_t GetCharset() override;
    bool GetIncludeHeadingRow() override;

    QTabWidget *PageControl = nullptr;
    QWidget *TSReport = nullptr;
    QWidget *TSCSV = nullptr;
    QGroupBox *GBFormat = nullptr;
    QLabel *LSeparator = nullptr;
    QRadioButton *RBTabulator = nullptr;
    QRadioButton *RBSemicolon = nullptr;
    QRadioButton *RBComma = nullptr;
    QRadioButton *RBOther = nullptr;
    QLineEdit *EOther = nullptr;
    QLabel *LDecimalSeparator = nullptr;
    QComboBox *CBDecimalSeparator = nullptr;
    QLabel *LDateFormat = nullptr;
    TDateFormatFrame *DateFormatFrame = nullptr;
    QLabel *LCharset = nullptr;
    TCharsetFrame *CharsetFrame = nullptr;
    QCheckBox *CBIncludeHeadingRow = nullptr;

public slots:
    void BSaveClick();
    void RBOtherClick();

protected:
    QString DefaultExtension() const override;
    QString FileFilter() const override;
    void showEvent(QShowEvent *AEvent) override;
};

// The HTML and spreadsheet windows: title, range, columns and the target file.
class TFileReportWnd : public TExportReportBaseWnd
{
    Q_OBJECT

public:
    TFileReportWnd(QWidget *AOwner, const char *AName, const QString &ACaption);
    void UpdateButtons() override;

public slots:
    void BSaveClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
    QVBoxLayout *FFileLayout = nullptr;
    QVBoxLayout *FMainLayout = nullptr;
    QWidget *FButtonRow = nullptr;
};

class THtmlReportWnd : public TFileReportWnd
{
    Q_OBJECT

public:
    explicit THtmlReportWnd(QWidget *AOwner = nullptr);

protected:
    QString DefaultExtension() const override;
    QString FileFilter() const override;
};

class TXlsReportWnd : public TFileReportWnd
{
    Q_OBJECT

public:
    explicit TXlsReportWnd(QWidget *AOwner = nullptr);
    QLabel *LRemarks = nullptr;

protected:
    QString DefaultExtension() const override;
    QString FileFilter() const override;
};

class TPdfReportWnd : public TFileReportWnd
{
    Q_OBJECT

public:
    TPdfReportWnd(QWidget *AOwner, TPrintReportFormatWnd *AFormatWnd, TPdfExportParamsWnd *AParamsWnd);

    virtual void LoadFormatWnd();
    virtual void StoreFormatWnd();
    virtual void LoadParamsWnd();
    virtual void StoreParamsWnd();

    TPrintReportFormatWnd *FFormatWnd;
    TPdfExportParamsWnd *FParamsWnd;
    bool FPreviewChosen = false;
    QPushButton *BFormat = nullptr;
    QPushButton *BParams = nullptr;
    QPushButton *BPreview = nullptr;

public slots:
    void BSavePdfClick();
    void BPreviewClick();
    void BFormatClick();
    void BParamsClick();

protected:
    QString DefaultExtension() const override;
    QString FileFilter() const override;
};

class TPrintReportWnd : public TExportReportBaseWnd
{
    Q_OBJECT

public:
    TPrintReportWnd(QWidget *AOwner, TPrintReportFormatWnd *AFormatWnd);

    void UpdateButtons() override;
    QString GetFileName() override;
    void SetFileName(const QString &AFileName) override;
    bool GetShowSaved() override;
    virtual void LoadFormatWnd();
    virtual void StoreFormatWnd();

    TPrintReportFormatWnd *FFormatWnd;
    QPushButton *BFormat = nullptr;
    QPushButton *BPrinter = nullptr;
    QPushButton *BPreview = nullptr;
    QPushButton *BPrint = nullptr;

public slots:
    void BPrintClick();
    void BPreviewClick();
    void BFormatClick();
    void BPrinterClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
};

// The program's one window of each kind; the five report windows take the two format dialogs.
extern TCsvReportWnd *CsvReportWnd;
extern THtmlReportWnd *HtmlReportWnd;
extern TXlsReportWnd *XlsReportWnd;
extern TPdfReportWnd *PdfReportWnd;
extern TPrintReportWnd *PrintReportWnd;
// Makes the missing ones, the format dialogs first. They go with AOwner, and their globals
// are emptied then.
void CreateExportReportWindows(QWidget *AOwner = nullptr);
// The printer set-up dialog over AOwner; true when it was confirmed.
bool RunPrinterSetupDialog(QWidget *AOwner);
// The list's print format (font and margins) into the format window and back from it.
void LoadListPrintFormat(TPrintReportFormatWnd *AWnd);
void StoreListPrintFormat(TPrintReportFormatWnd *AWnd);
