#pragma once
// The program settings window and its three pages. The pages change only the settings
// object in memory; the file is written when the program closes.

#include "windows/AppSettingsWndBase.h"

class QCheckBox;
class QComboBox;

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TDictionaryComboFrm;

class TSettingsPageTrip : public TAppSettingsFrame
{
    Q_OBJECT

public:
    explicit TSettingsPageTrip(QWidget *AOwner = nullptr);
    void LoadFromSettings() override;
    void StoreToSettings() override;

    QGroupBox *GBOrganization = nullptr;
    QLineEdit *EOrganizationName = nullptr;
    QPlainTextEdit *MOrganizationAddress = nullptr;
    QLineEdit *EOrganizationVatId = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *CBTripType = nullptr;
    TDictionaryComboFrm *CountryFrame = nullptr;
    QCheckBox *CBRequireConfirmation = nullptr;
    QGroupBox *GBNumbering = nullptr;
    QComboBox *CBNumbering = nullptr;
    QPushButton *BSeqNoTemplates = nullptr;

public slots:
    void CBNumberingSelect();
    void BSeqNoTemplatesClick();
};

class TSettingsPageDocumentLayout : public TAppSettingsFrame
{
    Q_OBJECT

public:
    explicit TSettingsPageDocumentLayout(QWidget *AOwner = nullptr);
    void LoadFromSettings() override;
    void StoreToSettings() override;
    // Refuses a font size the settings file would not keep.
    bool IsPageValid() override;

    QGroupBox *GBText = nullptr;
    QComboBox *CBFontName = nullptr;
    QComboBox *CBFontSize = nullptr;
    QSpinBox *UDInterline = nullptr;
    QGroupBox *GBMargins = nullptr;
    QSpinBox *UDLeftMargin = nullptr;
    QSpinBox *UDTopMargin = nullptr;
    QSpinBox *UDRightMargin = nullptr;
    QSpinBox *UDBottomMargin = nullptr;
    QGroupBox *GBCopies = nullptr;
    QSpinBox *UDTripCopyCount = nullptr;
    QSpinBox *UDSettlementCopyCount = nullptr;
    QCheckBox *CBIncludeDownpaymentsRequest = nullptr;
    QCheckBox *CBIncludeTravelsTable = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *EFooter = nullptr;
    QPushButton *BDefaultPrinting = nullptr;

    // Selects the face the font AName is drawn with, else the first one of the list.
    void SelectFont(const QString &AName);

public slots:
    void BDefaultPrintingClick();

private:
    // The name last selected: kept by OK as long as its face stays chosen.
    QString FFontName;
};

class TSettingsPageDatabase : public TAppSettingsFrame
{
    Q_OBJECT

public:
    explicit TSettingsPageDatabase(QWidget *AOwner = nullptr);
    void LoadFromSettings() override;
    void StoreToSettings() override;
    virtual void UpdateControls();

    QGroupBox *GBAutoackup = nullptr;
    QLabel *LAutobackup = nullptr;
    QCheckBox *CBDoAutobackup = nullptr;
    QCheckBox *CBCompressAutobackup = nullptr;
    QLabel *LAutobackup2 = nullptr;
    QGroupBox *GBUpdates = nullptr;
    QLabel *LAutoSave = nullptr;
    QCheckBox *CBAutoSavePersons = nullptr;
    QCheckBox *CBAutoSaveDestinations = nullptr;
    QCheckBox *CBAutoSaveRoutes = nullptr;
    QCheckBox *CBAutoSaveVehicles = nullptr;

public slots:
    void CBDoAutobackupClick();
};

class TAppSettingsWnd : public TAppSettingsWndBase
{
    Q_OBJECT

public:
    explicit TAppSettingsWnd(QWidget *AOwner = nullptr);
    void CreatePages() override;
    void StorePages() override;
};

extern TAppSettingsWnd *AppSettingsWnd;
extern TSettingsPageTrip *SettingsPageTrip;
extern TSettingsPageDocumentLayout *SettingsPageDocumentLayout;
extern TSettingsPageDatabase *SettingsPageDatabase;
