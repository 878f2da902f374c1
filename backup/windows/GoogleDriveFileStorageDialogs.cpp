/*
 * Implements the smaller Google Drive dialogs: notices, the sign-in splash, settings, description
 * editing, and the properties and metadata of an item. They hold little logic of their own: the
 * caller sets the item, client or text, has the fields loaded, shows the dialog and reads the
 * result. Buttons mostly accept or reject, or pass the request to a callback the caller supplied.
 * The one exception is the metadata window, which writes its text to a file itself, and for that
 * it brings line ends into a single form.
 */
#include "GoogleDriveFileStorageDialogs.h"

#include "FtpFileStorageWnd.h"
#include "StorageWndSupport.h"

#include "bindings/Guitransl.h"
#include "core/UserDataFile.h"
#include "shell/FileDialogs.h"
#include "shell/GuardedApplication.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

using namespace Remotefilestorage;

// Turns bare line feeds or bare carriage returns into CRLF pairs; the first form found decides.
// Text that already holds a pair comes back unchanged, because replacing its line feeds would
// double the carriage returns. A line feed between "a" and "b" becomes a pair, and so does a
// single carriage return; text without line ends stays as it is.
QString NormalizedLineEnds(const QString &AText)
{
    QString text = AText;
    if (text.contains(QStringLiteral("\r\n")))
        return text;
    if (text.contains(QLatin1Char('\n')))
        return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (text.contains(QLatin1Char('\r')))
        return text.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    return text;
}

TGoogleDriveFileStorageAgreementWnd::TGoogleDriveFileStorageAgreementWnd(QWidget *AOwner) : TAgreementWnd(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageAgreementWnd"));
}

// ---------------------------------------------------------------- scope information

TGoogleDriveFileStorageScopeInformationWnd::TGoogleDriveFileStorageScopeInformationWnd(QWidget *AOwner)
    : TCustomMessageWndBase(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageScopeInformationWnd"));
    setWindowTitle(QStringLiteral("Widoczność zasobów na dysku Google"));
    SetIconResID(32516);
    // palette() gives a read-only reference, so a copy is changed and set back.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(217, 126, 28));
    setPalette(palette);
    // Makes Qt paint the Window colour just set as this widget's own background.
    setAutoFillBackground(true);
    QPalette label = MessageLabel->palette();
    label.setColor(QPalette::WindowText, Qt::white);
    MessageLabel->setPalette(label);
    auto *buttons = new QHBoxLayout(ButtonsPanel);
    CBDontShowAgain = NewCheck(ButtonsPanel, "CBDontShowAgain", "Nie pokazuj więcej tej informacji");
    // The check box draws its caption in WindowText, so it needs the same white as the message to
    // stay readable on the coloured background.
    QPalette check = CBDontShowAgain->palette();
    check.setColor(QPalette::WindowText, Qt::white);
    CBDontShowAgain->setPalette(check);
    BOK = NewButton(ButtonsPanel, "BOK", "OK");
    BOK->setDefault(true);
    buttons->addWidget(CBDontShowAgain);
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    ConnectCommand(BOK, &QPushButton::clicked, this, &QDialog::accept);
}

bool TGoogleDriveFileStorageScopeInformationWnd::GetDontShowAgain()
{
    return CBDontShowAgain->isChecked();
}

void TGoogleDriveFileStorageScopeInformationWnd::SetDontShowAgain(bool AValue)
{
    CBDontShowAgain->setChecked(AValue);
}

// The message text comes from the translations, so it is set once the shell has loaded instead of
// in the constructor, and after the base class has done its own part.
void TGoogleDriveFileStorageScopeInformationWnd::OnShellLoaded()
{
    TCustomMessageWndBase::OnShellLoaded();
    SetMessage(GTL_LngStrW("GOOGLEDRIVEFILESTORAGESCOPEINFORMATIONWND", "MessageLabel"));
}

void TGoogleDriveFileStorageScopeInformationWnd::showEvent(QShowEvent *AEvent)
{
    TCustomMessageWndBase::showEvent(AEvent);
    // Focus goes to OK at every showing, so the keyboard confirms the message instead of toggling
    // the check box, which comes first in the row.
    BOK->setFocus();
}

// ---------------------------------------------------------------- sign-in splash

