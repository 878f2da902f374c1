// The base storage window's rules and the FTP window with its account windows, over a fake
// client that needs no server.

#include "BackupWindowsTestSupport.h"

#include "FtpFileStorageWnd.h"

#include "core/UserErrorText.h"
#include "shell/GuardedApplication.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QFileInfo>

#include <memory>

using namespace BackupWindowsTest;
using namespace Remotefilestorage;
using Messageboxes::TScriptedMessageBoxes;

namespace {

// Each test gets a window on a fake client with one active account, not yet connected. Tests fill
// the client's root first and then call ConnectWithPassword, which makes the list show it.
class FtpStorageWnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadLanguage();
        account = static_cast<TFtpAccount *>(client.GetAccounts()->AddAccount());
        account->SessionName = QStringLiteral("Biuro");
        account->Host = QStringLiteral("ftp.firma.pl");
        client.GetAccounts()->SetActive(account);
        wnd = std::make_unique<TFtpFileStorageWnd>();
        GTL_UpdateMe(wnd.get());
        // The assertion stops the set-up if the window did not take this client, since the tests
        // steer the window through it.
        ASSERT_EQ(&client, wnd->SetClient(&client));
        // Starting from an empty handler lets a test see whether Connect leaves one behind; the
        // refused login checks exactly that.
        client.OnAskPassword = nullptr;
    }

    // Connects as a user does: the action opens the password window, the script types into it and
    // presses OK, and the fake client then counts as connected. The runner lives only in this
    // function, so tests can script later windows themselves.
    void ConnectWithPassword()
    {
        TScriptedModalRunner runner;
        runner.Expect("TFtpFileStoragePasswordWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          TypeText(Child<QLineEdit>(AForm, "EValue"), QStringLiteral("tajne"));
                          Click(AForm, "BOK");
                      }));
        wnd->show();
        wnd->AConnect->trigger();
        ASSERT_TRUE(client.IsConnected());
    }

    TFtpFileStorageDirectoryFrame *Frame() { return wnd->Frame(); }

    // Display names of the rows, top to bottom.
    QStringList Rows() { return RowNames(Frame()); }

    // The client stands before the window in the class, so it is destroyed after it and the
    // window's pointer to it stays valid to the end.
    TFakeFtpClient client;
    TFtpAccount *account = nullptr;
    std::unique_ptr<TFtpFileStorageWnd> wnd;
};

// The expected states are given by position in the order of these fields, so {true, false, ...}
// means that Connect is offered and Disconnect is not.
struct TActionState
{
    bool Connect, Disconnect, Delete, Save, Restore, Store, Refresh;
};

// Connect and Disconnect replace each other and are therefore checked for visibility; the other
// actions stay in place and are checked for being enabled. Store stands for three actions that
// must change together.
void ExpectStates(TFtpFileStorageWnd &AWnd, const TActionState &AState)
{
    EXPECT_EQ(AState.Connect, AWnd.AConnect->isVisible());
    EXPECT_EQ(AState.Disconnect, AWnd.ADisconnect->isVisible());
    EXPECT_EQ(AState.Delete, AWnd.ADelete->isEnabled());
    EXPECT_EQ(AState.Save, AWnd.ASave->isEnabled());
    EXPECT_EQ(AState.Restore, AWnd.ARestore->isEnabled());
    for (QAction *a : {AWnd.AStoreDatabase, AWnd.AStoreSettings, AWnd.ACreateDirectory})
        EXPECT_EQ(AState.Store, a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(AState.Refresh, AWnd.ARefresh->isEnabled());
}

} // namespace

