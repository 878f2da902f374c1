/*
 * Adapts the generic remote-storage account windows to FTP. The combo frame and the settings
 * window override base hooks that supply account captions and the account library, and the
 * settings window also overrides the hook that edits one account. The account editor is a separate
 * form that holds the account by pointer and groups its TLS, keep-alive and default directory
 * options with slots for their controls.
 */
#pragma once

// The FTP accounts: the combo of the storage window, the accounts window with add, edit and
// delete, and the editor of one account with its checks.

#include "Ftpfilestorage.h"
#include "RemoteFileStorageBaseWnd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFtpFileStorageAccountsFrame : public TRemoteFileStorageAccessAccountsFrame
{
    Q_OBJECT
public:
    using TRemoteFileStorageAccessAccountsFrame::TRemoteFileStorageAccessAccountsFrame;
    QString GetAccountCaption(Remotefilestorage::TAccessAccount *AAccount) override;
    Remotefilestorage::TAccessAccountsLib *SetAccountsLib(Remotefilestorage::TAccessAccountsLib *ALib) override;
};

class TFtpFileStorageAccountWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFtpFileStorageAccountWnd(QWidget *AOwner = nullptr);

    virtual void SetTLSMode(int AMode);
    virtual int GetTLSMode();
    virtual void SetTLSVersion(int AVersion);
    virtual int GetTLSVersion();
    virtual void UpdateControls();
    virtual void LoadFromAccount();
    virtual void SaveToAccount();

    // Null until assigned, so the editor has no account to work on before that; the pointer
    // carries no ownership in its type.
    Remotefilestorage::TFtpAccount *Account = nullptr;
    bool Loading = false;

    QLineEdit *ESessionName = nullptr;
    QLineEdit *EHost = nullptr;
    QLineEdit *EPort = nullptr;
    QLineEdit *EUsername = nullptr;
    QCheckBox *CBUseTLS = nullptr;
    QComboBox *CBTLSMode = nullptr;
    QComboBox *CBTLSVersion = nullptr;
    QCheckBox *CBPassive = nullptr;
    QCheckBox *CBNoop = nullptr;
    QLineEdit *ENoopInterval = nullptr;
    QLabel *LNoopInterval = nullptr;
    QLineEdit *EDefaultDir = nullptr;
    QCheckBox *CBAutoUseDefaultDir = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void CBUseTLSClick();
    void CBTLSModeSelect();
    void CBNoopClick();
    void CBAutoUseDefaultDirClick();
    void BOKClick();
    void BCancelClick();
};

class TFtpFileStorageSettingsWnd : public TRemoteFileStorageSettingsWnd
{
    Q_OBJECT
public:
    explicit TFtpFileStorageSettingsWnd(QWidget *AOwner = nullptr);

    void Initialize();
    TFtpFileStorageAccountWnd *AccountWnd();

    // Assigned by the FTP store window before each opening, because the settings window is created
    // once and reused.
    Remotefilestorage::TFtpStorageClient *Client = nullptr;
    TFtpFileStorageAccountsFrame *FtpFileStorageAccountsFrame = nullptr;

protected:
    Remotefilestorage::TAccessAccountsLib *ClientAccounts() override;
    // The callback comes by const reference, so an implementation that needs it after returning
    // has to copy it.
    bool EditAccount(Remotefilestorage::TAccessAccount *AAccount, const std::function<void()> &ABeforeStore) override;

private:
    TFtpFileStorageAccountWnd *FAccountWnd = nullptr;
};
