// The list of saved trips over a test trip database: rows with their kind icons, the kind and
// month filters, new and cloned trips handed to the trip editor, the documents of the
// selected trips printed on a PDF-format printer, and both views of the filters.

#include "TripFramesTestSupport.h"

#include "SmallTripWnds.h"
#include "TripCommands.h"
#include "TripDialogs.h"
#include "TripForm.h"
#include "TripsListForm.h"
#include "Tvnetwork.h"

#include "base/Clock.h"
#include "bindings/Docrenderer.h"
#include "bindings/Strconv.h"
#include "core/Datacore2Select.h"
#include "core/Dbappcommonsdateutils.h"
#include "dbengine/Multistorage.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "lists/ListDictionaryFilterWnd.h"
#include "lists/ListMonthFilterWnd.h"
#include "lists/PanelPeriodFilterWnd.h"
#include "shell/DataSaving.h"
#include "shell/ScreenFit.h"
#include "shell/core/AppSettings.h"
#include "shell/core/SeqNoTemplates.h"
#include "testsupport/LocaleForms.h"
#include "testsupport/PdfText.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestDates.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/ObjListSidePanelFrame.h"
#include "windows/SelectResultFrm.h"
#include "windows/Xdi.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

using namespace TripFramesTest;
using testsupport::PdfText;

namespace {

// Keeps a copy of the printer's output file at the end of every print job (the job's progress
// window hides when the file is complete), so a batch of jobs can be read afterwards.
class TJobCollector : public QObject
{
public:
    // PreviewProgressWnd has to exist by now; the fixture's SetUp creates it. The printer is kept
    // by reference and must outlive the collector, as the fixture's member does.
    TJobCollector(QPrinter &APrinter, const QString &AFolder) : FPrinter(APrinter), FFolder(AFolder)
    {
        PreviewProgressWnd->installEventFilter(this);
    }
    ~TJobCollector() override { PreviewProgressWnd->removeEventFilter(this); }

    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        // The file test ignores a hide that follows no finished job, such as a second hide of the
        // window after the output was already taken.
        if (AEvent->type() == QEvent::Hide && QFile::exists(FPrinter.outputFileName())) {
            // Numbered from the jobs kept so far, so the first is job1.pdf and the second
            // job2.pdf.
            const QString copy = QDir(FFolder).filePath(QStringLiteral("job%1.pdf").arg(Jobs.size() + 1));
            QFile::copy(FPrinter.outputFileName(), copy);
            // The printer writes each job to the same name. Removing the file once it is copied
            // lets the next hide tell a new job from one already kept.
            QFile::remove(FPrinter.outputFileName());
            Jobs << copy;
        }
        // The event is just observed; returning true would keep it from the progress window.
        return false;
    }

    // Paths of the copies in the order the jobs ended; tests use the position to tell which trip a
    // job belongs to.
    QStringList Jobs;

private:
    QPrinter &FPrinter;
    QString FFolder;
};

// One line of sample data that Store1 turns into a full stored trip. The texts are UTF-8.
struct TStoredTrip
{
    // 1 is a domestic trip and 2 a foreign one, matching the K and Z prefixes of the numbers.
    std::uint32_t Kind;
    const char *Number;
    int IssueMonth;
    // Store1 adds 3 days for the beginning and 5 for the end, so the day has to leave room in its
    // month: 20 February gives 23 and 25 February.
    int IssueDay;
    const char *Person;
    // Used for kind 1 alone; foreign trips keep the destinations MakeFullTrip gave them, so theirs
    // is left empty.
    const char *Place;
};

