// The dictionary edit, list and pick windows over a test trip database: checks, the duplicate
// question, the route length, read-only entries, the destinations pick window's queries,
// picking several rows, the persons list's new trip, and their screenshots.

#include "TvDatabaseTestSupport.h"

#include "DictionaryListWnds.h"
#include "DictionaryWnds.h"
#include "TripCommands.h"

#include "core/Datacore2Select.h"
#include "core/Dbappcommonsnumutils.h"
#include "dbengine/Multistorage.h"
#include "lists/ListSearchFrame.h"
#include "shell/DataSaving.h"
#include "shell/Messageboxes.h"
#include "shell/QtTranslHost.h"
#include "base/Exception.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "shell/core/SeqNoTemplates.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TempDir.h"
#include "testsupport/WidgetLookup.h"
#include "windows/DictionaryComboFrm.h"
#include "windows/SelectResultFrm.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

using namespace TvTest;
using Messageboxes::TScriptedMessageBoxes;

namespace {

// Shows the trip it was given and records what it saw.
class TFakeTripEditor : public TObjectBaseWnd
{
    Q_OBJECT

public:
    TFakeTripEditor() : TObjectBaseWnd(nullptr)
    {
        setObjectName(QStringLiteral("FakeTripEditor"));
        FObjectType = otTrip;
    }
    // Copies what the tests compare later into plain fields. The trip itself is out of reach once
    // the window has closed: PersonsListStartsANewTripForThePerson finds FObject null by then.
    void LoadObject(std::int32_t AMode) override
    {
        // The base call has to come first, since FObject is dereferenced right below without a
        // null check.
        TObjectBaseWnd::LoadObject(AMode);
        LoadMode = AMode;
        auto *trip = static_cast<TTrip *>(FObject);
        Kind = trip->Type;
        PersonName = trip->Person->Name.AsString();
        PlaceName = trip->Destination->Place.AsString();
    }
    // Passes whatever the trip holds, so an accepting runner can close the window although nobody
    // filled in the trip's fields.
    bool StoreAndValidate(bool) override { return true; }

    std::int32_t LoadMode = 0;
    std::uint32_t Kind = 0;
    QString PersonName;
    QString PlaceName;
};

// Points the process-wide storage, message title, regional format and settings at values the tests
// can predict, and puts them back afterwards. Rows go in through AddPerson and AddDestination or
// through a window, and Listed reads back which ids a list query returns.
class DictionaryWindows : public TvDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so everything set here lives inside
        // its lifetime.
        TvDatabaseTest::SetUp();
        InstallTranslHost();
        // Comma for decimals and a space between thousands, whatever the locale of the machine.
        // The expected texts such as "1 234,56" depend on it.
        FixRegionalSettings(TRegionalSettings{u',', u' ', u':'});
        Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
        RecreateSettings();
        // Both values must be read before the lines below overwrite them; TearDown has no other
        // source for them.
        FFormerMode = MultiStorage()->FMode;
        FFormerSingle = MultiStorage()->FSingleDirectory;
        MultiStorage()->FMode = msSingle;
        // The directory is given with its closing slash, and saved data files land in the
        // temporary directory of the test.
        MultiStorage()->FSingleDirectory = Dir.path() + QLatin1Char('/');
        SetDataFileReplaceable(true);
        Dbstorage::TvTripDBStorage()->VersionSign = "TV195MRV23";
        Dbstorage::TvTripDBStorage()->ArchiveVersionSign = "TV100MRV09_BCK";
        // The hint page would wait for the user.
        Settings()->SetShowDictionariesHint(false);
    }
    void TearDown() override
    {
        MultiStorage()->FMode = FFormerMode;
        MultiStorage()->FSingleDirectory = FFormerSingle;
        // The tests put the address of a local editor here. That editor is gone when TearDown
        // runs, so the pointer must not reach the next test.
        TripWnd = nullptr;
        // Drops the callbacks a test may have installed, so that a later test does not get its
        // answers.
        SetNewForeignTripQuestion({}, {});
        RecreateSettings();
        Messageboxes::SetTitleSource({});
        ReleaseRegionalSettings();
        TvDatabaseTest::TearDown();
    }

    // The ids of the rows of a list query.
    static std::vector<std::uint32_t> Listed(std::int32_t AQuery, std::int32_t AIdColumn)
    {
        TSelectQuery query;
        query.SetObjectType(AQuery);
        query.Execute();
        std::vector<std::uint32_t> ids;
        // Ids come out as the text of a column and are turned back into numbers. They keep the
        // order of the query, and an empty result gives an empty vector.
        for (std::int32_t r = 0; r < query.Result->GetRecordCount(); ++r)
            ids.push_back(static_cast<std::uint32_t>(
                TolerantStrToInt(query.Result->GetRecord(r)->FieldBySymbol(AIdColumn)->Text)));
        return ids;
    }

    // Stores a person and returns the same object, from which the tests take the id. The pointer
    // stays owned by FOwned, so the caller must not delete it.
    TPerson *AddPerson(const QString &AName, const QString &AAddress, const QString &APost)
    {
        auto *person = new TPerson;
        person->Name = AName;
        person->Address = AAddress;
        person->Post = APost;
        // Ownership passes to the fixture before the insert, so the object is freed even if
        // storing it throws.
        FOwned.emplace_back(person);
        return AddListed(person);
    }

    // Works as AddPerson does, ownership included. The country decides which of the domestic and
    // foreign queries will list the row.
    TDestination *AddDestination(const QString &APlace, const QString &AAddress, std::uint32_t ACountry)
    {
        auto *destination = new TDestination;
        destination->Place = APlace;
        destination->Address = AAddress;
        destination->Country = ACountry;
        FOwned.emplace_back(destination);
        return AddListed(destination);
    }

    testsupport::TempDir Dir;
    // Keeps the inserted objects alive for the whole test, which lets a test go on using the raw
    // pointer, as the one with the vanished organization does.
    std::vector<std::unique_ptr<TBasicDataObject>> FOwned;

