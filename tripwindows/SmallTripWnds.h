#pragma once

// The small modal windows of the trip windows: the trip's advances, one destination of a
// trip with several destinations, the choice of a new foreign trip, and the delegating
// organization.

#include "MessageBoxPrompter.h"

#include "shell/BaseForm.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TBasicDataObject;
class TBasicObjectList;
class TDestination;
class TDictionaryComboFrm;
class TDownpaymentsFrame;
class TOrganization;

class TDownpaymentsWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TDownpaymentsWnd(QWidget *AOwner = nullptr);
    ~TDownpaymentsWnd() override;

    TDownpaymentsFrame *DownpaymentsFrame = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

    virtual void SetDownpayments(TBasicObjectList *AList);
    virtual void ResetAdded();
    virtual bool StoreItems();

    // The advances added since the last ResetAdded, in order of adding; not owned.
    const std::vector<TBasicDataObject *> &Added() const { return FAdded; }

public slots:
    void FormActivate();
    void BOKClick();
    void BCancelClick();
    // Escape, the close box and BCancel: the advances go back to what the window was given.
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    // A copy of each advance the window was given, to put back on cancel.
    struct TKeptAdvance
    {
        TBasicDataObject *Original = nullptr;
        std::unique_ptr<TBasicDataObject> Copy;
    };
    void KeepAdvances();
    void RestoreAdvances();

    std::vector<TBasicDataObject *> FAdded;
    std::vector<TKeptAdvance> FKept;
};

class TForeignDestinationTripWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TForeignDestinationTripWnd(QWidget *AOwner = nullptr);

    // The destination shown; not owned.
    TDestination *FDestination = nullptr;

    QLineEdit *EPlace = nullptr;
    TDictionaryComboFrm *CountryFrame = nullptr;
    QPlainTextEdit *MAddress = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BCancel = nullptr;

    virtual bool StoreAndValidate();
    virtual void LoadControls();

public slots:
    void BSaveClick();
    void BCancelClick();
};

class TNewForeignTripWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TNewForeignTripWnd(QWidget *AOwner = nullptr);

    QRadioButton *RBSingleDestination = nullptr;
    QRadioButton *RBMultipleDestinations = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

    // The trip's destination mode: 1 one destination, 2 several.
    virtual std::uint32_t GetDestinationMode();

public slots:
    void BOKClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
};

class TOrganizationTripWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TOrganizationTripWnd(QWidget *AOwner = nullptr);

    // The trip's snapshot of the organization; not owned, set by the trip editor.
    TOrganization *FOrganization = nullptr;

    QLineEdit *EName = nullptr;
    QPlainTextEdit *MAddress = nullptr;
    QLineEdit *EVatId = nullptr;
    QCheckBox *CBSaveSettings = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BCancel = nullptr;

    virtual bool GetSaveToSettings();
    virtual bool StoreAndValidate();
    virtual void LoadControls();

public slots:
    void FormShow();
    void BSaveClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
};
