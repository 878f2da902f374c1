// The mailbox windows and the Google Drive dialogs without a server: the account editor's
// checks and ports, the listing and transfer questions, the Drive frame's order and texts.

#include "BackupWindowsTestSupport.h"

#include "EmailFileStorageAccountWnds.h"
#include "EmailFileStorageWnd.h"
#include "FtpFileStorageWnd.h"
#include "GoogleDriveFileStorageDialogs.h"
#include "GoogleDriveFileStorageDirectoryFrame.h"
#include "GoogleDriveFileStorageWnd.h"

#include "core/Dbappcommonsnumutils.h"
#include "windows/ProgressWnd.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>

#include <memory>

using namespace BackupWindowsTest;
using namespace Remotefilestorage;
using Messageboxes::TScriptedMessageBoxes;

namespace {

// Loads the interface language before each test, because expected messages are looked up by
// section and key and some captions are compared as literal text. The tests set the state of
// windows, frames and clients by hand and call their handlers directly, so no connection is made.
// Scripted message boxes and modal runners have to be in place before the call that opens a
// question or a dialog. Most of the checks read widgets, list models or accounts afterwards.
class MailDriveWnd : public ::testing::Test
{
protected:
    void SetUp() override { LoadLanguage(); }
};

} // namespace

// Pressing OK stops at the first empty required field. The loop fills one field after each
// refusal, so the next press reaches the next check and the order of the table is the order of the
// checks.
TEST_F(MailDriveWnd, TheMailAccountEditorChecksInOrderOnTheFieldsPage)
{
    TEmailFileStorageAccountWnd editor;
    GTL_UpdateMe(&editor);
    TEmailAccount account;
    // With one user for both servers the POP3 user field is disabled, so the last step of the
    // table needs separate users.
    account.CommonUser = false;
    editor.Account = &account;
    editor.LoadFromAccount();
    editor.show();
    EXPECT_EQ(editor.TSGeneral, editor.PageControl->currentWidget());
    const QByteArray section = "EMAILFILESTORAGEACCOUNTWND";
    // Each row names the field that should get the focus, the value that satisfies its check, the
    // key of the message and the page that must be in front.
    const struct
    {
        const char *Edit;
        const char *Value;
        const char *Message;
        QWidget *Page;
    } steps[] = {{"ESenderAddress", "biuro@firma.pl", "ErrorNoSenderAddress", editor.TSGeneral},
                 {"ESenderName", "Biuro", "ErrorNoSenderName", editor.TSGeneral},
                 {"ESmtpHost", "smtp.firma.pl", "ErrorNoSmtpHost", editor.TSSmtp},
                 {"ESmtpUsername", "biuro", "ErrorNoSmtpUsername", editor.TSSmtp},
                 {"EPop3Host", "pop3.firma.pl", "ErrorNoPop3Host", editor.TSPop3},
                 {"EPop3Username", "biuro", "ErrorNoPop3Username", editor.TSPop3}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.Message);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // Cleared before the click, so the zero checked below shows that this click did not accept
        // the dialog.
        editor.setResult(0);
        editor.BOKClick();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW(section, s.Message), boxes.Shown().at(0).Request.Text);
        // The comparison above would also hold if both texts were empty, so the message must have
        // some text as well.
        EXPECT_FALSE(boxes.Shown().at(0).Request.Text.isEmpty());
        EXPECT_EQ(s.Page, editor.PageControl->currentWidget());
        EXPECT_EQ(QString::fromLatin1(s.Edit), FocusName(&editor));
        EXPECT_EQ(0, editor.result());
        Retype(&editor, s.Edit, QString::fromLatin1(s.Value));
    }
    // No answer is queued, since with all six fields filled no question is expected.
    TScriptedMessageBoxes none;
    editor.BOKClick();
    EXPECT_EQ(QDialog::Accepted, editor.result());
}