private:
    TMultiStorageMode FFormerMode{};
    QString FFormerSingle;
};

void Type(QWidget *AWindow, const char *AName, const QString &AText)
{
    // A name is looked up as a one-line edit first and as a memo second. The text is replaced as a
    // whole, without key events. An unknown name marks the test as failed but does not stop the
    // script, so the window can still be closed.
    if (auto *edit = AWindow->findChild<QLineEdit *>(QLatin1String(AName)))
        edit->setText(AText);
    else if (auto *memo = AWindow->findChild<QPlainTextEdit *>(QLatin1String(AName)))
        memo->setPlainText(AText);
    else
        ADD_FAILURE() << "no field " << AName;
}

} // namespace

TEST_F(DictionaryWindows, DuplicatePersonYesReplacesTheOldEntry)
{
    // Only the id is kept: the test has to show that this very row is gone after the answer Yes.
    const std::uint32_t old =
        AddPerson(QStringLiteral("Jan Kowalski"), QStringLiteral("Kraków"), QStringLiteral("Kierownik"))->GetId();
    TPersonWnd wnd;
    wnd.OnShellLoaded();
    // Id 0 with mode 1 opens an empty new entry, while a stored id with mode 1 opens that entry.
    // After a successful save FObjectId holds the id of the stored row.
    wnd.FObjectId = 0;
    wnd.LoadObject(1);
    // Answers and window script must be in place before ShowModal, which does not return until the
    // scripted click has closed the window.
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    TScriptedModalRunner runner;
    runner.Expect("TPersonWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      // The name and the post differ from the stored entry only by outer spaces.
                      // The question must still come up, and the values read back below must have
                      // lost the spaces.
                      Type(AForm, "EName", QStringLiteral("  Jan Kowalski "));
                      Type(AForm, "MAddress", QStringLiteral("Kraków"));
                      Type(AForm, "EPost", QStringLiteral("Kierownik "));
                      Click(AForm, "BSave");
                  }));
    EXPECT_EQ(wnd.ShowModal(), QDialog::Accepted);
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(
        boxes.Shown()[0].Request.Text,
        QStringLiteral("W słowniku jest już zapisana osoba delegowana o takiej samej kombinacji imienia/nazwiska, "
                       "adresu i stanowiska służbowego. Czy chcesz zastąpić istniejący wpis aktualnie edytowanym?"));
    // Yes replaces the stored entry: Enter alone answers No.
    EXPECT_EQ(boxes.Shown()[0].Request.Flags, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    const std::vector<std::uint32_t> listed = Listed(lqPersonsDir, PERSON_ID);
    ASSERT_EQ(listed.size(), 1u);
    // The window's entry gets an id of its own and the old row disappears; the old row is not
    // updated in place.
    EXPECT_NE(listed[0], old);
    EXPECT_EQ(listed[0], static_cast<std::uint32_t>(wnd.FObjectId));
    // Read through a new object, so the values compared come from the database and not from the
    // window's fields.
    TPerson stored;
    stored.SetId(listed[0]);
    stored.Retrieve(0);
    EXPECT_EQ(stored.Name.AsString(), QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(stored.Post.AsString(), QStringLiteral("Kierownik"));
    // The data file was written after the save.
    EXPECT_TRUE(QFileInfo(Dir.path() + QLatin1Char('/') + MyApp()->DataFile()).size() > 0);
}

TEST_F(DictionaryWindows, DuplicatePersonNoKeepsTheWindowOpen)
{
    // After the answer No this id must be the only one listed, which shows both that the old row
    // stayed and that no second one was added.
    const std::uint32_t old =
        AddPerson(QStringLiteral("Jan Kowalski"), QStringLiteral("Kraków"), QStringLiteral("Kierownik"))->GetId();
    TPersonWnd wnd;
    wnd.FObjectId = 0;
    wnd.LoadObject(1);
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    TScriptedModalRunner runner;
    runner.Expect("TPersonWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      Type(AForm, "EName", QStringLiteral("Jan Kowalski"));
                      Type(AForm, "MAddress", QStringLiteral("Kraków"));
                      Type(AForm, "EPost", QStringLiteral("Kierownik"));
                      Click(AForm, "BSave");
                      // Save has returned by now, with the question answered No. The window must
                      // still be open with the typed text in it, so that the user can change it
                      // and try again.
                      EXPECT_TRUE(AForm->isVisible());
                      EXPECT_EQ(AForm->findChild<QLineEdit *>(QStringLiteral("EName"))->text(),
                                QStringLiteral("Jan Kowalski"));
                      Click(AForm, "BCancel");
                  }));
    EXPECT_EQ(wnd.ShowModal(), QDialog::Rejected);
    // One box in all: the Cancel click asks nothing more, although the fields were changed.
    EXPECT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(Listed(lqPersonsDir, PERSON_ID), std::vector<std::uint32_t>{old});
}

