// Several companies: the controller's dialogue with its events, and the companies windows,
// played through the scripted modal runner and message boxes over a temporary program folder.

#include "shell/CompanyWnds.h"
#include "shell/Multicompanygui.h"

#include "bindings/Guitransl.h"
#include "dbengine/Multistorage.h"
#include "dbengine/PrivateProfile.h"
#include "shell/FileDialogs.h"
#include "testsupport/ChildTestFailures.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/ReadOnlyFolder.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/ShellLanguage.h"
#include "testsupport/SmallDisk.h"
#include "testsupport/TempDir.h"
#include "testsupport/TypeText.h"
#include "testsupport/WidgetLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

using Messageboxes::TScriptedMessageBoxes;

namespace {

// Clearing first matters where a window opens with a name already in it, as the rename window
// does. A missing field is recorded as a failure and ends this helper alone; the handler that
// called it goes on.
void Type(QWidget *AForm, const char *AName, const QString &AText)
{
    auto *edit = Child<QLineEdit>(AForm, AName);
    ASSERT_NE(edit, nullptr);
    edit->clear();
    TypeText(edit, AText);
}

// Picks by the exact text shown, letter case included, so a name the list lacks fails here with
// that name in the message. Changing the index emits the combo box's change signals, which a
// window can follow.
void SelectCompany(QWidget *AForm, const QString &ADescription)
{
    auto *combo = Child<QComboBox>(AForm, "CBCompanies");
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(ADescription);
    ASSERT_GE(index, 0) << ADescription.toStdString();
    combo->setCurrentIndex(index);
}

QStringList Entries(QWidget *AForm)
{
    auto *combo = Child<QComboBox>(AForm, "CBCompanies");
    return combo ? Rows(combo) : QStringList();
}

// A case's name as its test's name.
template <class TCase>
std::string CaseName(const ::testing::TestParamInfo<TCase> &AInfo)
{
    // The test framework accepts only letters, digits and underscores here, and no name twice in
    // one table, so case names are written as one word.
    return AInfo.param.Name;
}

// What keeps a company's files from being written: a file-size limit of the process (ulimit
// -f), a full disk under the folder they go to, or the several companies' folder gone.
enum class TStop {
    FileSizeLimit,
    // Needs a small disk mounted for the test, so cases with it run in a child process.
    FullDisk,
    // The folder is removed, or for the next stop made read-only, around the run itself;
    // WhileStopped handles just the two stops above.
    NoCompaniesFolder,
    ReadOnlyCompaniesFolder
};

// Points the one store and the one controller of the process at a temporary program folder.
// Controller events are written into Events as text, most with the mode or the current company at
// that moment, so a test can compare both their order and the state they saw. AllowSwitch and
// Revert decide what the handlers answer. A test queues its windows and message boxes first, then
// calls Execute, which plays them before it returns.
class MultiCompany : public ::testing::Test
{
protected:
    // Expected texts are in Polish or looked up in the language file, so the file has to be loaded
    // before the first test of the suite.
    static void SetUpTestSuite() { ASSERT_TRUE(ReloadShellLanguage()); }

    void SetUp() override
    {
        Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
        TMultiStorage *store = MultiStorage();
        // Filled by position: the order here has to match the members of FFormer, where three
        // strings in a row would swap unnoticed by the compiler.
        FFormer = {store->FInfoFile,  store->FSingleDirectory, store->FMultiDirectory,
                   store->FDataFiles, store->FDataFolders,     store->FMode};
        store->FItems.Clear();
        // The current company is a pointer to an item of the list just cleared, so it has to go
        // with it.
        store->FSelected = nullptr;
        store->FInfoFile = Dir.file("prog/multistorage.info");
        store->FSingleDirectory = Dir.file("prog");
        store->FMultiDirectory = Dir.file("multi");
        // These names are what an import copies from one folder to another; a file missing at the
        // source is left out, as remote.ini is in one test below.
        store->FDataFiles = {QStringLiteral("trevio.dat"), QStringLiteral("trevio.ini"), QStringLiteral("remote.ini")};
        store->FDataFolders = {QStringLiteral("Autobackup")};
        store->FMode = msSingle;
        Dir.write("prog/trevio.dat", "single data");
        Dir.write("prog/trevio.ini", "[HEAD]\r\n");
        Dir.write("prog/remote.ini", "[FTP]\r\n");
        // Making a company creates its own folder but not the parent, so the parent has to be
        // there.
        ASSERT_TRUE(QDir().mkpath(Dir.file("multi")));
        // Handlers capture this fixture and read AllowSwitch as the event arrives, so a test may
        // change the answer between two runs of Execute.
        GUI()->OnBeforeModeSwitch = [this](TMultiCompanyGUI *, bool &AAllow) {
            Events << QStringLiteral("BeforeModeSwitch");
            AAllow = AllowSwitch;
        };
        // Arrives with the new mode and company already in the store: "ModeSwitched 2 001" means
        // several companies, with folder 001 current. Setting ARevert asks the controller to go
        // back, which it reports through OnModeSwitchReverted.
        GUI()->OnModeSwitched = [this](TMultiCompanyGUI *, bool &ARevert) {
            Events << QStringLiteral("ModeSwitched %1 %2").arg(int(MultiStorage()->FMode)).arg(Selected());
            ARevert = Revert;
        };
        GUI()->OnBeforeCompanyOpen = [this](TMultiCompanyGUI *, bool &AAllow) {
            Events << QStringLiteral("BeforeCompanyOpen %1").arg(Selected());
            AAllow = AllowSwitch;
        };
        // Here the new company is already current, while OnBeforeCompanyOpen still sees the old
        // one: opening 002 from 001 logs "BeforeCompanyOpen 001" and then "CompanyOpened 002".
        GUI()->OnCompanyOpened = [this](TMultiCompanyGUI *, bool &ARevert) {
            Events << QStringLiteral("CompanyOpened %1").arg(Selected());
            ARevert = Revert;
        };
        GUI()->OnCompaniesChanged = [this](TMultiCompanyGUI *) { Events << QStringLiteral("CompaniesChanged"); };
        GUI()->OnCompanyOpenReverted = [this](TMultiCompanyGUI *) {
            Events << QStringLiteral("CompanyOpenReverted %1").arg(Selected());
        };
        GUI()->OnModeSwitchReverted = [this](TMultiCompanyGUI *) {
            Events << QStringLiteral("ModeSwitchReverted %1").arg(int(MultiStorage()->FMode));
        };
    }

    void TearDown() override
    {
        // The controller outlives the fixture, and a handler left in place would write through a
        // dangling pointer to it in a later test.
        GUI()->OnBeforeModeSwitch = nullptr;
        GUI()->OnModeSwitched = nullptr;
        GUI()->OnBeforeCompanyOpen = nullptr;
        GUI()->OnCompanyOpened = nullptr;
        GUI()->OnCompaniesChanged = nullptr;
        GUI()->OnCompanyOpenReverted = nullptr;
        GUI()->OnModeSwitchReverted = nullptr;
        // Windows remember choices between openings, such as the kind of import, so they are freed
        // lest one test start from the choices of another.
        FreeCompanyWindows();
        TMultiStorage *store = MultiStorage();
        store->FItems.Clear();
        store->FSelected = nullptr;
        store->FInfoFile = FFormer.InfoFile;
        store->FSingleDirectory = FFormer.Single;
        store->FMultiDirectory = FFormer.Multi;
        store->FDataFiles = FFormer.Files;
        store->FDataFolders = FFormer.Folders;
        store->FMode = FFormer.Mode;
        Messageboxes::SetTitleSource({});
    }