// Builds a trip database, an editor that stands in as the global TripWnd and a printer writing PDF
// files. A test stores trips, calls MakeList and then drives the list's actions, with scripted
// answers for the modal windows they open.
class TripsList : public TripFrames
{
protected:
    void SetUp() override
    {
        TripFrames::SetUp();
        // The run's locale decides the forms (ctest runs these under C.UTF-8 and pl_PL.UTF-8).
        ReleaseRegionalSettings();
        // The two libraries stay loaded for the whole process, so a later test in the same run
        // finds them there and skips loading.
        if (!Strconv::StrConvLoaded())
            Strconv::InitStrConv("strconv.so");
        if (!DocRendererLoaded())
            InitDocRenderer("docrender.dll");
        Company.emplace(Dir.path());
        Settings()->SetShowDictionariesHint(false);
        Settings()->SetNumberingMode(nmAuto);
        // A number is the prefix, the counter and the suffix with month and year filled in: the
        // fifth domestic trip of March 2024 is K/5/03/2024.
        Settings()->SetDomesticPrefix("K/");
        Settings()->SetDomesticSuffix("/#MM#/#RRRR#");
        Settings()->SetForeignPrefix("Z/");
        Settings()->SetForeignSuffix("/#MM#/#RRRR#");
        Settings()->SetIncludeDownpaymentsRequest(false);
        Settings()->SetIncludeTravelsTable(false);
        // A process-wide hook, as is the question below; TearDown clears both so that they do not
        // reach into the next test.
        SetTripNumberSource(TvNextTripNumber, TvLastTripNumber);
        // The first function shows the window and returns its modal result, the second reads the
        // choice left in it. Tests answer the window through TScriptedModalRunner.
        SetNewForeignTripQuestion([] { return NewForeignTripWnd()->ShowModal(); },
                                  [] { return NewForeignTripWnd()->GetDestinationMode(); });
        SetDataFileReplaceable(true);
        // Keeps the signs of the globally reached storage equal to those of the test's Store.
        Dbstorage::TvTripDBStorage()->VersionSign = Store->VersionSign;
        Dbstorage::TvTripDBStorage()->ArchiveVersionSign = Store->ArchiveVersionSign;
        Editor = std::make_unique<TTripWnd>();
        Editor->OnShellLoaded();
        // The global pointer is lent to the fixture's editor; the former value is kept and put
        // back in TearDown.
        FFormerTripWnd = TripWnd;
        TripWnd = Editor.get();
        // The first activation is remembered per run, not per window. Without the reset just the
        // first test of a process would get the month preset.
        TTripsListWnd::ResetFirstActivation();
        // Has to come before a test creates a TJobCollector, which installs itself on the progress
        // window.
        CreatePrintPreviewWindows();
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setFullPage(true);
        Printer.setPageSize(QPageSize(QPageSize::A4));
        Printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        // One fixed name for all jobs, so a batch would overwrite itself; TJobCollector moves each
        // file away as its job ends.
        Printer.setOutputFileName(QDir(Dir.path()).filePath(QStringLiteral("printer.pdf")));
        SetCurrentPrinter(&Printer);
    }
    void TearDown() override
    {
        // The list goes before the editor it hands its trips to.
        List.reset();
        // Undoes the switch to mode 1 that some tests make.
        XDI()->SetMode(0);
        // Put back before the editor is deleted, so the global never points to a destroyed window.
        TripWnd = FFormerTripWnd;
        Editor.reset();
        // The printer is a member and dies with the fixture, so the pointer to it is withdrawn
        // first.
        SetCurrentPrinter(nullptr);
        SetNewForeignTripQuestion({}, {});
        SetTripNumberSource(nullptr, nullptr);
        Company.reset();
        TripFrames::TearDown();
    }

    // Starts from MakeFullTrip and overwrites what the tests look at. It returns the id the trip
    // has after being inserted, which is how tests refer to it from then on.
    std::uint32_t Store1(const TStoredTrip &ATrip, bool AAdvanceBeforeTravel = false)
    {
        auto trip = TvTest::MakeFullTrip(ATrip.Kind, QString::fromUtf8(ATrip.Number));
        trip->IssueDate = testsupport::Day(2024, ATrip.IssueMonth, ATrip.IssueDay);
        trip->Begin = testsupport::Day(2024, ATrip.IssueMonth, ATrip.IssueDay + 3);
        trip->End = testsupport::Day(2024, ATrip.IssueMonth, ATrip.IssueDay + 5);
        trip->Person->Name = QString::fromUtf8(ATrip.Person);
        if (ATrip.Kind == 1)
            trip->Destination->Place = QString::fromUtf8(ATrip.Place);
        // Relies on MakeFullTrip giving the trip at least one advance. The flag decides whether
        // the trip gets an advance request when those are printed.
        static_cast<TDownpayment *>(trip->Downpayments->GetItem(0))->BeforeTravel = AAdvanceBeforeTravel;
        Store->InsertObjectTree(trip.get());
        return trip->GetId();
    }

    // Six trips of March 2024 and one of February.
    std::vector<std::uint32_t> StoreSample()
    {
        // Tests refer to these by position, and several expected values follow from the table:
        // four domestic trips in March make K/5 the next number, and K/9 of February must not
        // raise it to K/10. Adding or moving a row means going through the tests.
        const TStoredTrip trips[] = {
            {1, "K/1/03/2024", 3, 1, "Jan Kowalski", "Warszawa, Ministerstwo Finansów"},
            {2, "Z/1/03/2024", 3, 4, "Anna Żółkiewska", ""},
            {1, "K/2/03/2024", 3, 6, "Piotr Nowak", "Gdańsk, Port Północny"},
            {1, "K/3/03/2024", 3, 8, "Ewa Ślusarczyk", "Łódź, Polfarma S.A."},
            {2, "Z/2/03/2024", 3, 11, "Łukasz Wiśniewski", ""},
            {1, "K/4/03/2024", 3, 13, "Zofia Kamińska", "Poznań, Targi"},
            {1, "K/9/02/2024", 2, 20, "Marek Dąbrowski", "Kraków"},
        };
        std::vector<std::uint32_t> ids;
        // The size is read before the new id is appended, so it is the trip's position: 0, 2, 4
        // and 6 get an advance before travel, 1, 3 and 5 do not.
        for (const TStoredTrip &t : trips)
            ids.push_back(Store1(t, ids.size() % 2 == 0));
        return ids;
    }