TEST_F(MailDriveWnd, PortsFollowTlsAndOutOfRangePortsAskFirst)
{
    TEmailFileStorageAccountWnd editor;
    TEmailAccount account;
    account.SenderAddress = QStringLiteral("biuro@firma.pl");
    account.SenderName = QStringLiteral("Biuro");
    account.SmtpHost = QStringLiteral("smtp.firma.pl");
    account.SmtpUsername = QStringLiteral("biuro");
    account.Pop3Host = QStringLiteral("pop3.firma.pl");
    editor.Account = &account;
    editor.LoadFromAccount();
    editor.show();
    EXPECT_FALSE(editor.EPop3Username->isEnabled());    // one user for both
    EXPECT_EQ(1, editor.CBSmtpTLSMode->currentIndex()); // implicit by default
    // The SMTP port follows the two TLS controls: the first click with mode index 1 gives 465, the
    // second with index 0 gives 587.
    editor.CBSmtpUseTLS->click();
    EXPECT_EQ(QStringLiteral("465"), editor.ESmtpPort->text());
    editor.CBSmtpTLSMode->setCurrentIndex(0);
    editor.CBSmtpUseTLS->click();
    EXPECT_EQ(QStringLiteral("587"), editor.ESmtpPort->text());
    editor.CBPop3UseTLS->click();
    EXPECT_EQ(QStringLiteral("995"), editor.EPop3Port->text());
    // A port typed by hand is kept: the field still reads 110 after the mode change and the second
    // click.
    editor.EPop3Port->setText(QStringLiteral("110"));
    editor.CBPop3TLSMode->setCurrentIndex(0);
    editor.CBPop3UseTLS->click();
    EXPECT_EQ(QStringLiteral("110"), editor.EPop3Port->text());

    // Above 65535, the highest TCP port. Such a value is questioned and not refused: No leaves the
    // editor open on the SMTP page, Yes accepts it as typed.
    editor.ESmtpPort->setText(QStringLiteral("70000"));
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        editor.setResult(0);
        editor.BOKClick();
        EXPECT_EQ(GTL_LngStrW("EMAILFILESTORAGEACCOUNTWND", "ConfirmSmtpPortNumber"), boxes.Shown().at(0).Request.Text);
        // MB_DEFBUTTON2 makes No the default, so a stray Enter doesn't accept the odd port.
        EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.Shown().at(0).Request.Flags);
        EXPECT_EQ(0, editor.result());
        EXPECT_EQ(editor.TSSmtp, editor.PageControl->currentWidget());
    }
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        editor.BOKClick();
        EXPECT_EQ(QDialog::Accepted, editor.result());
    }
    // The field is disabled, but setText still changes it. Storing must ignore that text while one
    // user serves both servers, so the account's POP3 user stays empty.
    editor.EPop3Username->setText(QStringLiteral("ktos"));
    editor.StoreToAccount();
    // After the Yes the number is stored as it is, without being cut to the valid range.
    EXPECT_EQ(70000, account.SmtpPort);
    EXPECT_EQ(QString(), account.Pop3Username);
    EXPECT_EQ(1, account.SmtpTLSMode);
}

TEST_F(MailDriveWnd, TheMailAccountsWindowMakesTheFirstAccountActive)
{
    TEmailStorageClient client;
    TEmailFileStorageSettingsWnd settings;
    // The client has to be set before Init, since the accounts listed and added belong to it.
    settings.Client = &client;
    settings.Init();
    for (const char *address : {"biuro@firma.pl", "kadry@firma.pl"}) {
        // BAddClick opens the account editor modally. The runner fills it in and presses OK in
        // place of a user, so the expectation has to be registered before the click. The POP3 user
        // is left out because a new account uses one user for both servers.
        TScriptedModalRunner runner;
        runner.Expect("TEmailFileStorageAccountWnd", TScriptedModalRunner::Do([address](TBaseForm *AForm) {
                          Retype(AForm, "ESenderAddress", QString::fromLatin1(address));
                          Retype(AForm, "ESenderName", QStringLiteral("Firma"));
                          Retype(AForm, "ESmtpHost", QStringLiteral("smtp.firma.pl"));
                          Retype(AForm, "ESmtpUsername", QStringLiteral("biuro"));
                          Retype(AForm, "EPop3Host", QStringLiteral("pop3.firma.pl"));
                          Click(AForm, "BOK");
                      }));
        settings.BAddClick();
    }
    ASSERT_EQ(2u, client.GetAccounts()->Count());
    // Adding the second account doesn't change the active one, although the combo box shows the
    // account added last. The selected and the active account are therefore two separate things.
    EXPECT_EQ(client.GetAccounts()->GetAccount(0), client.GetAccounts()->Active);
    EXPECT_EQ(QStringLiteral("Firma <kadry@firma.pl>"),
              settings.EmailFileStorageAccountsFrame->CBAccounts->currentText());
}