TEST_F(DictionaryWindows, EmptyMandatoryFieldsAreRefusedWithTheFocusOnTheField)
{
    struct TCase
    {
        const char *Name;
        std::function<TDictionaryEditWnd *()> Make;
        // Pairs of field name and text, typed in this order. Fields not mentioned keep what the
        // new entry put into them.
        std::vector<std::pair<const char *, const char *>> Typed;
        const char *Focused;
        const char *Message;
    };
    // Spaces alone count as empty: "  " in EPlace is refused just as "" in EName is. The
    // organization and route cases fill their first field, so that the refusal comes from the
    // second one and the focus has to go there.
    const TCase cases[] = {
        {"destination",
         [] { return new TDestinationWnd; },
         {{"EPlace", "  "}},
         "EPlace",
         "Pole \"Miejsce\" musi zostać wypełnione."},
        {"organization",
         [] { return new TOrganizationWnd; },
         {{"EName", "Firma"}, {"EVatId", " "}},
         "EVatId",
         "Pole \"VAT ID (NIP)\" musi zostać wypełnione."},
        {"person",
         [] { return new TPersonWnd; },
         {{"EName", ""}},
         "EName",
         "Pole \"Imię/nazwisko\" musi zostać wypełnione."},
        {"route",
         [] { return new TRouteWnd; },
         {{"EFrom", "Kraków"}, {"ETo", "  "}},
         "ETo",
         "Pole \"Dokąd\" musi zostać wypełnione."},
        {"vehicle",
         [] { return new TVehicleWnd; },
         {{"ECategory", ""}},
         "ECategory",
         "Pole \"Rodzaj\" musi zostać wypełnione."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TDictionaryEditWnd> wnd(c.Make());
        wnd->FObjectId = 0;
        wnd->LoadObject(1);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        TScriptedModalRunner runner;
        QString focused;
        // No class name is expected here, because the same script runs for five different windows.
        runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
            for (const auto &t : c.Typed)
                Type(AForm, t.first, QString::fromUtf8(t.second));
            Click(AForm, "BSave");
            EXPECT_TRUE(AForm->isVisible());
            // Taken before the Cancel click, because closing the window can move the focus. With
            // no focused widget the name stays empty and the comparison below fails instead of
            // crashing.
            focused = AForm->focusWidget() ? AForm->focusWidget()->objectName() : QString();
            Click(AForm, "BCancel");
        }));
        EXPECT_EQ(wnd->ShowModal(), QDialog::Rejected);
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_EQ(boxes.Shown()[0].Request.Text, QString::fromUtf8(c.Message));
        EXPECT_EQ(focused, QString::fromLatin1(c.Focused));
    }
    // The refused person and route have left no row behind.
    EXPECT_TRUE(Listed(lqPersonsDir, PERSON_ID).empty());
    EXPECT_TRUE(Listed(lqRoutes, ROUTE_ID).empty());
}

