#pragma once

#include "BaseForm.h"

#include <QFrame>
#include <QString>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TMultiStorageItem;

// The windows through which the user keeps several companies apart. Each shows and collects
// only; the several-companies controller and the company store do the work. A window's
// outcome field is reset each time it is shown.

// The drop-down list of the companies of the store, sorted by their descriptions.
class TCompaniesFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TCompaniesFrame(QWidget *AOwner = nullptr);

    QComboBox *CBCompanies = nullptr;

    // The company of the selected entry, or none.
    virtual TMultiStorageItem *GetSelectedItem();
    // Every company of the store; the current one selected.
    virtual void FillList();
    // The entries' texts from their companies' descriptions, the selection kept.
    virtual void RefreshCaptions();

signals:
    void SelectionChanged();

private:
    // Where an entry with this text goes in the sorted list.
    int SortedPosition(const QString &AText) const;
};

// What the companies dialogs share: their look, FormShow on every showing by the program, and
// Cancel.
class TCompanyDialog : public TBaseForm
{
    Q_OBJECT

public:
    TCompanyDialog(QWidget *AOwner, const char *AName, const QString &ACaption, int AMinWidth);

public slots:
    virtual void FormShow() {}
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
};

// A company's name alone, with OK and Cancel; OK only with a name.
class TCompanyNameWnd : public TCompanyDialog
{
    Q_OBJECT

public:
    TCompanyNameWnd(QWidget *AOwner, const char *AName, const QString &ACaption, const QString &AOkCaption);

    QLabel *LName = nullptr;
    QLineEdit *EName = nullptr;
    QFrame *Bevel2 = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

    virtual void UpdateButtons();
    virtual QString GetName();

public slots:
    void FormShow() override;
    void BOKClick();
};

class TSingleCompanyWnd : public TCompanyDialog
{
    Q_OBJECT

public:
    explicit TSingleCompanyWnd(QWidget *AOwner = nullptr);

    QLabel *LHeader = nullptr;
    QLabel *LInformation = nullptr;
    QPushButton *BSwitch = nullptr;
    QFrame *Bevel2 = nullptr;

    std::int32_t FOutcome = 0; // 1: switch to several companies

public slots:
    void FormShow() override;
    void BSwitchClick();
};

class TSingleToMultipleCompaniesWnd : public TCompanyDialog
{
    Q_OBJECT

public:
    explicit TSingleToMultipleCompaniesWnd(QWidget *AOwner = nullptr);

    QLabel *LInformation = nullptr;
    QRadioButton *RBCreateEmpty = nullptr;
    QRadioButton *RBCreateWithImport = nullptr;
    QRadioButton *RBSwitchOnly = nullptr;
    QLabel *LStorageInfo = nullptr;
    QFrame *Bevel1 = nullptr;
    QFrame *Bevel2 = nullptr;
    QPushButton *BNext = nullptr;
    QPushButton *BCancel = nullptr;

    std::int32_t FOutcome = 0; // 1 create with import, 2 create empty, 3 switch only

public slots:
    void FormShow() override;
    void BNextClick();
};

class TNewCompanyParamsWnd : public TCompanyNameWnd
{
    Q_OBJECT

public:
    explicit TNewCompanyParamsWnd(QWidget *AOwner = nullptr);

    virtual void SetName(const QString &AText);

public slots:
    void ENameChange();
};

class TMultipleCompaniesWnd : public TCompanyDialog
{
    Q_OBJECT

public:
    explicit TMultipleCompaniesWnd(QWidget *AOwner = nullptr);

    QLabel *LHeader = nullptr;
    QLabel *LInformation = nullptr;
    QPushButton *BOpen = nullptr;
    QPushButton *BEdit = nullptr;
    QPushButton *BDelete = nullptr;
    QPushButton *BNew = nullptr;
    QPushButton *BSwitch = nullptr;
    QFrame *Bevel2 = nullptr;
    QFrame *Bevel1 = nullptr;
    QLabel *LLegalNotice = nullptr;
    TCompaniesFrame *CompaniesFrame = nullptr;