TEST_F(FtpStorageWnd, ActionStatesFollowTheConnectionAndTheSelection)
{
    client.AddFile(ArchiveName("DAT", "20240315103000", 52428), 40000);
    client.AddFile(ArchiveName("INI", "20240314080000", 3100), 1800);
    client.AddDirectory(QStringLiteral("Archiwum"));
    wnd->show();
    ExpectStates(*wnd, {true, false, false, false, false, false, false});
    EXPECT_FALSE(Child<QWidget>(wnd.get(), "TopPanel")->isVisible());

    ConnectWithPassword();
    ASSERT_EQ(3, Frame()->GetShownCount());
    ExpectStates(*wnd, {false, true, false, false, false, true, true});
    EXPECT_TRUE(Child<QWidget>(wnd.get(), "TopPanel")->isVisible());
    EXPECT_FALSE(wnd->AccountsFrame->isEnabled());
    // The account was given no port, so 21 in the path is the default of a new account.
    EXPECT_EQ(QStringLiteral("ftp.firma.pl:21\\"), wnd->LPath->text());

    // Rows are looked up by name because their places come from the sorting and not from the order
    // in which the items were added.
    const int file = Rows().indexOf(ArchiveName("DAT", "20240315103000", 52428));
    const int dir = Rows().indexOf(QStringLiteral("Archiwum"));
    Frame()->SetRowSelected(file, true);
    ExpectStates(*wnd, {false, true, true, true, true, true, true});
    EXPECT_TRUE(wnd->AItemProperties->isEnabled());
    // The file is still selected here. Adding the directory keeps Delete enabled, but Save and
    // Restore go off, because they do not apply to a selection with a directory in it.
    Frame()->SetRowSelected(dir, true);
    ExpectStates(*wnd, {false, true, true, false, false, true, true});
    Frame()->ClearSelection();
    Frame()->SetRowSelected(dir, true);
    ExpectStates(*wnd, {false, true, true, false, false, true, true});

    wnd->ADisconnect->trigger();
    ExpectStates(*wnd, {true, false, false, false, false, false, false});
    // The fake client still holds its three items after disconnecting, so an empty list shows that
    // the window itself let the rows go.
    EXPECT_EQ(0, Frame()->GetShownCount());
    EXPECT_TRUE(wnd->AccountsFrame->isEnabled());
}

TEST_F(FtpStorageWnd, ConnectWithoutAnAccountSaysSoAndACancelledPasswordLeavesItDisconnected)
{
    // The choice in the box and the active account of the library are separate, so both are
    // cleared to leave the window with no account.
    wnd->AccountsFrame->CBAccounts->setCurrentIndex(-1);
    client.GetAccounts()->Active = nullptr;
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        wnd->Connect();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW("FTPFILESTORAGEWND", "ErrorNoAccountConnect"), boxes.Shown().at(0).Request.Text);
    }
    client.GetAccounts()->SetActive(account);
    wnd->show();
    TScriptedModalRunner runner;
    // Rejecting the password window has to reach the client as a cancel. The fake then returns
    // false without throwing, and the window must be enabled again with Connect on offer.
    runner.Expect("TFtpFileStoragePasswordWnd", TScriptedModalRunner::Reject());
    wnd->Connect();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(wnd->AConnect->isVisible());
    EXPECT_TRUE(wnd->isEnabled());
}

TEST_F(FtpStorageWnd, ThePasswordKeepsItsBlanks)
{
    wnd->show();
    TScriptedModalRunner runner;
    runner.Expect("TFtpFileStoragePasswordWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // The blanks at both ends and in the middle are part of the password;
                      // trimming it as names are trimmed would make a correct login fail.
                      TypeText(Child<QLineEdit>(AForm, "EValue"), QStringLiteral(" tajne hasło "));
                      Click(AForm, "BOK");
                  }));
    wnd->AConnect->trigger();
    ASSERT_TRUE(client.IsConnected());
    EXPECT_EQ(QStringLiteral(" tajne hasło "), client.Password);
}

