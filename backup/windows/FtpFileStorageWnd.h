/*
 * Declares the dialogs of the FTP store and the window that drives them. Commands arrive through
 * overrides of the base window and go on to FtpClient. The client's questions return through the
 * Ask methods, which open the value dialogs, and a transfer reports through the Do methods that
 * TransferHooks hands over. The directory frame shows the client's current directory, so both have
 * to be brought together again after each move, followed by UpdateActionStates.
 */
#pragma once

// The FTP store window: accounts, connection, the directory list with navigation, storing
// and retrieving archives, deleting, new directories and an entry's server data.

#include "FtpFileStorageAccountWnds.h"
#include "StorageWndSupport.h"
#include "windows/ProgressWnd.h"
#include "windows/ValueWnd.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Supplies what the base list leaves open for FTP: the text of a row, which entries appear and
// their order. It recognizes the way up by its class, not by its name.
class TFtpFileStorageDirectoryFrame : public TRemoteFileStorageDirectoryFrame
{
    Q_OBJECT
public:
    explicit TFtpFileStorageDirectoryFrame(QWidget *AParent = nullptr);
    void FillListItem(Remotefilestorage::TRemoteItem *AItem, TRemoteListRow &ARow) override;
    bool IsItemShown(Remotefilestorage::TRemoteItem *AItem) override;
    void SetupColumns() override;
    int CompareItems(Remotefilestorage::TRemoteItem *A, Remotefilestorage::TRemoteItem *B) override;
};

class TFtpFileStorageItemPropertiesWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFtpFileStorageItemPropertiesWnd(QWidget *AOwner = nullptr);
    void ShowItem();

    // Borrowed entry; set it before calling ShowItem. Nothing in this dialog deletes it.
    Remotefilestorage::TRemoteItem *Item = nullptr;
    QLineEdit *EFileName = nullptr;
    QLabel *LItemTypeValue = nullptr;
    QLabel *LSizeValue = nullptr;
    QLabel *LModifiedDateValue = nullptr;
    QLabel *LPermissionDisplayValue = nullptr;
    QPushButton *BClose = nullptr;

public slots:
    void BCloseClick();
};

class TFtpFileStorageUsernameWnd : public TValueWnd
{
    Q_OBJECT
public:
    explicit TFtpFileStorageUsernameWnd(QWidget *AOwner = nullptr);
};

class TFtpFileStoragePasswordWnd : public TValueWnd
{
    Q_OBJECT
public:
    explicit TFtpFileStoragePasswordWnd(QWidget *AOwner = nullptr);
};

class TFtpFileStorageDirNameWnd : public TValueWnd
{
    Q_OBJECT
public:
    explicit TFtpFileStorageDirNameWnd(QWidget *AOwner = nullptr);
};

class TFtpFileStorageProgressWnd : public TProgressWnd
{
    Q_OBJECT
public:
    explicit TFtpFileStorageProgressWnd(QWidget *AOwner = nullptr);
};

class TFtpFileStorageWnd : public TRemoteFileStorageBaseWnd
{
    Q_OBJECT
public:
    explicit TFtpFileStorageWnd(QWidget *AOwner = nullptr);
    ~TFtpFileStorageWnd() override;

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

    virtual bool SaveDatabaseToFile(Remotefilestorage::TRemoteFile *AItem, QIODevice *AStream);
    virtual bool SaveSettingsToFile(Remotefilestorage::TRemoteFile *AItem, QIODevice *AStream);
    virtual void AskPassword(QString &AValue, bool &ACancel);
    virtual void AskUsername(QString &AValue, bool &ACancel);
    virtual void DoStoreBegin();
    virtual void DoRetrieveBegin();
    virtual void DoTransferProgress(bool &AAbort, std::int64_t ADone, std::int64_t ATotal);
    virtual void DoTransferEnd();
    virtual void AskDirectoryName(QString &AValue, bool &ACancel);
    virtual void PrepareProgress();
    void CloseProgress() override;
    virtual void DoItemDblClick();
    virtual void DoAccountSelect();
    virtual void UpdatePathLabel();
    virtual void DoSelectionChange();
    virtual void DoListKeyDown(int &AKey, Qt::KeyboardModifiers AShift);
    virtual void OpenSelectedItem();
    virtual void GoToDefaultDirectory();

    // The cast is unchecked. It holds because the constructor's factory makes the directory frame
    // with this type, and it can be used only once that frame has been built.
    TFtpFileStorageDirectoryFrame *Frame() const
    {
        return static_cast<TFtpFileStorageDirectoryFrame *>(DirectoryFrame);
    }
    TFtpFileStorageProgressWnd *ProgressWnd();

    // Null until a client is set, so the commands test it before use. It is the typed view of the
    // client that FTP-specific calls need.
    Remotefilestorage::TFtpStorageClient *FtpClient = nullptr;
    // Direction of the latest transfer, written by TransferHooks and read when the progress step
    // picks its abort question.
    bool Uploading = false;

    QWidget *TopPanel = nullptr;
    QLabel *LPath = nullptr;
    QPushButton *BReturnToRoot = nullptr;
    QPushButton *BGoToDefault = nullptr;
    QCheckBox *CBShowOnlyRecognizedFiles = nullptr;
    QWidget *DirectoryPanel = nullptr;
    QWidget *BottomPanel = nullptr;
    QLabel *LAccount = nullptr;
    TFtpFileStorageAccountsFrame *AccountsFrame = nullptr;
    QAction *AItemProperties = nullptr;

public slots:
    void FormShow() override;
    void CBShowOnlyRecognizedFilesClick();
    void BReturnToRootClick();
    void BGoToDefaultClick();
    void AItemPropertiesExecute();

protected:
    // Also stores the direction in Uploading, so ask for the hooks of a transfer when it is about
    // to start, not in advance.
    TTransferHooks TransferHooks(bool AUpload) override;
    void LeftDirectorySelected() override;

private:
    // Made without a parent, hence the owning pointer. The dialogs below are created with this
    // window as parent, so Qt deletes them with it and their raw pointers serve as caches.
    std::unique_ptr<TFtpFileStorageProgressWnd> FProgress;
    TFtpFileStorageUsernameWnd *FUsernameWnd = nullptr;
    TFtpFileStoragePasswordWnd *FPasswordWnd = nullptr;
    TFtpFileStorageDirNameWnd *FDirNameWnd = nullptr;
    TFtpFileStorageItemPropertiesWnd *FPropertiesWnd = nullptr;
    TFtpFileStorageSettingsWnd *FSettingsWnd = nullptr;
};
