// The main window: views, actions, the storage events, a company switch and closing.

#include "ShellMainTestSupport.h"

#include <QJsonObject>
#include <QUrlQuery>

#include "GDriveMockServer.h"
#include "TestServerSupport.h"

#include "shell/main/AppSettingsWnd.h"

#include "backup/Emailfilestorage.h"
#include "backup/Ftpfilestorage.h"
#include "backup/Googledrivefilestorage.h"
#include "backup/Remotestorageclient.h"
#include "bindings/Strconv.h"
#include "backup/windows/BackupForm.h"
#include "backup/windows/CsvForm.h"
#include "backup/windows/EmailFileStorageWnd.h"
#include "backup/windows/FtpFileStorageWnd.h"
#include "backup/windows/GoogleDriveFileStorageWnd.h"
#include "tripmodel/Tvdataexchange.h"
#include "tripmodel/TvdataIds.h"
#include "windows/Objectlistbaseform.h"
#include "windows/SelectResultFrm.h"
#include "windows/Xdi.h"
#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/TripCommands.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripsListForm.h"
#include "lists/ListDictionaryFilterWnd.h"
#include "core/Datacore2Select.h"

#include "base/ScopeExit.h"
#include "core/Dbappcommonszip.h"
#include "dbengine/Multistorage.h"
#include "shell/AboutWnd.h"
#include "shell/HelpWnd.h"
#include "shell/LicenceWnd.h"
#include "shell/Messageboxes.h"
#include "shell/ScreenFit.h"
#include "shell/Multicompanygui.h"
#include "shell/core/AppCommons.h"
#include "testsupport/FailingDevice.h"
#include "testsupport/ReadOnlyFolder.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/UnreachableAddress.h"
#include "testsupport/ZippedBytes.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDirIterator>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QPainter>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// A list window of the trips that can be told to refuse closing.
class TTripsTestListWnd : public TObjectListBaseWnd
{
public:
    // The setup binds the window to trips: the object type and the query's type both name trips,
    // and the result frame takes its row key from the TRIP_ID column.
    explicit TTripsTestListWnd(QWidget *AOwner = nullptr) : TObjectListBaseWnd(AOwner)
    {
        setObjectName(QStringLiteral("TripsTestListWnd"));
        setWindowTitle(QStringLiteral("Delegacje krajowe"));
        FObjectType = otTrip;
        FQuery->SetObjectType(lqTrips);
        SelectResultFrame->FIdColumn = TRIP_ID;
        SelectResultFrame->FAutoAlign = true;
        SelectResultFrame->FillColumnDecimals(2, 9);
        // The columns the trips list shows, with their proportions.
        for (unsigned column : {183u, 153u, 154u, 84u, 85u, 45u, 195u, 211u})
            SelectResultFrame->FHiddenColumns << column;
        // The nine shares add up to 1.0, so together they describe the full width of the grid: 0.1
        // + 0.1 + 0.15 + 0.14 + 0.1 + 0.09 + 0.09 + 0.13 + 0.1. A changed share has to be balanced
        // by another to keep that sum.
        const std::vector<double> ratios{0.1, 0.1, 0.15, 0.14, 0.1, 0.09, 0.09, 0.13, 0.1};
        SelectResultFrame->SetColumnRatios(&ratios);
        resize(700, 320);
    }
    // The answer is read from the flag at the moment of closing, so a test can make an open window
    // refuse and later let it go.
    bool CloseQuery() override { return !Refuse; }

    // False by default, so a test that does not touch it gets a window that closes when asked.
    bool Refuse = false;
};

// The list window manager is given the address of this pointer. ShowForm fills it, and it reads
// null again once the window has been dropped, which is how the tests tell a window that is gone
// from one that is merely hidden.
TTripsTestListWnd *TripsTestListWnd = nullptr;

// The fixture adds nothing to its base. It exists to give these tests a suite name of their own.
class MainWindow : public StartedProgramTest
{
};

} // namespace

TEST_F(MainWindow, TheSimpleViewIsAFixedWindowOfTheBigButtons)
{
    // The window has to be shown first: Qt reports a child widget as not visible while its parent
    // is hidden, so the toolbar checks below would fail on an unshown window.
    Wnd->show();
    EXPECT_EQ(Wnd->ViewMode(), 0);
    EXPECT_TRUE(Wnd->SimpleToolBar->isVisible());
    EXPECT_FALSE(Wnd->AdvancedToolBar->isVisible());
    EXPECT_FALSE(Wnd->MdiArea->isVisible());
    EXPECT_TRUE(Wnd->ASimpleView->isChecked());
    EXPECT_FALSE(Wnd->AAdvancedView->isChecked());
    EXPECT_EQ(Wnd->width(), 8 * 80);
    // Equal minimum and maximum sizes are what stop the user from resizing the window, so this
    // comparison is the check for a fixed window.
    EXPECT_EQ(Wnd->minimumSize(), Wnd->maximumSize());
    EXPECT_EQ(Wnd->windowTitle(), MyApp()->ShortName());
    EXPECT_EQ(Wnd->ANewDomestic->text(), QStringLiteral("Krajowa..."));
    // Qt reads a single ampersand in an action's text as the mark of a shortcut letter, so the
    // text holds two of them to show one.
    EXPECT_EQ(Wnd->AEmailFileStorage->text(), QStringLiteral("Skrzynka email (SMTP && POP3)..."));
    // The button is looked up by its object name. The assertion stops the test on a missing
    // button, because the next check goes through the pointer.
    auto *tb = Wnd->findChild<QToolButton *>(QStringLiteral("TBDomestic"));
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(tb->toolTip(), QStringLiteral("Zapisane delegacje krajowe"));
    EXPECT_EQ(Wnd->MMDicts->title(), QStringLiteral("Słowniki"));
    SaveScreenshot(Wnd, QStringLiteral("main_simple"));
}

TEST_F(MainWindow, SwitchingToTheAdvancedViewAsksAndIsKeptInTheSettings)
{
    Wnd->show();
    {
        // Each step has its own block, so its scripted answers and recorded boxes end with it and
        // cannot mix with those of the next step.
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        Wnd->AAdvancedView->trigger();
        EXPECT_EQ(Wnd->ViewMode(), 0);
        EXPECT_EQ(Settings()->View(), 0);
        // Triggering a checkable action flips its check mark before any handler runs. The mark
        // being off here shows that a refusal also takes the mark back and does not just leave the
        // view alone.
        EXPECT_FALSE(Wnd->AAdvancedView->isChecked());
    }
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Wnd->AAdvancedView->trigger();
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(QStringLiteral("Rozszerzony interfejs użytkownika")));
    }
    EXPECT_EQ(Wnd->ViewMode(), 1);
    EXPECT_EQ(Settings()->View(), 1);
    EXPECT_TRUE(Wnd->AdvancedToolBar->isVisible());
    EXPECT_FALSE(Wnd->SimpleToolBar->isVisible());
    EXPECT_TRUE(Wnd->MdiArea->isVisible());
    EXPECT_TRUE(Wnd->windowState() & Qt::WindowMaximized);
    // A button's width for every entry of the bar, dividers too, as far as the screen holds it
    // beside the window's frame.
    const int room = Wnd->screen()->availableGeometry().width() - ScreenFit::Decoration(Wnd).width();
    // The smaller of the two widths wins. With 20 entries the bar asks for 20 * 56 = 1120 pixels;
    // if the screen leaves 1000 beside the frame, the minimum is 1000. The count is cast to int
    // because std::min needs both arguments to be of one type.
    EXPECT_EQ(Wnd->minimumWidth(), std::min(int(Wnd->AdvancedToolBar->actions().size()) * 56, room));
    EXPECT_EQ(Wnd->minimumHeight(), 4 * 56);
    SaveScreenshot(Wnd, QStringLiteral("main_advanced"));
    {
        // The current view again asks nothing.
        TScriptedMessageBoxes boxes;
        // No answer is scripted, as no question is expected. The action must also still be checked
        // afterwards, although a trigger by itself could clear the mark of a checked action.
        Wnd->AAdvancedView->trigger();
        EXPECT_TRUE(boxes.Shown().isEmpty());
        EXPECT_TRUE(Wnd->AAdvancedView->isChecked());
    }
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    Wnd->ASimpleView->trigger();
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Na pewno powrócić do interfejsu uproszczonego?"));
    EXPECT_EQ(Wnd->ViewMode(), 0);
    EXPECT_EQ(Settings()->View(), 0);
    EXPECT_TRUE(Wnd->SimpleToolBar->isVisible());
}