    static TMultiCompanyGUI *GUI() { return MultiCompanyGUI(); }
    static QString Selected()
    {
        // A dash stands for no current company, which keeps the log text readable and the null
        // pointer unread.
        return MultiStorage()->FSelected ? MultiStorage()->FSelected->FFolder : QStringLiteral("-");
    }
    QString Info(const QString &AKey) const
    {
        // Read from the file, not from the store in memory, so a check proves that the value was
        // saved.
        return PrivateProfile::ReadString(Dir.file("prog/multistorage.info"), QStringLiteral("INFO"), AKey);
    }
    QString Description(const QString &AFolder) const
    {
        return PrivateProfile::ReadString(Dir.file("multi/" + AFolder + "/info"), QStringLiteral("INFO"),
                                          QStringLiteral("Description"));
    }

    // The store in the mode of several companies with the companies of these descriptions
    // (folders 001, 002, ...), the first one current.
    void MakeCompanies(const QStringList &ADescriptions)
    {
        TMultiStorage *store = MultiStorage();
        for (const QString &description : ADescriptions) {
            // Items take the next folder number, so the order of the descriptions decides the
            // folders: for Alfa and Beta, Alfa gets 001 and Beta 002.
            TMultiStorageItem *item = store->CreateItem();
            ASSERT_NE(item, nullptr);
            // Set before SaveInfo, which writes it to the info file in the company's folder;
            // Description reads it back from there.
            item->FDescription = description;
            ASSERT_TRUE(item->SaveInfo());
        }
        store->FMode = msMultiple;
        store->FSelected = store->GetItem(0);
        ASSERT_TRUE(store->SaveSettings(false));
    }

    // Answers the one-company window and the switch window with the given choice.
    static void ExpectSwitchToSeveral(TScriptedModalRunner &ARunner, const char *AChoice)
    {
        // Two windows in a row: the first one's button leads to the second, where the choice has
        // to be clicked before BNext closes the window. A window for the name, where the choice
        // needs one, is queued by the caller.
        ARunner.Expect(QStringLiteral("TSingleCompanyWnd"),
                       TScriptedModalRunner::Do([](TBaseForm *AForm) { Click(AForm, "BSwitch"); }));
        ARunner.Expect(QStringLiteral("TSingleToMultipleCompaniesWnd"),
                       TScriptedModalRunner::Do([AChoice](TBaseForm *AForm) {
                           Click(AForm, AChoice);
                           Click(AForm, "BNext");
                       }));
    }
    static TScriptedModalRunner::THandler Name(const QString &AName)
    {
        // AName is copied into the handler, which runs after this function has returned. The
        // handler fits a window with EName and BOK; the tests use it for the new company's
        // parameters and for the new company window.
        return TScriptedModalRunner::Do([AName](TBaseForm *AForm) {
            Type(AForm, "EName", AName);
            Click(AForm, "BOK");
        });
    }

    // Runs AWork while the writes under AFolder (of Dir) are stopped: by a file-size limit of
    // ALimit bytes, or by its disk (a small one of the caller's, mounted there) filled up to AKeep.
    void WhileStopped(TStop AStop, const QString &AFolder, rlim_t ALimit, qint64 AKeep,
                      const std::function<void()> &AWork)
    {
        // Optional, so the limit exists only for that stop; its destructor ends it when this
        // function returns, after AWork and before the caller checks the files.
        std::optional<testsupport::ScopedFileSizeLimit> limit;
        QString filler;
        if (AStop == TStop::FileSizeLimit) {
            limit.emplace(ALimit);
            ASSERT_TRUE(limit->Set());
        } else {
            // An empty name means the disk could not be filled, and AWork would then run with
            // nothing stopping it, so the helper ends here with a failure.
            filler = testsupport::FillDisk(Dir.file(AFolder), AKeep);
            ASSERT_FALSE(filler.isEmpty());
        }
        AWork();
        // The filler goes as soon as AWork is done, which gives the disk its room back for
        // cleaning up and for the checks after it.
        if (!filler.isEmpty())
            QFile::remove(filler);
    }
    // Why a write the stop ended failed, as the user reads it.
    static QString Reason(TStop AStop)
    {
        return AStop == TStop::FullDisk ? QStringLiteral("brak miejsca na dysku")
                                        : QStringLiteral("plik przekracza największy dozwolony rozmiar");
    }

    // Runs AWork here, or on a full disk in a child that the death test starts anew, where AWork
    // mounts a small disk of its own over AMounted (of Dir). The child ends with 0 when no check
    // failed; the parent sees only its error stream.
    void RunStopped(TStop AStop, const QString &AMounted, const std::function<void()> &AWork)
    {
        // Stops other than a full disk need no mount, so their work and their checks run right in
        // this process.
        if (AStop != TStop::FullDisk) {
            AWork();
            return;
        }
        // Mounting is tried out on a folder of its own, so a machine that forbids it skips the
        // test instead of failing halfway through.
        ASSERT_TRUE(QDir().mkpath(Dir.file("probe")));
        if (!testsupport::MayMountSmallDisk(Dir.file("probe")))
            GTEST_SKIP() << "no right to mount a small disk in a namespace of its own";
        // In this style the child is a new run of the test program that reaches this same line
        // again, with its own SetUp and its own Dir. AWork therefore has to make its checks
        // itself: nothing it changes in memory comes back to the parent.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(InChild(AMounted, AWork), ::testing::ExitedWithCode(0), "");
    }

    testsupport::TempDir Dir;
    QStringList Events;
    // Answer to both events that come before a change; false stops the change before it starts.
    bool AllowSwitch = true;
    // Answer to both events that come after a change; true has the controller undo it.
    bool Revert = false;

private:
    [[noreturn]] void InChild(const QString &AMounted, const std::function<void()> &AWork)
    {
        AWork();
        // Failures recorded in the child end with it, so they are printed for the parent's output
        // and turned into the exit code.
        testsupport::PrintFailuresOfThisTest();
        const bool failed = HasFailure();
        FreeCompanyWindows();
        ::umount(QFile::encodeName(Dir.file(AMounted)).constData());
        // _Exit runs no destructors, so the temporary folder is removed by hand, after the disk
        // mounted inside it has been taken off.
        QDir(Dir.path()).removeRecursively();
        // _Exit need not write out buffered output either; without this the printed failures could
        // be lost.
        std::fflush(nullptr);
        std::_Exit(failed ? 1 : 0);
    }

    // The store's settings from before the test, kept by SetUp for TearDown.
    struct
    {
        QString InfoFile, Single, Multi;
        QStringList Files, Folders;
        TMultiStorageMode Mode = msUndecided;
    } FFormer;
};

} // namespace

