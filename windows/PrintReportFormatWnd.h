#pragma once

// The two small dialogs of list printouts and list PDF files: the font and page margins,
// and the orientation, page size and resolution of a PDF. The caller puts the values in,
// shows the dialog and takes them back after OK.

#include "shell/BaseForm.h"

#include <QString>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TPrintReportFormatWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TPrintReportFormatWnd(QWidget *AOwner = nullptr);

    virtual void SetFontName(const QString &AName);
    virtual QString GetFontName();
    virtual void SetFontSize(std::int32_t ASize);
    virtual std::int32_t GetFontSize();
    virtual std::int32_t GetMarginLeft();
    virtual void SetMarginLeft(std::int32_t AValue);
    virtual std::int32_t GetMarginRight();
    virtual void SetMarginRight(std::int32_t AValue);
    virtual std::int32_t GetMarginTop();
    virtual void SetMarginTop(std::int32_t AValue);
    virtual std::int32_t GetMarginBottom();
    virtual void SetMarginBottom(std::int32_t AValue);
    virtual void LoadDefaults();

    QLabel *LFontName = nullptr;
    QComboBox *CBFonts = nullptr;
    QLabel *LFontSize = nullptr;
    // The size is stepped only, never typed.
    QSpinBox *EFontSize = nullptr;
    QLabel *LPageMargins = nullptr;
    QLabel *LMarginLeft = nullptr;
    QSpinBox *EMarginLeft = nullptr;
    QLabel *LMarginTop = nullptr;
    QSpinBox *EMarginTop = nullptr;
    QLabel *LMarginRight = nullptr;
    QSpinBox *EMarginRight = nullptr;
    QLabel *LMarginBottom = nullptr;
    QSpinBox *EMarginBottom = nullptr;
    QPushButton *BDefault = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void BDefaultClick();
    void BOKClick();
    void BCancelClick();

private:
    // The name last set: kept by OK as long as its face stays chosen.
    QString FFontName;
};

class TPdfExportParamsWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TPdfExportParamsWnd(QWidget *AOwner = nullptr);

    bool FLandscape = false;
    std::int32_t FPageWidth = 210;
    std::int32_t FPageHeight = 297;
    std::int32_t FResolution = 600;

    QGroupBox *GBPage = nullptr;
    QLabel *LLayout = nullptr;
    QRadioButton *RBPortrait = nullptr;
    QRadioButton *RBLandscape = nullptr;
    QLabel *LFormat = nullptr;
    QComboBox *CBFormat = nullptr;
    QGroupBox *GBResolution = nullptr;
    QComboBox *CBResolution = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void BOKClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
};

extern TPrintReportFormatWnd *PrintReportFormatWnd;
extern TPdfExportParamsWnd *PdfExportParamsWnd;
