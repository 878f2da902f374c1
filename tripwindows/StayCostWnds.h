#pragma once

// The cost of one stay row: the lump sums of the domestic and the foreign part, and the
// invoiced nights.

#include "CostEditDialog.h"

#include "rules/ItemDialogs.h"

class QComboBox;
class QLineEdit;

// What the two lump-sum dialogs share; the foreign one reads a limit instead of a rate.
class TLumpSumStayCostWnd : public TCostEditDialog
{
    Q_OBJECT
public:
    TLumpSumStayCostWnd(QWidget *AOwner, bool AForeign);

    QLineEdit *EBase = nullptr; // ERate (domestic) or ELimit (foreign)
    QLineEdit *ENights = nullptr;
    TUpDown *UDNights = nullptr;
    QComboBox *CBFraction = nullptr;
    QLineEdit *EAmount = nullptr;

public slots:
    void FormShow() override;
    void BOKClick() override;
    void BaseChange();
    void CBFractionSelect();
    virtual void Recalculate();

protected:
    Triprules::TLumpSumStayDialogState FState;
    bool FLoading = false;
};

class TDomesticStayCostWnd : public TLumpSumStayCostWnd
{
    Q_OBJECT
public:
    explicit TDomesticStayCostWnd(QWidget *AOwner = nullptr);
    QLineEdit *ERate = nullptr;

public slots:
    void ERateChange() { BaseChange(); }
};

class TForeignStayCostWnd : public TLumpSumStayCostWnd
{
    Q_OBJECT
public:
    explicit TForeignStayCostWnd(QWidget *AOwner = nullptr);
    QLineEdit *ELimit = nullptr;

public slots:
    void ELimitChange() { BaseChange(); }
};

class TInvoicedStayCostWnd : public TCostEditDialog
{
    Q_OBJECT
public:
    explicit TInvoicedStayCostWnd(QWidget *AOwner = nullptr);

    QLineEdit *EPrice = nullptr;
    QLineEdit *ENights = nullptr;
    TUpDown *UDNights = nullptr;
    QLineEdit *EAmount = nullptr;

public slots:
    void FormShow() override;
    void BOKClick() override;
    void EPriceChange();
    virtual void Recalculate();

private:
    Triprules::TInvoicedStayDialogState FState;
    bool FLoading = false;
};