// The limit itself still passes without a question and only a larger count asks: 2500 goes
// through, 2501 doesn't. The count is part of the text, so the user sees how many messages are
// meant.
TEST_F(MailDriveWnd, AMailboxAboveTheLimitAsksBeforeItsHeadersAreRead)
{
    TEmailFileStorageWnd wnd;
    GTL_UpdateMe(&wnd);
    bool abort = false;
    {
        TScriptedMessageBoxes none;
        wnd.DoListingConfirm(abort, LargeNewCountLimit);
        EXPECT_FALSE(abort);
    }
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    // The No comes back through the first argument, which is how the caller learns that it should
    // stop before reading.
    wnd.DoListingConfirm(abort, LargeNewCountLimit + 1);
    EXPECT_TRUE(abort);
    ASSERT_EQ(1, boxes.Shown().size());
    EXPECT_TRUE(boxes.Shown().at(0).Request.Text.contains(QStringLiteral("(2501)")));
    // The confirmation can leave the progress state open, so it is closed by hand before the
    // window is checked.
    wnd.CloseProgress();
    EXPECT_TRUE(wnd.isEnabled());
}

// Follows one upload through three progress steps: a cancel answered with No, a cancel answered
// with Yes, and a late step after that. The steps share the progress window's FAborted flag, which
// the test sets itself in place of the cancel button.
TEST_F(MailDriveWnd, AbortingAnUploadAsksOnceAndNoLetsItGoOn)
{
    TEmailFileStorageWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    // Set by hand because no transfer is running; the prompt expected below is the one for
    // uploads.
    wnd.Uploading = true;
    wnd.DoStoreBegin();
    EXPECT_FALSE(wnd.isEnabled());
    bool abort = false;
    wnd.ProgressWnd()->FAborted = true;
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        // 50 of 200 puts the bar at 25 percent. The No also clears FAborted, otherwise each
        // following step would ask again.
        wnd.DoTransferProgress(abort, 50, 200);
        EXPECT_FALSE(abort);
        EXPECT_FALSE(wnd.ProgressWnd()->FAborted);
        EXPECT_EQ(25, wnd.ProgressWnd()->GetPosition());
        EXPECT_EQ(GTL_LngStrW("EMAILFILESTORAGEWND", "UploadAbortPrompt"), boxes.Shown().at(0).Request.Text);
    }
    // A new cancel after the No must be able to ask again.
    wnd.ProgressWnd()->FAborted = true;
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        wnd.DoTransferProgress(abort, 100, 200);
        EXPECT_TRUE(abort);
    }
    {
        TScriptedMessageBoxes none;
        bool again = false;
        // A step that still arrives after the Yes neither asks again nor sets its own abort flag.
        wnd.DoTransferProgress(again, 150, 200);
        EXPECT_FALSE(again);
    }
    // The end of the transfer gives the main window back and hides the progress window; the Yes
    // alone is not what closes it.
    wnd.DoTransferEnd();
    EXPECT_TRUE(wnd.isEnabled());
    EXPECT_FALSE(wnd.ProgressWnd()->isVisible());
}

// Escape in the transfer's progress window is its Anuluj: the question comes at the next step,
// and the window stays until the transfer ends. The key comes through the window, as the
// window system delivers it.
TEST_F(MailDriveWnd, EscapeInTheProgressWindowAbortsAsAnulujDoes)
{
    TEmailFileStorageWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.show();
    wnd.Uploading = true;
    wnd.DoStoreBegin();
    TProgressWnd *progress = wnd.ProgressWnd();
    ASSERT_TRUE(progress->isVisible());
    // The progress window is made active and the events are processed first, so the key press
    // finds it ready to take input.
    progress->activateWindow();
    QApplication::setActiveWindow(progress);
    QApplication::processEvents();
    // windowHandle is null until the native window exists, and the key click below needs it.
    ASSERT_NE(progress->windowHandle(), nullptr);
    QTest::keyClick(progress->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    // Escape only raises the flag. The window stays visible until DoTransferEnd, so the transfer
    // can reach its next step and ask.
    EXPECT_TRUE(progress->FAborted);
    EXPECT_TRUE(progress->isVisible());
    bool abort = false;
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        wnd.DoTransferProgress(abort, 100, 200);
        EXPECT_TRUE(abort);
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_EQ(GTL_LngStrW("EMAILFILESTORAGEWND", "UploadAbortPrompt"), boxes.Shown().at(0).Request.Text);
    }
    wnd.DoTransferEnd();
    EXPECT_FALSE(progress->isVisible());
}