    // The list as the manager opens it; the first activation of the run presets the month.
    TTripsListWnd *MakeList(bool AActivate = true)
    {
        // A second call builds the new window and then deletes the former one, so pointers into
        // the old list, its filters or its grid are no longer valid.
        List = std::make_unique<TTripsListWnd>();
        List->OnShellLoaded();
        List->resize(1100, 560);
        // The query has to come before FillGrid, which shows its rows.
        List->RunQuery();
        List->FillGrid();
        // Called directly because most tests never show the window. Passing false leaves the
        // filters as they are before the month is preset.
        if (AActivate)
            List->FormActivate();
        return List.get();
    }

    // Belongs to List, so it can be used after MakeList and not before.
    TSelectResultFrame *Grid() { return List->SelectResultFrame; }

    // The ids in the order of the grid's rows, after filtering. Tests that care just about which
    // trips are shown sort the result.
    std::vector<std::int32_t> ShownIds()
    {
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < Grid()->GetRowCount(); ++i)
            ids.push_back(Grid()->RowId(Grid()->GetRowRecord(i)));
        return ids;
    }

    // Returns -1 for a trip the filters hide, which tests also use to prove that it is not shown.
    std::int32_t RowOf(std::uint32_t AId)
    {
        for (std::int32_t i = 0; i < Grid()->GetRowCount(); ++i)
            if (Grid()->RowId(Grid()->GetRowRecord(i)) == static_cast<std::int32_t>(AId))
                return i;
        return -1;
    }

    // Replaces the selection instead of adding to it; an empty list leaves nothing selected.
    void Select(std::initializer_list<std::uint32_t> AIds)
    {
        Grid()->ClearSelection();
        for (std::uint32_t id : AIds)
            Grid()->AddToSelectionById(static_cast<std::int32_t>(id));
    }

    // Counts the trips in the table, not the rows in the grid, so a trip stored by mistake is
    // noticed even when a filter hides it.
    std::int32_t StoredTrips() { return Table(otTrip)->Count(); }

    // Reads the trip from the database into a fresh object, so two descriptions compare what is
    // stored and not what a window holds in memory.
    QStringList Describe(std::uint32_t AId)
    {
        TTrip trip;
        trip.SetId(AId);
        trip.Retrieve(0);
        QStringList lines;
        TvTest::DescribeTree(&trip, lines);
        return lines;
    }

    TLocaleForms FForms;
    // Declared before the windows, the printer and the company, so it is destroyed after them and
    // the directory is there as long as they are.
    testsupport::TempDir Dir;
    std::unique_ptr<TTripWnd> Editor;
    std::unique_ptr<TTripsListWnd> List;
    QPrinter Printer{QPrinter::HighResolution};

private:
    std::optional<TTestCompany> Company;
    TObjectBaseWnd *FFormerTripWnd = nullptr;
};

TEST_F(TripsList, RowsOfTheCurrentMonthWithTheirKindIcons)
{
    const std::vector<std::uint32_t> ids = StoreSample();
    MakeList();
    EXPECT_EQ(QStringLiteral("Zapisane delegacje"), List->windowTitle());
    // The month filter starts on the current month: the February trip is not shown.
    ASSERT_EQ(6, Grid()->GetRowCount());
    EXPECT_EQ(-1, RowOf(ids[6]));
    // The comparison is exact, so the order of the columns counts as well as their presence.
    const std::vector<std::int32_t> visible{TRIP_SEQNO,        TRIP_ISSUEDATE,      TRIP_PERSON,
                                            DESTINATION_PLACE, DESTINATION_COUNTRY, TRIP_BEGIN,
                                            TRIP_END,          TRIP_TOTALCOST,      TRIP_TOTALDOWNPAYMENTS};
    EXPECT_EQ(visible, Grid()->FColumnSymbols);
    EXPECT_EQ(QColor(0, 0, 128), Grid()->palette().color(QPalette::Text));
    const struct
    {
        // Position in the sample; the image is 0 for a domestic trip and 1 for a foreign one.
        std::size_t Trip;
        std::int32_t Image;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Trip);
        EXPECT_EQ(c.Image, Grid()->GetItemImageIndex(RowOf(ids[c.Trip])));
    }
    ASSERT_NE(Grid()->GetSmallImages(), nullptr);
    EXPECT_EQ(2, Grid()->GetSmallImages()->size());
    // Dates in the forms of the run's locale.
    {
        SCOPED_TRACE(FForms.Name());
        TSelectRecord *first = Grid()->GetRowRecord(RowOf(ids[0]));
        // Fields are found by column symbol, because the position in the query result need not be
        // that in the grid. The sample's first trip is issued on 1 March and begins three days
        // later, on the 4th.
        EXPECT_EQ(FForms.Date(2024, 3, 1), first->GetField(first->Result->IndexOfColumn(TRIP_ISSUEDATE))->DisplayText);
        EXPECT_EQ(FForms.Date(2024, 3, 4), first->GetField(first->Result->IndexOfColumn(TRIP_BEGIN))->DisplayText);
    }

    // A row of an unknown kind keeps no image.
    TSelectRecord *row = Grid()->GetRowRecord(0);
    // The kind is changed in the row's record alone, not in the database. The image set while the
    // grid was filled is cleared next, so that a leftover cannot be taken for the handler's
    // answer.
    row->GetField(row->Result->IndexOfColumn(TRIP_TYPE))->Text = QStringLiteral("7");
    Grid()->SetItemImageIndex(0, -1);
    List->GetRowImageIndex(Grid(), 0);
    EXPECT_EQ(-1, Grid()->GetItemImageIndex(0));
}