TEST_F(MainWindow, TheActionsOpenTheirWindows)
{
    TScriptedModalRunner runner;
    // Each window is announced before its action is triggered, because the trigger does not return
    // until the modal window has been closed. The runner closes it on the test's behalf, so an
    // announcement made afterwards would come too late.
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Reject());
    Wnd->ASettings->trigger();
    runner.Expect("TAboutWnd", TScriptedModalRunner::Reject());
    Wnd->AAbout->trigger();
    runner.Expect("TLicenceWnd", TScriptedModalRunner::Reject());
    Wnd->ALicence->trigger();
    runner.Expect("TSingleCompanyWnd", TScriptedModalRunner::Reject());
    Wnd->ACompanies->trigger();
    // F1 and the help menu show the guide from the program folder in the help window, and
    // say so when the program folder has no guide.
    EXPECT_EQ(Wnd->AHelp->shortcut(), QKeySequence(Qt::Key_F1));
    {
        // This runs before the Help link below is made, so the program folder has no guide yet.
        // Moving it after the link would lose the case of the missing guide.
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        Wnd->AHelp->trigger();
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(QStringLiteral("Nie znaleziono pomocy programu")));
    }
    // The link makes the guide that lies beside the test executable appear inside the program
    // folder, where the help window's address is expected to point. Without it the trigger below
    // would show the message again and not the window.
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/Help"),
                            MyApp()->Directory() + QStringLiteral("Help")));
    runner.Expect("THelpWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      EXPECT_EQ(static_cast<THelpWnd *>(AForm)->GetURL(),
                                QUrl::fromLocalFile(MyApp()->Directory() + QStringLiteral("Help/index.html")));
                  }));
    Wnd->AHelp->trigger();
    // Zero pending means that each window announced so far was really opened. Without this check
    // an action that did nothing would pass unnoticed.
    EXPECT_EQ(runner.Pending(), 0);

    QList<int> trips;
    // The hook stands in for the real trip editor and records just the kind it is asked for, so no
    // window opens in this part.
    MainWndHooks::NewTrip = [&](int AKind) { trips << AKind; };
    Wnd->ANewDomestic->trigger();
    Wnd->ANewForeign->trigger();
    Settings()->SetTripType(AppSettings::ttForeign);
    Wnd->ANewTrip->trigger();
    // A trip type outside the known values opens nothing. Four triggers leave three entries: 1
    // from the domestic action, 2 from the foreign one, 2 from the new trip action with the
    // foreign type set, and none for the value 7.
    Settings()->SetTripType(static_cast<AppSettings::TTripType>(7));
    Wnd->ANewTrip->trigger();
    EXPECT_EQ(trips, QList<int>({1, 2, 2}));

    QList<int> lists;
    // The offset of 10 is added by the test alone. The recorded 10 and 13 therefore stand for the
    // list values 0 (persons) and 3 (means).
    MainWndHooks::ShowDictionaryList = [&](MainWndHooks::TDictionaryList AList) { lists << 10 + AList; };
    Wnd->ASavedPersons->trigger();
    Wnd->ASavedMeans->trigger();
    EXPECT_EQ(lists, QList<int>({10, 13}));

    // Windows not given yet: their actions do nothing.
    MainWndHooks::ShowDictionaryList = nullptr;
    // With an empty hook the trigger has to return quietly. Calling an empty std::function would
    // throw, so the action must check the hook before using it.
    Wnd->ASavedPersons->trigger();
}

namespace {

// The trip kinds of the rows the trips list shows.
QList<int> ShownKinds(TTripsListWnd *AList)
{
    // The kinds are read from the grid's own rows and not from the database, so the result shows
    // what the filter let through. There is one entry per row in display order: two domestic trips
    // give {1, 1}.
    QList<int> kinds;
    TSelectResultFrame *grid = AList->SelectResultFrame;
    for (std::int32_t i = 0; i < grid->GetRowCount(); ++i) {
        TSelectRecord *row = grid->GetRowRecord(i);
        // The column is found by its id in the row's result, so the helper keeps working when
        // columns are moved or hidden.
        kinds << row->GetField(row->Result->IndexOfColumn(TRIP_TYPE))->AsInteger();
    }
    return kinds;
}

} // namespace

TEST_F(MainWindow, TheSavedTripsCommandsOpenTheTripsListOnTheirKindInBothViews)
{
    AddTrip(QStringLiteral("K/1/03/2024"));
    AddTrip(QStringLiteral("K/2/03/2024"));
    {
        // The foreign trip is built by hand and inserted directly, since the two trips from
        // AddTrip are of kind 1, as the expected {1, 1} below shows. With both kinds stored, a
        // list that ignored the filter would show three rows.
        TTrip foreign;
        foreign.Type = 2u;
        foreign.SeqNo = QStringLiteral("Z/1/03/2024");
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&foreign);
    }
    // The list's first activation would show the dictionaries hint.
    Settings()->SetShowDictionariesHint(false);
    Wnd->show();

    // The simple view: a modal list with the kind in its filter row.
    TScriptedModalRunner runner;
    QList<int> shown;
    QByteArray kind;
    // The findings are copied into locals of the test while the list is open, because they are
    // checked after the trigger has returned. Rejected ends the modal window. The null check is a
    // plain if, since Google Test's ASSERT macros cannot be used in a function that returns a
    // value.
    const auto look = [&](TBaseForm *AForm) {
        auto *list = qobject_cast<TTripsListWnd *>(AForm);
        EXPECT_NE(list, nullptr);
        if (list) {
            shown = ShownKinds(list);
            kind = list->TypeFilter->GetFilterWnd()->GetValue(0);
        }
        return int(QDialog::Rejected);
    };
    runner.Expect("TTripsListWnd", look);
    Wnd->ASavedDomestic->trigger();
    EXPECT_EQ(shown, QList<int>({1, 1}));
    EXPECT_EQ(kind, "1");
    runner.Expect("TTripsListWnd", look);
    Wnd->ASavedForeign->trigger();
    EXPECT_EQ(shown, QList<int>({2}));
    EXPECT_EQ(kind, "2");
    EXPECT_EQ(runner.Pending(), 0);
    // The manager's form event must be empty again after the list has opened. A handler left in it
    // would still be there when the next list is shown.
    EXPECT_FALSE(XDI()->FOnFormQueried);

    // The advanced view: an MDI child filtered in its left panel.
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Wnd->AAdvancedView->trigger();
    }
    ASSERT_EQ(Wnd->ViewMode(), 1);
    // The pointer is null before the click, so the check after it proves that the action made the
    // list in this view and did not pick up an earlier one.
    EXPECT_EQ(TripsListWnd, nullptr);
    Wnd->ASavedForeign->trigger();
    ASSERT_NE(TripsListWnd, nullptr);
    EXPECT_EQ(ShownKinds(TripsListWnd), QList<int>({2}));
    // The advanced view keeps its own filter control, separate from the one in the filter row read
    // above. The kind has to arrive in the control that belongs to the current view.
    EXPECT_EQ(TripsListWnd->AdvancedTypeFilter->GetFilterWnd()->GetValue(0), "2");
    EXPECT_EQ(Wnd->MdiArea->subWindowList().size(), 1);
    EXPECT_FALSE(XDI()->FOnFormQueried);
}