    // 1 switch to one company, 2 open the selected company, 3 a company was created,
    // 4 one was deleted, 5 one was renamed; the last action counts.
    std::int32_t FOutcome = 0;

    virtual void UpdateButtons();
    virtual TMultiStorageItem *GetSelectedItem();

public slots:
    void FormShow() override;
    void BOpenClick();
    void BEditClick();
    void BDeleteClick();
    void BNewClick();
    void BSwitchClick();

protected:
    // Closed without a button after companies were changed, the window still answers OK,
    // so that the controller learns of the change.
    void reject() override;
};

class TMultipleToSingleCompanyWnd : public TCompanyDialog
{
    Q_OBJECT

public:
    explicit TMultipleToSingleCompanyWnd(QWidget *AOwner = nullptr);

    QLabel *LInformation = nullptr;
    QRadioButton *RBImport = nullptr;
    QRadioButton *RBSwitchOnly = nullptr;
    QFrame *Bevel2 = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;
    TCompaniesFrame *CompaniesFrame = nullptr;

    std::int32_t FOutcome = 0; // 1 import from the selected company, 2 switch only

    virtual void UpdateButtons();
    virtual TMultiStorageItem *GetSelectedItem();

public slots:
    void FormShow() override;
    void BOKClick();
};

class TNewCompanyWnd : public TCompanyDialog
{
    Q_OBJECT

public:
    explicit TNewCompanyWnd(QWidget *AOwner = nullptr);

    QLabel *LInformation = nullptr;
    QRadioButton *RBCreateEmpty = nullptr;
    QRadioButton *RBImportFromDirectory = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;
    QFrame *Bevel2 = nullptr;
    QLabel *LName = nullptr;
    QLineEdit *EName = nullptr;
    QLineEdit *EImportDirectory = nullptr;
    QToolButton *SBImportDirectory = nullptr;
    QRadioButton *RBImportFromSingle = nullptr;

    std::int32_t FOutcome = 0; // 1 empty, 2 import from the single-company folder, 3 from a folder

    virtual void UpdateButtons();
    virtual QString GetImportDirectory();
    virtual QString GetName();
    virtual void SetImportDirectory(const QString &AText);
    virtual void SetName(const QString &AText);

public slots:
    void FormShow() override;
    void SBImportDirectoryClick();
    void BOKClick();
};

class TEditCompanyWnd : public TCompanyNameWnd
{
    Q_OBJECT

public:
    explicit TEditCompanyWnd(QWidget *AOwner = nullptr);

    TMultiStorageItem *FItem = nullptr; // the company being renamed, not owned

    virtual void LoadFromItem();
    virtual void StoreToItem();

public slots:
    void FormShow() override;
};

// Shown without modality while another company loads; it cannot be closed by the user.
class TLoadingCompanyWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TLoadingCompanyWnd(QWidget *AOwner = nullptr);

    QLabel *LMessage = nullptr;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    void reject() override;
};

// The program's single instances, made by CreateCompanyWindows.
extern TSingleCompanyWnd *SingleCompanyWnd;
extern TSingleToMultipleCompaniesWnd *SingleToMultipleCompaniesWnd;
extern TNewCompanyParamsWnd *NewCompanyParamsWnd;
extern TMultipleCompaniesWnd *MultipleCompaniesWnd;
extern TMultipleToSingleCompanyWnd *MultipleToSingleCompanyWnd;
extern TNewCompanyWnd *NewCompanyWnd;
extern TEditCompanyWnd *EditCompanyWnd;
extern TLoadingCompanyWnd *LoadingCompanyWnd;

// Makes those of the windows above that do not exist yet; AOwner frees them with itself.
void CreateCompanyWindows(QWidget *AOwner = nullptr);
// Frees the windows and empties their variables.
void FreeCompanyWindows();
