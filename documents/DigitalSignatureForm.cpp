/*
 * Collects the certificate file, signature details and password for signing a PDF, then signs the
 * saved file in place. Two modal windows are created once and kept in globals, so their fields
 * hold their text between uses. SignSavedPDF does not show the options window but reads its
 * fields, so these must be filled in beforehand; it shows the password window only when no
 * password is cached. Both windows end with result 1 to go on and 2 to cancel, and callers depend
 * on these numbers.
 */
#include "DigitalSignatureForm.h"

#include "Printing.h"
#include "WindowsOnce.h"
#include "base/ScopeExit.h"
#include "base/WipeBytes.h"
#include "shell/FileDialogs.h"
#include "shell/GuardedApplication.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Both pointers are null until CreateDigitalSignatureWindows has run.
TDigitalSignatureWnd *DigitalSignatureWnd = nullptr;
TCertificatePasswordWnd *CertificatePasswordWnd = nullptr;

void CreateDigitalSignatureWindows()
{
    // SignSavedPDF calls this on each run, so it must not replace existing windows: the
    // certificate path and signature details live only in their fields.
    MakeWindowsOnce<DigitalSignatureWnd, CertificatePasswordWnd>();
}

// ---- TDigitalSignatureWnd ----

TDigitalSignatureWnd::TDigitalSignatureWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("DigitalSignatureWnd"));
    setWindowTitle(QStringLiteral("Podpis cyfrowy"));

    GBCertificateFile = new QGroupBox(QStringLiteral("Plik certyfikatu:"), this);
    GBCertificateFile->setObjectName(QStringLiteral("GBCertificateFile"));
    ECertificateFile = new QLineEdit(GBCertificateFile);
    ECertificateFile->setObjectName(QStringLiteral("ECertificateFile"));
    // Sizes the field by its font, for about 48 average characters; at 7 pixels each that is 336
    // pixels.
    ECertificateFile->setMinimumWidth(ECertificateFile->fontMetrics().averageCharWidth() * 48);
    SBFile = new QToolButton(GBCertificateFile);
    SBFile->setObjectName(QStringLiteral("SBFile"));
    SBFile->setText(QStringLiteral("..."));
    auto *fileRow = new QHBoxLayout(GBCertificateFile);
    fileRow->addWidget(ECertificateFile, 1);
    fileRow->addWidget(SBFile);

    GBSignatureOptions = new QGroupBox(QStringLiteral("Opcje podpisu:"), this);
    GBSignatureOptions->setObjectName(QStringLiteral("GBSignatureOptions"));
    LSignatureReason = new QLabel(QStringLiteral("&Przyczyna złożenia:"), GBSignatureOptions);
    LSignatureReason->setObjectName(QStringLiteral("LSignatureReason"));
    ESignatureReason = new QLineEdit(GBSignatureOptions);
    ESignatureReason->setObjectName(QStringLiteral("ESignatureReason"));
    // The buddy link makes the label's mnemonic work: Alt+P moves the focus to the reason field.
    LSignatureReason->setBuddy(ESignatureReason);
    LSignatureLocation = new QLabel(QStringLiteral("&Miejsce złożenia:"), GBSignatureOptions);
    LSignatureLocation->setObjectName(QStringLiteral("LSignatureLocation"));
    ESignatureLocation = new QLineEdit(GBSignatureOptions);
    ESignatureLocation->setObjectName(QStringLiteral("ESignatureLocation"));
    LSignatureLocation->setBuddy(ESignatureLocation);
    LSignatureContact = new QLabel(QStringLiteral("Dane &kontaktowe podpisanego:"), GBSignatureOptions);
    LSignatureContact->setObjectName(QStringLiteral("LSignatureContact"));
    ESignatureContact = new QLineEdit(GBSignatureOptions);
    ESignatureContact->setObjectName(QStringLiteral("ESignatureContact"));
    LSignatureContact->setBuddy(ESignatureContact);
    auto *options = new QVBoxLayout(GBSignatureOptions);
    options->addWidget(LSignatureReason);
    options->addWidget(ESignatureReason);
    options->addWidget(LSignatureLocation);
    options->addWidget(ESignatureLocation);
    options->addWidget(LSignatureContact);
    options->addWidget(ESignatureContact);

    BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    BNext = new QPushButton(QStringLiteral("&Dalej"), this);
    BNext->setObjectName(QStringLiteral("BNext"));
    BNext->setDefault(true);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(BCancel);
    buttons->addWidget(BNext);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GBCertificateFile);
    layout->addWidget(GBSignatureOptions);
    layout->addLayout(buttons);
    // The window can be enlarged for long paths but not shrunk below what its contents need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // Each call places the second widget after the first, so the calls must run in chain order.
    // Next comes before Cancel here, although Cancel stands to its left on screen.
    setTabOrder(ECertificateFile, SBFile);
    setTabOrder(SBFile, ESignatureReason);
    setTabOrder(ESignatureReason, ESignatureLocation);
    setTabOrder(ESignatureLocation, ESignatureContact);
    setTabOrder(ESignatureContact, BNext);
    setTabOrder(BNext, BCancel);

    // The signal textChanged also fires when code sets the text, so SetCertificateFile updates the
    // Next button as typing does.
    ConnectCommand(ECertificateFile, &QLineEdit::textChanged, this, &TDigitalSignatureWnd::UpdateButtons);
    ConnectCommand(SBFile, &QToolButton::clicked, this, &TDigitalSignatureWnd::SBFileClick);
    ConnectCommand(BNext, &QPushButton::clicked, this, &TDigitalSignatureWnd::BNextClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TDigitalSignatureWnd::BCancelClick);
    // Nothing has changed yet and so no signal has fired; this call disables Next for the empty
    // field.
    UpdateButtons();
}