// Types a length, saves, and follows it through refusal or through storing and showing again.
// Accepted lengths are rounded to two decimals, an empty one counts as 0, and the focus returns to
// the field when a length is refused.
TEST_F(DictionaryWindows, RouteLengthTable)
{
    struct TCase
    {
        const char *Typed;
        bool Refused;
        double Stored;
        // Compared only for an accepted length; a refused case leaves the loop before the entry is
        // opened again.
        const char *ShownAgain;
        const char *Message = nullptr; // of a refused length
    };
    const char *const notNumber = "Odległość musi być liczbą.";
    const char *const negative = "Odległość nie może być mniejsza od 0.";
    // "12,346" is stored as 12.35, and "295.5" shows that a dot is taken as well as the regional
    // comma. "-0,001" would round to zero but is refused all the same, so the sign has to be
    // judged before the rounding.
    const TCase cases[] = {
        {"1 234,56", false, 1234.56, "1 234,56"},
        {"12,346", false, 12.35, "12,35"},
        {"295.5", false, 295.5, "295,50"},
        {"abc", true, 0, "", notNumber},
        {"12,5,5", true, 0, "", notNumber},
        {"", false, 0, "0,00"},
        {"-0,001", true, 0, "", negative},
        {"-12", true, 0, "", negative},
    };
    TRouteWnd wnd;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Typed);
        // An accepted case leaves the id of its route in the window. Without the reset the next
        // case would edit that route instead of starting a new one.
        wnd.FObjectId = 0;
        wnd.LoadObject(1);
        // One window serves all cases, so this also shows that the length of the case before has
        // not stayed in the field.
        EXPECT_EQ(wnd.ELength->text(), QStringLiteral("0,00"));
        TScriptedMessageBoxes boxes;
        // An accepted length should bring up no message, so no answer is prepared for it.
        if (c.Refused)
            boxes.Answer(IDOK);
        TScriptedModalRunner runner;
        QString focused;
        runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
            Type(AForm, "EFrom", QStringLiteral("Kraków"));
            // The typed length becomes part of the destination, for example "Łódź 12,346". No two
            // cases then share the same two ends, and routes stored earlier in the loop do not
            // resemble the new one.
            Type(AForm, "ETo", QStringLiteral("Łódź ") + QString::fromUtf8(c.Typed));
            Type(AForm, "ELength", QString::fromUtf8(c.Typed));
            Click(AForm, "BSave");
            focused = AForm->focusWidget() ? AForm->focusWidget()->objectName() : QString();
            // An accepted save has closed the window already; only a refused one still needs
            // Cancel for ShowModal to return.
            if (AForm->isVisible())
                Click(AForm, "BCancel");
        }));
        const int result = wnd.ShowModal();
        if (c.Refused) {
            EXPECT_EQ(result, QDialog::Rejected);
            ASSERT_EQ(boxes.Shown().size(), 1);
            EXPECT_EQ(boxes.Shown()[0].Request.Text, QString::fromUtf8(c.Message));
            EXPECT_EQ(focused, QStringLiteral("ELength"));
            continue;
        }
        ASSERT_EQ(result, QDialog::Accepted);
        TRoute stored;
        stored.SetId(static_cast<std::uint32_t>(wnd.FObjectId));
        stored.Retrieve(0);
        EXPECT_DOUBLE_EQ(static_cast<double>(stored.Length), c.Stored);
        // Opened again, the stored length is shown in the regional format.
        wnd.LoadObject(1);
        EXPECT_EQ(wnd.ELength->text(), QString::fromUtf8(c.ShownAgain));
        // Lets go of the route loaded for the display check before the next round loads a new one.
        wnd.ReleaseObject();
    }
}

TEST_F(DictionaryWindows, APersonOfAVanishedOrganizationIsSavedWithNone)
{
    TPerson *person = AddPerson(QStringLiteral("Jan Kowalski"), QStringLiteral("Kraków"), QStringLiteral("Kierownik"));
    // No organization has been stored in this test, so the id 999 refers to nothing.
    person->ParentOrganization = 999u;
    TSmartColsRange all;
    all << 0u;
    person->SetChangedColumns(all);
    // Written straight through Store and not through the window, which is how the dangling id gets
    // into the table.
    Store->UpdateObjectTree(person);
    TPersonWnd wnd;
    wnd.FObjectId = static_cast<std::int32_t>(person->GetId());
    wnd.LoadObject(1);
    EXPECT_EQ(wnd.EName->text(), QStringLiteral("Jan Kowalski"));
    TScriptedModalRunner runner;
    // Only the post is typed. The reference to the organization is replaced by 0 on saving
    // although the user never touched it.
    runner.Expect(TScriptedModalRunner::Do([](TBaseForm *AForm) {
        Type(AForm, "EPost", QStringLiteral("Dyrektor"));
        Click(AForm, "BSave");
    }));
    EXPECT_EQ(wnd.ShowModal(), QDialog::Accepted);
    TPerson stored;
    stored.SetId(person->GetId());
    stored.Retrieve(0);
    EXPECT_EQ(stored.Post.AsString(), QStringLiteral("Dyrektor"));
    EXPECT_EQ(static_cast<std::uint32_t>(stored.ParentOrganization), 0u);
    // The same single id is listed, so the stored entry was updated in place and not replaced by a
    // new one.
    EXPECT_EQ(Listed(lqPersonsDir, PERSON_ID), std::vector<std::uint32_t>{person->GetId()});
}

TEST_F(DictionaryWindows, ReadOnlyEntryShowsTheReadOnlyCaptionAndStoresNothing)
{
    TVehicle vehicle;
    vehicle.Category = QStringLiteral("samochód osobowy");
    vehicle.FReadOnly = true;
    TVehicleWnd wnd;
    // In mode 2 the window shows the object handed over here, with no id and no database row
    // involved. The vehicle is declared before the window and so outlives the window's pointer to
    // it.
    wnd.FSourceObject = &vehicle;
    wnd.LoadObject(2);
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Środek lokomocji [TYLKO ODCZYT]"));
    EXPECT_FALSE(wnd.BSave->isEnabled());
    EXPECT_EQ(wnd.ECategory->text(), QStringLiteral("samochód osobowy"));
    vehicle.FReadOnly = false;
    // The same window is loaded a second time, so the caption suffix and the disabled button must
    // be taken back and not only set.
    wnd.LoadObject(2);
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Środek lokomocji"));
    EXPECT_TRUE(wnd.BSave->isEnabled());
}