TEST_F(TripsList, TheKindFilterShowsOneKind)
{
    const std::vector<std::uint32_t> ids = StoreSample();
    MakeList();
    // As the main window's commands do for the saved domestic and foreign trips.
    TListDictionaryFilterWnd *kind = List->TypeFilter->GetFilterWnd();
    EXPECT_EQ(QByteArray("Rodzaj:"), kind->GetDescription());
    // The user picks the kind and ticks the filter on.
    kind->SelectValue("1");
    // SelectValue alone sets the value; the click on the check button makes the filter active.
    QTest::mouseClick(kind->SBCheck, Qt::LeftButton);
    ASSERT_TRUE(kind->IsActive());
    std::vector<std::int32_t> shown = ShownIds();
    // Sorted because the test is about which trips are shown, not their order. The February trip
    // is domestic too, but the month filter still hides it.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ((std::vector<std::int32_t>{std::int32_t(ids[0]), std::int32_t(ids[2]), std::int32_t(ids[3]),
                                         std::int32_t(ids[5])}),
              shown);
    kind->SelectValue("2");
    // The filter is already active, so after the new value it is told to apply it instead of being
    // clicked, which would switch it off.
    kind->DictionarySelected();
    shown = ShownIds();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ((std::vector<std::int32_t>{std::int32_t(ids[1]), std::int32_t(ids[4])}), shown);
    // The rows shown again keep their icons.
    EXPECT_EQ(1, Grid()->GetItemImageIndex(0));
    EXPECT_EQ(1, Grid()->GetItemImageIndex(1));
    // The second click switches the filter off. Six rows come back and not seven, as the month
    // filter stays in force.
    QTest::mouseClick(kind->SBCheck, Qt::LeftButton);
    EXPECT_EQ(6, Grid()->GetRowCount());
}

TEST_F(TripsList, TheManagerOpensTheListWithTheDomesticKind)
{
    StoreSample();
    TScriptedModalRunner runner;
    std::vector<std::int32_t> shownKinds;
    // Runs while the window is open. The kinds are copied out here, and the returned result closes
    // the window.
    runner.Expect("TTripsListWnd", [&](TBaseForm *AForm) {
        auto *list = static_cast<TTripsListWnd *>(AForm);
        for (std::int32_t i = 0; i < list->SelectResultFrame->GetRowCount(); ++i) {
            TSelectRecord *row = list->SelectResultFrame->GetRowRecord(i);
            shownKinds.push_back(row->GetField(row->Result->IndexOfColumn(TRIP_TYPE))->AsInteger());
        }
        return int(QDialog::Rejected);
    });
    // Carries the kind asked for in ShowForm over to the list's filter. It works on the global
    // TripsListWnd, not on the fixture's List, which this test leaves empty.
    XDI()->FOnFormQueried = [](TObjectListBaseWnd *, int AKind) {
        TListFilterBaseFrame *filter = TripsListWnd->TypeFilter->GetFilterWnd();
        filter->SetActive(true);
        filter->SelectValue(QByteArray::number(AKind));
    };
    XDI()->ShowForm(&TripsListWnd, 1);
    XDI()->FOnFormQueried = nullptr;
    ASSERT_NE(TripsListWnd, nullptr);
    // Four and not five domestic trips: the first activation has preset March, which leaves out
    // the one of February.
    EXPECT_EQ((std::vector<std::int32_t>{1, 1, 1, 1}), shownKinds);
    XDI()->CloseAll();
    // Changing the mode is expected to delete the closed window and clear its global pointer.
    // TearDown sets the mode back to 0.
    XDI()->SetMode(1);
    EXPECT_EQ(TripsListWnd, nullptr);
}

