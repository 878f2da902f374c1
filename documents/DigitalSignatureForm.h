#pragma once

// The two windows that collect what signing a PDF needs, and the signing of a saved PDF
// with the certificate remembered for the run of the program.

#include "shell/BaseForm.h"

#include <QByteArray>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TDigitalSignatureWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TDigitalSignatureWnd(QWidget *AOwner = nullptr);

    virtual QString GetCertificateFile() const;
    virtual QString GetSignatureReason() const;
    virtual QString GetSignatureLocation() const;
    virtual QString GetSignatureContact() const;
    virtual void SetCertificateFile(const QString &AValue);
    virtual void SetSignatureReason(const QString &AValue);
    virtual void SetSignatureLocation(const QString &AValue);
    virtual void SetSignatureContact(const QString &AValue);
    virtual void UpdateButtons();

    QGroupBox *GBCertificateFile = nullptr;
    QLineEdit *ECertificateFile = nullptr;
    QToolButton *SBFile = nullptr;
    QGroupBox *GBSignatureOptions = nullptr;
    QLabel *LSignatureReason = nullptr;
    QLineEdit *ESignatureReason = nullptr;
    QLabel *LSignatureLocation = nullptr;
    QLineEdit *ESignatureLocation = nullptr;
    QLabel *LSignatureContact = nullptr;
    QLineEdit *ESignatureContact = nullptr;
    QPushButton *BCancel = nullptr;
    QPushButton *BNext = nullptr;

public slots:
    void SBFileClick();
    void BNextClick();
    void BCancelClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;
};

class TCertificatePasswordWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TCertificatePasswordWnd(QWidget *AOwner = nullptr);
    ~TCertificatePasswordWnd() override;

    // The typed password; the caller wipes its copy when done with it.
    virtual QByteArray GetPassword() const;
    virtual void UpdateButtons();
    // Empties the edit (and the memory behind it as far as the edit allows).
    void ClearPassword();

    QLabel *LPassword = nullptr;
    QLineEdit *EPassword = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void EPasswordReturn();
    void BOKClick();
    void BCancelClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;
};

extern TDigitalSignatureWnd *DigitalSignatureWnd;
extern TCertificatePasswordWnd *CertificatePasswordWnd;
// Makes the missing ones (they live until the application object goes).
void CreateDigitalSignatureWindows();

// Signs the saved PDF AFileName in place with the certificate and options of the signature
// window: asks for the password unless the same certificate file was used in this run, runs
// SignPDF and remembers file and password after a success. False when the password window
// was cancelled; the failures of SignPDF pass as its exceptions.
bool SignSavedPDF(const QByteArray &AFileName);