TEST_F(DictionaryWindows, AnUnwritableDataFileWarnsAndTheEntryStaysSaved)
{
    // The test never creates this subdirectory, so the data file cannot be written there. TearDown
    // puts the former directory back.
    MultiStorage()->FSingleDirectory = Dir.path() + QStringLiteral("/brak/");
    TVehicleWnd wnd;
    wnd.FObjectId = 0;
    wnd.LoadObject(1);
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([](TBaseForm *AForm) {
        Type(AForm, "ECategory", QStringLiteral("samochód osobowy"));
        Type(AForm, "ERegNo", QStringLiteral("KR 12345"));
        Click(AForm, "BSave");
    }));
    // The entry is in the database before the data file is written. A failed write therefore
    // brings a warning, but the window still closes as saved.
    EXPECT_EQ(wnd.ShowModal(), QDialog::Accepted);
    ASSERT_EQ(boxes.Shown().size(), 1);
    // The mask 0xF0 keeps only the icon bits of the message box flags, so the buttons and the
    // default button do not matter here.
    EXPECT_EQ(boxes.Shown()[0].Request.Flags & 0xF0u, static_cast<unsigned>(MB_ICONWARNING));
    EXPECT_EQ(Listed(lqVehiclesDir, VEHICLE_ID).size(), 1u);
}

TEST_F(DictionaryWindows, DestinationWindowScreenshot)
{
    TDestinationWnd wnd;
    wnd.OnShellLoaded();
    wnd.FObjectId = 0;
    wnd.LoadObject(1);
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Miejsce docelowe"));
    // A new destination is in Poland.
    EXPECT_EQ(wnd.CountryFrame->GetSelectedId(), CountryPoland);
    EXPECT_EQ(wnd.CountryFrame->GetSelectedText(), QStringLiteral("Polska"));
    wnd.EPlace->setText(QStringLiteral("Międzynarodowe Targi Poznańskie"));
    wnd.MAddress->setPlainText(QStringLiteral("ul. Głogowska 14\n60-734 Poznań"));
    wnd.MRemarks->setPlainText(QStringLiteral("Wejście od strony dworca."));
    wnd.adjustSize();
    wnd.show();
    // Lets the window lay itself out and paint before the picture is taken.
    QApplication::processEvents();
    SaveScreenshot(&wnd, QStringLiteral("destination-edit-window"));
    wnd.hide();
}

TEST_F(DictionaryWindows, DestinationsPickWindowQueryFollowsTheTripKind)
{
    AddDestination(QStringLiteral("Warszawa"), QStringLiteral("ul. Prosta 3"), CountryPoland);
    AddDestination(QStringLiteral("Berlin"), QStringLiteral("Messe"), CountryGermany);
    AddDestination(QStringLiteral("Wien"), QStringLiteral("Ring 1"), CountryAustria);
    TDestinationsPickWnd wnd;
    struct TCase
    {
        std::int32_t Kind;
        std::int32_t Query;
        int Rows;
    };
    // Of the three destinations one is in Poland and two are abroad. Kind 1 therefore lists 1 row,
    // kind 2 lists 2, and kind 0 lists all 3.
    const TCase cases[] = {
        {1, lqDomesticDestinationsDir, 1}, {2, lqForeignDestinationsDir, 2}, {0, lqDestinationsDir, 3}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        // The kind selects the query, so it has to be set before RunQuery. FillGrid then moves the
        // result into the rows that are counted.
        wnd.SetTripKind(c.Kind);
        EXPECT_EQ(wnd.FQuery->GetObjectType(), c.Query);
        wnd.RunQuery();
        wnd.FillGrid();
        EXPECT_EQ(wnd.SelectResultFrame->GetRowCount(), c.Rows);
    }
    EXPECT_TRUE(wnd.IsPickWindow());
}