TEST_F(TripsList, TheCurrentMonthIsPresetOnTheFirstActivationOfTheRunOnly)
{
    StoreSample();
    MakeList(false);
    TListMonthFilterWnd *month = List->PeriodFilter->GetFilterWnd();
    EXPECT_TRUE(month->IsActive());
    // Before the window is activated the filter holds the first month of the rows.
    EXPECT_EQ(QByteArray("2024-02-01"), month->GetValue(0));
    // 2024 is a leap year, so February ends on the 29th.
    EXPECT_EQ(QByteArray("2024-02-29"), month->GetValue(1));
    List->FormActivate();
    EXPECT_EQ(QByteArray("2024-03-01"), month->GetValue(0));
    EXPECT_EQ(QByteArray("2024-03-31"), month->GetValue(1));
    EXPECT_EQ(6, Grid()->GetRowCount());

    // Any day picks its whole month: the 10th gives 1 to 29 February, with one trip in it.
    month->SelectValue("2024-02-10");
    EXPECT_EQ(1, Grid()->GetRowCount());
    // A second activation has to keep the month the user chose instead of going back to March.
    List->FormActivate();
    EXPECT_EQ(QByteArray("2024-02-01"), month->GetValue(0));

    // A later window of the same run is not preset.
    MakeList();
    // Fetched again because MakeList has deleted the window the earlier pointer led into.
    month = List->PeriodFilter->GetFilterWnd();
    month->SelectValue("2024-02-10");
    List->FormActivate();
    EXPECT_EQ(QByteArray("2024-02-01"), month->GetValue(0));
}

TEST_F(TripsList, ActionsFollowTheSelection)
{
    const std::vector<std::uint32_t> ids = StoreSample();
    MakeList();
    QAction *printing[] = {List->APrintTrips, List->APrintSettlements, List->APrintBoth,
                           List->APrintDownpaymentRequests, List->APrintTravelTables};
    // One PDF action is switched off by hand and another left on, so a change by
    // UpdateActionStates in either direction would show.
    List->APdfTrips->setEnabled(false);
    const struct
    {
        // None, one and two rows: printing needs at least one, cloning and opening exactly one.
        std::vector<std::uint32_t> Selected;
        bool Print, Clone;
    } cases[] = {{{}, false, false}, {{ids[0]}, true, true}, {{ids[0], ids[1]}, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Selected.size());
        Grid()->ClearSelection();
        // Select takes a braced list, which a vector cannot be passed as, so its steps are
        // repeated here.
        for (std::uint32_t id : c.Selected)
            Grid()->AddToSelectionById(static_cast<std::int32_t>(id));
        List->UpdateActionStates();
        for (QAction *action : printing)
            EXPECT_EQ(c.Print, action->isEnabled()) << action->objectName().toStdString();
        EXPECT_EQ(c.Clone, List->AClone->isEnabled());
        EXPECT_EQ(c.Selected.size() == 1, List->AOpen->isEnabled());
        // The PDF actions are left as they are.
        EXPECT_FALSE(List->APdfTrips->isEnabled());
        EXPECT_TRUE(List->APdfSettlements->isEnabled());
    }
}