QString TDigitalSignatureWnd::GetCertificateFile() const
{
    // Trimming makes a field of spaces count as empty, which keeps Next disabled; the path is not
    // checked for existence.
    return ECertificateFile->text().trimmed();
}

QString TDigitalSignatureWnd::GetSignatureReason() const
{
    return ESignatureReason->text().trimmed();
}

QString TDigitalSignatureWnd::GetSignatureLocation() const
{
    return ESignatureLocation->text().trimmed();
}

QString TDigitalSignatureWnd::GetSignatureContact() const
{
    return ESignatureContact->text().trimmed();
}

void TDigitalSignatureWnd::SetCertificateFile(const QString &AValue)
{
    ECertificateFile->setText(AValue);
}

void TDigitalSignatureWnd::SetSignatureReason(const QString &AValue)
{
    ESignatureReason->setText(AValue);
}

void TDigitalSignatureWnd::SetSignatureLocation(const QString &AValue)
{
    ESignatureLocation->setText(AValue);
}

void TDigitalSignatureWnd::SetSignatureContact(const QString &AValue)
{
    ESignatureContact->setText(AValue);
}

void TDigitalSignatureWnd::UpdateButtons()
{
    BNext->setEnabled(!GetCertificateFile().isEmpty());
}

void TDigitalSignatureWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    UpdateButtons();
    // Centres on each showing, because the same window object is used again and may have been
    // moved.
    CenterOnDesktop();
}

void TDigitalSignatureWnd::SBFileClick()
{
    const QString chosen =
        FileDialogs::GetOpenFileName(this, QString(), GetCertificateFile(),
                                     QStringLiteral("Certyfikaty PKCS#12 (*.p12 *.pfx);;Wszystkie pliki (*)"));
    // An empty answer means no file was chosen, and the path already in the field stays.
    if (chosen.isEmpty())
        return;
    ECertificateFile->setText(chosen);
    UpdateButtons();
}

void TDigitalSignatureWnd::BNextClick()
{
    // A disabled button sends no click, so this test matters when the handler is called in another
    // way; result 1 then still requires a certificate path.
    if (!BNext->isEnabled())
        return;
    done(1);
}

void TDigitalSignatureWnd::BCancelClick()
{
    done(2);
}

void TDigitalSignatureWnd::reject()
{
    // Escape and the window's close button arrive here in a QDialog. Its own reject would give 0,
    // so this override makes them return 2, the same as Cancel.
    done(2);
}

// ---- TCertificatePasswordWnd ----