// One long session on a single store, each step starting from the state the one before left: one
// company, several with an import, a second company opened, an opening refused or undone, and back
// to one company. The steps cannot be reordered, as the folder numbers and file contents they
// check come from earlier ones.
TEST_F(MultiCompany, FromOneCompanyToSeveralAndBack)
{
    // One company: switch to several, creating a company with the single company's files.
    {
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        runner.Expect(QStringLiteral("TSingleCompanyWnd"),
                      TScriptedModalRunner::Do([](TBaseForm *AForm) { Click(AForm, "BSwitch"); }));
        runner.Expect(QStringLiteral("TSingleToMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          // Nothing in the store yet: there is nothing to merely switch to.
                          EXPECT_FALSE(Child<QRadioButton>(AForm, "RBSwitchOnly")->isEnabled());
                          EXPECT_TRUE(Child<QRadioButton>(AForm, "RBCreateWithImport")->isChecked());
                          Click(AForm, "BNext");
                      }));
        runner.Expect(QStringLiteral("TNewCompanyParamsWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          // A name of blanks alone leaves the button disabled; "  Firma Główna "
                          // is accepted and, as the check of the description shows, saved without
                          // the blanks around it.
                          Type(AForm, "EName", QStringLiteral("   "));
                          EXPECT_FALSE(Child<QPushButton>(AForm, "BOK")->isEnabled());
                          Type(AForm, "EName", QStringLiteral("  Firma Główna "));
                          Click(AForm, "BOK");
                      }));
        boxes.Answer(IDYES);
        GUI()->Execute();
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(QStringLiteral(
            "Ta operacja spowoduje przełączenie programu w tryb obsługi wielu firm. Jednocześnie zostanie "
            "utworzona nowa firma, do której zostaną wczytane dane")));
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(QStringLiteral("z programu.\n\nCzy jesteś pewien")));
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONWARNING));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Mode and company have already changed when the second event arrives, so its handler sees
    // mode 2 and folder 001.
    EXPECT_EQ(Events, QStringList({QStringLiteral("BeforeModeSwitch"), QStringLiteral("ModeSwitched 2 001")}));
    EXPECT_EQ(MultiStorage()->FMode, msMultiple);
    EXPECT_EQ(Description(QStringLiteral("001")), QStringLiteral("Firma Główna"));
    EXPECT_EQ(Dir.read("multi/001/trevio.dat"), QByteArray("single data"));
    EXPECT_EQ(Dir.read("multi/001/trevio.ini"), QByteArray("[HEAD]\r\n"));
    EXPECT_EQ(Dir.read("multi/001/remote.ini"), QByteArray("[FTP]\r\n"));
    // Qt's permission bits give the user, the group and others a hex digit each: 0x0777 masks off
    // the separate owner digit, and 0x0700 left over means the user alone may read, write and
    // enter the folder.
    EXPECT_EQ(QFileInfo(Dir.file("multi/001")).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    EXPECT_EQ(Info(QStringLiteral("Mode")), QStringLiteral("2"));
    EXPECT_EQ(Info(QStringLiteral("SelectedItem")), QStringLiteral("001"));

    // A second company, created empty, then opened.
    Events.clear();
    {
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          EXPECT_EQ(Entries(AForm), QStringList{QStringLiteral("Firma Główna")});
                          // This click opens the new company's window from inside the handler and
                          // returns once that window is closed, so the handler queued for it below
                          // runs before the next line here.
                          Click(AForm, "BNew");
                          // In order of name, not of making: Biuro Kraków has folder 002 but
                          // stands first.
                          EXPECT_EQ(Entries(AForm),
                                    QStringList({QStringLiteral("Biuro Kraków"), QStringLiteral("Firma Główna")}));
                          // The new company is not opened by being made.
                          EXPECT_EQ(Child<QComboBox>(AForm, "CBCompanies")->currentText(),
                                    QStringLiteral("Firma Główna"));
                          SelectCompany(AForm, QStringLiteral("Biuro Kraków"));
                          Click(AForm, "BOpen");
                      }));
        runner.Expect(QStringLiteral("TNewCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          Type(AForm, "EName", QStringLiteral("Biuro Kraków"));
                          Click(AForm, "RBCreateEmpty");
                          Click(AForm, "BOK");
                      }));
        // One answer for the notice that the company was made, one for the question about opening
        // it.
        boxes.Answer(IDOK).Answer(IDYES);
        GUI()->Execute();
        ASSERT_EQ(boxes.Shown().size(), 2);
        EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Nowa firma została pomyślnie utworzona."));
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONINFORMATION));
        EXPECT_EQ(boxes.Shown()[1].Request.Text, QStringLiteral("Na pewno otworzyć wybraną firmę?"));
        EXPECT_EQ(boxes.Shown()[1].Request.Flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    }
    // Opening ends the window, and the log holds the opening alone, with no CompaniesChanged for
    // the company added just before.
    EXPECT_EQ(Events, QStringList({QStringLiteral("BeforeCompanyOpen 001"), QStringLiteral("CompanyOpened 002")}));
    EXPECT_EQ(Description(QStringLiteral("002")), QStringLiteral("Biuro Kraków"));
    EXPECT_FALSE(QFileInfo::exists(Dir.file("multi/002/trevio.dat")));
    EXPECT_EQ(Info(QStringLiteral("SelectedItem")), QStringLiteral("002"));

    // A refused opening changes nothing; nor does one its handler undoes.
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "reverted");
        Events.clear();
        // The two flags are opposites, so one pass is stopped by the first event and the other is
        // let through and undone by the second.
        AllowSwitch = !refuse;
        Revert = !refuse;
        // Compared as raw bytes after the run, which catches any change to the saved mode or
        // current company.
        const QByteArray infoBefore = Dir.read("prog/multistorage.info");
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          SelectCompany(AForm, QStringLiteral("Firma Główna"));
                          Click(AForm, "BOpen");
                      }));
        boxes.Answer(IDYES);
        GUI()->Execute();
        // The undone opening went as far as company 001 and came back: the last event already sees
        // 002 again.
        EXPECT_EQ(Events,
                  refuse ? QStringList{QStringLiteral("BeforeCompanyOpen 002")}
                         : QStringList({QStringLiteral("BeforeCompanyOpen 002"), QStringLiteral("CompanyOpened 001"),
                                        QStringLiteral("CompanyOpenReverted 002")}));
        EXPECT_EQ(Selected(), QStringLiteral("002"));
        EXPECT_EQ(Dir.read("prog/multistorage.info"), infoBefore);
    }
    AllowSwitch = true;
    Revert = false;

    // Back to one company, taking the first company's files along.
    Dir.write("prog/trevio.dat", "changed since");
    Events.clear();
    {
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        runner.Expect(QStringLiteral("TMultipleCompaniesWnd"),
                      TScriptedModalRunner::Do([](TBaseForm *AForm) { Click(AForm, "BSwitch"); }));
        runner.Expect(QStringLiteral("TMultipleToSingleCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          EXPECT_TRUE(Child<QRadioButton>(AForm, "RBImport")->isChecked());
                          // The list starts at the current company, 002, which was made empty; 001
                          // is picked instead because it has files to take along.
                          EXPECT_EQ(Child<QComboBox>(AForm, "CBCompanies")->currentText(),
                                    QStringLiteral("Biuro Kraków"));
                          SelectCompany(AForm, QStringLiteral("Firma Główna"));
                          Click(AForm, "BOK");
                      }));
        boxes.Answer(IDYES);
        GUI()->Execute();
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(
            QStringLiteral("Ta operacja spowoduje przełączenie programu do standardowego trybu obługi jednej firmy. "
                           "Spośród obecnie dostępnych firm")));
        // Yes writes the chosen company over the single company's data: Enter alone answers No.
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    }
    // Company 002 is still current in the log although the files taken were those of 001: the
    // choice in the window decides the import, not the current company.
    EXPECT_EQ(Events, QStringList({QStringLiteral("BeforeModeSwitch"), QStringLiteral("ModeSwitched 1 002")}));
    EXPECT_EQ(MultiStorage()->FMode, msSingle);
    // The import overwrote "changed since" with what 001 had received in the first switch.
    EXPECT_EQ(Dir.read("prog/trevio.dat"), QByteArray("single data"));
    EXPECT_EQ(Info(QStringLiteral("Mode")), QStringLiteral("1"));
}