TEST_F(TripsList, TheMenusHoldTheirActionsInOrder)
{
    MakeList();
    QStringList items;
    // A separator is written as "-", so its place in the menu is checked along with the captions.
    for (QAction *action : List->PopupMenu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ((QStringList{QStringLiteral("Edytuj..."), QStringLiteral("Klonuj..."), QStringLiteral("Usuń"),
                           QStringLiteral("Zaznacz wszystko"), QStringLiteral("-"),
                           QStringLiteral("Drukuj zestawienie..."), QStringLiteral("Zapisz zestawienie jako"),
                           QStringLiteral("-"), QStringLiteral("Drukuj dokumenty")}),
              items);
    items.clear();
    for (QAction *action : List->popPrintDocuments->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ((QStringList{QStringLiteral("Polecenia wyjazdu"), QStringLiteral("Rozliczenia"),
                           QStringLiteral("Polecenia + rozliczenia"), QStringLiteral("-"),
                           QStringLiteral("Wnioski o zaliczki"), QStringLiteral("Tabele przejazdów"),
                           QStringLiteral("-"), QStringLiteral("Drukarka...")}),
              items);
    items.clear();
    for (QAction *action : List->PopupNew->actions())
        items << action->text();
    EXPECT_EQ((QStringList{QStringLiteral("Delegacja krajowa..."), QStringLiteral("Delegacja zagraniczna...")}), items);
}

TEST_F(TripsList, ANewDomesticTripOpensInTheEditor)
{
    StoreSample();
    MakeList();
    TScriptedModalRunner runner;
    std::uint32_t kind = 0;
    QString number, title;
    // What the test needs is copied while the editor is open, since the prepared trip should not
    // be relied on once the window has closed.
    runner.Expect("TTripWnd", [&](TBaseForm *AForm) {
        auto *editor = static_cast<TTripWnd *>(AForm);
        auto *trip = static_cast<TTrip *>(editor->FObject);
        kind = trip->Type;
        number = editor->ESeqNo->text();
        title = editor->windowTitle();
        // The editor works on the very object the list prepared, not on a copy.
        EXPECT_EQ(List->PreparedTrip(), trip);
        return int(QDialog::Rejected);
    });
    const std::int32_t before = StoredTrips();
    List->AAddDomestic->trigger();
    EXPECT_EQ(1u, kind);
    // The March trips go up to K/4; K/9 belongs to February and does not count.
    EXPECT_EQ(QStringLiteral("K/5/03/2024"), number);
    EXPECT_EQ(QStringLiteral("Nowa delegacja krajowa"), title);
    // The trip was prepared and numbered, but rejecting the editor must leave the table as it was.
    EXPECT_EQ(before, StoredTrips());
}

TEST_F(TripsList, ANewForeignTripAsksForItsDestinationsFirst)
{
    MakeList();
    TScriptedModalRunner runner;
    // No editor is expected at this point: refusing the question has to end the command before a
    // trip is prepared.
    runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Reject());
    List->AAddForeign->trigger();
    EXPECT_EQ(nullptr, List->PreparedTrip());

    std::uint32_t kind = 0, mode = 0;
    runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      AForm->findChild<QRadioButton *>("RBMultipleDestinations")->setChecked(true);
                      Click(AForm, "BOK");
                  }));
    runner.Expect("TTripWnd", [&](TBaseForm *AForm) {
        auto *trip = static_cast<TTrip *>(static_cast<TTripWnd *>(AForm)->FObject);
        kind = trip->Type;
        mode = trip->DestinationsMode;
        return int(QDialog::Rejected);
    });
    List->AAddForeign->trigger();
    EXPECT_EQ(2u, kind);
    EXPECT_EQ(static_cast<std::uint32_t>(dmSeveralDestinations), mode);
    // The question window is shared and keeps its choice, so the single destination is put back
    // for later tests.
    NewForeignTripWnd()->RBSingleDestination->setChecked(true);
}

TEST_F(TripsList, ACloneHasANewNumberAndTodaysDateAndLeavesTheSourceAlone)
{
    const std::vector<std::uint32_t> ids = StoreSample();
    MakeList();
    // Described before the cloning, to be compared with the stored trip afterwards.
    const QStringList source = Describe(ids[2]);
    const std::int32_t before = StoredTrips();
    Select({ids[2]});
    TScriptedModalRunner runner;
    QString number, person, place;
    TDateTime issued = 0;
    // Starts at 1 so that the 0 expected below can come just from the trip in the editor.
    std::uint32_t id = 1;
    int legs = 0;
    runner.Expect("TTripWnd", [&](TBaseForm *AForm) {
        auto *editor = static_cast<TTripWnd *>(AForm);
        auto *trip = static_cast<TTrip *>(editor->FObject);
        number = editor->ESeqNo->text();
        issued = trip->IssueDate;
        id = trip->GetId();
        person = trip->Person->Name.AsString();
        place = trip->Destination->Place.AsString();
        legs = trip->Travels->CountNotDeleted();
        return int(QDialog::Rejected);
    });
    List->AClone->trigger();
    EXPECT_EQ(QStringLiteral("K/5/03/2024"), number);
    // The tests' current day is 15 March 2024. The source was issued on the 6th, so a date copied
    // along with the rest would be noticed; the time of day is cut off first.
    EXPECT_EQ(testsupport::Day(2024, 3, 15), DateOf(issued));
    // An id of 0 marks a trip that is not stored yet. The source's id here would make saving
    // overwrite it.
    EXPECT_EQ(0u, id);
    EXPECT_EQ(QStringLiteral("Piotr Nowak"), person);
    EXPECT_EQ(QStringLiteral("Gdańsk, Port Północny"), place);
    EXPECT_EQ(2, legs);
    // Cancelled in the editor: nothing stored, the source as it was.
    EXPECT_EQ(before, StoredTrips());
    EXPECT_EQ(source, Describe(ids[2]));

    // Not exactly one row: nothing happens (no editor is expected by the runner).
    Select({ids[0], ids[2]});
    // Called directly, because triggering a disabled action does nothing and the method's own
    // check of the selection would not be reached.
    List->ACloneExecute();
    Select({});
    List->ACloneExecute();
    EXPECT_EQ(before, StoredTrips());
}