TGoogleDriveFileStorageLoginSplashWnd::TGoogleDriveFileStorageLoginSplashWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageLoginSplashWnd"));
    // Without a frame there is no title bar and no close box, which leaves the Cancel button as
    // the visible way out.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetDynamicPopup(true);
    auto *frame = new QVBoxLayout(this);
    LTitle = NewLabel(this, "LTitle", "Logowanie przy pomocy przeglądarki systemowej");
    QFont bold = LTitle->font();
    bold.setBold(true);
    // Scales the title from the system font, so a 10 point font gives 12 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LTitle->setFont(bold);
    LNotice =
        NewLabel(this, "LNotice",
                 "Zaloguj się do swojego konta w Google Drive przy pomocy przeglądarki internetowej, która powinna "
                 "zostać automatycznie uruchomiona. Jeśli to nie nastąpiło lub chcesz przerwać operację, kliknij "
                 "Anuluj. Jeśli logowanie powiedzie się, to okno zostanie zamknięte automatycznie i będziesz mógł "
                 "kontynuować pracę z Google Drive przy pomocy programu.");
    LNotice->setWordWrap(true);
    ActivityIndicator = new QProgressBar(this);
    ActivityIndicator->setObjectName(QStringLiteral("ActivityIndicator"));
    ActivityIndicator->setRange(0, 0); // runs while it is shown
    ActivityIndicator->setTextVisible(false);
    BCancel = NewButton(this, "BCancel", "Anuluj");
    frame->addWidget(LTitle);
    frame->addWidget(LNotice);
    frame->addWidget(ActivityIndicator);
    frame->addLayout(ButtonRow({BCancel}));
    // The fixed width gives the wrapped notice its line length, and the height can follow from the
    // text.
    setFixedWidth(614);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TGoogleDriveFileStorageLoginSplashWnd::BCancelClick);
}

// Only reports the wish to stop and does not close the splash. Whoever sets OnCancel has to end
// the sign-in and hide the window; with no handler the click has no effect.
void TGoogleDriveFileStorageLoginSplashWnd::BCancelClick()
{
    if (OnCancel)
        OnCancel(this);
}

// ---------------------------------------------------------------- settings

TGoogleDriveFileStorageSettingsWnd::TGoogleDriveFileStorageSettingsWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageSettingsWnd"));
    setWindowTitle(QStringLiteral("Konfiguracja dostępu do Google Drive"));
    SetDialogFlags(this);
    SetDynamicPopup(true);
    auto *layout = new QVBoxLayout(this);
    CBAutoStoreSessions = NewCheck(this, "CBAutoStoreSessions", "Zapamiętuj sesję logowania na lokalnym komputerze");
    layout->addWidget(CBAutoStoreSessions);
    BOK = NewButton(this, "BOK", "OK");
    BCancel = NewButton(this, "BCancel", "Anuluj");
    BOK->setDefault(true);
    layout->addLayout(ButtonRow({BOK, BCancel}));
    // Accepting closes the dialog but saves nothing; the caller has to call StoreSettings after an
    // accepted result, as it calls LoadSettings before showing.
    ConnectCommand(BOK, &QPushButton::clicked, this, &QDialog::accept);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Without a client the check box keeps its present state.
void TGoogleDriveFileStorageSettingsWnd::LoadSettings()
{
    if (Client)
        CBAutoStoreSessions->setChecked(Client->AutoStoreSessions);
}

// Reading takes the client's field directly, but writing goes through its setter; keep it so, in
// order that whatever the setter does with a change still happens.
void TGoogleDriveFileStorageSettingsWnd::StoreSettings()
{
    if (Client)
        Client->SetAutoStoreSessions(CBAutoStoreSessions->isChecked());
}

// ---------------------------------------------------------------- description

TGoogleDriveFileStorageDescriptionWnd::TGoogleDriveFileStorageDescriptionWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageDescriptionWnd"));
    setWindowTitle(QStringLiteral("Opis obiektu"));
    SetDialogFlags(this);
    SetDynamicPopup(true);
    auto *layout = new QVBoxLayout(this);
    MValue = new QPlainTextEdit(this);
    MValue->setObjectName(QStringLiteral("MValue"));
    MValue->setTabChangesFocus(true); // a description holds no tabs; Tab goes on to the buttons
    layout->addWidget(MValue);
    BOK = NewButton(this, "BOK", "Zapisz");
    BCancel = NewButton(this, "BCancel", "Anuluj");
    layout->addLayout(ButtonRow({BOK, BCancel}));
    resize(420, 240);
    ConnectCommand(BOK, &QPushButton::clicked, this, &QDialog::accept);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Line ends come back as plain line feeds, whatever form SetValue was given, because the edit
