/*
 * Declares dialogs whose widgets and plain fields are public, so the caller sets them up and reads
 * them directly. Input goes in before a dialog is shown: Client before LoadSettings, Item before
 * LoadItem, the text and FileName before the metadata window opens. Results are read back after
 * the dialog is accepted. Events are std::function members that let a dialog call its user without
 * knowing its class; a caller that captures itself in one has to clear it when the dialog is done.
 */
#pragma once

// The small windows of the Google Drive store: the service agreement, what the program can
// see of the drive, the sign-in splash, the access settings, a folder name, a description,
// an item's properties and its metadata, and the transfer progress.

#include "Googledrivefilestorage.h"
#include "shell/CustomMessageWndBase.h"
#include "windows/AgreementWnd.h"
#include "windows/ProgressWnd.h"
#include "windows/ValueWnd.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

using TDriveSenderEvent = std::function<void(QObject *ASender)>;

class TGoogleDriveFileStorageAgreementWnd : public TAgreementWnd
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageAgreementWnd(QWidget *AOwner = nullptr);
};

class TGoogleDriveFileStorageScopeInformationWnd : public TCustomMessageWndBase
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageScopeInformationWnd(QWidget *AOwner = nullptr);
    // The main window reads this only after the dialog was accepted. Closing it any other way
    // keeps the notice on for the next time, whatever the box says.
    virtual bool GetDontShowAgain();
    virtual void SetDontShowAgain(bool AValue);
    void OnShellLoaded() override;

    QCheckBox *CBDontShowAgain = nullptr;
    QPushButton *BOK = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
};

class TGoogleDriveFileStorageLoginSplashWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageLoginSplashWnd(QWidget *AOwner = nullptr);

    // The main window sets this before showing the splash and clears it when it hides the splash.
    TDriveSenderEvent OnCancel;
    QLabel *LTitle = nullptr;
    QLabel *LNotice = nullptr;
    QProgressBar *ActivityIndicator = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void BCancelClick();
};

class TGoogleDriveFileStorageSettingsWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageSettingsWnd(QWidget *AOwner = nullptr);
    virtual void LoadSettings();
    virtual void StoreSettings();

    // Has to be set before LoadSettings. The main window sets it each time it opens the dialog,
    // and calls StoreSettings only after acceptance.
    Remotefilestorage::TGoogleDriveStorageClient *Client = nullptr;
    QCheckBox *CBAutoStoreSessions = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;
};

class TGoogleDriveFileStorageDescriptionWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageDescriptionWnd(QWidget *AOwner = nullptr);
    virtual QString GetValue();
    virtual void SetValue(const QString &AValue);

    QPlainTextEdit *MValue = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
};

class TGoogleDriveFileStorageDirNameWnd : public TValueWnd
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageDirNameWnd(QWidget *AOwner = nullptr);
};

class TGoogleDriveFileStorageItemPropertiesWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageItemPropertiesWnd(QWidget *AOwner = nullptr);
    virtual void LoadItem();

    // A borrowed pointer to an item selected in the list, set before LoadItem. It must stay valid
    // while the dialog is open, because the request for full information reads it again.
    Remotefilestorage::TRemoteItem *Item = nullptr;
    // The sender must be this dialog: the main window ignores a request that comes from any other
    // object.
    TDriveSenderEvent OnFullInformation;
    QLineEdit *EFileName = nullptr;
    QLabel *LMimeTypeValue = nullptr;
    QLabel *LSizeValue = nullptr;
    QLabel *LCreatedDateValue = nullptr;
    QLabel *LModifiedDateValue = nullptr;
    QLabel *LSharedValue = nullptr;
    QLabel *LStarredValue = nullptr;
    QPlainTextEdit *MDescription = nullptr;
    QPushButton *BFullInformation = nullptr;
    QPushButton *BClose = nullptr;
};

class TGoogleDriveFileStorageItemInformationWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageItemInformationWnd(QWidget *AOwner = nullptr);
    virtual void SetContent(const QString &AText);
    virtual QString GetContent();

    // Expected to be a bare file name. The main window strips folder parts and replaces invalid
    // characters before setting it, because the name originates on the server.
    QString FileName;
    QPlainTextEdit *MContent = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BClose = nullptr;

public slots:
    void BSaveClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
};

class TGoogleDriveFileStorageProgressWnd : public TProgressWnd
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageProgressWnd(QWidget *AOwner = nullptr);
};

// Line ends of metadata text as the memo shows them: lone LFs or lone CRs become CR LF.
QString NormalizedLineEnds(const QString &AText);