TEST_F(TripsList, TheSettlementsOfTwoSelectedTripsArePrinted)
{
    // The printed text is read back with an outside tool, so the test is skipped where it is
    // missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed; scripts/install-deps.sh installs it";
    const std::vector<std::uint32_t> ids = StoreSample();
    MakeList();
    Select({ids[0], ids[1]});
    // Has to exist before the action is triggered, as it catches each job at its end.
    TJobCollector jobs(Printer, Dir.path());
    List->APrintSettlements->trigger();
    // Stops the test on a wrong count, since the jobs are read by position below.
    ASSERT_EQ(2, jobs.Jobs.size());
    // The layout option keeps words of one printed line together, so a heading can be searched for
    // as a whole.
    const QString first = PdfText(jobs.Jobs[0], {QStringLiteral("-layout")});
    const QString second = PdfText(jobs.Jobs[1], {QStringLiteral("-layout")});
    EXPECT_TRUE(first.contains(QStringLiteral("RACHUNEK KOSZTÓW PODRÓŻY SŁUŻBOWEJ NR K/1/03/2024")))
        << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("RACHUNEK KOSZTÓW PODRÓŻY SŁUŻBOWEJ NR Z/1/03/2024")))
        << second.toStdString();
    // Settlements only: no travel order.
    EXPECT_FALSE(first.contains(QStringLiteral("POLECENIE WYJAZDU"))) << first.toStdString();

    // Nothing selected: nothing printed.
    Select({});
    List->APrintSettlements->trigger();
    EXPECT_EQ(2, jobs.Jobs.size());
}

TEST_F(TripsList, OrdersAndSettlementsComeTripByTrip)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed; scripts/install-deps.sh installs it";
    const std::vector<std::uint32_t> ids = StoreSample();
    MakeList();
    Select({ids[0], ids[1]});
    TJobCollector jobs(Printer, Dir.path());
    List->APrintBoth->trigger();
    // Two jobs for four documents: the order and the settlement of one trip go into the same job.
    ASSERT_EQ(2, jobs.Jobs.size());
    const struct
    {
        int Job;
        const char *Number;
    } cases[] = {{0, "K/1/03/2024"}, {1, "Z/1/03/2024"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Number);
        const QString text = PdfText(jobs.Jobs[c.Job], {QStringLiteral("-layout")});
        const qsizetype order = text.indexOf(QStringLiteral("POLECENIE WYJAZDU"));
        const qsizetype settlement =
            text.indexOf(QStringLiteral("RACHUNEK KOSZTÓW PODRÓŻY SŁUŻBOWEJ NR %1").arg(QLatin1String(c.Number)));
        // indexOf gives -1 for a missing text, so this proves the order is there, and the next
        // check proves that the settlement is there and comes after it.
        EXPECT_GE(order, 0) << text.toStdString();
        EXPECT_GT(settlement, order) << text.toStdString();
    }
}

TEST_F(TripsList, SettlementsAsPdfAskForAFilePerTrip)
{
    const std::vector<std::uint32_t> ids = StoreSample();
    MakeList();
    Select({ids[0], ids[1], ids[3]});
    const QString first = QDir(Dir.path()).filePath(QStringLiteral("pierwsza.pdf"));
    const QString third = QDir(Dir.path()).filePath(QStringLiteral("trzecia.pdf"));
    TScriptedFileDialogs dialogs;
    // The second trip's dialog is cancelled: its file is skipped, the batch goes on.
    dialogs.Answer(first).Cancel().Answer(third);
    TRecordingOpener opener;
    List->APdfSettlements->trigger();
    // Three questions but two files opened: the cancelled trip was asked about and then left out.
    ASSERT_EQ(3, dialogs.Requests().size());
    ASSERT_EQ(2, opener.Opened().size());
    EXPECT_EQ(first, opener.Opened()[0].toLocalFile());
    EXPECT_EQ(third, opener.Opened()[1].toLocalFile());
    EXPECT_GT(QFileInfo(first).size(), 0);
    EXPECT_GT(QFileInfo(third).size(), 0);
    QFile written(third);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The first five bytes of a PDF file, which show that a document was written and not just a
    // file of some size.
    EXPECT_TRUE(written.read(5) == "%PDF-");
}

TEST_F(TripsList, AdvanceRequestsSkipTripsWithoutAnAdvanceBeforeTravel)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed; scripts/install-deps.sh installs it";
    // The sample's trips 0, 2 and 4 have their advance paid before travel, 1 and 3 not.
    const std::vector<std::uint32_t> ids = StoreSample();
    MakeList();
    Select({ids[0], ids[1], ids[3]});
    TJobCollector jobs(Printer, Dir.path());
    List->APrintDownpaymentRequests->trigger();
    // Of the three selected trips just the first has an advance before travel, so there is one job
    // and not three.
    ASSERT_EQ(1, jobs.Jobs.size());
    const QString request = PdfText(jobs.Jobs[0], {QStringLiteral("-layout")});
    EXPECT_TRUE(request.contains(QStringLiteral("K/1/03/2024"))) << request.toStdString();
    EXPECT_FALSE(request.contains(QStringLiteral("RACHUNEK KOSZTÓW"))) << request.toStdString();

    List->APrintTravelTables->trigger();
    // The collector keeps counting: one request from before and three travel tables, one for each
    // selected trip whatever its advance.
    EXPECT_EQ(4, jobs.Jobs.size());
}

