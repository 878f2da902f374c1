#pragma once

// The edit windows of the user's dictionaries: destinations, delegating organizations,
// delegated persons, routes and means of transport. Each shows one entry, checks the input,
// saves the entry with the dictionary's duplicate check and then writes the data file.

#include "windows/Objectbaseform.h"

#include "DictionaryChecks.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDestination;
class TDictionaryComboFrm;
class TOrganization;
class TPerson;
class TRoute;
class TVehicle;

// What the five windows share: the save cycle, the checks, the caption by read-only state
// and the focus on the first field.
class TDictionaryEditWnd : public TObjectBaseWnd
{
    Q_OBJECT

public:
    TDictionaryEditWnd(QWidget *AOwner, const char *AName, std::int32_t AObjectType);

    void LoadObject(std::int32_t AMode) override;
    bool StoreAndValidate(bool AClosing) override;

    QPushButton *BSave = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void BSaveClick();
    void BCancelClick();
    void FormShow();

protected:
    virtual void ReloadCombos() {}
    virtual void LoadControls() = 0;
    virtual void StoreControls() = 0;
    virtual const std::vector<TDictionaryCheck> &Checks() const = 0;
    // Routes have no dictionary table: a new route is stored without a dictionary option.
    virtual bool ListedInDictionary() const { return true; }

    // The hidden organization combo of the person, route and vehicle windows.
    void AddHiddenOrganizationFrame();

    QLineEdit *AddEdit(const char *AName, const char *ALabel, const QString &AText);
    QPlainTextEdit *AddMemo(const char *AName, const char *ALabel, const QString &AText);
    void AddRow(QLabel *ALabel, QWidget *AField);
    void FinishLayout();

    void showEvent(QShowEvent *AEvent) override;

    QByteArray FSection;
    QByteArray FCaptionKey;
    QWidget *FFirstField = nullptr;
    QGridLayout *FGrid = nullptr;
    QLabel *LOrganization = nullptr;
    TDictionaryComboFrm *OrganizationFrame = nullptr;

private:
    // Inserts or updates the entry; answers the duplicate question. False: the user kept
    // the window open.
    bool SaveEntry();
};

class TDestinationWnd : public TDictionaryEditWnd
{
    Q_OBJECT

public:
    explicit TDestinationWnd(QWidget *AOwner = nullptr);
    void OnShellLoaded() override;

    TDestination *FDestination = nullptr;
    QLineEdit *EPlace = nullptr;
    QPlainTextEdit *MAddress = nullptr;
    TDictionaryComboFrm *CountryFrame = nullptr;
    QPlainTextEdit *MRemarks = nullptr;

protected:
    void LoadControls() override;
    void StoreControls() override;
    const std::vector<TDictionaryCheck> &Checks() const override { return DestinationChecks(); }

private:
    void FillCountries();
};

class TOrganizationWnd : public TDictionaryEditWnd
{
    Q_OBJECT

public:
    explicit TOrganizationWnd(QWidget *AOwner = nullptr);

    TOrganization *FOrganization = nullptr;
    QLineEdit *EName = nullptr;
    QPlainTextEdit *MAddress = nullptr;
    QLineEdit *EVatId = nullptr;
    QPlainTextEdit *MRemarks = nullptr;

protected:
    void LoadControls() override;
    void StoreControls() override;
    const std::vector<TDictionaryCheck> &Checks() const override { return OrganizationChecks(); }
};

class TPersonWnd : public TDictionaryEditWnd
{
    Q_OBJECT

public:
    explicit TPersonWnd(QWidget *AOwner = nullptr);

    TPerson *FPerson = nullptr;
    QLineEdit *EName = nullptr;
    QPlainTextEdit *MAddress = nullptr;
    QLineEdit *EPost = nullptr;
    QPlainTextEdit *MRemarks = nullptr;

protected:
    void ReloadCombos() override;
    void LoadControls() override;
    void StoreControls() override;
    const std::vector<TDictionaryCheck> &Checks() const override { return PersonChecks(); }
};

class TRouteWnd : public TDictionaryEditWnd
{
    Q_OBJECT

public:
    explicit TRouteWnd(QWidget *AOwner = nullptr);

    TRoute *FRoute = nullptr;
    QLineEdit *EFrom = nullptr;
    QLineEdit *ETo = nullptr;
    QLineEdit *EVia = nullptr;
    QLineEdit *ELength = nullptr;
    QPlainTextEdit *MRemarks = nullptr;

protected:
    void ReloadCombos() override;
    void LoadControls() override;
    void StoreControls() override;
    const std::vector<TDictionaryCheck> &Checks() const override { return RouteChecks(); }
    bool ListedInDictionary() const override { return false; }
};

class TVehicleWnd : public TDictionaryEditWnd
{
    Q_OBJECT

public:
    explicit TVehicleWnd(QWidget *AOwner = nullptr);

    TVehicle *FVehicle = nullptr;
    QLineEdit *ECategory = nullptr;
    QLineEdit *ERegNo = nullptr;
    QLineEdit *EOwner = nullptr;
    QPlainTextEdit *MRemarks = nullptr;

protected:
    void ReloadCombos() override;
    void LoadControls() override;
    void StoreControls() override;
    const std::vector<TDictionaryCheck> &Checks() const override { return VehicleChecks(); }
};

// The windows, created at start-up.
extern TDestinationWnd *DestinationWnd;
extern TOrganizationWnd *OrganizationWnd;
extern TPersonWnd *PersonWnd;
extern TRouteWnd *RouteWnd;
extern TVehicleWnd *VehicleWnd;