TEST_F(MainWindow, TheBackupWindowKeepsTheViewAndLanguageAcrossASettingsRestore)
{
    ASSERT_EQ(BackupWnd, nullptr);
    Settings()->SetGUILanguage(0);
    // The view is put to 1 and the language to 0 before the window opens. Inside, the settings are
    // changed to 0 and 1045, so finding 1 and 0 again at the end can only come from the pair of
    // restore events.
    XDI()->SetMode(1);
    TScriptedModalRunner runner;
    runner.Expect("TBackupWnd", TScriptedModalRunner::Do([this](TBaseForm *AForm) {
                      auto *wnd = qobject_cast<TBackupWnd *>(AForm);
                      // An ASSERT here leaves just this callback and not the whole test. The
                      // checks after the trigger still run.
                      ASSERT_NE(wnd, nullptr);
                      EXPECT_EQ(wnd, BackupWnd);
                      EXPECT_EQ(wnd->parent(), Wnd);
                      EXPECT_EQ(wnd->windowTitle(), QStringLiteral("Archiwizacja lokalna"));
                      ASSERT_TRUE(wnd->OnBeforeSettingsRestore);
                      ASSERT_TRUE(wnd->OnSettingsRestored);
                      // What a restored settings file would bring: another view and language.
                      wnd->OnBeforeSettingsRestore(wnd);
                      Settings()->SetView(0);
                      Settings()->SetGUILanguage(1045);
                      wnd->OnSettingsRestored(wnd);
                      // The window is closed through its own button, so the trigger that opened it
                      // can return.
                      QTest::mouseClick(wnd->BClose, Qt::LeftButton);
                  }));
    Wnd->ABackup->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(Settings()->View(), 1);
    EXPECT_EQ(Settings()->GUILanguage(), 0);
    // The events are the main window's only while the window is shown.
    ASSERT_NE(BackupWnd, nullptr);
    EXPECT_FALSE(BackupWnd->OnBeforeSettingsRestore);
    EXPECT_FALSE(BackupWnd->OnSettingsRestored);
    EXPECT_FALSE(BackupWnd->isVisible());

    // The second opening reuses the window.
    TBackupWnd *first = BackupWnd;
    // The pointer taken before this second opening is compared afterwards. An equal pointer shows
    // that the hidden window was shown again and not built anew.
    runner.Expect("TBackupWnd", TScriptedModalRunner::Reject());
    Wnd->ABackup->trigger();
    EXPECT_EQ(BackupWnd, first);
}

TEST_F(MainWindow, TheDataExchangeOpensTheCsvWindowOnTheTripExchange)
{
    TScriptedModalRunner runner;
    runner.Expect("TCsvWnd", TScriptedModalRunner::Do([this](TBaseForm *AForm) {
                      auto *wnd = qobject_cast<TCsvWnd *>(AForm);
                      ASSERT_NE(wnd, nullptr);
                      EXPECT_EQ(wnd, CsvWnd);
                      EXPECT_EQ(wnd->parent(), Wnd);
                      // The same CSV window is driven by whichever exchange utility it is given,
                      // so the test checks that it received the trip one and that its database
                      // list is not empty.
                      EXPECT_EQ(wnd->CsvUtility, TvCsvExchangeUtility());
                      EXPECT_GT(wnd->CBDatabase->count(), 0);
                      QTest::mouseClick(wnd->BClose, Qt::LeftButton);
                  }));
    Wnd->ADataExchange->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_FALSE(CsvWnd->isVisible());
}

TEST_F(MainWindow, EachRemoteStorageActionOpensItsWindowWithTheMainWindowsEvents)
{
    using namespace Remotefilestorage;
    AddTrip(QStringLiteral("K/1/03/2024"));
    Settings()->SetOrganizationName("Biuro Rachunkowe Nowak");
    // Window and client are stored as functions and not as pointers. The window globals are still
    // null when this table is built, so a copied pointer would stay null; the function reads the
    // global anew at each use.
    const struct
    {
        QAction *Action;
        const char *ClassName;
        std::function<TRemoteFileStorageBaseWnd *()> Window;
        std::function<TRemoteFileStorageClient *()> Client;
    } storages[] = {
        {Wnd->AFtpFileStorage, "TFtpFileStorageWnd", [] { return FtpFileStorageWnd; },
         [] { return FtpStorageClient(); }},
        {Wnd->AEmailFileStorage, "TEmailFileStorageWnd", [] { return EmailFileStorageWnd; },
         [] { return EmailStorageClient(); }},
        {Wnd->AGoogleFileStorage, "TGoogleDriveFileStorageWnd", [] { return GoogleDriveFileStorageWnd; },
         [] { return GoogleDriveStorageClient(); }},
    };
    for (const auto &storage : storages) {
        SCOPED_TRACE(storage.ClassName);
        ASSERT_EQ(storage.Window(), nullptr);
        // The file is removed so that its existence at the end of the callback proves that the
        // notify event wrote it. Otherwise a file left by the previous storage in this loop would
        // satisfy the check.
        QFile::remove(DataFile("remote.ini"));
        TScriptedModalRunner runner;
        runner.Expect(QString::fromLatin1(storage.ClassName), TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *wnd = qobject_cast<TRemoteFileStorageBaseWnd *>(AForm);
                          ASSERT_NE(wnd, nullptr);
                          EXPECT_EQ(wnd, storage.Window());
                          EXPECT_EQ(wnd->parent(), Wnd);
                          EXPECT_EQ(wnd->Client, storage.Client());
                          // The five events are asserted together before the first call, because
                          // calling an empty one would throw.
                          ASSERT_TRUE(wnd->OnGetDatabase && wnd->OnGetSettings && wnd->OnDatabaseRetrieved
                                      && wnd->OnSettingsRetrieved && wnd->OnNotify);
                          // Stored: the database compressed, the settings as their file.
                          QBuffer database;
                          database.open(QIODevice::ReadWrite);
                          EXPECT_TRUE(wnd->OnGetDatabase(wnd->Client, &database));
                          // These four bytes open a ZIP file, so they show that the database was
                          // handed over compressed.
                          EXPECT_TRUE(database.data().startsWith("PK\x03\x04"));
                          QBuffer settings;
                          settings.open(QIODevice::ReadWrite);
                          EXPECT_TRUE(wnd->OnGetSettings(wnd->Client, &settings));
                          EXPECT_TRUE(settings.data().contains("[DOCUMENTS]"));
                          // Retrieved: the database comes back after the question.
                          Dbstorage::TvTripDBStorage()->ClearAll();
                          {
                              TScriptedMessageBoxes boxes;
                              // Two boxes are answered: Yes to the question whether to restore,
                              // then OK to the message that follows.
                              boxes.Answer(IDYES).Answer(IDOK);
                              // Writing left the buffer's position at its end. Without going back
                              // to the start the restore would read nothing.
                              database.seek(0);
                              EXPECT_TRUE(wnd->OnDatabaseRetrieved(wnd->Client, nullptr, &database));
                              EXPECT_EQ(boxes.Shown().size(), 2);
                          }
                          EXPECT_EQ(Trips(), 1);
                          {
                              // The name is changed after the settings were written, so the old
                              // name coming back shows that the buffer's content was applied.
                              Settings()->SetOrganizationName("Inna firma");
                              TScriptedMessageBoxes boxes;
                              boxes.Answer(IDYES).Answer(IDOK);
                              settings.seek(0);
                              EXPECT_TRUE(wnd->OnSettingsRetrieved(wnd->Client, nullptr, &settings));
                          }
                          EXPECT_EQ(Settings()->OrganizationName(), QByteArray("Biuro Rachunkowe Nowak"));
                          // Edited accounts are written at once.
                          wnd->OnNotify(wnd);
                          EXPECT_TRUE(QFile::exists(DataFile("remote.ini")));
                      }));
        storage.Action->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        TRemoteFileStorageBaseWnd *wnd = storage.Window();
        ASSERT_NE(wnd, nullptr);
        // The expression is false only when each of the five events is empty. The window outlives
        // its use, so events left set would still reach the main window after the action has
        // ended.
        EXPECT_FALSE(wnd->OnGetDatabase || wnd->OnGetSettings || wnd->OnDatabaseRetrieved || wnd->OnSettingsRetrieved
                     || wnd->OnNotify);
        EXPECT_FALSE(wnd->isVisible());
    }
}