TEST_F(TripsList, TheLeftPanelOfTheAdvancedView)
{
    StoreSample();
    // Set before the list is created, so that it comes up in the advanced view.
    XDI()->SetMode(1);
    MakeList();
    // Styled as the manager styles its windows (the side strip goes in this view).
    List->FCreatedByXDI = true;
    List->ApplyXDIStyle();
    // A screen wide enough for the window's size.
    ScreenFit::SetScreenArea(QRect(0, 0, 1600, 1000));
    // Lifts the screen area when the test ends, however it is left; this fixture's TearDown does
    // not do it.
    const auto screen = qScopeGuard([] { ScreenFit::SetScreenArea(QRect()); });
    List->resize(1280, 600);
    List->show();
    QApplication::processEvents();
    EXPECT_EQ(1, List->ViewMode());
    EXPECT_TRUE(List->AdvancedFiltersPanel->isVisible());
    EXPECT_TRUE(List->Splitter->handle(1)->isVisible());
    EXPECT_FALSE(List->FiltersPanel->isVisible());
    EXPECT_EQ(QStringLiteral("Data wystawienia:"), List->Panel3->text());
    // The kind and the issue date have their filters in the panel, so the grid's header must not
    // offer a second one for the same columns.
    EXPECT_TRUE(Grid()->FNoHeaderFilterColumns.Contains(static_cast<unsigned>(TRIP_TYPE)));
    EXPECT_TRUE(Grid()->FNoHeaderFilterColumns.Contains(static_cast<unsigned>(TRIP_ISSUEDATE)));
    // The period tree starts on the current month.
    TPanelPeriodFilterWnd *period = List->AdvancedPeriodFilter->GetFilterWnd();
    EXPECT_EQ(TPanelPeriodFilterWnd::pkCurrentMonth, period->GetSelectedKind());
    EXPECT_EQ(6, Grid()->GetRowCount());
    TListDictionaryFilterWnd *kind = List->AdvancedTypeFilter->GetFilterWnd();
    kind->SelectValue("2");
    QTest::mouseClick(kind->SBCheck, Qt::LeftButton);
    EXPECT_EQ(2, Grid()->GetRowCount());

    // The handle dragged by the user to a new panel width.
    const struct
    {
        // Widths are held between 150 and 300. The cases lie on each limit, one beyond it and far
        // outside: 149 ends at 150 and 301 at 300.
        int Asked, Expected;
    } moves[] = {{100, 150}, {149, 150}, {150, 150}, {240, 240}, {300, 300}, {301, 300}, {420, 300}};
    QSplitterHandle *handle = List->Splitter->handle(1);
    for (const auto &m : moves) {
        SCOPED_TRACE(m.Asked);
        EXPECT_EQ(m.Asked >= 150 && m.Asked <= 300, List->SplitterCanResize(m.Asked));
        // The mouse moves by the difference from the present width. After the first drag has
        // stopped at 150, asking for 149 moves it by -1 and asking for 240 by 90.
        const int from = List->Splitter->sizes().value(0);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        // Positions are relative to the handle, so the offset is added to the point where it was
        // gripped.
        QTest::mouseMove(handle, grip + QPoint(m.Asked - from, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(m.Asked - from, 0));
        EXPECT_EQ(m.Expected, List->Splitter->sizes().value(0));
        EXPECT_EQ(m.Expected, List->AdvancedFiltersPanel->width());
    }
    // Gives the panel a fixed width, so the screenshot does not depend on where the last drag
    // ended; the grid's columns are then fitted to the new width.
    List->Splitter->setSizes({177, 1080});
    List->SelectResultFrame->ApplyColumnRatios();
    QApplication::processEvents();
    EXPECT_FALSE(List->SidePanelFrame->isVisible());
    SaveScreenshot(List.get(), QStringLiteral("trips_list_advanced"));
    // The fixture owns this window, so the mark is taken off before TearDown deletes it.
    List->FCreatedByXDI = false;
}

TEST_F(TripsList, TheSimpleViewScreenshot)
{
    const std::vector<std::uint32_t> ids = StoreSample();
    MakeList();
    List->show();
    // Shows and lays out the window before visibility is checked; the later call lets the new
    // selection be painted before the screenshot.
    QApplication::processEvents();
    EXPECT_TRUE(List->FiltersPanel->isVisible());
    EXPECT_FALSE(List->AdvancedFiltersPanel->isVisible());
    Select({ids[2]});
    QApplication::processEvents();
    SaveScreenshot(List.get(), QStringLiteral("trips_list"));
}

} // namespace
