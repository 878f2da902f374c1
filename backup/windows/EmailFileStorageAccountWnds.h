/*
 * Data passes between these windows through public pointers that must be set in order. The owner
 * of the settings window sets Client before Init, and that window sets the editor's Account before
 * LoadFromAccount and clears it when the edit is over.
 */
#pragma once

// The mailbox accounts: the accounts window with add, edit and delete, and the editor of one
// account on three pages with its checks.

#include "EmailFileStorageWnd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TEmailFileStorageAccountWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TEmailFileStorageAccountWnd(QWidget *AOwner = nullptr);

    // Modes run from 1 to 2 and versions from 1 to 3; the list index is one lower in both cases.
    virtual void SetTLSModeIndex(QComboBox *ACombo, int AMode);
    virtual int GetTLSModeFromIndex(QComboBox *ACombo);
    virtual void SetTLSVersionIndex(QComboBox *ACombo, int AVersion);
    virtual int GetTLSVersionFromIndex(QComboBox *ACombo);
    virtual void UpdateControls();
    // Loading and storing do nothing while Account is null.
    virtual void LoadFromAccount();
    virtual void StoreToAccount();

    // Set for the length of one edit and null between edits; not owned by the editor.
    Remotefilestorage::TEmailAccount *Account = nullptr;
    // True while LoadFromAccount fills the fields, which keeps the click handlers from changing
    // ports meanwhile.
    bool Loading = false;

    QTabWidget *PageControl = nullptr;
    QWidget *TSGeneral = nullptr;
    QWidget *TSSmtp = nullptr;
    QWidget *TSPop3 = nullptr;
    QLineEdit *ESenderAddress = nullptr;
    QLineEdit *ESenderName = nullptr;
    QLineEdit *ESmtpHost = nullptr;
    QLineEdit *ESmtpPort = nullptr;
    QLineEdit *ESmtpUsername = nullptr;
    QCheckBox *CBSmtpUseTLS = nullptr;
    QComboBox *CBSmtpTLSMode = nullptr;
    QComboBox *CBSmtpTLSVersion = nullptr;
    QLineEdit *EPop3Host = nullptr;
    QLineEdit *EPop3Port = nullptr;
    QLineEdit *EPop3Username = nullptr;
    QCheckBox *CBCommonUser = nullptr;
    QCheckBox *CBPop3UseTLS = nullptr;
    QComboBox *CBPop3TLSMode = nullptr;
    QComboBox *CBPop3TLSVersion = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void FormShow();
    void BOKClick();
    void BCancelClick();
    void CBCommonUserClick();
    void CBSmtpUseTLSClick();
    void CBPop3UseTLSClick();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    // The error box of a failed check, with the page of the field shown and the field focused.
    void Fail(QWidget *APage, QWidget *AControl, const char *AKey);
};

class TEmailFileStorageSettingsWnd : public TRemoteFileStorageSettingsWnd
{
    Q_OBJECT
public:
    explicit TEmailFileStorageSettingsWnd(QWidget *AOwner = nullptr);

    void Init();
    TEmailFileStorageAccountWnd *AccountWnd();

    // Null gives no accounts library, so ClientAccounts then returns null.
    Remotefilestorage::TEmailStorageClient *Client = nullptr;
    TEmailFileStorageAccountsFrame *EmailFileStorageAccountsFrame = nullptr;

protected:
    Remotefilestorage::TAccessAccountsLib *ClientAccounts() override;
    // Returns true only if the user accepted and the fields were stored.
    bool EditAccount(Remotefilestorage::TAccessAccount *AAccount, const std::function<void()> &ABeforeStore) override;

private:
    // Null until AccountWnd is first called, then kept for later edits.
    TEmailFileStorageAccountWnd *FAccountWnd = nullptr;
};
