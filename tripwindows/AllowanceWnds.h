#pragma once

// The per-diem allowance of one allowance row: the domestic and the foreign dialog.

#include "CostEditDialog.h"

#include "rules/ItemDialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// What the two dialogs share; the foreign one adds the hospital and courier options.
class TAllowanceWnd : public TCostEditDialog
{
    Q_OBJECT
public:
    TAllowanceWnd(QWidget *AOwner, bool AForeign);

    QLineEdit *ERate = nullptr;
    QLineEdit *EDays = nullptr;
    TUpDown *UDDays = nullptr;
    QComboBox *CBFraction = nullptr;
    QLineEdit *EAmount = nullptr;
    QLabel *LInfo = nullptr;
    QCheckBox *CBBoard = nullptr;
    QCheckBox *CBBreakfast = nullptr;
    QCheckBox *CBDinner = nullptr;
    QCheckBox *CBSupper = nullptr;
    QCheckBox *CBHospitalized = nullptr; // foreign only
    QCheckBox *CBDiplomatic = nullptr;   // foreign only

    const Triprules::TAllowanceDialogState &State() const { return FState; }

public slots:
    void FormShow() override;
    void BOKClick() override;
    void ERateChange();
    void CBFractionSelect();
    void CBBoardClick();
    void CBHospitalizedClick();
    void CBBreakfastClick();
    virtual void Recalculate();
    virtual void UpdateOptions();

protected:
    // The controls into the state; the state's check marks back into the boxes.
    void ReadControls();
    void ShowChecks();

    Triprules::TAllowanceDialogState FState;
    bool FLoading = false;
};

class TDomesticAllowanceWnd : public TAllowanceWnd
{
    Q_OBJECT
public:
    explicit TDomesticAllowanceWnd(QWidget *AOwner = nullptr);
};

class TForeignAllowanceWnd : public TAllowanceWnd
{
    Q_OBJECT
public:
    explicit TForeignAllowanceWnd(QWidget *AOwner = nullptr);
};