TEST_F(MultiCompany, ARefusedOrRevertedSwitchChangesNothing)
{
    // Refusal goes first: it must leave neither item nor folder, which is why the second pass
    // again gets 001.
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "reverted");
        Events.clear();
        AllowSwitch = !refuse;
        Revert = !refuse;
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        ExpectSwitchToSeveral(runner, "RBCreateEmpty");
        runner.Expect(QStringLiteral("TNewCompanyParamsWnd"), Name(QStringLiteral("Nowa")));
        boxes.Answer(IDYES);
        GUI()->Execute();
        EXPECT_TRUE(boxes.Shown()[0].Request.Text.contains(QStringLiteral("nowa \"czysta\" firma")));
        EXPECT_EQ(MultiStorage()->FMode, msSingle);
        // No switch was ever completed here, so even the information file must not exist.
        EXPECT_FALSE(QFileInfo::exists(Dir.file("prog/multistorage.info")));
        if (refuse) {
            EXPECT_EQ(Events, QStringList{QStringLiteral("BeforeModeSwitch")});
            EXPECT_EQ(MultiStorage()->GetItemCount(), 0u);
            EXPECT_FALSE(QFileInfo::exists(Dir.file("multi/001")));
        } else {
            EXPECT_EQ(Events, QStringList({QStringLiteral("BeforeModeSwitch"), QStringLiteral("ModeSwitched 2 001"),
                                           QStringLiteral("ModeSwitchReverted 1")}));
        }
    }
}

TEST_F(MultiCompany, NoAtTheQuestionOrCancelStopsBeforeAnyEvent)
{
    {
        TScriptedModalRunner runner;
        // Cancelled in the first window, the run ends without a question, so no message box is
        // scripted.
        runner.Expect(QStringLiteral("TSingleCompanyWnd"), TScriptedModalRunner::Reject());
        GUI()->Execute();
    }
    {
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        ExpectSwitchToSeveral(runner, "RBCreateWithImport");
        runner.Expect(QStringLiteral("TNewCompanyParamsWnd"), Name(QStringLiteral("Nowa")));
        boxes.Answer(IDNO);
        GUI()->Execute();
    }
    // The question comes before the first event, and a No there leaves the handlers uncalled.
    EXPECT_TRUE(Events.isEmpty());
    EXPECT_EQ(MultiStorage()->GetItemCount(), 0u);
    EXPECT_EQ(MultiStorage()->FMode, msSingle);
}

TEST_F(MultiCompany, ANameInUseIsAskedForAgainWhateverItsLetterCase)
{
    // A company left in the store by an earlier switch, while one company is in use again.
    MakeCompanies({QStringLiteral("Firma Główna")});
    MultiStorage()->FMode = msSingle;
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    ExpectSwitchToSeveral(runner, "RBCreateEmpty");
    // Differs from the stored name only in letter case, Polish letters included, and must count as
    // the same.
    runner.Expect(QStringLiteral("TNewCompanyParamsWnd"), Name(QStringLiteral("FIRMA GŁÓWNA")));
    runner.Expect(QStringLiteral("TNewCompanyParamsWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      EXPECT_EQ(Child<QLineEdit>(AForm, "EName")->text(), QString()); // emptied again
                      Type(AForm, "EName", QStringLiteral("Oddział"));
                      Click(AForm, "BOK");
                  }));
    // OK for the notice about the name, Yes for the question asked once the second name is
    // accepted.
    boxes.Answer(IDOK).Answer(IDYES);
    GUI()->Execute();
    ASSERT_EQ(boxes.Shown().size(), 2);
    EXPECT_EQ(boxes.Shown()[0].Request.Text,
              QStringLiteral("Firma o podanej nazwie / opisie już istnieje. Wprowadź inną nazwę / opis."));
    EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONERROR));
    // The refused name used up no folder: the new company gets 002, next after the 001 already
    // there.
    EXPECT_EQ(Events, QStringList({QStringLiteral("BeforeModeSwitch"), QStringLiteral("ModeSwitched 2 002")}));
    EXPECT_EQ(Description(QStringLiteral("002")), QStringLiteral("Oddział"));
}

TEST_F(MultiCompany, SwitchOnlyOpensTheFirstCompanyOfTheStore)
{
    MakeCompanies({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    MultiStorage()->FMode = msSingle;
    // With no current company to fall back on, 001 in the log shows that the switch itself chose
    // the first one.
    MultiStorage()->FSelected = nullptr;
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    ExpectSwitchToSeveral(runner, "RBSwitchOnly");
    boxes.Answer(IDYES);
    GUI()->Execute();
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(
        QStringLiteral("Ta operacja spowoduje przełączenie programu w tryb obsługi wielu firm. Dane i ustawienia")));
    EXPECT_EQ(Events, QStringList({QStringLiteral("BeforeModeSwitch"), QStringLiteral("ModeSwitched 2 001")}));
    EXPECT_EQ(MultiStorage()->GetItemCount(), 2u);
    EXPECT_EQ(Info(QStringLiteral("SelectedItem")), QStringLiteral("001"));
}

TEST_F(MultiCompany, AFailedImportRemovesTheNewCompanyAndKeepsTheMode)
{
    // The company folder cannot be made: its parent is missing.
    MultiStorage()->FMultiDirectory = Dir.file("missing/multi");
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    ExpectSwitchToSeveral(runner, "RBCreateWithImport");
    runner.Expect(QStringLiteral("TNewCompanyParamsWnd"), Name(QStringLiteral("Nowa")));
    // The question is answered before the import is tried, so the error is the second box.
    boxes.Answer(IDYES).Answer(IDOK);
    GUI()->Execute();
    ASSERT_EQ(boxes.Shown().size(), 2);
    EXPECT_EQ(boxes.Shown()[1].Request.Text.toStdString(),
              QStringLiteral("Wystąpił błąd podczas importu danych i ustawień. Zmiana trybu pracy programu nie "
                             "zostanie dokonana.\n\nNie można utworzyć folderu „%1”: folder, w którym miał powstać, "
                             "nie istnieje.")
                  .arg(Dir.file("missing/multi/001"))
                  .toStdString());
    // The import runs between the two events: the handler was asked, but no switch is reported
    // after the failure.
    EXPECT_EQ(Events, QStringList{QStringLiteral("BeforeModeSwitch")});
    EXPECT_EQ(MultiStorage()->GetItemCount(), 0u);
    EXPECT_EQ(MultiStorage()->FMode, msSingle);
    EXPECT_FALSE(QFileInfo::exists(Dir.file("prog/multistorage.info")));
}

TEST_F(MultiCompany, DeletingTheActiveCompanyIsRefused)
{
    MakeCompanies({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // MakeCompanies leaves its first company, Alfa, current, and that is the one
                      // chosen for deleting.
                      SelectCompany(AForm, QStringLiteral("Alfa"));
                      Click(AForm, "BDelete");
                      // A refusal leaves the window open, so the handler closes it to let Execute
                      // return.
                      AForm->close();
                  }));
    boxes.Answer(IDOK);
    GUI()->Execute();
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Nie można usunąć firmy, która jest aktualnie aktywna."));
    EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONERROR));
    EXPECT_EQ(MultiStorage()->GetItemCount(), 2u);
    EXPECT_TRUE(QFileInfo::exists(Dir.file("multi/001/info")));
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(MultiCompany, OpeningTheOpenCompanyIsANoticeNotAnError)
{
    MakeCompanies({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      SelectCompany(AForm, QStringLiteral("Alfa"));
                      // Alfa is already current, so the box shown is a notice and no question
                      // about opening is asked.
                      Click(AForm, "BOpen");
                      AForm->close();
                  }));
    boxes.Answer(IDOK);
    GUI()->Execute();
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Wybrana firma jest aktualnie aktywna."));
    EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONINFORMATION));
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(MultiCompany, TheLastCompanyThatIsNotActiveCannotBeDeletedEither)
{
    // The store's current company is gone (its folder was removed by hand): one is left.
    MakeCompanies({QStringLiteral("Alfa")});
    MultiStorage()->FSelected = nullptr;
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // Without a current company there is nothing to delete at first; choosing a
                      // company has to enable the button, or the click below would do nothing.
                      EXPECT_FALSE(Child<QPushButton>(AForm, "BDelete")->isEnabled());
                      SelectCompany(AForm, QStringLiteral("Alfa"));
                      Click(AForm, "BDelete");
                      AForm->close();
                  }));
    boxes.Answer(IDOK);
    GUI()->Execute();
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Nie można usunąć wszystkich firm z listy."));
    EXPECT_EQ(MultiStorage()->GetItemCount(), 1u);
}