TEST_F(DictionaryWindows, PickingTwoRowsClosesWithOk)
{
    AddPerson(QStringLiteral("Jan Kowalski"), QStringLiteral("Kraków"), QStringLiteral("Kierownik"));
    AddPerson(QStringLiteral("Anna Nowak"), QStringLiteral("Łódź"), QStringLiteral("Księgowa"));
    AddPerson(QStringLiteral("Piotr Zieliński"), QStringLiteral("Gdańsk"), QStringLiteral("Handlowiec"));
    TPersonsPickWnd wnd;
    wnd.RunQuery();
    wnd.FillGrid();
    // An assertion that ends the test, because the script below selects rows up to index 2.
    ASSERT_EQ(wnd.SelectResultFrame->GetRowCount(), 3);
    TScriptedModalRunner runner;
    runner.Expect("TPersonsPickWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      // The window opens with its first row marked, so the selection has to be
                      // emptied to reach the case with nothing to pick.
                      wnd.SelectResultFrame->ClearSelection();
                      wnd.APick->trigger(); // nothing selected: stays open
                      EXPECT_TRUE(wnd.isVisible());
                      wnd.SelectResultFrame->SelectRowByIndex(0);
                      // Rows 0 and 2 with row 1 left out: the picked rows need not be neighbours.
                      wnd.SelectResultFrame->AddToSelectionByIndex(2);
                      Click(&wnd, "BPick");
                  }));
    EXPECT_EQ(wnd.ShowModal(), QDialog::Accepted);
    EXPECT_EQ(wnd.GetPickedCount(), 2);
}

// Enter and a double click pick the row under the cursor and close, as "Wybierz" does, also
// when no row was selected before.
TEST_F(DictionaryWindows, EnterAndADoubleClickPickTheFocusedRow)
{
    std::vector<std::uint32_t> ids;
    ids.push_back(AddPerson(QStringLiteral("Jan Kowalski"), QStringLiteral("Kraków"), QStringLiteral("Kierownik"))->GetId());
    ids.push_back(AddPerson(QStringLiteral("Anna Nowak"), QStringLiteral("Łódź"), QStringLiteral("Księgowa"))->GetId());
    ids.push_back(AddPerson(QStringLiteral("Piotr Zieliński"), QStringLiteral("Gdańsk"), QStringLiteral("Handlowiec"))->GetId());
    TPersonsPickWnd wnd;
    struct TWay
    {
        const char *Name;
        std::function<void(QTableView *, int)> Do;
    };
    // The main Return key and Enter on the keypad are different keys in Qt, the latter sent with
    // the keypad modifier, so each needs its own case.
    const TWay ways[] = {
        {"Return", [](QTableView *AList, int) { QTest::keyClick(AList, Qt::Key_Return); }},
        {"Enter", [](QTableView *AList, int) { QTest::keyClick(AList, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"double click",
         [](QTableView *AList, int ARow) {
             // The rectangle is relative to the viewport, which is also the widget that receives
             // the mouse events. Clicks sent to the table itself would miss the cell.
             const QRect cell = AList->visualRect(AList->model()->index(ARow, 1));
             // A real double click starts with a single click, which selects the row first; both
             // are sent so that the window sees the same order of events.
             QTest::mouseClick(AList->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
             QTest::mouseDClick(AList->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
         }},
    };
    for (const TWay &way : ways) {
        SCOPED_TRACE(way.Name);
        wnd.RunQuery();
        wnd.FillGrid();
        ASSERT_EQ(wnd.SelectResultFrame->GetRowCount(), 3);
        const int row = 2;
        // The order of the rows is up to the query, not to the order of insertion, so the expected
        // id is read from the row itself before the window opens.
        const auto expected = std::uint32_t(wnd.SelectResultFrame->RowId(wnd.SelectResultFrame->GetRowRecord(row)));
        TScriptedModalRunner runner;
        runner.Expect("TPersonsPickWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                          QTableView *list = wnd.SelectResultFrame->ListView();
                          list->setFocus();
                          // Removes the mark the window sets on opening. The current row is then
                          // set without selecting it, so the pick can only come from the cursor.
                          wnd.SelectResultFrame->ClearSelection();
                          // The cursor on the row, nothing selected.
                          list->selectionModel()->setCurrentIndex(list->model()->index(row, 1),
                                                                  QItemSelectionModel::NoUpdate);
                          way.Do(list, row);
                      }));
        EXPECT_EQ(wnd.ShowModal(), QDialog::Accepted);
        ASSERT_EQ(wnd.GetPickedCount(), 1);
        EXPECT_EQ(std::uint32_t(wnd.GetPickedId(0)), expected);
        // Makes sure the id read from the row is one of the three stored persons. Otherwise a
        // wrong value common to both sides above would go unnoticed.
        EXPECT_NE(std::find(ids.begin(), ids.end(), expected), ids.end());
    }
}

// The pick window opens with the row its keys start from marked and Wybierz ready; Down goes
// on from that row to the next one, and Enter picks the row marked.
TEST_F(DictionaryWindows, APickWindowOpensWithTheRowItsKeysStartFromMarked)
{
    AddPerson(QStringLiteral("Jan Kowalski"), QStringLiteral("Kraków"), QStringLiteral("Kierownik"));
    AddPerson(QStringLiteral("Anna Nowak"), QStringLiteral("Łódź"), QStringLiteral("Księgowa"));
    AddPerson(QStringLiteral("Piotr Zieliński"), QStringLiteral("Gdańsk"), QStringLiteral("Handlowiec"));
    TPersonsPickWnd wnd;
    const struct
    {
        const char *Keys;
        int Downs;
    } cases[] = {{"Enter", 0}, {"Down, Enter", 1}, {"Down, Down, Enter", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Keys);
        wnd.RunQuery();
        wnd.FillGrid();
        ASSERT_EQ(wnd.SelectResultFrame->GetRowCount(), 3);
        const auto rowId = [&](int ARow) {
            return std::uint32_t(wnd.SelectResultFrame->RowId(wnd.SelectResultFrame->GetRowRecord(ARow)));
        };
        // The number of Down presses is also the expected row, as the keys start from row 0: two
        // presses end on row 2, the last of three.
        const std::uint32_t expected = rowId(c.Downs);
        TScriptedModalRunner runner;
        runner.Expect("TPersonsPickWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                          QTableView *list = wnd.SelectResultFrame->ListView();
                          list->setFocus(Qt::TabFocusReason);
                          // Lets events still waiting after the focus change run, so the checks
                          // see the state a user would start from.
                          QApplication::processEvents();
                          EXPECT_EQ(list->currentIndex().row(), 0) << "the row the keys start from";
                          EXPECT_EQ(wnd.SelectResultFrame->GetSelCount(), 1);
                          EXPECT_TRUE(wnd.SelectResultFrame->IsRowSelected(0)) << "the first row is not marked";
                          EXPECT_TRUE(wnd.APick->isEnabled()) << "Wybierz is not ready";
                          for (int i = 0; i < c.Downs; ++i)
                              QTest::keyClick(list, Qt::Key_Down);
                          // Down moves the mark and does not extend it: one row is selected
                          // however often the key was pressed.
                          EXPECT_EQ(wnd.SelectResultFrame->GetSelCount(), 1);
                          EXPECT_TRUE(wnd.SelectResultFrame->IsRowSelected(c.Downs)) << "the row marked";
                          QTest::keyClick(list, Qt::Key_Return);
                      }));
        EXPECT_EQ(wnd.ShowModal(), QDialog::Accepted);
        ASSERT_EQ(wnd.GetPickedCount(), 1);
        EXPECT_EQ(std::uint32_t(wnd.GetPickedId(0)), expected);
    }
}