TCertificatePasswordWnd::TCertificatePasswordWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("CertificatePasswordWnd"));
    setWindowTitle(QStringLiteral("Hasło certyfikatu"));
    LPassword = new QLabel(QStringLiteral("&Wprowadź hasło"), this);
    LPassword->setObjectName(QStringLiteral("LPassword"));
    EPassword = new QLineEdit(this);
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    EPassword->setMinimumWidth(EPassword->fontMetrics().averageCharWidth() * 32);
    LPassword->setBuddy(EPassword);
    BOK = new QPushButton(QStringLiteral("OK"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->setDefault(true);
    BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LPassword);
    layout->addWidget(EPassword);
    layout->addLayout(buttons);
    // The layout fixes the window to its size hint, so unlike the options window it cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ConnectCommand(EPassword, &QLineEdit::textChanged, this, &TCertificatePasswordWnd::UpdateButtons);
    ConnectCommand(EPassword, &QLineEdit::returnPressed, this, &TCertificatePasswordWnd::EPasswordReturn);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TCertificatePasswordWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TCertificatePasswordWnd::BCancelClick);
    UpdateButtons();
}

TCertificatePasswordWnd::~TCertificatePasswordWnd()
{
    // The child widgets are deleted later, by the base class destructor, so EPassword can still be
    // used here.
    ClearPassword();
}

QByteArray TCertificatePasswordWnd::GetPassword() const
{
    // The text is not trimmed, unlike the certificate path, because spaces may belong to a
    // password. The result is a separate copy that clearing the field does not touch, so the
    // caller has to wipe it.
    return EPassword->text().toUtf8();
}

void TCertificatePasswordWnd::ClearPassword()
{
    // Overwrite before clearing, so the edit's buffer does not keep the characters.
    EPassword->setText(QString(EPassword->text().size(), QLatin1Char(' ')));
    EPassword->clear();
}

void TCertificatePasswordWnd::UpdateButtons()
{
    // One space is enough to enable OK, as the text is tested untrimmed.
    BOK->setEnabled(!EPassword->text().isEmpty());
}

void TCertificatePasswordWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    // Each showing starts with an empty field. UpdateButtons is called as well, because clearing
    // an already empty field sends no textChanged.
    ClearPassword();
    UpdateButtons();
    EPassword->setFocus();
}

void TCertificatePasswordWnd::EPasswordReturn()
{
    // Return is also signalled for an empty field, where the disabled OK button gives no
    // protection, so the text is tested here again.
    if (!EPassword->text().isEmpty())
        done(1);
}

void TCertificatePasswordWnd::BOKClick()
{
    if (!EPassword->text().isEmpty())
        done(1);
}

void TCertificatePasswordWnd::BCancelClick()
{
    done(2);
}

void TCertificatePasswordWnd::reject()
{
    done(2);
}

// ---- signing a saved PDF ----

bool SignSavedPDF(const QByteArray &AFileName)
{
    CreateDigitalSignatureWindows();
    const QByteArray certificate = DigitalSignatureWnd->GetCertificateFile().toUtf8();
    // The cached password belongs to the file named in PDFCertificateFile. When the path differs,
    // ClearPDFCertificate has to run before the password is read below, or the old one would be
    // tried on the new certificate.
    if (certificate != PDFCertificateFile)
        ClearPDFCertificate();
    QByteArray password = PDFCertificatePassword;
    // Empty means that nothing is cached and the user must be asked. The window's handlers return
    // 1 only with text in the field, so a password taken from it is not empty.
    if (password.isEmpty()) {
        if (CertificatePasswordWnd->ShowModal() != 1) {
            CertificatePasswordWnd->ClearPassword();
            return false;
        }
        password = CertificatePasswordWnd->GetPassword();
        // The window outlives this call, so its field is cleared as soon as the copy is taken, and
        // on the cancel path too.
        CertificatePasswordWnd->ClearPassword();
    }
    TPDFSignatureParams params;
    params.InputFileName = AFileName;
    params.SignatureFieldName = "Digital signature";
    // Input and output are the same path, so the signed document replaces the saved one.
    params.OutputFileName = AFileName;
    params.PFXFileName = certificate;
    params.PFXPassword = password;
    params.Reason = DigitalSignatureWnd->GetSignatureReason().toUtf8();
    params.Location = DigitalSignatureWnd->GetSignatureLocation().toUtf8();
    params.ContactInfo = DigitalSignatureWnd->GetSignatureContact().toUtf8();
    // Declared before SignPDF so that the two local passwords are wiped on leaving, also when
    // signing throws.
    const TScopeExit wipe([&] {
        WipeBytes(password);
        WipeBytes(params.PFXPassword);
    });
    SignPDF(params);
    // Reached only if SignPDF returns. When it throws, a password just typed is not cached, and
    // the next attempt asks again. Both values are stored together because the check at the top
    // compares the path before using the password.
    PDFCertificatePassword = password;
    PDFCertificateFile = certificate;
    return true;
}