TEST_F(MainWindow, AStorageWindowTakesTheClientMadeByACompanySwitch)
{
    TScriptedModalRunner runner;
    runner.Expect("TFtpFileStorageWnd", TScriptedModalRunner::Reject());
    // This first opening creates the window with the client of that moment. The window stays in
    // memory, which is what makes the restart below a real test.
    Wnd->AFtpFileStorage->trigger();
    {
        TScriptedMessageBoxes boxes;
        // Starting the application again replaces the storage clients. The existing window has to
        // be given the new one before it is shown, or it would go on with a pointer to the former
        // client.
        StartApplication(false);
    }
    Remotefilestorage::TRemoteFileStorageClient *seen = nullptr;
    runner.Expect("TFtpFileStorageWnd", TScriptedModalRunner::Do([&seen](TBaseForm *AForm) {
                      seen = qobject_cast<TRemoteFileStorageBaseWnd *>(AForm)->Client;
                  }));
    Wnd->AFtpFileStorage->trigger();
    EXPECT_EQ(seen, Remotefilestorage::FtpStorageClient());
}

TEST_F(MainWindow, AMissingCalculatorShowsTheErrorBox)
{
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    Wnd->ACalcMileage->trigger();
    ASSERT_EQ(boxes.Shown().size(), 1);
    // The message names the full path that was tried, so the expected text is built with the
    // calculator's path in the test's program folder, where no such file exists.
    EXPECT_EQ(
        boxes.Shown()[0].Request.Text,
        QStringLiteral("Nie można uruchomić kalkulatora %1. Sprawdź, czy kalkulator jest zainstalowany w katalogu "
                       "programu.")
            .arg(Dir.file("program/calcmileage")));
}

TEST_F(MainWindow, AStreamThatTakesLessThanTheArchiveIsAFailedWrite)
{
    AddTrip(QStringLiteral("K/1/03/2024"));
    // A full disk after 100 bytes: the storage window must not hear of a written archive.
    testsupport::FailingDevice database(100);
    database.open(QIODevice::WriteOnly);
    EXPECT_FALSE(Wnd->WriteDatabaseToStream(nullptr, database));
    testsupport::FailingDevice settings(100);
    settings.open(QIODevice::WriteOnly);
    EXPECT_FALSE(Wnd->WriteSettingsToStream(nullptr, settings));
}

TEST_F(MainWindow, TheStorageEventsWriteAndRestoreTheDatabasePlainAndZipped)
{
    AddTrip(QStringLiteral("K/1/03/2024"));
    AddTrip(QStringLiteral("K/2/03/2024"));
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    EXPECT_TRUE(Wnd->WriteDatabaseToStream(nullptr, out));
    const QByteArray zipped = out.data();
    ASSERT_TRUE(zipped.startsWith("PK\x03\x04"));
    QBuffer plainOut;
    plainOut.open(QIODevice::ReadWrite);
    // The second argument turns compression off. This plain form must not begin with the ZIP mark,
    // which is what lets the restore below be tried on two truly different inputs.
    Dbstorage::TvTripDBStorage()->WriteArchive(plainOut, false);
    const QByteArray plain = plainOut.data();
    ASSERT_FALSE(plain.startsWith("PK"));

    // The same call takes both forms, so the restore must recognise the form from the data. The
    // tables are emptied in each round; otherwise the trips restored by the first round would hide
    // a failure in the second.
    for (const QByteArray &data : {zipped, plain}) {
        Dbstorage::TvTripDBStorage()->ClearAll();
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES).Answer(IDOK);
        QBuffer in;
        in.setData(data);
        in.open(QIODevice::ReadOnly);
        EXPECT_TRUE(Wnd->RestoreDatabaseFromStream(nullptr, in));
        EXPECT_EQ(Trips(), 2);
        // Box 0 is the question and box 1 the result, so the success message is read from the
        // second place.
        EXPECT_EQ(boxes.Shown()[1].Request.Text, QStringLiteral("Baza danych została pomyślnie przywrócona."));
    }

    {
        // A damaged archive raises to the storage window and leaves every table as it was.
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        QBuffer in;
        // The first half of a valid archive starts correctly and breaks off later. The failure
        // therefore comes while reading, and the two trips still counted show that the tables were
        // not left half replaced.
        in.setData(plain.left(plain.size() / 2));
        in.open(QIODevice::ReadOnly);
        EXPECT_ANY_THROW(Wnd->RestoreDatabaseFromStream(nullptr, in));
        EXPECT_EQ(Trips(), 2);
        // The busy cursor has to be taken off on the failing path too. An override cursor left on
        // the stack would stay for the whole application.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    {
        // A copy too large for this machine is refused for that reason, and changes nothing.
        SetMaxUnzippedSize(plain.size() - 1);
        // The limit is global and would reach into later tests. The guard resets it on leaving the
        // block, even if something throws.
        const TScopeExit limit([] { SetMaxUnzippedSize(0); });
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        QBuffer in;
        in.setData(zipped);
        in.open(QIODevice::ReadOnly);
        EXPECT_THROW(Wnd->RestoreDatabaseFromStream(nullptr, in), Dbstorage::EArchiveTooLarge);
        EXPECT_EQ(Trips(), 2);
    }

    // Declined: nothing changes.
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    QBuffer in;
    // The data is no archive at all, yet nothing is thrown: after the answer No the method returns
    // false and leaves the trips alone.
    in.setData(QByteArray("nie archiwum"));
    in.open(QIODevice::ReadOnly);
    EXPECT_FALSE(Wnd->RestoreDatabaseFromStream(nullptr, in));
    EXPECT_EQ(Trips(), 2);
}