TEST_F(MultiCompany, DeletingAndRenamingReportChangesEvenThroughTheCloseBox)
{
    MakeCompanies({QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      SelectCompany(AForm, QStringLiteral("Beta"));
                      // Deletes Beta after the one question scripted below; the list is checked at
                      // once, while the window is still open.
                      Click(AForm, "BDelete");
                      EXPECT_EQ(Entries(AForm), QStringList({QStringLiteral("Alfa"), QStringLiteral("Gamma")}));
                      SelectCompany(AForm, QStringLiteral("Gamma"));
                      Click(AForm, "BEdit");
                      // Renamed, it moves to its place in the list and stays selected.
                      EXPECT_EQ(Entries(AForm), QStringList({QStringLiteral("Alfa"), QStringLiteral("Ąbecadło")}));
                      EXPECT_EQ(Child<QComboBox>(AForm, "CBCompanies")->currentText(), QStringLiteral("Ąbecadło"));
                      AForm->close();
                  }));
    runner.Expect(QStringLiteral("TEditCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      EXPECT_EQ(Child<QLineEdit>(AForm, "EName")->text(), QStringLiteral("Gamma"));
                      // The blanks around the name are dropped. In Polish order Ą is a letter
                      // after A, so Ąbecadło goes behind Alfa; with the accent ignored, "ab" would
                      // have put it first.
                      Type(AForm, "EName", QStringLiteral(" Ąbecadło "));
                      Click(AForm, "BOK");
                  }));
    boxes.Answer(IDYES);
    GUI()->Execute();
    ASSERT_EQ(boxes.Shown().size(), 1);
    // Yes deletes the company: Enter alone answers No.
    EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(
        QStringLiteral("Ta operacja spowoduje usunięcie wybranej firmy z listy.")));
    // Two changes, one event: it is reported once for the whole visit to the window, here ended by
    // the close box.
    EXPECT_EQ(Events, QStringList{QStringLiteral("CompaniesChanged")});
    // Its folder stays on the disk; only its information file goes.
    EXPECT_FALSE(QFileInfo::exists(Dir.file("multi/002/info")));
    EXPECT_TRUE(QFileInfo(Dir.file("multi/002")).isDir());
    EXPECT_EQ(Description(QStringLiteral("003")), QStringLiteral("Ąbecadło"));
}

TEST_F(MultiCompany, RenamingToAnotherCompanysNameIsRefused)
{
    MakeCompanies({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      SelectCompany(AForm, QStringLiteral("Beta"));
                      Click(AForm, "BEdit");
                      AForm->close();
                  }));
    // Another company's name in other letter case, then the own name in other case.
    runner.Expect(QStringLiteral("TEditCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // Blanks and letter case are both set aside in the comparison, so this
                      // counts as Alfa.
                      Type(AForm, "EName", QStringLiteral(" ALFA "));
                      Click(AForm, "BOK");
                  }));
    runner.Expect(QStringLiteral("TEditCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // The refused name stays for correcting.
                      EXPECT_EQ(Child<QLineEdit>(AForm, "EName")->text(), QStringLiteral(" ALFA "));
                      // Only other companies count in the search for a name in use, or Beta could
                      // not change the case of its own.
                      Type(AForm, "EName", QStringLiteral("BETA"));
                      Click(AForm, "BOK");
                  }));
    boxes.Answer(IDOK);
    GUI()->Execute();
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text,
              QStringLiteral("Firma o podanej nazwie / opisie już istnieje. Wprowadź inną nazwę / opis."));
    EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_ICONERROR));
    EXPECT_EQ(Description(QStringLiteral("001")), QStringLiteral("Alfa"));
    EXPECT_EQ(Description(QStringLiteral("002")), QStringLiteral("BETA"));
}