TEST_F(DictionaryWindows, PersonsListStartsANewTripForThePerson)
{
    AddPerson(QStringLiteral("Jan Kowalski"), QStringLiteral("Kraków"), QStringLiteral("Kierownik"));
    AddPerson(QStringLiteral("Anna Nowak"), QStringLiteral("ul. Piotrkowska 1, Łódź"), QStringLiteral("Księgowa"));
    TFakeTripEditor editor;
    TripWnd = &editor;
    TPersonsListWnd list;
    list.RunQuery();
    list.FillGrid();
    list.SelectResultFrame->SelectRowByIndex(0);
    list.SelectResultFrame->AddToSelectionByIndex(1);
    // The states are worked out again by hand after each change of the selection. With two persons
    // selected a new trip has no single traveller, so both actions must be off.
    list.UpdateActionStates();
    EXPECT_FALSE(list.ANewDomesticTrip->isEnabled());
    EXPECT_FALSE(list.ANewForeignTrip->isEnabled());
    list.SelectResultFrame->ClearSelection();
    list.SelectResultFrame->SelectRowByIndex(1);
    list.UpdateActionStates();
    ASSERT_TRUE(list.ANewDomesticTrip->isEnabled());
    // Which person stands in row 1 depends on the query, so the name to expect is loaded through
    // the selected id.
    const std::int32_t id = list.SelectResultFrame->GetSelectedId(0);
    TPerson chosen;
    chosen.SetId(static_cast<std::uint32_t>(id));
    chosen.Retrieve(0);

    TScriptedModalRunner runner;
    runner.Expect("TFakeTripEditor", TScriptedModalRunner::Accept());
    // Runs the editor modally and returns after the scripted OK, so the recorded values can be
    // checked directly below.
    list.ANewDomesticTrip->trigger();
    EXPECT_EQ(editor.LoadMode, 2);
    EXPECT_EQ(editor.Kind, 1u);
    EXPECT_EQ(editor.PersonName, chosen.Name.AsString());
    // Once the editor has closed, neither pointer may still refer to the trip made for it.
    EXPECT_EQ(editor.FSourceObject, nullptr);
    EXPECT_EQ(editor.FObject, nullptr);

    // A cancelled foreign-trip question creates nothing.
    SetNewForeignTripQuestion([] { return int(QDialog::Rejected); }, [] { return 2u; });
    list.ANewForeignTrip->trigger();
    // The count stays at the one window of the domestic trip, so the editor was not opened a
    // second time.
    EXPECT_EQ(runner.Shown().size(), 1);
}