TEST_F(FtpStorageWnd, ARefreshThatFailsPartwayShowsTheFolderAsItIsNow)
{
    client.AddDirectory(QStringLiteral("Kopie"));
    client.AddFile(ArchiveName("DAT", "20240101080000", 1535), 800);
    client.AddFile(ArchiveName("INI", "20240102080000", 900), 500);
    ConnectWithPassword();
    ASSERT_EQ(3, Frame()->GetShownCount());
    // All rows are selected so that the selection, too, points at items which the failed refresh
    // is about to delete.
    for (int row = 0; row < 3; ++row)
        Frame()->SetRowSelected(row, true);
    wnd->UpdateActionStates();

    // From now on Refresh clears the root, adds a single new archive and then throws, so the old
    // rows would refer to items that are gone.
    client.FailRefreshPartway = true;
    // The window must let the exception through for the general display and still bring its list
    // in line with the folder before it leaves.
    EXPECT_THROW(wnd->RefreshList(), Exception);
    // Only what the folder holds now: no row on an item the refresh let go.
    const QString fresh = ArchiveName("DAT", "20240401080000", 2048, "777");
    EXPECT_EQ(QStringList{fresh}, Rows());
    // Comparing the pointers shows that the row refers to the living item, which equal names alone
    // would not prove.
    for (int row = 0; row < Frame()->GetShownCount(); ++row)
        EXPECT_EQ(client.Root->GetItem(0), Frame()->GetShownItem(row));
    EXPECT_EQ(client.Root->GetItem(0)->GetDisplayName(), Frame()->ListView->model()->index(0, 0).data().toString());
    EXPECT_EQ(nullptr, Frame()->GetFirstSelectedItem());
    EXPECT_FALSE(wnd->ADelete->isEnabled());
    EXPECT_TRUE(wnd->isEnabled());
    SaveScreenshot(wnd.get(), QStringLiteral("ftp_after_failed_refresh"));

    // With the flag off the fake's Refresh leaves the root untouched, so a good refresh after the
    // failed one must show the same single archive.
    client.FailRefreshPartway = false;
    wnd->RefreshList();
    EXPECT_EQ(QStringList{fresh}, Rows());
}

TEST_F(FtpStorageWnd, ARefusedLoginPassesItsMessageAndLeavesTheWindowUsable)
{
    client.FailConnect = true;
    wnd->show();
    EXPECT_THROW(wnd->Connect(), Exception);
    EXPECT_TRUE(wnd->AConnect->isVisible());
    EXPECT_TRUE(wnd->AccountsFrame->isEnabled());
    EXPECT_TRUE(wnd->isEnabled());
    // The fake throws before it asks for a password, so the handler was never used. It must still
    // be taken off on this path, or the client would keep a callback into the window.
    EXPECT_FALSE(client.OnAskPassword);
}

TEST_F(FtpStorageWnd, ASortKeepsTheSelectionWithTheItems)
{
    const char *stamps[] = {"20240101080000", "20240315103000", "20231224120000", "20240210090000", "20240601170000"};
    int size = 1000;
    // The size grows before each use, which gives 8000, 15000, 22000, 29000 and 36000 in the order
    // of the stamps. The picked archives below are the third and the fifth.
    for (const char *stamp : stamps) {
        size += 7000;
        client.AddFile(ArchiveName("DAT", stamp, size), 900 + size);
    }
    ConnectWithPassword();
    const QString picked1 = ArchiveName("DAT", "20231224120000", 22000);
    const QString picked2 = ArchiveName("DAT", "20240601170000", 36000);
    Frame()->SetRowSelected(Rows().indexOf(picked1), true);
    Frame()->SetRowSelected(Rows().indexOf(picked2), true);

    // Column 2 comes twice so that its order is also reversed. The selection is made once, before
    // the loop, and has to survive all five sorts.
    for (int column : {2, 2, 3, 0, 1}) {
        SCOPED_TRACE(column);
        Frame()->ListView->horizontalHeader()->sectionClicked(column);
        QStringList selected;
        // The loop ends at the null that GetSelectedItem returns past the last selected row.
        for (int i = 0; TRemoteItem *item = Frame()->GetSelectedItem(i); ++i)
            selected << item->Name;
        // Selected items come in row order, which changes with the column. Sorting the names makes
        // the comparison independent of it; the stamp from 2023 puts picked1 first.
        selected.sort();
        EXPECT_EQ((QStringList{picked1, picked2}), selected);
    }
    // Size column clicked twice: descending sizes reversed, then by the server size.
    Frame()->SortColumn = 2;
    Frame()->SortAscending = true;
    Frame()->SortItems();
    // For sizes the ascending flag puts the largest archive on top: 36000 comes first, and after
    // the click that reverses the order 8000 does.
    EXPECT_EQ(ArchiveName("DAT", "20240601170000", 36000), Rows().first());
    Frame()->ListViewColumnClick(2);
    EXPECT_FALSE(Frame()->SortAscending);
    EXPECT_EQ(ArchiveName("DAT", "20240101080000", 8000), Rows().first());
    // A click on another column starts again with the ascending flag set, although the previous
    // column was just left with it off.
    Frame()->ListViewColumnClick(1);
    EXPECT_TRUE(Frame()->SortAscending);
    EXPECT_EQ(1, Frame()->SortColumn);
}