TEST_F(MultiCompany, CancellingARefusedRenameKeepsTheName)
{
    MakeCompanies({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      SelectCompany(AForm, QStringLiteral("Alfa"));
                      Click(AForm, "BEdit");
                      EXPECT_EQ(Entries(AForm), QStringList({QStringLiteral("Alfa"), QStringLiteral("Beta")}));
                      AForm->close();
                  }));
    runner.Expect(QStringLiteral("TEditCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      Type(AForm, "EName", QStringLiteral("Beta"));
                      Click(AForm, "BOK");
                  }));
    // The window comes back after the refusal, and this time it is cancelled.
    runner.Expect(QStringLiteral("TEditCompanyWnd"), TScriptedModalRunner::Reject());
    boxes.Answer(IDOK);
    GUI()->Execute();
    EXPECT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(Description(QStringLiteral("001")), QStringLiteral("Alfa"));
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(MultiCompany, ANewCompanyFromAFolderOrTheSingleCompany)
{
    MakeCompanies({QStringLiteral("Alfa")});
    // Two of the three data files: remote.ini is missing here, and the company made from this
    // folder has to do without it and without an error.
    Dir.write("elsewhere/trevio.dat", "from a folder");
    Dir.write("elsewhere/trevio.ini", "[HEAD]\r\nfolder\r\n");
    FileDialogs::InstallBrowseForFolderHandler();
    TScriptedFileDialogs dialogs;
    dialogs.Answer(Dir.file("elsewhere"));
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // The two clicks open the same window one after the other, and the handlers
                      // queued below are used in that order.
                      Click(AForm, "BNew");
                      Click(AForm, "BNew");
                      AForm->close();
                  }));
    runner.Expect(QStringLiteral("TNewCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      Type(AForm, "EName", QStringLiteral("Z folderu"));
                      Click(AForm, "RBImportFromDirectory");
                      EXPECT_TRUE(Child<QLineEdit>(AForm, "EImportDirectory")->isEnabled());
                      EXPECT_FALSE(Child<QPushButton>(AForm, "BOK")->isEnabled()); // no folder yet
                      // The scripted folder dialog fills in the folder, which together with the
                      // name enables BOK.
                      Click(AForm, "SBImportDirectory");
                      Click(AForm, "BOK");
                  }));
    runner.Expect(QStringLiteral("TNewCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // Emptied for the next company; the choice stays from the last time.
                      EXPECT_EQ(Child<QLineEdit>(AForm, "EImportDirectory")->text(), QString());
                      EXPECT_TRUE(Child<QRadioButton>(AForm, "RBImportFromDirectory")->isChecked());
                      Type(AForm, "EName", QStringLiteral("Z jednej firmy"));
                      Click(AForm, "RBImportFromSingle");
                      EXPECT_FALSE(Child<QLineEdit>(AForm, "EImportDirectory")->isEnabled());
                      Click(AForm, "BOK");
                  }));
    boxes.Answer(IDOK).Answer(IDOK);
    GUI()->Execute();
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].Caption, QStringLiteral("Katalog źródłowy"));
    EXPECT_EQ(Dir.read("multi/002/trevio.dat"), QByteArray("from a folder"));
    EXPECT_EQ(Dir.read("multi/002/trevio.ini"), QByteArray("[HEAD]\r\nfolder\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Dir.file("multi/002/remote.ini")));
    EXPECT_EQ(Dir.read("multi/003/trevio.dat"), QByteArray("single data"));
    EXPECT_EQ(Description(QStringLiteral("003")), QStringLiteral("Z jednej firmy"));
    EXPECT_EQ(Selected(), QStringLiteral("001")); // the running company stays current
    EXPECT_EQ(Events, QStringList{QStringLiteral("CompaniesChanged")});
}

TEST_F(MultiCompany, ANewCompanyNamedLikeAnotherIsAskedForAgainAndAFailedImportIsUndone)
{
    MakeCompanies({QStringLiteral("Alfa")});
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      Click(AForm, "BNew");
                      AForm->close();
                  }));
    runner.Expect(QStringLiteral("TNewCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      Type(AForm, "EName", QStringLiteral("alfa"));
                      Click(AForm, "RBImportFromDirectory");
                      // A folder that exists, so that the refusal can come from the name alone.
                      Type(AForm, "EImportDirectory", QStringLiteral("/tmp"));
                      Click(AForm, "BOK");
                  }));
    runner.Expect(QStringLiteral("TNewCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      EXPECT_EQ(Child<QLineEdit>(AForm, "EName")->text(), QStringLiteral("alfa")); // kept
                      // Just the name is corrected; the import chosen before the refusal still
                      // stands and leads to the failure below.
                      Type(AForm, "EName", QStringLiteral("Beta"));
                      Click(AForm, "BOK");
                  }));
    boxes.Answer(IDOK).Answer(IDOK);
    // The new company's folder cannot be made: its parent is missing.
    MultiStorage()->FMultiDirectory = Dir.file("missing/multi");
    GUI()->Execute();
    ASSERT_EQ(boxes.Shown().size(), 2);
    EXPECT_EQ(boxes.Shown()[0].Request.Text,
              QStringLiteral("Firma o podanej nazwie / opisie już istnieje. Wprowadź inną nazwę / opis."));
    // The number is 002 though the missing folder holds no 001: the company already in the store
    // counts too.
    EXPECT_EQ(boxes.Shown()[1].Request.Text.toStdString(),
              QStringLiteral("Wystąpił błąd podczas importu danych i ustawień. Operację przerwano.\n\nNie można "
                             "utworzyć folderu „%1”: folder, w którym miał powstać, nie istnieje.")
                  .arg(Dir.file("missing/multi/002"))
                  .toStdString());
    EXPECT_EQ(MultiStorage()->GetItemCount(), 1u);
    EXPECT_TRUE(Events.isEmpty()); // nothing changed, closed by the close box
}

TEST_F(MultiCompany, AThousandthCompanyIsRefused)
{
    MakeCompanies({QStringLiteral("Alfa")});
    // Folders 002 to 999, padded to three digits, take every number MakeCompanies left free. They
    // have no info file and are no companies, yet their numbers count as used.
    for (int n = 2; n <= 999; ++n)
        ASSERT_TRUE(QDir().mkdir(Dir.file(QStringLiteral("multi/%1").arg(n, 3, 10, QLatin1Char('0')))));
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      Click(AForm, "BNew");
                      AForm->close();
                  }));
    runner.Expect(QStringLiteral("TNewCompanyWnd"), Name(QStringLiteral("Tysięczna")));
    boxes.Answer(IDOK);
    GUI()->Execute();
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(
        QStringLiteral("Nie można utworzyć nowej firmy, gdyż wykorzystano już wszystkie 999 miejsc")));
    EXPECT_EQ(MultiStorage()->GetItemCount(), 1u);
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(MultiCompany, TheWindowsShowTheTextsOfTheLanguageFile)
{
    // Creates the windows without showing them. It comes before the table below, which copies the
    // window pointers it sets.
    CreateCompanyWindows();
    struct TRow
    {
        QWidget *Form;
        const char *Section;
        QList<const char *> Keys;
    };
    const QList<TRow> rows = {
        {EditCompanyWnd, "EDITCOMPANYWND", {"LName", "BOK", "BCancel"}},
        {LoadingCompanyWnd, "LOADINGCOMPANYWND", {"LMessage"}},
        {MultipleCompaniesWnd,
         "MULTIPLECOMPANIESWND",
         {"LHeader", "LInformation", "BOpen", "BEdit", "BDelete", "BNew", "BSwitch", "LLegalNotice"}},
        {MultipleToSingleCompanyWnd, "MULTIPLETOSINGLECOMPANYWND", {"RBImport", "RBSwitchOnly", "BOK", "BCancel"}},
        {NewCompanyWnd,
         "NEWCOMPANYWND",
         {"LName", "LInformation", "RBCreateEmpty", "RBImportFromSingle", "RBImportFromDirectory", "BOK", "BCancel"}},
        {NewCompanyParamsWnd, "NEWCOMPANYPARAMSWND", {"LName", "BOK", "BCancel"}},
        {SingleCompanyWnd, "SINGLECOMPANYWND", {"LHeader", "LInformation", "BSwitch"}},
        {SingleToMultipleCompaniesWnd,
         "SINGLETOMULTIPLECOMPANIESWND",
         {"LInformation", "RBCreateWithImport", "RBCreateEmpty", "RBSwitchOnly", "LStorageInfo", "BNext", "BCancel"}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Section);
        EXPECT_EQ(row.Form->windowTitle(), GTL_LngStrW(row.Section, row.Form->objectName().toLatin1()));
        for (const char *key : row.Keys) {
            SCOPED_TRACE(key);
            QWidget *control = Child(row.Form, key);
            ASSERT_NE(control, nullptr);
            const QString expected = GTL_LngStrW(row.Section, key);
            // An empty expected text would match an empty label and prove nothing.
            ASSERT_FALSE(expected.isEmpty());
            // Labels and buttons share no base class with a text; radio buttons are covered by
            // QAbstractButton.
            if (auto *label = qobject_cast<QLabel *>(control)) {
                EXPECT_EQ(label->text(), expected);
            } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
                EXPECT_EQ(button->text(), expected);
            } else {
                ADD_FAILURE() << "no text to compare";
            }
        }
    }
}

