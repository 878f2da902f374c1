/*
 * Declares a remote storage window specialised for a mail client, together with the list frame,
 * accounts frame and small dialogs it works with. The window overrides the general commands of its
 * base, such as connect, retrieve and refresh, and adds handlers for transfers, listing, prompts
 * and mailbox errors. Handlers that can influence the running operation take a bool by reference,
 * so their answer travels back through the argument. The typed client pointer, the upload flag and
 * the dialog pointers are state shared by these methods.
 */
#pragma once

// The mailbox store window: archives mailed to the account's own address, listed, fetched
// and deleted through POP3; with the mailbox's list frame, accounts combo, prompts and the
// properties and headers of one message.

#include "Emailfilestorage.h"
#include "RemoteFileStorageBaseWnd.h"
#include "windows/ProgressWnd.h"
#include "windows/ValueWnd.h"

#include <memory>

// Pointers are all this header needs of these types, so their names suffice. Code that calls into
// them has to include the full definitions itself.
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TEmailFileStorageSettingsWnd;

// The three overrides depend on each other: a column added in SetupColumns also needs its text in
// FillListItem and, if it can be sorted, its order in CompareItems.
class TEmailFileStorageDirectoryFrame : public TRemoteFileStorageDirectoryFrame
{
    Q_OBJECT
public:
    explicit TEmailFileStorageDirectoryFrame(QWidget *AParent = nullptr);
    void FillListItem(Remotefilestorage::TRemoteItem *AItem, TRemoteListRow &ARow) override;
    void SetupColumns() override;
    int CompareItems(Remotefilestorage::TRemoteItem *A, Remotefilestorage::TRemoteItem *B) override;
};

// The inherited constructors let the frame be created with the same arguments as its base.
class TEmailFileStorageAccountsFrame : public TRemoteFileStorageAccessAccountsFrame
{
    Q_OBJECT
public:
    using TRemoteFileStorageAccessAccountsFrame::TRemoteFileStorageAccessAccountsFrame;
    QString GetAccountCaption(Remotefilestorage::TAccessAccount *AAccount) override;
    Remotefilestorage::TAccessAccountsLib *SetAccountsLib(Remotefilestorage::TAccessAccountsLib *ALib) override;
};

class TEmailFileStorageProgressWnd : public TProgressWnd
{
    Q_OBJECT
public:
    explicit TEmailFileStorageProgressWnd(QWidget *AOwner = nullptr);
};

class TEmailFileStorageUsernameWnd : public TValueWnd
{
    Q_OBJECT
public:
    explicit TEmailFileStorageUsernameWnd(QWidget *AOwner = nullptr);
};

class TEmailFileStoragePasswordWnd : public TValueWnd
{
    Q_OBJECT
public:
    explicit TEmailFileStoragePasswordWnd(QWidget *AOwner = nullptr);
};

class TEmailFileStorageItemPropertiesWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TEmailFileStorageItemPropertiesWnd(QWidget *AOwner = nullptr);
    void LoadItem();

    // Starts null and is a plain pointer. The class declares no destructor, so nothing declared
    // here frees the message.
    Remotefilestorage::TEmailFile *Item = nullptr;
    TSenderEvent OnShowHeaders;
    QLineEdit *ESubject = nullptr;
    QLabel *LFromValue = nullptr;
    QLabel *LRecipientsValue = nullptr;
    QLabel *LSizeValue = nullptr;
    QLabel *LDateTimeValue = nullptr;
    QPushButton *BShowHeaders = nullptr;
    QPushButton *BClose = nullptr;

public slots:
    void BShowHeadersClick();
};

class TEmailFileStorageItemHeadersWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TEmailFileStorageItemHeadersWnd(QWidget *AOwner = nullptr);
    // Receives the header lines as a finished list, so this dialog keeps no pointer to a message.
    void ShowHeaders(const QStringList &AHeaders);

    QPlainTextEdit *MHeaders = nullptr;
    QPushButton *BClose = nullptr;
};