TEST_F(FtpStorageWnd, DirectoriesComeFirstWithTheWayUpOnTopAndHiddenNamesNeverShow)
{
    client.AddFile(ArchiveName("DAT", "20240315103000", 52428), 40000);
    // This name does not follow the pattern of the program's archives, so the row stays hidden
    // until the box for recognized files is switched off.
    client.AddFile(QStringLiteral("notatki.txt"), 1000);
    client.AddDirectory(QStringLiteral("Zima"));
    client.AddDirectory(QStringLiteral("."));
    client.AddDirectory(QStringLiteral("a/b"));
    // The fake client has no helper for the way up, so the item is built here. Its name is empty,
    // which is why the expected lists begin with an empty string.
    auto *up = new TFtpUpDirectory(client.Root);
    up->ParseName();
    client.Root->Add(up);
    ConnectWithPassword();
    EXPECT_EQ((QStringList{QString(), QStringLiteral("Zima"), ArchiveName("DAT", "20240315103000", 52428)}), Rows());
    // Sorting by name again must not move the way up or mix directories with files.
    Frame()->ListViewColumnClick(0);
    EXPECT_EQ((QStringList{QString(), QStringLiteral("Zima"), ArchiveName("DAT", "20240315103000", 52428)}), Rows());
    wnd->CBShowOnlyRecognizedFiles->click();
    // Switching the filter off adds only notatki.txt to the three rows; the directories "." and
    // "a/b" stay hidden either way.
    EXPECT_EQ(4, Frame()->GetShownCount());
    // The row is read by column: 4 holds the type, 3 the size on the server, where 1000 bytes
    // round to 1K, and 2 the original size, blank because this name carries none.
    const QModelIndex type = Frame()->ListView->model()->index(Rows().indexOf(QStringLiteral("notatki.txt")), 4);
    EXPECT_EQ(QStringLiteral("PLIK"), type.data().toString());
    EXPECT_EQ(QStringLiteral("1K"), type.siblingAtColumn(3).data().toString());
    EXPECT_EQ(QString(), type.siblingAtColumn(2).data().toString());

    // Deleting the way up is not sent to the server.
    Frame()->ClearSelection();
    Frame()->SetRowSelected(0, true);
    Frame()->SetRowSelected(Rows().indexOf(QStringLiteral("Zima")), true);
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    wnd->ADelete->trigger();
    // Both selected rows went through the confirmed delete, but the fake records the names it is
    // asked to delete, and only the real directory may be among them.
    EXPECT_EQ(QStringList{QStringLiteral("Zima")}, client.Deleted);
}

TEST_F(FtpStorageWnd, SizesShowInKilobytesRoundedHalfUpOrUnknown)
{
    // The border lies at half a kilobyte: 1535 / 1024 is just under 1.5 and gives 1K, while 1536 /
    // 1024 is exactly 1.5 and gives 2K. Zero is a known size and must not look like the unknown
    // one.
    const struct
    {
        std::uint32_t Size;
        const char *Text;
    } cases[] = {{1535, "1K"}, {1536, "2K"}, {0, "0K"}, {UnknownRemoteSize, "???"}};
    for (const auto &c : cases)
        EXPECT_EQ(QString::fromLatin1(c.Text), KiloText(c.Size)) << c.Size;
}

TEST_F(FtpStorageWnd, ColumnWidthsShareTheUsableWidthExactly)
{
    // The shares of 401 are 200.5, 120.3 and 80.2, which become 201, 120 and 80 and add up to 401
    // again.
    EXPECT_EQ((std::vector<int>{201, 120, 80}),
              TRemoteFileStorageDirectoryFrame::ColumnWidthsFor(401, 3, {0.5, 0.3, 0.2}));
    // Two shares for three columns cannot be used, so the columns become equal: 401 / 3 is cut to
    // 133, which leaves two pixels over. A share of zero leads to equal widths as well.
    EXPECT_EQ((std::vector<int>{133, 133, 133}), TRemoteFileStorageDirectoryFrame::ColumnWidthsFor(401, 3, {0.5, 0.5}));
    EXPECT_EQ((std::vector<int>{100, 100}), TRemoteFileStorageDirectoryFrame::ColumnWidthsFor(200, 2, {0.5, 0}));
}