TEST_F(MultiCompany, Screenshots)
{
    MakeCompanies(
        {QStringLiteral("Przedsiębiorstwo Handlowe „Orzeł” Sp. z o.o."), QStringLiteral("Biuro Rachunkowe Kowalski")});
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    // Collects the paths of all shots, those of the handlers included, so the count at the end
    // also shows that both handlers ran.
    QStringList saved;
    runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([&saved](TBaseForm *AForm) {
                      saved << SaveScreenshot(AForm, QStringLiteral("companies_multiple"));
                      Click(AForm, "BNew");
                  }));
    runner.Expect(QStringLiteral("TNewCompanyWnd"), TScriptedModalRunner::Do([&saved](TBaseForm *AForm) {
                      Type(AForm, "EName", QStringLiteral("Oddział Gdańsk"));
                      Click(AForm, "RBImportFromDirectory");
                      Type(AForm, "EImportDirectory", QStringLiteral("/home/anna/Dokumenty/Delegacje/Gdańsk"));
                      saved << SaveScreenshot(AForm, QStringLiteral("companies_new"));
                  }));
    GUI()->Execute();
    // The other windows are photographed outside their place in the dialogue: shown without
    // blocking, saved and hidden, one at a time.
    CreateCompanyWindows();
    SingleToMultipleCompaniesWnd->show();
    saved << SaveScreenshot(SingleToMultipleCompaniesWnd, QStringLiteral("companies_single_to_multiple"));
    SingleToMultipleCompaniesWnd->hide();
    SingleCompanyWnd->show();
    saved << SaveScreenshot(SingleCompanyWnd, QStringLiteral("companies_single"));
    SingleCompanyWnd->hide();
    MultipleToSingleCompanyWnd->show();
    saved << SaveScreenshot(MultipleToSingleCompanyWnd, QStringLiteral("companies_multiple_to_single"));
    MultipleToSingleCompanyWnd->hide();
    LoadingCompanyWnd->show();
    saved << SaveScreenshot(LoadingCompanyWnd, QStringLiteral("companies_loading"));
    LoadingCompanyWnd->hide();
    NewCompanyParamsWnd->SetName(QStringLiteral("Firma Główna"));
    NewCompanyParamsWnd->show();
    saved << SaveScreenshot(NewCompanyParamsWnd, QStringLiteral("companies_new_params"));
    NewCompanyParamsWnd->hide();
    for (const QString &path : saved)
        EXPECT_FALSE(path.isEmpty());
    // Two taken by the handlers during Execute and five here.
    EXPECT_EQ(saved.size(), 7);
}