namespace {

// A mailbox whose listing breaks after it has dropped the messages gone from the server.
class TBrokenListingMailClient : public TEmailStorageClient
{
public:
    // Reports a connection, so the refresh can go on to the listing without a server.
    bool IsConnected() override { return true; }
    bool Refresh() override
    {
        // Changes the directory first and fails afterwards, so the rows on screen are out of date
        // when the exception leaves. At least one message has to be in Root.
        Root->Remove(Root->GetItem(0));
        throw EMailError(QStringLiteral("-ERR connection reset"));
    }
};

} // namespace

// A failed refresh must not leave rows for messages that are no longer in the directory. The frame
// is shown with two messages, the client drops the first and throws, and the frame has to follow
// the directory although the exception still reaches the caller.
TEST_F(MailDriveWnd, AMailboxRefreshThatFailsPartwayShowsTheListingAsItIsNow)
{
    TBrokenListingMailClient client;
    TEmailFileStorageWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.SetClient(&client);
    // There was no connection to set the current directory, so the test does it.
    client.Current = client.Root;
    for (const char *stamp : {"20240101080000", "20240315103000"}) {
        auto *file = new TEmailFile(client.Root);
        file->Name = ArchiveName("DAT", stamp, 1535);
        file->ParseName();
        client.Root->Add(file);
    }
    wnd.Frame()->Directory = client.Root;
    wnd.Frame()->ShowDirectory();
    ASSERT_EQ(2, wnd.Frame()->GetShownCount());
    // Taken before the refresh, because this message moves from index 1 to 0 when the first one is
    // removed.
    TRemoteItem *kept = client.Root->GetItem(1);

    EXPECT_THROW(wnd.RefreshList(), EMailError);
    ASSERT_EQ(1, wnd.Frame()->GetShownCount());
    EXPECT_EQ(kept, wnd.Frame()->GetShownItem(0));
    // The exception must not leave the frame in its busy state, or the list would stay blocked
    // after the error.
    EXPECT_FALSE(wnd.Frame()->IsBusy());
    // Read through the list's model, so it checks what the view would draw and not only the
    // frame's own item list.
    EXPECT_EQ(kept->GetDisplayName(), wnd.Frame()->ListView->model()->index(0, 0).data().toString());
    wnd.resize(734, 420);
    SaveScreenshot(&wnd, QStringLiteral("mail_after_failed_refresh"));
}

TEST_F(MailDriveWnd, MailRowsShowKindsAndSizes)
{
    TEmailStorageClient client;
    TEmailFileStorageDirectoryFrame frame;
    auto *archive = new TEmailFile(client.Root);
    // The size in the name feeds column 2, rounded to whole kilobytes: 1536 / 1024 = 1.5 gives 2K.
    // The Drive test below uses 1535, which is just under the half and gives 1K.
    archive->Name = ArchiveName("INI", "20240315103000", 1536);
    archive->ParseName();
    // The size on the server is a separate value, shown in column 3; an unknown one appears as
    // question marks and not as a number.
    archive->StoredSize = UnknownRemoteSize;
    client.Root->Add(archive);
    auto *other = new TEmailFile(client.Root);
    other->Name = QStringLiteral("Faktura 3/2024");
    other->ParseName();
    client.Root->Add(other);
    frame.Directory = client.Root;
    // The second message has no archive name, so it is listed only with this filter off.
    frame.ShowOnlyRecognized = false;
    frame.ShowDirectory();
    ASSERT_EQ(2, frame.GetShownCount());
    QAbstractItemModel *model = frame.ListView->model();
    const int row = frame.IndexOfShown(archive);
    EXPECT_EQ(QStringLiteral("2K"), model->index(row, 2).data().toString());
    EXPECT_EQ(QStringLiteral("???"), model->index(row, 3).data().toString());
    EXPECT_EQ(QStringLiteral("USTAWIENIA"), model->index(row, 4).data().toString());
    // With two rows, 1 - row is the other one: row 0 gives 1 and row 1 gives 0. A message that is
    // not an archive has no kind.
    EXPECT_EQ(QString(), model->index(1 - row, 4).data().toString());
    EXPECT_EQ(QStringLiteral("<unknown>"),
              TEmailFileStorageAccountsFrame().GetAccountCaption(client.GetAccounts()->AddAccount()));
}

