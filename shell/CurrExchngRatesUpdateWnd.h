#pragma once

#include "BaseForm.h"
#include "bindings/Currexchngrates.h"

class QLabel;
class QTimer;

// Loads the national bank's tables of kind AKind ('A', 'B' in any case, or 0 for both)
// valid on ADate (days since 1899-12-30; 0 is now) into the exchange-rate library. Shows its
// own error messages (closing AParent after one) and never raises; true when the tables were
// loaded.
bool CER_Update(QWidget *AParent, char AKind, double ADate);

// The update with a message on screen: runs CER_Update when it is shown.
class TCurrExchngRatesUpdateWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TCurrExchngRatesUpdateWnd(QWidget *AOwner = nullptr);

    char Table() const { return FTable; }
    void SetTable(char AValue) { FTable = AValue; }
    double Date() const { return FDate; }
    void SetDate(double AValue) { FDate = AValue; }
    // Closes the window half a second later, so that it never goes while its own update runs.
    void Close();

    QLabel *LMessage = nullptr;
    QTimer *Timer = nullptr;

public slots:
    void FormActivate();
    void TimerTimer();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    char FTable = 0;
    double FDate = 0;
    bool FUpdateRun = false;
};

extern TCurrExchngRatesUpdateWnd *CurrExchngRatesUpdateWnd;
