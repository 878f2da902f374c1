#pragma once

// The lump sum for the local travels of one local-travel row.

#include "CostEditDialog.h"

#include "rules/ItemDialogs.h"

class QComboBox;
class QLineEdit;

class TLocalTravelsCostWnd : public TCostEditDialog
{
    Q_OBJECT
public:
    explicit TLocalTravelsCostWnd(QWidget *AOwner = nullptr);

    // The type of the trip being edited (1 domestic, 2 foreign): the local travels frame sets it.
    std::int32_t FTripType = 0;

    QLineEdit *ERate = nullptr;
    QLineEdit *EDays = nullptr;
    TUpDown *UDDays = nullptr;
    QComboBox *CBFraction = nullptr;
    QLineEdit *EAmount = nullptr;

public slots:
    void FormShow() override;
    void BOKClick() override;
    void ERateChange();
    void CBFractionSelect();
    virtual void Recalculate();

private:
    Triprules::TLocalTravelCostDialogState FState;
    bool FLoading = false;
};