// ---------------------------------------------------------------- Google Drive

TEST_F(MailDriveWnd, MetadataLineEndsBecomeCrLfOnlyWhenNoneAreThere)
{
    // The third case is the exception: one CRLF is already there, so the text is left alone and
    // its single LF stays. A text with only LF or only CR gets CRLF at each break, and one without
    // breaks is unchanged.
    const struct
    {
        const char *In, *Out;
    } cases[] = {{"a\nb", "a\r\nb"}, {"a\rb", "a\r\nb"}, {"a\r\nb\nc", "a\r\nb\nc"}, {"ab", "ab"}};
    for (const auto &c : cases)
        EXPECT_EQ(QString::fromLatin1(c.Out), NormalizedLineEnds(QString::fromLatin1(c.In))) << c.In;
}

// The way up comes first, then folders, then files, and a change of direction turns round only the
// files. Two clicks on the same column check both directions with the same four items.
TEST_F(MailDriveWnd, DriveFoldersStayAboveFilesWhicheverWayTheDateSorts)
{
    TGoogleDriveStorageClient client;
    TGoogleDriveFileStorageDirectoryFrame frame;
    auto *up = new TGoogleDriveUpDirectory(client.Root);
    up->ParseName();
    client.Root->Add(up);
    auto *folder = new TGoogleDriveDirectory(client.Root);
    folder->Name = QStringLiteral("Kopie");
    folder->ParseName();
    client.Root->Add(folder);
    for (const char *stamp : {"20240101080000", "20240315103000"}) {
        auto *file = new TGoogleDriveFile(client.Root);
        file->Name = ArchiveName("DAT", stamp, 1535);
        file->ParseName();
        // Nothing was fetched from the service, so the item's time is filled from the date that
        // ParseName read from the archive name.
        file->Time = file->ArchiveDate;
        client.Root->Add(file);
    }
    frame.Directory = client.Root;
    frame.ShowDirectory();
    // The first click on the column puts the newest archive on top of the files, the second one
    // below puts the oldest there.
    frame.ListViewColumnClick(1);
    ASSERT_EQ(4, frame.GetShownCount());
    EXPECT_EQ(up, frame.GetShownItem(0));
    EXPECT_EQ(folder, frame.GetShownItem(1));
    EXPECT_EQ(ArchiveName("DAT", "20240315103000", 1535), frame.GetShownItem(2)->Name);
    frame.ListViewColumnClick(1);
    EXPECT_EQ(up, frame.GetShownItem(0));
    EXPECT_EQ(folder, frame.GetShownItem(1));
    EXPECT_EQ(ArchiveName("DAT", "20240101080000", 1535), frame.GetShownItem(2)->Name);
    // Row 2 is the first file, below the way up and the folder: 1535 / 1024 is about 1.499, which
    // rounds to 1K.
    EXPECT_EQ(QStringLiteral("1K"), frame.ListView->model()->index(2, 2).data().toString());
    EXPECT_EQ(QStringLiteral("FOLDER"), frame.ListView->model()->index(1, 3).data().toString());
    EXPECT_EQ(QString(), frame.ListView->model()->index(1, 2).data().toString());
}