TEST_F(FtpStorageWnd, AnArchiveSavedToAFileProposesTheProductNameAndDateAndConfirmsOverwriting)
{
    TRemoteFile *file = client.AddFile(ArchiveName("DAT", "20240315103000", 52428), 40000);
    const QString name = TRemoteFileStorageBaseWnd::RetrievedFileName(file, false);
    // The date and time come from the stamp in the remote name: 20240315103000 turns into
    // "20240315 1030", without the seconds. A slash would make part of the proposed name a folder.
    EXPECT_TRUE(name.endsWith(QStringLiteral(" - baza danych - 20240315 1030.bck"))) << name.toStdString();
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    // A total of zero must give 0 and not a division by zero. The other values are rounded to the
    // nearest: 33.3 becomes 33 and 66.7 becomes 67.
    EXPECT_EQ(0, TRemoteFileStorageBaseWnd::TransferPercent(5, 0));
    EXPECT_EQ(33, TRemoteFileStorageBaseWnd::TransferPercent(1, 3));
    EXPECT_EQ(67, TRemoteFileStorageBaseWnd::TransferPercent(2, 3));
}

TEST_F(FtpStorageWnd, SettingsAreRefusedWhileConnected)
{
    // Without a connection this action would open the settings window; here a single box must
    // appear in its place.
    ConnectWithPassword();
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    wnd->ASettings->trigger();
    ASSERT_EQ(1, boxes.Shown().size());
    EXPECT_EQ(GTL_LngStrW("FTPFILESTORAGEWND", "ErrorConfigurationConnected"), boxes.Shown().at(0).Request.Text);
}

// ---------------------------------------------------------------- account windows

TEST_F(FtpStorageWnd, TheAccountEditorChecksInOrderAndStopsAtTheFirstFailure)
{
    TFtpFileStorageAccountWnd editor;
    GTL_UpdateMe(&editor);
    TFtpAccount edited;
    editor.Account = &edited;
    editor.LoadFromAccount();
    editor.show();
    const QByteArray section = "FTPFILESTORAGEACCOUNTWND";
    const struct
    {
        const char *Name, *Host, *Port;
        const char *Message;
        const char *Focus;
    } steps[] = {{"", "h", "21", "ErrorNoSessionName", "ESessionName"},
                 {"Biuro", " ", "21", "ErrorNoHost", "EHost"},
                 {"Biuro", "ftp.firma.pl", "  ", "ErrorNoPort", "EPort"}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.Message);
        Retype(&editor, "ESessionName", QString::fromUtf8(s.Name));
        Retype(&editor, "EHost", QString::fromUtf8(s.Host));
        Retype(&editor, "EPort", QString::fromUtf8(s.Port));
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // Clearing the result first makes sure that the check below sees what this click did and
        // not the outcome of an earlier step.
        editor.setResult(0);
        editor.BOKClick();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW(section, s.Message), boxes.Shown().at(0).Request.Text);
        EXPECT_EQ(0, editor.result());
        EXPECT_EQ(QString::fromLatin1(s.Focus), FocusName(&editor));
    }
    // A port that is no whole number is refused before any question.
    for (const char *typed : {"abc", "21x", "12,5"}) {
        SCOPED_TRACE(typed);
        Retype(&editor, "EPort", QString::fromUtf8(typed));
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        editor.setResult(0);
        editor.BOKClick();
        ASSERT_EQ(1, boxes.Shown().size());
        EXPECT_EQ(GTL_LngStrW(section, "ErrorPortNotNumber"), boxes.Shown().at(0).Request.Text);
        EXPECT_EQ(0, editor.result());
        EXPECT_EQ(QStringLiteral("EPort"), FocusName(&editor));
    }
    // A port out of range asks; No stays, Yes closes and stores it.
    Retype(&editor, "EPort", QStringLiteral("0"));
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        editor.BOKClick();
        EXPECT_EQ(GTL_LngStrW(section, "ConfirmPortNumber"), boxes.Shown().at(0).Request.Text);
        EXPECT_EQ(0, editor.result());
    }
    {
        TScriptedMessageBoxes boxes;
        // Yes accepts the port as typed, even 0. The account itself is written only by
        // SaveToAccount, which the test calls after the window has been accepted.
        boxes.Answer(IDYES);
        editor.BOKClick();
        EXPECT_EQ(QDialog::Accepted, editor.result());
    }
    editor.SaveToAccount();
    EXPECT_EQ(0, edited.Port);
}