TEST_F(DictionaryWindows, ADestinationInPolandStartsADomesticTrip)
{
    AddDestination(QStringLiteral("Warszawa"), QStringLiteral("ul. Prosta 3"), CountryPoland);
    AddDestination(QStringLiteral("Berlin"), QStringLiteral("Messe"), CountryGermany);
    TFakeTripEditor editor;
    TripWnd = &editor;
    // The question is accepted here, since a rejected one would keep the trip abroad from being
    // created, as the test above shows.
    SetNewForeignTripQuestion([] { return int(QDialog::Accepted); }, [] { return 1u; });
    TDestinationsListWnd list;
    list.RunQuery();
    list.FillGrid();
    ASSERT_EQ(list.SelectResultFrame->GetRowCount(), 2);
    TScriptedModalRunner runner;
    // Both rows are tried without assuming their order. The expected kind follows from the country
    // of the destination actually selected: 1 for Poland, 2 otherwise.
    for (int row = 0; row < 2; ++row) {
        list.SelectResultFrame->ClearSelection();
        list.SelectResultFrame->SelectRowByIndex(row);
        list.UpdateActionStates();
        TDestination chosen;
        chosen.SetId(static_cast<std::uint32_t>(list.SelectResultFrame->GetSelectedId(0)));
        chosen.Retrieve(0);
        // Each round opens the editor once and so needs its own expectation. Rejecting is enough,
        // because the editor records the trip while loading it.
        runner.Expect("TFakeTripEditor", TScriptedModalRunner::Reject());
        list.ANewTrip->trigger();
        SCOPED_TRACE(chosen.Place.AsString().toStdString());
        EXPECT_EQ(editor.Kind, static_cast<std::uint32_t>(chosen.Country) == CountryPoland ? 1u : 2u);
        EXPECT_EQ(editor.PlaceName, chosen.Place.AsString());
    }
}

TEST_F(DictionaryWindows, NewTripReleasesTheTripWhenNumberingFails)
{
    TFakeTripEditor editor;
    TripWnd = &editor;
    Settings()->SetNumberingMode(nmHint);
    // The number is asked for while the trip is being prepared, and the exception thrown here ends
    // NewTrip before a window is shown.
    SetTripNumberSource(nullptr, [](std::int32_t) -> QByteArray { throw Exception("Błąd numeracji"); });
    TScriptedModalRunner runner;
    EXPECT_THROW(NewTrip(1, nullptr, nullptr), Exception);
    // The exception must reach the caller with the editor holding no pointer to the abandoned
    // trip.
    EXPECT_EQ(editor.FSourceObject, nullptr);
    EXPECT_TRUE(runner.Shown().isEmpty());
    // TearDown does not reset the number source, so it is done here. Otherwise later tests would
    // run into the same exception.
    SetTripNumberSource(nullptr, nullptr);
}

TEST_F(DictionaryWindows, RoutesListShowsTheLengthWithTwoDecimals)
{
    TRoute route;
    route.From = QStringLiteral("Kraków");
    route.To = QStringLiteral("Gdańsk");
    route.Length = 1234.5;
    Store->InsertObjectTree(&route);
    TRoutesListWnd list;
    list.RunQuery();
    list.FillGrid();
    ASSERT_EQ(list.SelectResultFrame->GetRowCount(), 1);
    TSelectRecord *row = list.SelectResultFrame->GetRowRecord(0);
    // 1234.5 gets a space after the thousands and a second decimal: "1 234,50". The text is the
    // one the grid displays, not the stored number.
    EXPECT_EQ(TSelectResultFrame::CellText(row->FieldBySymbol(ROUTE_LENGTH)), QStringLiteral("1 234,50"));
    EXPECT_EQ(TSelectResultFrame::CellText(row->FieldBySymbol(ROUTE_FROM)), QStringLiteral("Kraków"));
}

TEST_F(DictionaryWindows, PersonsListScreenshot)
{
    AddPerson(QStringLiteral("Jan Kowalski"), QStringLiteral("ul. Długa 1, 31-000 Kraków"),
              QStringLiteral("Kierownik działu"));
    AddPerson(QStringLiteral("Anna Nowak"), QStringLiteral("ul. Piotrkowska 12, 90-001 Łódź"),
              QStringLiteral("Księgowa"));
    AddPerson(QStringLiteral("Piotr Zieliński"), QStringLiteral("ul. Morska 5, 80-001 Gdańsk"),
              QStringLiteral("Handlowiec"));
    AddPerson(QStringLiteral("Małgorzata Wiśniewska"), QStringLiteral("ul. Polna 7, 00-001 Warszawa"),
              QStringLiteral("Specjalista ds. sprzedaży"));
    TPersonsListWnd list;
    list.OnShellLoaded();
    list.RunQuery();
    list.FillGrid();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Osoby delegowane"));
    EXPECT_EQ(list.SelectResultFrame->GetRowCount(), 4);
    list.resize(900, 480);
    list.show();
    QApplication::processEvents();
    // Selected after the window is shown and its events have run, so the picture has the second
    // row marked. The next call lets that selection be painted.
    list.SelectResultFrame->SelectRowByIndex(1);
    QApplication::processEvents();
    SaveScreenshot(&list, QStringLiteral("persons-list-window"));
    list.hide();
}

#include "DictionaryWndsTest.moc"