TEST_F(MainWindow, ASettingsRestoreKeepsTheViewAndLanguage)
{
    Settings()->SetOrganizationName("Biuro Rachunkowe Nowak");
    Settings()->SetView(1);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    EXPECT_TRUE(Wnd->WriteSettingsToStream(nullptr, out));
    Settings()->SetOrganizationName("Inna firma");
    // The stored settings hold view 1 while the current view is now 0. After the restore the
    // organisation name comes from the buffer but the view stays 0, so the toolbars and the
    // settings do not drift apart.
    Settings()->SetView(0);
    XDI()->SetMode(0);
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).Answer(IDOK);
    QBuffer in;
    in.setData(out.data());
    in.open(QIODevice::ReadOnly);
    EXPECT_TRUE(Wnd->RestoreSettingsFromStream(nullptr, in));
    EXPECT_EQ(Settings()->OrganizationName(), QByteArray("Biuro Rachunkowe Nowak"));
    EXPECT_EQ(Settings()->View(), 0);
}

TEST_F(MainWindow, ACompanySwitchSavesReloadsAndKeepsDismissedHints)
{
    // Two companies; the first is open with a trip and a dismissed hint.
    MultiStorage()->FMode = msMultiple;
    TMultiStorageItem *first = MultiStorage()->CreateItem();
    first->FDescription = QStringLiteral("Hurtownia Kowalski");
    TMultiStorageItem *second = MultiStorage()->CreateItem();
    second->FDescription = QStringLiteral("Usługi Transportowe Wiśniewski");
    ASSERT_TRUE(MultiStorage()->SaveSettings(true));
    // The company is selected before the application is started, because the start reads its data
    // from the folder of the selected company.
    MultiStorage()->SelectItem(first);
    {
        TScriptedMessageBoxes boxes;
        StartApplication(false);
    }
    AddTrip(QStringLiteral("1/2024"));
    Settings()->SetShowWelcomeHint(false);
    Settings()->SetOrganizationName("Hurtownia Kowalski");
    // The caption is refreshed by hand, since choosing an item in the storage does not touch the
    // window.
    Wnd->UpdateCaption();
    EXPECT_EQ(Wnd->windowTitle(), MyApp()->ShortName() + QStringLiteral(" [Hurtownia Kowalski]"));

    bool allow = true;
    // A switch has three steps in a fixed order: save while the old company is still selected,
    // select the new one, then reload. Saving after the selection would write the old company's
    // data into the new company's folder.
    Wnd->SaveBeforeSwitch(MultiCompanyGUI(), allow);
    EXPECT_TRUE(allow);
    const QString firstFolder = MultiStorage()->GetDataDirectory();
    EXPECT_TRUE(QFile::exists(firstFolder + QStringLiteral("trevio.dat")));
    EXPECT_TRUE(QFile::exists(firstFolder + QStringLiteral("trevio.ini")));

    MultiStorage()->SelectItem(second);
    // The flag starts as true, so reading false afterwards proves that the reload set it and did
    // not merely leave it alone.
    bool revert = true;
    Wnd->ReloadCompany(MultiCompanyGUI(), revert);
    EXPECT_FALSE(revert);
    EXPECT_EQ(Trips(), 0);
    EXPECT_EQ(Settings()->OrganizationName(), QByteArray());
    // The second company has no settings of its own yet, so its name is empty. The welcome hint is
    // nevertheless off, because its dismissal was carried over from the first company, while the
    // backup hint, which nobody dismissed, is still on.
    EXPECT_FALSE(Settings()->ShowWelcomeHint());
    EXPECT_TRUE(Settings()->ShowBackupHint());
    EXPECT_TRUE(Wnd->isEnabled());
    EXPECT_EQ(Wnd->windowTitle(), MyApp()->ShortName() + QStringLiteral(" [Usługi Transportowe Wiśniewski]"));

    // And back: the first company's trip and settings return.
    Wnd->SaveBeforeSwitch(MultiCompanyGUI(), allow);
    MultiStorage()->SelectItem(first);
    Wnd->ReloadCompany(MultiCompanyGUI(), revert);
    EXPECT_EQ(Trips(), 1);
    EXPECT_EQ(Settings()->OrganizationName(), QByteArray("Hurtownia Kowalski"));
}

TEST_F(MainWindow, AFailedSaveStopsTheSwitchAndSaysSo)
{
    AddTrip(QStringLiteral("1/2024"));
    // A folder where the file should be: it cannot be written.
    for (const char *file : {"trevio.dat", "trevio.ini", "remote.ini"}) {
        SCOPED_TRACE(file);
        const QString blocked = DataFile(file);
        // A folder takes the file's name, and the subfolder keeps it from being empty, so it can
        // neither be opened as a file nor removed as an empty folder to make room.
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/x")));
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // The flag starts as true, so the refusal has to be written by the method itself.
        bool allow = true;
        Wnd->SaveBeforeSwitch(MultiCompanyGUI(), allow);
        EXPECT_FALSE(allow);
        ASSERT_EQ(boxes.Shown().size(), 1);
        // The file that failed and why, in the program's words, the file named once.
        const QString text = boxes.Shown()[0].Request.Text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Nie udało się zapisać danych bieżącej firmy. Nie można ")))
            << text.toStdString();
        // The path must occur exactly once. The text is made of an outer message and an inner
        // reason, and both naming the file would give a count of 2.
        EXPECT_EQ(text.count(blocked), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("„%1”: ").arg(blocked))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(". Przełączenie zostało przerwane, aby nie utracić niezapisanych "
                                                 "zmian. Usuń przyczynę problemu i spróbuj ponownie.")))
            << text.toStdString();
        // The flags are compared as a whole: the error icon alone, which in the Windows message
        // box flags means a single OK button. Nothing is left for the user to choose here.
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONERROR));
        // The obstacle is removed before the next round. If it stayed, the next file's round would
        // stop at this one and report the wrong name.
        ASSERT_TRUE(QDir(blocked).removeRecursively());
    }
}

