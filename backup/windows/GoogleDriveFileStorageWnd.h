/*
 * Declares a dialog that builds on TRemoteFileStorageBaseWnd, which supplies the transfer,
 * navigation and session code and reaches back through overrides such as TransferHooks,
 * CloseProgress and UpdateActionStates. Public flags record where the window stands between calls,
 * for instance whether a sign-in is awaited or a store is running. The directory frame is held by
 * the base class under its general type and seen here through Frame().
 */
#pragma once

// The Google Drive store window: browser sign-in with a splash and a polling timer, the
// folder list with navigation, storing and retrieving archives, folders, descriptions,
// stars, properties and metadata.

#include "GoogleDriveFileStorageDialogs.h"
#include "GoogleDriveFileStorageDirectoryFrame.h"

#include <atomic>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class TGoogleDriveFileStorageWnd : public TRemoteFileStorageBaseWnd
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageWnd(QWidget *AOwner = nullptr);
    ~TGoogleDriveFileStorageWnd() override;

    void OnShellLoaded() override;
    void Connect() override;
    void Disconnect() override;
    void DeleteSelected() override;
    void Retrieve(bool ASaveToFile) override;
    void StoreSettings() override;
    void StoreDatabase() override;
    void RefreshList() override;
    void EditSettings() override;
    void CreateDirectory() override;
    void UpdateActionStates() override;
    Remotefilestorage::TRemoteFileStorageClient *
    SetClient(Remotefilestorage::TRemoteFileStorageClient *AClient) override;

    virtual bool SaveRetrievedDatabase(Remotefilestorage::TRemoteFile *AItem, QIODevice *AStream);
    virtual bool SaveRetrievedSettings(Remotefilestorage::TRemoteFile *AItem, QIODevice *AStream);
    virtual void AskRestoreSession(bool &ACancel);
    virtual void AskDirectoryName(QString &AName, bool &ACancel);
    virtual void ItemDblClick();
    virtual void UpdatePathLabel();
    virtual void SelectionChanged();
    // AKey is passed by reference: the list's event filter swallows the key press when the handler
    // leaves 0 in it and lets the table have it otherwise.
    virtual void ListKeyDown(int &AKey, Qt::KeyboardModifiers AShift);
    virtual void OpenSelectedDirectory();
    virtual void AuthorizationStarted();
    virtual void AuthorizationFinished();
    virtual void CancelSignInRequest();
    virtual void CloseLoginSplash();
    virtual void StoreBegin();
    virtual void RetrieveBegin();
    virtual void TransferProgress(bool &AAbort, std::int64_t ADone, std::int64_t ATotal);
    virtual void TransferEnd();
    // StoreArchive and RetrieveSelected call this on every way out once their cleanup is armed,
    // even when the transfer never reached its begin event, so it has to cope with no progress
    // being shown.
    void CloseProgress() override;
    virtual void PrepareProgress();
    virtual void ItemDeleted(Remotefilestorage::TRemoteItem *AItem);
    virtual void AskDescription(QString &AText, bool &ACancel);
    virtual void ShowItemJson(QObject *ASender);
    virtual void AgreementRequired(const QString &ATitle, const QString &ANotice, const QString &AAcceptance,
                                   const QStringList &AContent, bool &ADeclined);
    virtual void AskAutoStoreSessions(bool &AAutoStore);
    virtual void OfferScopeInformation();

    TGoogleDriveFileStorageDirectoryFrame *Frame() const
    {
        // The cast is unchecked. It holds only if the frame made for NewDirectoryPanel was of this
        // type; before that DirectoryFrame may still be null.
        return static_cast<TGoogleDriveFileStorageDirectoryFrame *>(DirectoryFrame);
    }
    TGoogleDriveFileStorageLoginSplashWnd *LoginSplash();
    TGoogleDriveFileStorageProgressWnd *ProgressWnd();

    bool Showing = false;
    // Atomic, so it can be set on one thread and read on another without a data race.
    std::atomic<bool> WaitingForSignIn{false};
    bool Storing = false;
    bool FirstActivation = true;
    bool RestoreRequested = false;
    Remotefilestorage::TGoogleDriveStorageClient *GoogleDriveClient = nullptr;

    QWidget *TopPanel = nullptr;
    QLabel *LPath = nullptr;
    QPushButton *BReturnToRoot = nullptr;
    QCheckBox *CBShowOnlyRecognizedFiles = nullptr;
    QWidget *DirectoryPanel = nullptr;
    QWidget *BottomPanel = nullptr;
    QAction *AItemProperties = nullptr;
    QAction *ASwitchStarred = nullptr;
    QAction *AItemDescription = nullptr;
    QAction *ARenameDirectory = nullptr;
    QTimer *ConnectingTimer = nullptr;

public slots:
    // Called from the base class's showEvent, so it runs at each show event and not once per
    // object.
    void FormShow() override;
    void FormActivate();
    void ConnectingTimerTimer();
    void CBShowOnlyRecognizedFilesClick();
    void BReturnToRootClick();
    void AItemPropertiesExecute();
    void AItemDescriptionExecute();
    void ARenameDirectoryExecute();
    void ASwitchStarredExecute();

protected:
    bool event(QEvent *AEvent) override;
    // StoreArchive asks with true, RetrieveSelected with false. SaveDatabase and SaveSettings are
    // used only when retrieving to a file.
    TTransferHooks TransferHooks(bool AUpload) override;

private:
    void ShowConnected();

    // Owned here and destroyed with the window, unlike the raw dialog pointers below, which delete
    // nothing by themselves.
    std::unique_ptr<TGoogleDriveFileStorageProgressWnd> FProgress;
    std::unique_ptr<TGoogleDriveFileStorageLoginSplashWnd> FSplash;
    TGoogleDriveFileStorageAgreementWnd *FAgreementWnd = nullptr;
    TGoogleDriveFileStorageScopeInformationWnd *FScopeWnd = nullptr;
    TGoogleDriveFileStorageSettingsWnd *FSettingsWnd = nullptr;
    TGoogleDriveFileStorageDescriptionWnd *FDescriptionWnd = nullptr;
    TGoogleDriveFileStorageDirNameWnd *FDirNameWnd = nullptr;
    TGoogleDriveFileStorageItemPropertiesWnd *FPropertiesWnd = nullptr;
    TGoogleDriveFileStorageItemInformationWnd *FInformationWnd = nullptr;
};
