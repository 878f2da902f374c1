#pragma once
// The program's main window: the simple view (one large-button tool bar) and the advanced
// view (a maximised window with list windows inside), the program's actions, and the
// handlers through which other windows ask to save, reload or restore the company's data.

#include "shell/BaseForm.h"

#include <QByteArray>
#include <QList>
#include <functional>

class QAction;
class QCloseEvent;
class QFrame;
class QIcon;
class QIODevice;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class QToolButton;
class TBackupWnd;
class TCsvWnd;
class TEmailFileStorageWnd;
class TFtpFileStorageWnd;
class TGoogleDriveFileStorageWnd;
class TMultiCompanyGUI;
class TRemoteFileStorageBaseWnd;

namespace Remotefilestorage {
class TRemoteFileStorageClient;
} // namespace Remotefilestorage

namespace Remotestorageclient {
class TRemoteStorageClient;
} // namespace Remotestorageclient

class TTV195MRV23 : public TBaseForm
{
    Q_OBJECT

public:
    explicit TTV195MRV23(QWidget *AOwner = nullptr);
    ~TTV195MRV23() override;

    void OnBeforeShellLoad() override;
    void OnShellLoaded() override;
    void OnXDIChanged() override;

    // The view mode is the list-window manager's: 0 simple, 1 advanced.
    int ViewMode() const;
    // In the advanced view closes every list window; false when one refused.
    bool CloseAllListWindows();

    virtual void SelectTripKindFilter(QWidget *AWindow, int AKind);
    virtual void SaveBeforeSwitch(TMultiCompanyGUI *ASender, bool &AAllow);
    virtual void ReloadCompany(TMultiCompanyGUI *ASender, bool &ARevert);
    virtual void CompaniesChanged(TMultiCompanyGUI *ASender);
    virtual void RememberViewAndLanguage();
    virtual void PutBackViewAndLanguage();
    virtual void BeforeSettingsRestore(QObject *ASender);
    virtual void AfterSettingsRestore(QObject *ASender);
    // Before every request of the vendor's service client: the program's identity.
    virtual void PrepareServiceRequest(Remotestorageclient::TRemoteStorageClient *AClient);
    virtual bool WriteDatabaseToStream(QObject *ASender, QIODevice &AStream);
    virtual bool WriteSettingsToStream(QObject *ASender, QIODevice &AStream);
    virtual bool RestoreDatabaseFromStream(QObject *ASender, QIODevice &AStream);
    virtual bool RestoreSettingsFromStream(QObject *ASender, QIODevice &AStream);
    virtual void SaveRemoteAccounts(QObject *ASender);
    virtual void UpdateCaption();

    QMenuBar *MainMenu = nullptr;
    QMenu *MMDocs = nullptr;
    QMenu *MMNewDoc = nullptr;
    QMenu *MMSavedDocs = nullptr;
    QMenu *MMDicts = nullptr;
    QMenu *MMTools = nullptr;
    QMenu *MMRemoteFileStorage = nullptr;
    QMenu *MMCalculators = nullptr;
    QMenu *MMView = nullptr;
    QMenu *MMHelp = nullptr;
    QMenu *CreateNewPopup = nullptr;
    QMenu *CalculatorsMenu = nullptr;
    QMenu *popRemoteFileStorage = nullptr;

    QFrame *Bevel = nullptr;
    QToolBar *SimpleToolBar = nullptr;
    QToolBar *AdvancedToolBar = nullptr;
    QMdiArea *MdiArea = nullptr;
    QLabel *StatusPanel = nullptr;
    QTimer *ActivateTimer = nullptr;