// The company folder read-only: the backup before the switch cannot make its folder, and says
// so; gone on without it, the data file cannot be made either, and the refusal names it once.
TEST_F(MainWindow, ASwitchFromAReadOnlyFolderSaysWhatCannotBeMadeAndWhy)
{
    AddTrip(QStringLiteral("1/2024"));
    Settings()->SetDoAutobackup(true);
    const QString folder = DataFile(QString());
    // The backup folder must not exist beforehand. If it did, making the folder would not be the
    // step that fails, and the first message would read differently.
    ASSERT_FALSE(QFileInfo::exists(folder + QStringLiteral("Autobackup")));
    QStringList texts;
    bool allow = true;
    {
        testsupport::ScopedReadOnlyFolder readOnly(folder);
        // Not every account is bound by folder permissions; root on Unix, for example, can write
        // regardless. The check stops the test here and keeps it from failing later for a
        // misleading reason.
        ASSERT_TRUE(readOnly.Denies());
        TScriptedMessageBoxes boxes;
        // Yes goes on without the backup, which leads to the second failure; OK then closes the
        // message about the data file.
        boxes.Answer(IDYES).Answer(IDOK);
        Wnd->SaveBeforeSwitch(MultiCompanyGUI(), allow);
        // The texts are copied out because the recorded boxes end with this block, and the folder
        // becomes writable again there too, before the checks begin.
        for (const auto &box : boxes.Shown())
            texts << box.Request.Text;
    }
    EXPECT_FALSE(allow);
    ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[0].startsWith(
        QStringLiteral(
            "Nie udało się zapisać automatycznej kopii zapasowej danych bieżącej firmy w pliku %1Autobackup/")
            .arg(folder)))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral(". Komunikat błędu: Nie można utworzyć folderu „%1Autobackup”: brak "
                                                 "uprawnień do zapisu. Czy mimo to kontynuować przełączanie")
                                      .arg(folder)))
        << texts[0].toStdString();
    // The comparison is made on std::string so that a failure prints both texts in readable form.
    EXPECT_EQ(texts[1].toStdString(),
              QStringLiteral("Nie udało się zapisać danych bieżącej firmy. Nie można utworzyć pliku „%1trevio.dat”: "
                             "brak uprawnień do zapisu. Przełączenie zostało przerwane, aby nie utracić niezapisanych "
                             "zmian. Usuń przyczynę problemu i spróbuj ponownie.")
                  .arg(folder)
                  .toStdString());
}

// The backup's folder there but read-only: the question before the switch names the backup
// file once, in the reason, and No keeps the company open.
TEST_F(MainWindow, TheBackupQuestionBeforeASwitchNamesTheBackupFileOnce)
{
    AddTrip(QStringLiteral("1/2024"));
    Settings()->SetDoAutobackup(true);
    // DataFile with an empty name gives the data folder with its closing slash, so the folder name
    // can be appended directly.
    const QString backups = DataFile(QString()) + QStringLiteral("Autobackup");
    // The backup folder is made while the data folder is writable. The failing step is then the
    // creation of the file inside it, and the reason speaks of a file and not of a folder.
    ASSERT_TRUE(QDir().mkpath(backups));
    QString text;
    bool allow = true;
    {
        testsupport::ScopedReadOnlyFolder readOnly(backups);
        ASSERT_TRUE(readOnly.Denies());
        TScriptedMessageBoxes boxes;
        // One answer is enough: No ends the switch at the question, so the data files are not
        // reached and no second box appears.
        boxes.Answer(IDNO);
        Wnd->SaveBeforeSwitch(MultiCompanyGUI(), allow);
        ASSERT_EQ(boxes.Shown().size(), 1);
        text = boxes.Shown()[0].Request.Text;
    }
    EXPECT_FALSE(allow);
    const QString start = QStringLiteral("Nie udało się zapisać automatycznej kopii zapasowej danych bieżącej firmy. "
                                         "Nie można utworzyć pliku „%1/")
                              .arg(backups);
    EXPECT_TRUE(text.startsWith(start)) << text.toStdString();
    // The slash is part of the searched text, so the count covers the path of a file inside the
    // folder. A message that named the file outside the reason as well would give 2.
    EXPECT_EQ(text.count(backups + QLatin1Char('/')), 1) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("”: brak uprawnień do zapisu. Czy mimo to kontynuować przełączanie bez "
                                             "tej kopii (naciśnij TAK), czy też spróbujesz najpierw naprawić problem "
                                             "(naciśnij NIE)?")))
        << text.toStdString();
}