// stores its text as separate lines.
QString TGoogleDriveFileStorageDescriptionWnd::GetValue()
{
    return MValue->toPlainText();
}

void TGoogleDriveFileStorageDescriptionWnd::SetValue(const QString &AValue)
{
    MValue->setPlainText(AValue);
    // Puts the cursor at the top, so a long description opens at its beginning.
    MValue->moveCursor(QTextCursor::Start);
}

// The text gets the focus at each showing, so typing can start at once.
void TGoogleDriveFileStorageDescriptionWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    MValue->setFocus();
}

TGoogleDriveFileStorageDirNameWnd::TGoogleDriveFileStorageDirNameWnd(QWidget *AOwner) : TValueWnd(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageDirNameWnd"));
    setWindowTitle(QStringLiteral("Nazwa katalogu"));
    SetDynamicPopup(true);
    SetAllowEmpty(false);
}

// ---------------------------------------------------------------- item properties

TGoogleDriveFileStorageItemPropertiesWnd::TGoogleDriveFileStorageItemPropertiesWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageItemPropertiesWnd"));
    setWindowTitle(QStringLiteral("Fizyczne właściwości obiektu na serwerze"));
    SetDialogFlags(this);
    SetDynamicPopup(true);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(NewLabel(this, "LFileName", "Nazwa:"), 0, 0);
    EFileName = NewEdit(this, "EFileName");
    EFileName->setReadOnly(true);
    EFileName->setFrame(false);
    grid->addWidget(EFileName, 0, 1);
    LMimeTypeValue = AddValueRow(this, grid, 1, "LMimeType", "Typ MIME:", "LMimeTypeValue");
    LSizeValue = AddValueRow(this, grid, 2, "LSize", "Rozmiar:", "LSizeValue");
    LCreatedDateValue = AddValueRow(this, grid, 3, "LCreatedDate", "Utworzony:", "LCreatedDateValue");
    LModifiedDateValue = AddValueRow(this, grid, 4, "LModifiedDate", "Zmodyfikowany:", "LModifiedDateValue");
    LSharedValue = AddValueRow(this, grid, 5, "LShared", "Udostępniony:", "LSharedValue");
    LStarredValue = AddValueRow(this, grid, 6, "LStarred", "Oznaczony gwiazdką:", "LStarredValue");
    // Aligned to the top so that the label stands beside the first line of the taller text box.
    grid->addWidget(NewLabel(this, "LDescription", "Opis:"), 7, 0, Qt::AlignTop);
    MDescription = new QPlainTextEdit(this);
    MDescription->setObjectName(QStringLiteral("MDescription"));
    MDescription->setReadOnly(true);
    MDescription->setMaximumHeight(80);
    grid->addWidget(MDescription, 7, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    BFullInformation = NewButton(this, "BFullInformation", "Pokaż pełne metadane obiektu...");
    BClose = NewButton(this, "BClose", "Zamknij");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BFullInformation);
    buttons->addStretch(1);
    buttons->addWidget(BClose);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    ConnectCommand(BClose, &QPushButton::clicked, this, &QDialog::reject);
    // The full metadata is not fetched here: the click is passed to the caller's handler, with
    // this dialog as argument, and does nothing if none is set.
    ConnectCommand(BFullInformation, &QPushButton::clicked, this, [this] {
        if (OnFullInformation)
            OnFullInformation(this);
    });
}