namespace {

struct TCopyFailureCase
{
    const char *Name;
    bool ToSeveral; // to several companies with the single company's files; else back to one
    TStop Stop;
};

// Found by the test framework by its name and argument type; a failing case is then printed by its
// name instead of by its bytes.
void PrintTo(const TCopyFailureCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Runs a switch that copies files while their destination cannot take them, then compares both
// folders with how they were before. The destination is the companies' folder on the way to
// several and the program folder on the way back.
class MultiCompanyCopyFailure : public MultiCompany, public ::testing::WithParamInterface<TCopyFailureCase>
{
protected:
    // Every file under AFolder with its bytes.
    std::map<QString, QByteArray> Contents(const QString &AFolder) const
    {
        std::map<QString, QByteArray> files;
        // Hidden files count too, so a temporary file left behind under a dotted name would show
        // up.
        QDirIterator it(Dir.file(AFolder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // A marker instead of nothing, so a file that cannot be read does not pass for an
            // empty one.
            files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }
        return files;
    }

    // The switch of the case, with its files taken along, onto a folder that cannot take them.
    void SwitchThatCannotCopy()
    {
        const TCopyFailureCase &c = GetParam();
        const QString folder = StoppedFolder();
        // Mounted before any file is written: a disk mounted over a folder hides what the folder
        // held, so the files of SetUp are written again below.
        if (c.Stop == TStop::FullDisk) {
            ASSERT_TRUE(testsupport::MountSmallDisk(Dir.file(folder), "1m"));
        }
        // The data are larger than a write the toolkit keeps in its buffer.
        const QByteArray data(64 * 1024, 'd');
        Dir.write("prog/trevio.dat", c.ToSeveral ? data : QByteArray("single data"));
        Dir.write("prog/trevio.ini", "[HEAD]\r\n");
        if (!c.ToSeveral) {
            ASSERT_NO_FATAL_FAILURE(MakeCompanies({QStringLiteral("Alfa")}));
            Dir.write("multi/001/trevio.dat", data);
            Dir.write("multi/001/trevio.ini", "[HEAD]\r\nalfa\r\n");
        }
        // Taken after the preparations and before the stop, so the comparison sees just what the
        // switch did.
        const auto progBefore = Contents(QStringLiteral("prog"));
        const auto multiBefore = Contents(QStringLiteral("multi"));

        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        if (c.ToSeveral) {
            ExpectSwitchToSeveral(runner, "RBCreateWithImport");
            runner.Expect(QStringLiteral("TNewCompanyParamsWnd"), Name(QStringLiteral("Firma Główna")));
        } else {
            runner.Expect(QStringLiteral("TMultipleCompaniesWnd"),
                          TScriptedModalRunner::Do([](TBaseForm *AForm) { Click(AForm, "BSwitch"); }));
            runner.Expect(QStringLiteral("TMultipleToSingleCompanyWnd"),
                          TScriptedModalRunner::Do([](TBaseForm *AForm) { Click(AForm, "BOK"); }));
        }
        boxes.Answer(IDYES).Answer(IDOK);
        // Full up to two pages: no room for the data.
        WhileStopped(c.Stop, folder, 1000, 8192, [] { GUI()->Execute(); });

        const QString sentence =
            c.ToSeveral ? QStringLiteral("Wystąpił błąd podczas importu danych i ustawień. Zmiana trybu pracy "
                                         "programu nie zostanie dokonana.")
                        : QStringLiteral("Wystąpił błąd podczas importowania danych i ustawień wybranej firmy. "
                                         "Operacja została przerwana.");
        // The file named is the copy being written, in the destination folder, not the source.
        const QString file =
            Dir.file(c.ToSeveral ? QStringLiteral("multi/001/trevio.dat") : QStringLiteral("prog/trevio.dat"));
        ASSERT_EQ(boxes.Shown().size(), 2);
        EXPECT_EQ(boxes.Shown()[1].Request.Text.toStdString(),
                  QStringLiteral("%1\n\nNie można zapisać pliku „%2”: %3.").arg(sentence, file, Reason(c.Stop)).toStdString());
        EXPECT_EQ(boxes.Shown()[1].Request.Flags, unsigned(MB_ICONERROR));
        EXPECT_EQ(Events, QStringList{QStringLiteral("BeforeModeSwitch")});
        // The mode stays that of the start: one company on the way to several, several on the way
        // back.
        EXPECT_EQ(MultiStorage()->FMode, c.ToSeveral ? msSingle : msMultiple);
        EXPECT_EQ(MultiStorage()->GetItemCount(), c.ToSeveral ? 0u : 1u);
        // The files as they were, byte for byte, and no company folder left behind.
        EXPECT_TRUE(Contents(QStringLiteral("prog")) == progBefore);
        EXPECT_TRUE(Contents(QStringLiteral("multi")) == multiBefore);
        // Contents sees files alone, so an empty company folder left behind is looked for here.
        EXPECT_EQ(QDir(Dir.file("multi")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                  c.ToSeveral ? QStringList() : QStringList{QStringLiteral("001")});
    }

    QString StoppedFolder() const { return GetParam().ToSeveral ? QStringLiteral("multi") : QStringLiteral("prog"); }
};

const TCopyFailureCase KCopyFailures[] = {
    {"ToSeveralUnderAFileSizeLimit", true, TStop::FileSizeLimit},
    {"BackToOneUnderAFileSizeLimit", false, TStop::FileSizeLimit},
    {"ToSeveralOnAFullDisk", true, TStop::FullDisk},
    {"BackToOneOnAFullDisk", false, TStop::FullDisk},
};

} // namespace

// A switch whose files cannot go over says why, naming the file, changes no file and leaves no
// company folder behind.
TEST_P(MultiCompanyCopyFailure, SaysWhyNamingTheFileAndLeavesNothingBehind)
{
    RunStopped(GetParam().Stop, StoppedFolder(), [this] { SwitchThatCannotCopy(); });
}

INSTANTIATE_TEST_SUITE_P(Switches, MultiCompanyCopyFailure, ::testing::ValuesIn(KCopyFailures),
                         CaseName<TCopyFailureCase>);

namespace {

struct TInfoFailureCase
{
    const char *Name;
    bool InWindow; // "Nowa..." of the companies window; else the switch to several companies
    TStop Stop;
};

void PrintTo(const TInfoFailureCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Tries the same failure by both ways to a new company. They differ in the windows, the boxes
// shown, the sentence of the error and the events, so the expectations branch on InWindow.
class MultiCompanyInfoFailure : public MultiCompany, public ::testing::WithParamInterface<TInfoFailureCase>
{
protected:
    // A new empty company whose information file cannot be written: the box names the file or
    // folder and why, and no company, folder or file is left of it.
    void CreateThatCannotSaveTheInfo()
    {
        const TInfoFailureCase &c = GetParam();
        if (c.Stop == TStop::FullDisk) {
            // The disk covers the companies' folder, so Alfa has to be made after it, or its
            // folder would be hidden.
            ASSERT_TRUE(testsupport::MountSmallDisk(Dir.file("multi"), "1m"));
        }
        if (c.InWindow) {
            ASSERT_NO_FATAL_FAILURE(MakeCompanies({QStringLiteral("Alfa")}));
        }
        // Alfa holds 001 in the companies window; on the way to several companies the store is
        // empty and 001 is free.
        const QString folder = Dir.file(c.InWindow ? QStringLiteral("multi/002") : QStringLiteral("multi/001"));
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        if (c.InWindow) {
            runner.Expect(QStringLiteral("TMultipleCompaniesWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                              Click(AForm, "BNew");
                              AForm->close();
                          }));
            runner.Expect(QStringLiteral("TNewCompanyWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                              Type(AForm, "EName", QStringLiteral("Firma Główna"));
                              Click(AForm, "RBCreateEmpty");
                              Click(AForm, "BOK");
                          }));
            // The window asks no question before making a company, so the error is its only box;
            // the switch asks first.
            boxes.Answer(IDOK);
        } else {
            ExpectSwitchToSeveral(runner, "RBCreateEmpty");
            runner.Expect(QStringLiteral("TNewCompanyParamsWnd"), Name(QStringLiteral("Firma Główna")));
            boxes.Answer(IDYES).Answer(IDOK);
        }
        const auto execute = [] { GUI()->Execute(); };
        QString reason;
        if (c.Stop == TStop::NoCompaniesFolder) {
            // Removed only now, as MakeCompanies above needed it; Alfa lives on in the store's
            // memory.
            ASSERT_TRUE(QDir(Dir.file("multi")).removeRecursively());
            execute();
            reason = QStringLiteral("Nie można utworzyć folderu „%1”: folder, w którym miał powstać, nie istnieje.")
                         .arg(folder);
        } else if (c.Stop == TStop::ReadOnlyCompaniesFolder) {
            // Ends with this branch, so the folder can be written again by the time the checks and
            // the cleaning up come.
            testsupport::ScopedReadOnlyFolder readOnly(Dir.file("multi"));
            // Permissions do not hold back every user, root for one, so the test makes sure they
            // do here before relying on them.
            ASSERT_TRUE(readOnly.Denies());
            execute();
            reason = QStringLiteral("Nie można utworzyć folderu „%1”: brak uprawnień do zapisu.").arg(folder);
        } else {
            // The file is smaller than a page: the disk full to the last byte.
            WhileStopped(c.Stop, QStringLiteral("multi"), 16, 0, execute);
            // The limit of 16 bytes cannot hold even the section line and the key: "[INFO]" and
            // "Description=" come to 18 characters.
            reason = QStringLiteral("Nie można zapisać pliku „%1/info”: %2.").arg(folder, Reason(c.Stop));
        }

        const QString sentence = c.InWindow ? QStringLiteral("Wystąpił błąd podczas zapisywania informacji o nowej "
                                                             "firmie. Nie zostanie ona dodana do listy.")
                                            : QStringLiteral("Wystąpił błąd podczas zapisywania informacji o nowej "
                                                             "firmie. Zmiana trybu pracy programu nie zostanie "
                                                             "dokonana.");
        ASSERT_FALSE(boxes.Shown().isEmpty());
        // The error is the last box on both ways, the only one in the window and the second in the
        // switch.
        EXPECT_EQ(boxes.Shown().last().Request.Text.toStdString(),
                  QStringLiteral("%1\n\n%2").arg(sentence, reason).toStdString());
        EXPECT_EQ(boxes.Shown().last().Request.Flags, unsigned(MB_ICONERROR));
        EXPECT_EQ(MultiStorage()->GetItemCount(), c.InWindow ? 1u : 0u);
        EXPECT_EQ(MultiStorage()->FMode, c.InWindow ? msMultiple : msSingle);
        // By a failed write the folder had already been made, so it has to be taken away again.
        EXPECT_FALSE(QFileInfo::exists(folder));
        // A company that failed is no change of the list, so closing the window reports nothing;
        // the switch had already asked its first handler.
        EXPECT_EQ(Events, c.InWindow ? QStringList() : QStringList{QStringLiteral("BeforeModeSwitch")});
    }
};

// Each stop is tried by both ways. Only the two full-disk rows mount a disk for the work and so
// run in a child.
const TInfoFailureCase KInfoFailures[] = {
    {"NewCompanyUnderAFileSizeLimit", true, TStop::FileSizeLimit},
    {"NewCompanyOnAFullDisk", true, TStop::FullDisk},
    {"NewCompanyWithoutTheCompaniesFolder", true, TStop::NoCompaniesFolder},
    {"NewCompanyInAReadOnlyCompaniesFolder", true, TStop::ReadOnlyCompaniesFolder},
    {"ToSeveralUnderAFileSizeLimit", false, TStop::FileSizeLimit},
    {"ToSeveralOnAFullDisk", false, TStop::FullDisk},
    {"ToSeveralWithoutTheCompaniesFolder", false, TStop::NoCompaniesFolder},
    {"ToSeveralInAReadOnlyCompaniesFolder", false, TStop::ReadOnlyCompaniesFolder},
};

} // namespace

// A new company whose information file cannot be saved says which file (or folder) and why.
TEST_P(MultiCompanyInfoFailure, SaysWhichFileAndWhyAndLeavesNoCompany)
{
    RunStopped(GetParam().Stop, QStringLiteral("multi"), [this] { CreateThatCannotSaveTheInfo(); });
}

INSTANTIATE_TEST_SUITE_P(NewCompanies, MultiCompanyInfoFailure, ::testing::ValuesIn(KInfoFailures),
                         CaseName<TInfoFailureCase>);