TEST_F(MainWindow, ClosingWritesTheSettingsTheDataFileAndTheBackup)
{
    Settings()->SetDoAutobackup(true);
    Settings()->SetCompressAutobackup(false);
    AddTrip(QStringLiteral("7/03/2024"));
    Wnd->show();
    TScriptedMessageBoxes boxes;
    // QWidget's close returns true only if the window accepted the closing. With no answers
    // scripted and no boxes recorded, the whole save ran without asking.
    EXPECT_TRUE(Wnd->close());
    EXPECT_TRUE(boxes.Shown().isEmpty());
    EXPECT_TRUE(QFile::exists(DataFile("trevio.dat")));
    // The file name carries the date and time of the backup, so this check relies on the program's
    // clock being fixed for the tests.
    EXPECT_TRUE(QFile::exists(DataFile("Autobackup/autobackup 2024-03-05 17.45.bck")));
    QFile ini(DataFile("trevio.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QStringList sections;
    // The section headings are collected in file order, so the comparison below fails on a missing
    // or extra section and also on a changed order. Trimming removes a carriage return left by
    // Windows line ends.
    for (const QByteArray &line : ini.readAll().split('\n'))
        if (line.startsWith('['))
            sections << QString::fromLatin1(line.trimmed());
    EXPECT_EQ(sections, QStringList({"[HEAD]", "[LANGUAGES]", "[GENERAL]", "[DOCUMENTS]", "[HINTS]"}));

    // A fresh start reads the trip back.
    Dbstorage::TvTripDBStorage()->ClearAll();
    StartApplication(false);
    EXPECT_EQ(Trips(), 1);
}

TEST_F(MainWindow, EscapeDoesNotCloseTheMainWindow)
{
    Wnd->show();
    // QDialog turns the Escape key into a call of reject. Calling it by name takes the same way
    // without depending on keyboard focus, and the window has to ignore it.
    QMetaObject::invokeMethod(Wnd, "reject");
    EXPECT_TRUE(Wnd->isVisible());
}

TEST_F(MainWindow, TheFirstActivationShowsAtMostOneHintOnce)
{
    FirstActivation = true;
    Wnd->FormActivate();
    EXPECT_TRUE(Wnd->ActivateTimer->isActive());
    EXPECT_FALSE(FirstActivation);
    // The timer is stopped by hand so that the second activation starts from an idle one. If that
    // activation started it again, the hints would come back each time the window gets the focus.
    Wnd->ActivateTimer->stop();
    Wnd->FormActivate();
    EXPECT_FALSE(Wnd->ActivateTimer->isActive());

    Settings()->SetShowWelcomeHint(true);
    Settings()->SetShowGUIHint(true);
    Settings()->SetShowBackupHint(true);
    TScriptedModalRunner runner;
    runner.Expect("THTMLTipWnd", TScriptedModalRunner::Reject());
    // The handler is called directly, without waiting for the timer. Three hints are on but a
    // single tip window is announced; the interface hint being still on afterwards shows that it
    // was left for another time.
    Wnd->ActivateTimerTimer();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_TRUE(Settings()->ShowGUIHint());
}

TEST_F(MainWindow, TheAdvancedViewAtStartTurnsTheInterfaceHintOff)
{
    Settings()->SetShowWelcomeHint(false);
    Settings()->SetShowGUIHint(true);
    Settings()->SetShowBackupHint(false);
    Settings()->SetShowAutoSaveHint(false);
    XDI()->SetMode(1);
    // Nothing is announced to the runner, as no tip is expected. The other hints are off and the
    // advanced view is already in use, so the interface hint is switched off without being shown.
    TScriptedModalRunner runner;
    Wnd->ActivateTimerTimer();
    EXPECT_FALSE(Settings()->ShowGUIHint());
}

TEST_F(MainWindow, TheListWindowManagerHoldsTheViewAndLooksAfterTheMainWindowsArea)
{
    Wnd->show();
    EXPECT_EQ(XDI()->MdiArea(), Wnd->MdiArea);
    EXPECT_EQ(XDI()->WindowMenu(), Wnd->MMView);
    EXPECT_EQ(XDI()->Mode(), 0);

    // The simple view: a list window is a modal window over the main window.
    {
        TScriptedModalRunner runner;
        runner.Expect(TScriptedModalRunner::Do([this](TBaseForm *AForm) {
            EXPECT_EQ(AForm, TripsTestListWnd);
            EXPECT_EQ(AForm->parent(), Wnd);
        }));
        // The manager gets the address of the pointer and fills it while creating the window. In
        // the simple view the call returns after the runner has closed the window, yet the pointer
        // stays set, since closing only hides it.
        XDI()->ShowForm(&TripsTestListWnd, 0);
        EXPECT_EQ(runner.Pending(), 0);
    }
    ASSERT_NE(TripsTestListWnd, nullptr);

    // The switch goes through the manager: it drops the list windows it made.
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Wnd->AAdvancedView->trigger();
    }
    EXPECT_EQ(XDI()->Mode(), 1);
    EXPECT_EQ(Wnd->ViewMode(), 1);
    // A window made for one view cannot be carried into the other, where it has a different kind
    // of parent. The null pointer shows that it was dropped and its global cleared.
    EXPECT_EQ(TripsTestListWnd, nullptr);
    EXPECT_TRUE(Wnd->MdiArea->isVisible());

    // The advanced view: an MDI child listed under the view menu.
    XDI()->ShowForm(&TripsTestListWnd, 0);
    ASSERT_NE(TripsTestListWnd, nullptr);
    ASSERT_EQ(Wnd->MdiArea->subWindowList().size(), 1);
    EXPECT_EQ(Wnd->MdiArea->subWindowList()[0]->widget(), TripsTestListWnd);
    // The menu has three fixed entries, so one open list window makes four and its own entry is at
    // index 3. After the return to the simple view the count is 3 again.
    ASSERT_EQ(Wnd->MMView->actions().size(), 4);
    EXPECT_EQ(Wnd->MMView->actions()[3]->text(), QStringLiteral("Delegacje krajowe"));

    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        Wnd->ASimpleView->trigger();
    }
    EXPECT_EQ(XDI()->Mode(), 0);
    EXPECT_EQ(Settings()->View(), 0);
    EXPECT_EQ(TripsTestListWnd, nullptr);
    EXPECT_EQ(Wnd->MMView->actions().size(), 3);
    EXPECT_TRUE(Wnd->SimpleToolBar->isVisible());

    // A switch the manager makes by itself (a company switch) changes the looks too.
    XDI()->SetMode(1);
    // The mode was set on the manager directly, so no question is asked. The toolbar and the check
    // mark still have to follow, which shows that the main window reacts to the manager and not
    // just to its own actions.
    EXPECT_TRUE(Wnd->AdvancedToolBar->isVisible());
    EXPECT_TRUE(Wnd->AAdvancedView->isChecked());
}

TEST_F(MainWindow, ClosingTheListWindowsAnswersFalseWhenOneRefuses)
{
    // With no list window open there is nothing to refuse, so the answer is true.
    EXPECT_TRUE(Wnd->CloseAllListWindows());
    // The advanced view is needed here: a list stays open there as an MDI child, whereas in the
    // simple view ShowForm would not return before the list was closed.
    XDI()->SetMode(1);
    Wnd->show();
    XDI()->ShowForm(&TripsTestListWnd, 0);
    ASSERT_NE(TripsTestListWnd, nullptr);
    TripsTestListWnd->Refuse = true;
    EXPECT_FALSE(Wnd->CloseAllListWindows());
    // After a refusal the window must be intact: still existing, still visible and still listed in
    // the menu as the fourth entry.
    ASSERT_NE(TripsTestListWnd, nullptr);
    EXPECT_TRUE(TripsTestListWnd->isVisible());
    EXPECT_EQ(Wnd->MMView->actions().size(), 4);

    // The same window is asked again, so the earlier refusal must not have left anything behind
    // that blocks a later closing.
    TripsTestListWnd->Refuse = false;
    EXPECT_TRUE(Wnd->CloseAllListWindows());
    EXPECT_EQ(TripsTestListWnd, nullptr);
    EXPECT_EQ(Wnd->MMView->actions().size(), 3);
}

TEST_F(MainWindow, ScreenshotOfTheAdvancedViewWithItsViewMenu)
{
    AddTrip(QStringLiteral("K/1/03/2024"));
    AddTrip(QStringLiteral("K/2/03/2024"));
    XDI()->SetMode(1);
    Wnd->show();
    // The maximised window's area has its size before a list window is placed in it.
    QApplication::processEvents();
    XDI()->ShowForm(&TripsTestListWnd, 0);
    ASSERT_NE(TripsTestListWnd, nullptr);
    QApplication::processEvents();

    // The menu drawn where it opens, under its title in the menu bar.
    const QRect title = Wnd->MainMenu->actionGeometry(Wnd->MMView->menuAction());
    // The same corner is needed in two coordinate systems: relative to the main window for
    // painting into its picture, and in screen coordinates for opening the menu.
    const QPoint at = Wnd->MainMenu->mapTo(Wnd, title.bottomLeft());
    Wnd->MMView->popup(Wnd->MainMenu->mapToGlobal(title.bottomLeft()));
    QApplication::processEvents();
    // An open menu is a window of its own, so grabbing the main window does not include it. It is
    // grabbed separately and then drawn into the first picture.
    QPixmap shot = Wnd->grab();
    const QPixmap menu = Wnd->MMView->grab();
    Wnd->MMView->hide();
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // pixmap is saved.
        QPainter painter(&shot);
        painter.drawPixmap(at, menu);
    }
    ASSERT_TRUE(QDir().mkpath(ScreenshotFolder()));
    const QString path = ScreenshotFolder() + QStringLiteral("/main_advanced_view_menu.png");
    EXPECT_TRUE(shot.save(path));
    EXPECT_EQ(Wnd->MMView->actions().size(), 4);
}