class TEmailFileStorageWnd : public TRemoteFileStorageBaseWnd
{
    Q_OBJECT
public:
    explicit TEmailFileStorageWnd(QWidget *AOwner = nullptr);
    ~TEmailFileStorageWnd() override;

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

    virtual void DoAccountSelect();
    virtual void Store(int AKind);
    virtual void DoStoreBegin();
    virtual void DoRetrieveBegin();
    // The counts are 64-bit, so a total above 2147483647 still fits.
    virtual void DoTransferProgress(bool &AAbort, std::int64_t ADone, std::int64_t ATotal);
    virtual void DoTransferEnd();
    virtual void PrepareProgress();
    void CloseProgress() override;
    virtual bool SaveDatabaseToFile(Remotefilestorage::TRemoteFile *AItem, QIODevice *AStream);
    virtual bool SaveSettingsToFile(Remotefilestorage::TRemoteFile *AItem, QIODevice *AStream);
    // The cancel flag is separate from the value, so an empty answer can be told apart from a
    // dismissed prompt.
    virtual void AskPassword(QString &AValue, bool &ACancel);
    virtual void AskUsername(QString &AValue, bool &ACancel);
    virtual void DoSelectionChange();
    // The three error handlers share one signature: the text comes in and the decision to stop
    // goes out through AAbort.
    virtual void DoMailboxCreateError(const QString &AMessage, bool &AAbort);
    virtual void DoMailboxReadError(const QString &AMessage, bool &AAbort);
    virtual void DoMailboxWriteError(const QString &AMessage, bool &AAbort);
    virtual void DoListingBegin();
    // Gets the count alone, while DoListingProgress gets both the done and the total figure.
    virtual void DoListingConfirm(bool &AAbort, std::int64_t ACount);
    virtual void DoListingProgress(bool &AAbort, std::int64_t ADone, std::int64_t ATotal);
    virtual void DoListingEnd();
    virtual void ShowItemHeaders(QObject *ASender);
    virtual bool IsNewItem();

    // The cast is unchecked, so DirectoryFrame must hold the mail frame or null before this is
    // called. Null stays null.
    TEmailFileStorageDirectoryFrame *Frame() const
    {
        return static_cast<TEmailFileStorageDirectoryFrame *>(DirectoryFrame);
    }
    TEmailFileStorageProgressWnd *ProgressWnd();

    Remotefilestorage::TEmailStorageClient *EmailClient = nullptr;
    bool Uploading = false;
    bool AbortConfirmed = false;

    QWidget *TopPanel = nullptr;
    QCheckBox *CBShowOnlyRecognizedFiles = nullptr;
    QWidget *DirectoryPanel = nullptr;
    QWidget *BottomPanel = nullptr;
    QLabel *LAccount = nullptr;
    TEmailFileStorageAccountsFrame *AccountsFrame = nullptr;
    QAction *AItemProperties = nullptr;

public slots:
    void FormShow() override;
    void CBShowOnlyRecognizedFilesClick();
    void AItemPropertiesExecute();

protected:
    TTransferHooks TransferHooks(bool AUpload) override;

private:
    void SetListingEvents(bool ASet);
    void SetPromptCaptions(const QByteArray &AKey);

    // Owned here and destroyed before the QWidget base deletes its children. A progress window
    // that also has this window as parent is therefore freed once, because a deleted child leaves
    // its parent's list.
    std::unique_ptr<TEmailFileStorageProgressWnd> FProgress;
    // Unlike FProgress, these plain pointers free nothing by themselves, so each window needs a Qt
    // parent or an explicit delete.
    TEmailFileStorageUsernameWnd *FUsernameWnd = nullptr;
    TEmailFileStoragePasswordWnd *FPasswordWnd = nullptr;
    TEmailFileStorageItemPropertiesWnd *FPropertiesWnd = nullptr;
    TEmailFileStorageItemHeadersWnd *FHeadersWnd = nullptr;
    TEmailFileStorageSettingsWnd *FSettingsWnd = nullptr;
};
