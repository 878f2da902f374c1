/*
 * Declares two dialogs over one TTravel row, each keeping its entries in a state object from the
 * rules while it is open.
 */
#pragma once

// One travel leg: the mileage allowance of a private vehicle, and the route editor.

#include "CostEditDialog.h"

#include "rules/ItemDialogs.h"

class QComboBox;
class QLineEdit;

class TTravelCostWnd : public TCostEditDialog
{
    Q_OBJECT
public:
    explicit TTravelCostWnd(QWidget *AOwner = nullptr);

    QComboBox *CBCarType = nullptr;
    QLineEdit *ERate = nullptr;
    QLineEdit *EDistance = nullptr;
    // Output only: Recalculate writes it from FState and nothing reads it back.
    QLineEdit *ECost = nullptr;

public slots:
    void FormShow() override;
    void BOKClick() override;
    void ERateChange();
    void CBCarTypeSelect(int AIndex);
    void Recalculate();

private:
    Triprules::TTravelCostDialogState FState;
    // True while FormShow fills the controls; ERateChange then does nothing, so half-filled
    // controls do not reach FState.
    bool FLoading = false;
};

class TTravelRouteEditWnd : public TCostEditDialog
{
    Q_OBJECT
public:
    explicit TTravelRouteEditWnd(QWidget *AOwner = nullptr);

    QLineEdit *EFrom = nullptr;
    QLineEdit *EVia = nullptr;
    QLineEdit *ETo = nullptr;

public slots:
    void FormShow() override;
    void BOKClick() override;

private:
    Triprules::TRouteEditState FState;
};