TEST_F(MailDriveWnd, DrivePropertiesShowUtcOnlyForUtcTimesAndNoSizeForAFolder)
{
    TGoogleDriveStorageClient client;
    TGoogleDriveFileStorageItemPropertiesWnd wnd;
    GTL_UpdateMe(&wnd);
    TGoogleDriveDirectory folder(client.Root);
    folder.Name = QStringLiteral("Kopie");
    folder.CreatedTime = 45366.5;
    // Both times have the same value and only the created one is marked as UTC, so the suffix can
    // come only from the mark and not from the time.
    folder.CreatedTimeIsUtc = true;
    folder.ModifiedTime = 45366.5;
    folder.Starred = true;
    wnd.Item = &folder;
    wnd.LoadItem();
    EXPECT_TRUE(wnd.LCreatedDateValue->text().endsWith(QStringLiteral(" UTC")));
    EXPECT_FALSE(wnd.LModifiedDateValue->text().endsWith(QStringLiteral(" UTC")));
    // A folder has no stored size, and the window shows that as 0 and not as an empty field.
    EXPECT_EQ(QStringLiteral("0"), wnd.LSizeValue->text());
    // The starred value is set and the shared one is left at its default. The set one must be in
    // capitals and differ from the other, which the test checks without tying itself to the words
    // of the language.
    EXPECT_EQ(wnd.LStarredValue->text().toUpper(), wnd.LStarredValue->text());
    EXPECT_NE(wnd.LStarredValue->text(), wnd.LSharedValue->text());
}

TEST_F(MailDriveWnd, TheDriveCaptionNamesTheAccountAndTheOwnActionsNeedOneItem)
{
    TGoogleDriveStorageClient client;
    TGoogleDriveFileStorageWnd wnd;
    GTL_UpdateMe(&wnd);
    wnd.SetClient(&client);
    client.UserEmail = QStringLiteral("jan@example.com");
    // The caption is rebuilt together with the action states, so the call has to follow each
    // change of the user fields. Without a display name the brackets hold only the address; with
    // one they hold the name, a slash and the address.
    wnd.UpdateActionStates();
    EXPECT_EQ(QStringLiteral("Zdalny magazyn danych - Google Drive [jan@example.com]"), wnd.windowTitle());
    client.UserDisplayName = QStringLiteral("Jan Kowalski");
    wnd.UpdateActionStates();
    EXPECT_EQ(QStringLiteral("Zdalny magazyn danych - Google Drive [Jan Kowalski / jan@example.com]"),
              wnd.windowTitle());
    // No item is selected, so the actions that work on a single item must be off, while connecting
    // stays available.
    for (QAction *a : {wnd.AItemProperties, wnd.AItemDescription, wnd.ASwitchStarred, wnd.ARenameDirectory})
        EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(wnd.AConnect->isVisible());
    TFtpStorageClient other;
    // A client of another kind is refused with null, and the window keeps the one it had.
    EXPECT_EQ(nullptr, wnd.SetClient(&other));
    EXPECT_EQ(&client, wnd.GoogleDriveClient);
}