TEST_F(FtpStorageWnd, ImplicitTlsPutsPort990AndNoopAndDefaultDirectoryNeedTheirValues)
{
    TFtpFileStorageAccountWnd editor;
    TFtpAccount edited;
    editor.Account = &edited;
    editor.LoadFromAccount();
    editor.show();
    // A new account supplies these values: port 21, passive mode, a NOOP interval of 60, and a TLS
    // mode that cannot be chosen until TLS is switched on.
    EXPECT_EQ(QStringLiteral("21"), editor.EPort->text());
    EXPECT_TRUE(editor.CBPassive->isChecked());
    EXPECT_FALSE(editor.CBTLSMode->isEnabled());
    EXPECT_EQ(2, editor.CBTLSVersion->currentIndex());
    EXPECT_EQ(QStringLiteral("60"), editor.ENoopInterval->text());

    editor.CBUseTLS->click();
    EXPECT_EQ(QStringLiteral("21"), editor.EPort->text()); // explicit leaves the port
    EXPECT_TRUE(editor.CBTLSMode->isEnabled());
    editor.CBTLSMode->setCurrentIndex(1);
    // Setting the index from code does not emit activated, the signal Qt keeps for a choice made
    // by the user, so the test emits it itself.
    editor.CBTLSMode->activated(1);
    EXPECT_EQ(QStringLiteral("990"), editor.EPort->text());
    // A port typed by hand has to survive the change back to explicit mode; only implicit mode
    // replaces it.
    editor.EPort->setText(QStringLiteral("2121"));
    editor.CBTLSMode->setCurrentIndex(0);
    editor.CBTLSMode->activated(0);
    EXPECT_EQ(QStringLiteral("2121"), editor.EPort->text());
    // No activated signal follows here, so the port is still 2121 when the next click comes, and
    // the 990 checked afterwards can only be the work of that click.
    editor.CBTLSMode->setCurrentIndex(1);
    editor.CBUseTLS->click(); // unchecking with implicit shown sets 990 too
    EXPECT_EQ(QStringLiteral("990"), editor.EPort->text());

    editor.CBNoop->click();
    // An interval of 0 and a folder made of blanks are no usable values, so saving switches both
    // options off although their boxes are checked. The session name is trimmed on the way.
    editor.ENoopInterval->setText(QStringLiteral("0"));
    editor.CBAutoUseDefaultDir->click();
    editor.EDefaultDir->setText(QStringLiteral("   "));
    editor.ESessionName->setText(QStringLiteral("  Biuro  "));
    editor.SaveToAccount();
    EXPECT_FALSE(edited.Noop);
    EXPECT_FALSE(edited.AutoUseDefaultDir);
    EXPECT_EQ(QStringLiteral("Biuro"), edited.SessionName);
    EXPECT_EQ(2, edited.TLSMode);
    EXPECT_EQ(990, edited.Port);
}