// Fills the dialog from Item, which has to be set beforehand; with a null Item the old contents
// stay. Values common to stores come from the item, the Drive-specific ones from its fields
// record.
void TGoogleDriveFileStorageItemPropertiesWnd::LoadItem()
{
    if (!Item)
        return;
    auto yesNo = [](bool AValue) {
        QString text = GTL_LngStrW("NUMBERS", AValue ? "Yes" : "No");
        // A missing translation must not leave the value blank, so the Polish word stands in. The
        // result is in capitals either way: "tak" shows as "TAK".
        if (text.isEmpty())
            text = AValue ? QStringLiteral("tak") : QStringLiteral("nie");
        return text.toUpper();
    };
    // Appends the UTC mark only when the time is flagged as such; the time itself is not
    // converted.
    auto timeText = [](TDateTime AValue, bool AUtc) {
        return DateTimeText(AValue) + (AUtc ? QStringLiteral(" UTC") : QString());
    };
    // The record may be null. The MIME type is then blank, both dates are formatted from zero, and
    // the two flags read as no.
    TGoogleDriveItemFields *fields = GoogleDriveFields(Item);
    EFileName->setText(Item->Name);
    EFileName->setCursorPosition(0);
    LMimeTypeValue->setText(fields ? fields->MimeType : QString());
    LCreatedDateValue->setText(fields ? timeText(fields->CreatedTime, fields->CreatedTimeIsUtc) : DateTimeText(0));
    LModifiedDateValue->setText(fields ? timeText(fields->ModifiedTime, fields->ModifiedTimeIsUtc) : DateTimeText(0));
    auto *file = dynamic_cast<TGoogleDriveFile *>(Item);
    // An item that is not a Drive file, such as a directory, shows a size of zero.
    LSizeValue->setText(WholeNumberText(file ? double(file->StoredSize) : 0.0));
    LStarredValue->setText(yesNo(fields && fields->Starred));
    LSharedValue->setText(yesNo(fields && fields->Shared));
    // The description is kept in the item's general Data text, not in the Drive fields.
    MDescription->setPlainText(Item->Data);
    MDescription->moveCursor(QTextCursor::Start);
}

// ---------------------------------------------------------------- item information

TGoogleDriveFileStorageItemInformationWnd::TGoogleDriveFileStorageItemInformationWnd(QWidget *AOwner)
    : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageItemInformationWnd"));
    setWindowTitle(QStringLiteral("Metadane obiektu"));
    SetDialogFlags(this);
    SetDynamicPopup(true);
    setMinimumSize(600, 400);
    auto *layout = new QVBoxLayout(this);
    MContent = new QPlainTextEdit(this);
    MContent->setObjectName(QStringLiteral("MContent"));
    MContent->setReadOnly(true);
    MContent->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Together with the fixed-width font this keeps the indentation of the metadata lined up; long
    // lines scroll sideways instead of breaking.
    MContent->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(MContent);
    BSave = NewButton(this, "BSave", "Zapisz...");
    BClose = NewButton(this, "BClose", "Zamknij");
    layout->addLayout(ButtonRow({BSave, BClose}));
    ConnectCommand(BSave, &QPushButton::clicked, this, &TGoogleDriveFileStorageItemInformationWnd::BSaveClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Brings line ends into one form before the edit splits the text into lines, then scrolls to the
// top.
void TGoogleDriveFileStorageItemInformationWnd::SetContent(const QString &AText)
{
    MContent->setPlainText(NormalizedLineEnds(AText));
    MContent->moveCursor(QTextCursor::Start);
}

// The edit returns line feeds only, so the pairs made by SetContent are not in this text;
// BSaveClick puts them back.
QString TGoogleDriveFileStorageItemInformationWnd::GetContent()
{
    return MContent->toPlainText();
}

void TGoogleDriveFileStorageItemInformationWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    // With the focus on Close, a key pressed right after opening dismisses the window and does not
    // start a save.
    BClose->setFocus();
}

void TGoogleDriveFileStorageItemInformationWnd::BSaveClick()
{
    const QString path =
        FileDialogs::GetSaveFileName(this, QString(), FileName, QStringLiteral("JSON (*.json);;Wszystkie pliki (*)"),
                                     nullptr, QStringLiteral("json"), true);
    // An empty path means that no file was chosen, so nothing is written.
    if (path.isEmpty())
        return;
    QByteArray bytes;
    // Every line, the last one included, is written as UTF-8 and ended with CRLF. Two lines "a"
    // and "b" give six bytes. Splitting an empty text still yields one empty line, so the file
    // then holds a single line end.
    const QStringList lines = GetContent().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing file as it was. The file is created first and receives all its bytes in
    // the commit step; keep that order.
    QSaveFile file(path);
    CreateUserDataFile(file);
    CommitUserDataFile(file, bytes);
}

TGoogleDriveFileStorageProgressWnd::TGoogleDriveFileStorageProgressWnd(QWidget *AOwner) : TProgressWnd(AOwner)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageProgressWnd"));
}