// Mostly takes screenshots, with a few checks on formatted values. Each window lives in its own
// block, so it is destroyed before the next one is shown; the mail client and its account outlive
// the blocks that use them.
TEST_F(MailDriveWnd, TheWindowsAsTheyLook)
{
    // Every small window once, with Polish texts and realistic values.
    TEmailStorageClient client;
    auto *account = static_cast<TEmailAccount *>(client.GetAccounts()->AddAccount());
    account->SenderAddress = QStringLiteral("archiwum@firma.pl");
    account->SenderName = QStringLiteral("Firma Sp. z o.o.");
    account->SmtpHost = QStringLiteral("smtp.firma.pl");
    account->SmtpUsername = QStringLiteral("archiwum");
    account->Pop3Host = QStringLiteral("pop3.firma.pl");
    client.GetAccounts()->SetActive(account);
    {
        TEmailFileStorageWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.SetClient(&client);
        wnd.resize(734, 420);
        SaveScreenshot(&wnd, QStringLiteral("mail_window"));
    }
    {
        TEmailFileStorageAccountWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.Account = account;
        wnd.LoadFromAccount();
        wnd.show();
        // The page is switched after show, so the picture has the SMTP fields and not the page the
        // editor opens on.
        wnd.PageControl->setCurrentWidget(wnd.TSSmtp);
        SaveScreenshot(&wnd, QStringLiteral("mail_account_smtp"));
    }
    {
        TGoogleDriveFileStorageScopeInformationWnd wnd;
        GTL_UpdateMe(&wnd);
        SaveScreenshot(&wnd, QStringLiteral("gdrive_scope_information"));
    }
    {
        TGoogleDriveFileStorageLoginSplashWnd wnd;
        GTL_UpdateMe(&wnd);
        SaveScreenshot(&wnd, QStringLiteral("gdrive_login_splash"));
    }
    {
        TGoogleDriveStorageClient drive;
        TGoogleDriveFile file(drive.Root);
        file.Name = ArchiveName("DAT", "20240315103000", 52428);
        file.ParseName();
        // Differs on purpose from the 52428 in the name: the size field must show the stored size,
        // 48213.
        file.StoredSize = 48213;
        file.MimeType = QStringLiteral("application/octet-stream");
        file.CreatedTime = 45366.4375;
        file.CreatedTimeIsUtc = true;
        file.ModifiedTime = 45366.4375;
        file.ModifiedTimeIsUtc = true;
        file.Data = QStringLiteral("Kopia przed zamknięciem miesiąca");
        TGoogleDriveFileStorageItemPropertiesWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.Item = &file;
        // The separators are fixed so that 48213 reads as 48 213 whatever the machine's settings.
        // They must be in force when LoadItem formats the values, and are released right after it
        // so that later code gets the usual ones.
        FixRegionalSettings(TRegionalSettings{u',', u' ', u':'});
        wnd.LoadItem();
        ReleaseRegionalSettings();
        EXPECT_EQ(QStringLiteral("48 213"), wnd.LSizeValue->text());
        SaveScreenshot(&wnd, QStringLiteral("gdrive_item_properties"));
    }
    {
        TFtpAccount ftp;
        ftp.SessionName = QStringLiteral("Serwer biura");
        ftp.Host = QStringLiteral("ftp.firma.pl");
        ftp.Username = QStringLiteral("kopie");
        ftp.DefaultDir = QStringLiteral("/kopie/delegacje");
        ftp.AutoUseDefaultDir = true;
        TFtpFileStorageAccountWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.Account = &ftp;
        wnd.LoadFromAccount();
        SaveScreenshot(&wnd, QStringLiteral("ftp_account"));
        TFtpStorageClient ftpClient;
        TAccessAccount *copy = ftpClient.GetAccounts()->AddAccount();
        // The settings window lists accounts of the client, so the local account is copied into
        // one that the client made.
        copy->Assign(&ftp);
        ftpClient.GetAccounts()->SetActive(copy);
        TFtpFileStorageSettingsWnd settings;
        GTL_UpdateMe(&settings);
        settings.Client = &ftpClient;
        settings.Initialize();
        // No port was given above, so the 21 in the caption is the account's default.
        EXPECT_EQ(QStringLiteral("Serwer biura <ftp.firma.pl:21>"),
                  settings.FtpFileStorageAccountsFrame->CBAccounts->currentText());
        SaveScreenshot(&settings, QStringLiteral("ftp_settings"));
    }
    {
        // The message is given Root as its parent but is not added to it; the properties window
        // needs only the item itself.
        TEmailFile mail(client.Root);
        mail.Name = ArchiveName("DAT", "20240315103000", 52428);
        mail.Sender = QStringLiteral("Firma Sp. z o.o. <archiwum@firma.pl>");
        mail.Recipients = {QStringLiteral("archiwum@firma.pl")};
        mail.StoredSize = 71234;
        mail.Time = 45366.4375;
        TEmailFileStorageItemPropertiesWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.Item = &mail;
        wnd.LoadItem();
        SaveScreenshot(&wnd, QStringLiteral("mail_item_properties"));
    }
    {
        TGoogleDriveFileStorageItemInformationWnd wnd;
        GTL_UpdateMe(&wnd);
        wnd.SetContent(
            QStringLiteral("{\n  \"id\": \"1AbC\",\n  \"name\": \"TV_010905_DAT_20240315103000_52428_123\",\n"
                           "  \"mimeType\": \"application/octet-stream\",\n  \"starred\": false\n}"));
        SaveScreenshot(&wnd, QStringLiteral("gdrive_item_information"));
        TGoogleDriveFileStorageDescriptionWnd description;
        GTL_UpdateMe(&description);
        description.SetValue(QStringLiteral("Kopia przed zamknięciem miesiąca"));
        SaveScreenshot(&description, QStringLiteral("gdrive_description"));
        TGoogleDriveFileStorageSettingsWnd settings;
        GTL_UpdateMe(&settings);
        SaveScreenshot(&settings, QStringLiteral("gdrive_settings"));
    }
}