TEST_F(FtpStorageWnd, TheAccountsWindowAddsEditsAndDeletes)
{
    TFtpStorageClient fresh;
    TFtpFileStorageSettingsWnd settings;
    GTL_UpdateMe(&settings);
    // The settings window gets a client of its own with no accounts, so the account made by the
    // fixture does not disturb the counts.
    settings.Client = &fresh;
    settings.Initialize();
    EXPECT_FALSE(settings.BEdit->isEnabled());
    {
        TScriptedModalRunner runner;
        // Cancelling the editor must leave no half-made account in the library.
        runner.Expect("TFtpFileStorageAccountWnd", TScriptedModalRunner::Reject());
        settings.BAddClick();
        EXPECT_EQ(0u, fresh.GetAccounts()->Count());
    }
    for (const char *name : {"Biuro", "Dom"}) {
        TScriptedModalRunner runner;
        runner.Expect("TFtpFileStorageAccountWnd", TScriptedModalRunner::Do([name](TBaseForm *AForm) {
                          Retype(AForm, "ESessionName", QString::fromLatin1(name));
                          Retype(AForm, "EHost", QStringLiteral("ftp.firma.pl"));
                          Click(AForm, "BOK");
                      }));
        settings.BAddClick();
    }
    ASSERT_EQ(2u, fresh.GetAccounts()->Count());
    // The first account added becomes the active one and stays so when the second is added, while
    // the box shows the newest account.
    EXPECT_EQ(fresh.GetAccounts()->GetAccount(0), fresh.GetAccounts()->Active);
    EXPECT_EQ(QStringLiteral("Dom <ftp.firma.pl:21>"), settings.FtpFileStorageAccountsFrame->CBAccounts->currentText());
    EXPECT_TRUE(settings.BDelete->isEnabled());
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        // Delete acts on the account shown in the box, here Dom, and the remaining Biuro must then
        // be shown. After the second delete nothing is left to edit or delete.
        settings.BDeleteClick();
    }
    ASSERT_EQ(1u, fresh.GetAccounts()->Count());
    EXPECT_EQ(QStringLiteral("Biuro <ftp.firma.pl:21>"),
              settings.FtpFileStorageAccountsFrame->CBAccounts->currentText());
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        settings.BDeleteClick();
    }
    EXPECT_EQ(0, settings.FtpFileStorageAccountsFrame->CBAccounts->count());
    EXPECT_FALSE(settings.BEdit->isEnabled());
    EXPECT_FALSE(settings.BDelete->isEnabled());
}

TEST_F(FtpStorageWnd, SelectingAnAccountWhileFillingFiresNothing)
{
    int fired = 0;
    wnd->AccountsFrame->OnAccountSelect = [&fired](QObject *) { ++fired; };
    // Setting the library, filling the box and selecting from code must all stay silent. Otherwise
    // merely preparing the window would count as a choice by the user.
    wnd->AccountsFrame->SetAccountsLib(client.GetAccounts());
    wnd->AccountsFrame->FillAccounts();
    wnd->AccountsFrame->SelectAccount(account);
    EXPECT_EQ(0, fired);
    // This is the signal of a real choice; it proves that the handler was connected all along and
    // the zero above means something.
    wnd->AccountsFrame->CBAccounts->activated(0);
    EXPECT_EQ(1, fired);
}

// A downloaded archive saved where no file can be made: the general exception display names
// the file and the reason in Polish, never the toolkit's English.
TEST_F(FtpStorageWnd, SavingADownloadWhereNoFileCanBeMadeIsToldInPolish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An ordinary file that one of the paths below uses as if it were a folder, which has to give
    // a different reason than a missing folder.
    QFile plain(dir.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    client.AddFile(ArchiveName("DAT", "20240315103000", 2048), 1500);
    ConnectWithPassword();
    const struct
    {
        const char *Case;
        QString Path;
        const char *Reason;
    } rows[] = {
        {"no such folder", dir.filePath(QStringLiteral("brak/kopia.bck")), "folder nie istnieje"},
        {"a file where the folder should be", dir.filePath(QStringLiteral("plik/kopia.bck")),
         "ścieżka nie prowadzi do folderu"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        // The same window serves both rows, so the selection is made afresh: Save needs exactly
        // the one archive in row 0.
        Frame()->ClearSelection();
        Frame()->SetRowSelected(0, true);
        TScriptedFileDialogs dialogs;
        dialogs.Answer(row.Path);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // The save action runs under the guard as in the program, so the failure to create the
        // file ends in a message box and does not leave the test as an exception.
        TGuardedApplication::Guard([this] {
            wnd->ASave->trigger();
            return true;
        });
        ASSERT_EQ(1, boxes.Shown().size());
        // The expected text is built by the program's own function from the path and the Polish
        // reason, so an English reason from Qt would make the comparison fail.
        EXPECT_EQ(OwnErrorText("ErrorFileCreate", "", {row.Path, QString::fromUtf8(row.Reason)}).toStdString(),
                  boxes.Shown().at(0).Request.Text.toStdString());
        EXPECT_FALSE(QFileInfo::exists(row.Path));
    }
}