    QAction *ANewDomestic = nullptr;
    QAction *ANewForeign = nullptr;
    QAction *ANewTrip = nullptr;
    QAction *ASavedDomestic = nullptr;
    QAction *ASavedForeign = nullptr;
    QAction *AExit = nullptr;
    QAction *ASavedPersons = nullptr;
    QAction *ASavedDestinations = nullptr;
    QAction *ASavedRoutes = nullptr;
    QAction *ASavedMeans = nullptr;
    QAction *ABackup = nullptr;
    QAction *ADataExchange = nullptr;
    QAction *AFtpFileStorage = nullptr;
    QAction *AEmailFileStorage = nullptr;
    QAction *AGoogleFileStorage = nullptr;
    QAction *ACalcMileage = nullptr;
    QAction *ACalcDomesticAllowances = nullptr;
    QAction *ACalcForeignAllowances = nullptr;
    QAction *ASettings = nullptr;
    QAction *ACompanies = nullptr;
    QAction *ASimpleView = nullptr;
    QAction *AAdvancedView = nullptr;
    QAction *AHelp = nullptr;
    QAction *ALicence = nullptr;
    QAction *AAbout = nullptr;

    std::int32_t FSavedLanguage = 0;
    std::int32_t FSavedView = 0;

public slots:
    void FormActivate();
    void ActivateTimerTimer();
    void ANewDomesticExecute();
    void ANewForeignExecute();
    void ANewTripExecute();
    void ASavedDomesticExecute();
    void ASavedForeignExecute();
    void AExitExecute();
    void ASavedPersonsExecute();
    void ASavedDestinationsExecute();
    void ASavedRoutesExecute();
    void ASavedMeansExecute();
    void ABackupExecute();
    void ADataExchangeExecute();
    void AFtpFileStorageExecute();
    void AEmailFileStorageExecute();
    void AGoogleFileStorageExecute();
    void ACalcMileageExecute();
    void ACalcDomesticAllowancesExecute();
    void ACalcForeignAllowancesExecute();
    void ASettingsExecute();
    void ACompaniesExecute();
    void ASimpleViewExecute();
    void AAdvancedViewExecute();
    void AHelpExecute();
    void ALicenceExecute();
    void AAboutExecute();

signals:
    // The window has closed with the data saved: the program's end.
    void Closed();

protected:
    void changeEvent(QEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    // Escape does not close the main window.
    void reject() override;

private:
    QAction *NewAction(const char *AName, void (TTV195MRV23::*ASlot)());
    void NewTripButton(QToolBar *ABar);
    void MenuButton(QToolBar *ABar, const char *AName, QMenu *AMenu, const QString &AText, const QIcon &AIcon);
    void NameButton(QToolBar *ABar, QAction *AAction, const char *AName);
    // The buttons of the bar's entries, in its order (not its overflow arrow).
    static QList<QToolButton *> BarButtons(QToolBar *ABar);
    static void ChainButtons(QToolBar *ABar);
    void ApplySimpleView();
    void ApplyAdvancedView();
    QSize AdvancedMinimumSize() const;
    void ShowTripsList(int AKind);
    void ShowRemoteStorage(TRemoteFileStorageBaseWnd *AWindow, Remotefilestorage::TRemoteFileStorageClient *AClient);
};

extern TTV195MRV23 *TV195MRV23;
extern TTV195MRV23 *MainWnd;

// The backup, CSV and remote storage windows: made on first use, owned by the main window.
extern TBackupWnd *BackupWnd;
extern TCsvWnd *CsvWnd;
extern TFtpFileStorageWnd *FtpFileStorageWnd;
extern TEmailFileStorageWnd *EmailFileStorageWnd;
extern TGoogleDriveFileStorageWnd *GoogleDriveFileStorageWnd;

// The main window's first activation starts the start-up hints; a company switch does not.
extern bool FirstActivation;

// The windows the main window opens that other parts of the program provide. Each is empty
// until its window exists; an empty one makes its action do nothing.
namespace MainWndHooks {
// Trip kind 1 domestic, 2 foreign.
extern std::function<void(int AKind)> NewTrip;
enum TDictionaryList {
    dlPersons,
    dlDestinations,
    dlRoutes,
    dlVehicles
};
extern std::function<void(TDictionaryList AList)> ShowDictionaryList;
} // namespace MainWndHooks
