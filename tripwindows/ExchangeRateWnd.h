#pragma once

// The exchange rate of one foreign currency of the trip's summary: typed, or taken from the
// national bank's table valid on a date.

#include "CostEditDialog.h"

#include "rules/ExchangeRates.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TTDateFrame;
class TTripSummary;

class TExchangeRateWnd : public TCostEditDialog
{
    Q_OBJECT
public:
    explicit TExchangeRateWnd(QWidget *AOwner = nullptr);

    // The summary whose record the next opening shows; without one, the opening takes the
    // summary of the frame whose rate cell opened it. Either is dropped when the window hides.
    void SetSummary(TTripSummary *ASummary) { FDialog.FSummary = ASummary; }
    TTripSummary *Summary() const { return FDialog.FSummary; }
    std::uint32_t Denominator() const { return FDialog.FDenominator; }

    QLineEdit *ERate = nullptr;
    QLabel *LRate = nullptr;
    QLabel *LNBP = nullptr;
    TTDateFrame *DateFrame = nullptr;
    QPushButton *BDownload = nullptr;
    QLabel *LNBP2 = nullptr;

public slots:
    void FormShow() override;
    void BOKClick() override;
    void BDownloadClick();
    void reject() override;

protected:
    void hideEvent(QHideEvent *AEvent) override;

private:
    Triprules::TLibraryRateTables FTables;
    Triprules::TExchangeRateDialog FDialog;
    bool FDownloading = false;
};