TEST_F(MainWindow, TheNewTripAndDictionaryActionsOpenTheTripEditorAndTheLists)
{
    Settings()->SetShowDictionariesHint(false);
    // The trip editor and the two pick windows exist from the start, before any action has been
    // used.
    ASSERT_NE(qobject_cast<TTripWnd *>(TripWnd), nullptr);
    ASSERT_NE(PersonsPickWnd, nullptr);
    ASSERT_NE(DestinationsPickWnd, nullptr);

    // A new domestic trip opens in the editor with a trip of that kind; Cancel stores nothing.
    std::uint32_t shownKind = 0;
    TScriptedModalRunner runner;
    // The kind is read while the editor still holds its trip, because FSourceObject is null again
    // once the editor has been cancelled. Rejected stands for the Cancel button.
    runner.Expect("TTripWnd", [&](TBaseForm *AForm) {
        auto *editor = qobject_cast<TTripWnd *>(AForm);
        if (editor && editor->FSourceObject)
            shownKind = static_cast<TTrip *>(editor->FSourceObject)->Type;
        return int(QDialog::Rejected);
    });
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(shownKind, 1u);
    EXPECT_EQ(Dbstorage::TvTripDBStorage()->GetObjectCount(otTrip), 0);
    EXPECT_EQ(TripWnd->FSourceObject, nullptr);

    // In the simple view a dictionary list is a modal window.
    runner.Expect("TPersonsListWnd", TScriptedModalRunner::Reject());
    Wnd->ASavedPersons->trigger();
    runner.Expect("TVehiclesListWnd", TScriptedModalRunner::Reject());
    Wnd->ASavedMeans->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_NE(PersonsListWnd, nullptr);

    // The windows go with the main window, and so do their globals.
    delete Wnd;
    Wnd = nullptr;
    EXPECT_EQ(TripWnd, nullptr);
    EXPECT_EQ(PersonsPickWnd, nullptr);
}

// The vendor's service is at an address built into the program: when the Drive window's start
// cannot reach it, the box advises on what the user can set right (the connection, a firewall,
// a proxy), never on the address, whether its name is not found or nothing answers there.
TEST_F(MainWindow, AGoogleDriveStartThatCannotReachTheServiceAdvisesOnTheNetwork)
{
    Remotestorageclient::TRemoteStorageClient *service = Remotestorageclient::RemoteStorageClient();
    const QString savedUrl = service->ServiceUrl;
    // The client is shared by the whole program, so its address is put back on leaving the test,
    // including when an assertion in the loop returns early.
    const TScopeExit restore([&] { service->ServiceUrl = savedUrl; });
    // The address rows are built from this port, so it has to stay alive until the loop is done.
    const testsupport::RefusingPort refusing;
    const std::vector<testsupport::TUnreachableBuiltIn> rows = testsupport::UnreachableBuiltInAddresses(refusing);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        service->ServiceUrl = row.Base + QStringLiteral("/programs/remotestorage/server.php");
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        // The box is scripted before the modal window is opened, because it appears inside that
        // window's run, when the connect action fails.
        boxes.Answer(IDOK);
        runner.Expect("TGoogleDriveFileStorageWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          auto *wnd = qobject_cast<TGoogleDriveFileStorageWnd *>(AForm);
                          ASSERT_NE(wnd, nullptr);
                          wnd->AConnect->trigger();
                          EXPECT_FALSE(wnd->GoogleDriveClient->IsConnected());
                      }));
        Wnd->AGoogleFileStorage->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        ASSERT_EQ(1, boxes.Shown().size());
        const QString shown = boxes.Shown()[0].Request.Text;
        // Each row brings its own expected text, since a name that is not found and a port that
        // refuses are different failures. The check after it holds for both: the user is not told
        // to check an address they cannot change.
        EXPECT_EQ(row.Shown.toStdString(), shown.toStdString());
        EXPECT_FALSE(shown.contains(QStringLiteral("Sprawdź adres")));
    }
}

TEST_F(MainWindow, EveryRequestToTheVendorsServiceCarriesTheProgramsIdentity)
{
    gdrivetest::TMockGoogle mock;
    if (!mock.Start()) {
        if (testserver::RunningInCI())
            FAIL() << "service stand-in: " << mock.Error.toStdString();
        GTEST_SKIP() << "service stand-in not available: " << mock.Error.toStdString();
    }
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true}});
    const QString path = QStringLiteral("/programs/remotestorage/server.php");
    Remotestorageclient::TRemoteStorageClient *client = Remotestorageclient::RemoteStorageClient();
    const QString savedUrl = client->ServiceUrl;
    client->ServiceUrl = mock.BaseUrl() + path;
    // The identity fields are emptied first, so the values found in the requests must have been
    // filled in when the calls were made. The language, for instance, goes from -1 here to the 0
    // expected below.
    client->ClientVersion.clear();
    client->ClientLanguage = -1;
    client->UserAgent.clear();
    QString id, secret;
    Remotestorageclient::TGoogleDriveServiceStatus status;
    // EXPECT_NO_THROW catches an exception and lets the test go on, so the saved address is put
    // back below even if a call fails.
    EXPECT_NO_THROW(client->GetGoogleDriveCredentials(id, secret));
    EXPECT_NO_THROW(client->GetGoogleDriveServiceStatus(status));
    client->ServiceUrl = savedUrl;
    EXPECT_EQ(QStringLiteral("mock-client-id"), id);

    // The header carries the identity form-encoded, as the service reads it.
    QByteArray agent;
    Strconv::EncodeHttpPost((MyApp()->ProductName() + QLatin1Char('/') + MyApp()->FileVersion() + QLatin1Char('/')
                             + MyApp()->VersionSign())
                                .toUtf8(),
                            agent);
    const QList<QJsonObject> posts = mock.RequestsTo(path);
    // Two calls were made, so two requests must have arrived, and the loop then checks the
    // identity on both.
    ASSERT_EQ(2, posts.size());
    for (const QJsonObject &post : posts) {
        const QUrlQuery fields(post.value(QLatin1String("body")).toString());
        EXPECT_EQ(MyApp()->VersionSign(), fields.queryItemValue(QStringLiteral("remotestorage_clientver")));
        EXPECT_EQ(QStringLiteral("0"), fields.queryItemValue(QStringLiteral("remotestorage_clientlang")));
        EXPECT_EQ(QString::fromUtf8(agent),
                  post.value(QLatin1String("headers")).toObject().value(QLatin1String("user-agent")).toString());
    }
    // QUrlQuery gives an empty string for a field that is not there. With an empty version sign
    // the comparison in the loop would therefore pass even on a request without the field.
    EXPECT_FALSE(MyApp()->VersionSign().isEmpty());
}

TEST_F(MainWindow, AnEmptyDownloadedArchiveIsNotReportedAsRestored)
{
    AddTrip(QStringLiteral("K/1/03/2024"));
    // Emptiness comes in two forms: no bytes at all, and a valid ZIP whose content has no bytes.
    // The second has a size above zero, so checking the size of the download alone would not
    // detect it.
    for (const QByteArray &data : {QByteArray(), testsupport::ZippedBytes(QByteArray())}) {
        SCOPED_TRACE(data.size());
        TScriptedMessageBoxes boxes;
        // Yes confirms the restore and OK closes the message that nothing was restored. That
        // message is the second box, hence the index 1 below.
        boxes.Answer(IDYES).Answer(IDOK);
        QBuffer in;
        in.setData(data);
        in.open(QIODevice::ReadOnly);
        EXPECT_FALSE(Wnd->RestoreDatabaseFromStream(nullptr, in));
        ASSERT_EQ(2, boxes.Shown().size());
        EXPECT_EQ(QStringLiteral("Archiwum pobrane ze zdalnego magazynu jest puste lub uszkodzone. Baza danych "
                                 "pozostała bez zmian."),
                  boxes.Shown().at(1).Request.Text);
        // The trip is still there, so the empty archive was recognised before the current tables
        // were given up.
        EXPECT_EQ(Trips(), 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}
