/*
 * Exercises the dictionary combo frame against a test database. The frame is filled in two ways:
 * Load(0) takes plain rows from a query by two columns, while Load(otCountry) builds objects that
 * the buttons can add, rename and delete. Edits to objects stay in the frame's list until
 * SaveList, so the tests compare the frame with fresh queries before and after saving. Each test
 * gets its own frame, made after the database is set up and freed before it is torn down.
 */
#include "WindowsTestSupport.h"

#include "windows/DictionaryComboFrm.h"
#include "windows/ValueWnd.h"

#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Answers the value prompt with a typed text and OK.
TScriptedModalRunner::THandler TypeAndAccept(const QString &AText)
{
    // The text is captured by value because the handler runs later, when the caller's string may
    // be gone.
    return TScriptedModalRunner::Do([AText](TBaseForm *AForm) {
        auto *prompt = qobject_cast<TValueWnd *>(AForm);
        // The assertion returns from the handler alone; the test itself goes on.
        ASSERT_NE(prompt, nullptr);
        // A rename opens the prompt with the current name in it, so the old text is removed before
        // typing.
        prompt->EValue->selectAll();
        prompt->EValue->del();
        TypeText(prompt->EValue, AText);
        Click(prompt, "BOK");
    });
}

class DictionaryComboFrame : public TvTest::TvDatabaseTest
{
protected:
    void SetUp() override
    {
        TvDatabaseTest::SetUp();
        Frame = std::make_unique<TDictionaryComboFrm>();
    }
    void TearDown() override
    {
        // Freed first, since the frame may still hold objects loaded from the database.
        Frame.reset();
        TvDatabaseTest::TearDown();
    }

    // Foreign countries by their query rows, as the trip settings page loads them.
    void LoadForeignCountryRows()
    {
        // The query and its columns have to be in place before Load(0), which has no object type
        // to go by and does nothing without a value column.
        Frame->QueryNumber = lqForeignCountries;
        Frame->IdColumn = COUNTRY_ID;
        Frame->ValueColumn = COUNTRY_NAME_PL;
        Frame->SetSorted(true);
        Frame->Load(0);
    }

    // The country objects behind the rows, with the buttons.
    void LoadCountryObjects()
    {
        Frame->QueryNumber = lqForeignCountries;
        Frame->SetButtonsVisible(true);
        // No columns are named: the text of each entry is the first property of its object.
        Frame->Load(otCountry);
    }

    // The text of a column of one country as the database holds it.
    QString StoredCountryName(std::int32_t AQuery, std::uint32_t AId)
    {
        const TQueryLists rows = Query(AQuery);
        // Column 0 holds the id and column 1 the name; cells are text, so the id is compared in
        // decimal form.
        for (std::int32_t r = 0; r < rows.RowCount(); ++r)
            if (rows.Cell(r, 0) == QString::number(AId))
                return rows.Cell(r, 1);
        // An empty result means no such row, which the tests use to prove that a country is
        // absent.
        return QString();
    }

    std::unique_ptr<TDictionaryComboFrm> Frame;
};

} // namespace

TEST_F(DictionaryComboFrame, LoadsForeignCountriesFromQueryRowsSorted)
{
    LoadForeignCountryRows();
    TSelectQuery stored;
    stored.SetObjectType(lqForeignCountries);
    stored.Execute();
    const std::int32_t rows = stored.Result->GetRecordCount();
    // Guards against a nearly empty table, on which the order check below would prove little.
    ASSERT_GT(rows, 100);
    EXPECT_EQ(rows, Frame->GetCount());
    // Query rows bring no objects with them, so there is no list behind the entries.
    EXPECT_EQ(nullptr, Frame->List());
    QStringList expected;
    for (std::int32_t r = 0; r < rows; ++r)
        expected << stored.Result->GetRecord(r)->FieldBySymbol(COUNTRY_NAME_PL)->Text;
    // Polish order puts Ł between L and M, whereas comparing character codes would put it after Z.
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names the collator finds equal keep the order of the query.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    EXPECT_EQ(expected, Rows(Frame->CBDictionary));
    EXPECT_EQ(0, Frame->CBDictionary->currentIndex());
    // Poland is not a foreign country here, which makes its id the missing one for SelectById
    // further down.
    EXPECT_TRUE(StoredCountryName(lqForeignCountries, CountryPoland).isEmpty());

    const QString germany = StoredCountryName(lqForeignCountries, TvTest::CountryGermany);
    ASSERT_FALSE(germany.isEmpty());
    Frame->SelectById(TvTest::CountryGermany);
    EXPECT_EQ(TvTest::CountryGermany, Frame->GetSelectedId());
    EXPECT_EQ(germany, Frame->GetSelectedText());
    // The text field follows the selection even while the combo is the control in use.
    EXPECT_EQ(germany, Frame->EValue->text());

    const QString austria = StoredCountryName(lqForeignCountries, TvTest::CountryAustria);
    Frame->SelectByText(austria);
    EXPECT_EQ(TvTest::CountryAustria, Frame->GetSelectedId());
    // Letter case counts: nothing is selected and the read-only field keeps the text.
    Frame->SelectByText(austria.toUpper());
    EXPECT_EQ(-1, Frame->CBDictionary->currentIndex());
    EXPECT_EQ(0u, Frame->GetSelectedId());
    EXPECT_EQ(austria.toUpper(), Frame->EValue->text());
    // An id no entry has selects nothing.
    Frame->SelectById(CountryPoland);
    EXPECT_EQ(-1, Frame->CBDictionary->currentIndex());
    EXPECT_EQ(QString(), Frame->GetSelectedText());
}

TEST_F(DictionaryComboFrame, TheEmptyRowStaysFirstAndStandsForAMissingId)
{
    // Set before the load, so that the extra row is there when the entries are sorted and counted.
    Frame->HasEmptyEntry = true;
    Frame->SetEmptyEntryText(QStringLiteral("(wszystkie)"));
    LoadForeignCountryRows();
    EXPECT_EQ(QStringLiteral("(wszystkie)"), Frame->CBDictionary->itemText(0));
    // One more than the query returns, for the empty row.
    EXPECT_EQ(Query(lqForeignCountries).RowCount() + 1, Frame->GetCount());
    // Germany is selected first, so that falling back to row 0 is a visible change.
    Frame->SelectById(TvTest::CountryGermany);
    ASSERT_EQ(TvTest::CountryGermany, Frame->GetSelectedId());
    Frame->SelectById(CountryPoland);
    // Without the empty row a missing id gives index -1; with it the selection lands on row 0,
    // whose id is 0.
    EXPECT_EQ(0, Frame->CBDictionary->currentIndex());
    EXPECT_EQ(0u, Frame->GetSelectedId());
    Frame->SelectByText(QStringLiteral("germany"));
    EXPECT_EQ(0, Frame->CBDictionary->currentIndex());
    // The field stays empty and does not show the row's placeholder text.
    EXPECT_EQ(QString(), Frame->EValue->text());
    Frame->SetEmptyEntryText(QStringLiteral("(brak)"));
    EXPECT_EQ(QStringLiteral("(brak)"), Frame->CBDictionary->itemText(0));
}

TEST_F(DictionaryComboFrame, LoadWithoutColumnsChangesNothing)
{
    LoadForeignCountryRows();
    const int rows = Frame->GetCount();
    Frame->QueryNumber = lqCountries;
    // A column of 0 means none is set. The query number changes as well, but the rows already
    // loaded must stay.
    Frame->ValueColumn = 0;
    Frame->Load(0);
    EXPECT_EQ(rows, Frame->GetCount());
    // Without a list of objects the add button does nothing.
    Frame->SetButtonsVisible(true);
    TScriptedModalRunner runner; // any prompt would fail the test
    Click(Frame.get(), "SBAdd");
    EXPECT_EQ(rows, Frame->GetCount());
}

TEST_F(DictionaryComboFrame, AddRenameAndDeleteGoToTheDatabaseWithSaveList)
{
    LoadCountryObjects();
    ASSERT_NE(nullptr, Frame->List());
    const int loaded = Frame->GetCount();
    // The object list must hold the same number of countries as the query of foreign ones.
    EXPECT_EQ(Query(lqForeignCountries).RowCount(), loaded);
    const QString austria = StoredCountryName(lqCountriesDictionary, TvTest::CountryAustria);
    ASSERT_FALSE(austria.isEmpty());
    Frame->SelectById(TvTest::CountryAustria);
    EXPECT_EQ(austria, Frame->GetSelectedText()); // the first property of the object

    {
        // The prompts are answered in the order queued: a cancelled add, a completed add, then a
        // rename.
        TScriptedModalRunner runner;
        // A blank name leaves OK disabled: the user can only cancel.
        runner.Expect("TValueWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          auto *prompt = qobject_cast<TValueWnd *>(AForm);
                          TypeText(prompt->EValue, QStringLiteral("   "));
                          EXPECT_FALSE(prompt->BOK->isEnabled());
                          Click(prompt, "BCancel");
                      }));
        runner.Expect("TValueWnd", TypeAndAccept(QStringLiteral("Wyspa Łosia")));
        Click(Frame.get(), "SBAdd");
        // The cancelled prompt must leave no entry behind.
        EXPECT_EQ(loaded, Frame->GetCount());
        Click(Frame.get(), "SBAdd");
        EXPECT_EQ(loaded + 1, Frame->GetCount());
        // The new row is not selected by the add.
        EXPECT_EQ(TvTest::CountryAustria, Frame->GetSelectedId());

        runner.Expect("TValueWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          EXPECT_EQ(austria, qobject_cast<TValueWnd *>(AForm)->EValue->text());
                          // TypeAndAccept returns a handler, called here directly so that the
                          // prompt's starting text can be checked first.
                          TypeAndAccept(QStringLiteral("Republika Austrii"))(AForm);
                      }));
        Click(Frame.get(), "SBEdit");
        // The rename shows in the combo at once, though the database still holds the old name.
        EXPECT_EQ(QStringLiteral("Republika Austrii"), Frame->CBDictionary->currentText());
        EXPECT_EQ(TvTest::CountryAustria, Frame->GetSelectedId());
        EXPECT_EQ(QStringLiteral("Republika Austrii"), Frame->EValue->text());
    }

    Frame->SelectById(TvTest::CountryGermany);
    Click(Frame.get(), "SBDelete");
    // One added and one deleted brings the count back to where it began.
    EXPECT_EQ(loaded, Frame->GetCount());
    EXPECT_EQ(0, Frame->CBDictionary->currentIndex()); // the first row after the selected one went
    // The entry has left the combo, but its object has to stay in the list so that SaveList knows
    // what to delete.
    TBasicDataObject *germany = Frame->List()->FindItemById(TvTest::CountryGermany);
    ASSERT_NE(nullptr, germany);
    EXPECT_TRUE(germany->FDeleted); // stays until saved

    // Writes the rename, the deletion and the new country together; the queries below read each
    // one back.
    Frame->SaveList();
    EXPECT_EQ(QStringLiteral("Republika Austrii"), StoredCountryName(lqCountriesDictionary, TvTest::CountryAustria));
    EXPECT_TRUE(StoredCountryName(lqCountriesDictionary, TvTest::CountryGermany).isEmpty());
    // Once the deletion is saved, the marked object is dropped from the list as well.
    EXPECT_EQ(nullptr, Frame->List()->FindItemById(TvTest::CountryGermany));
    // The new entry carries the id the database gave it.
    Frame->SelectByText(QStringLiteral("Wyspa Łosia"));
    // Found by its name, as the test cannot know in advance which id the database will give.
    const std::uint32_t id = Frame->GetSelectedId();
    EXPECT_NE(0u, id);
    EXPECT_EQ(QStringLiteral("Wyspa Łosia"), StoredCountryName(lqCountriesDictionary, id));
    Frame->UnlockList();
}

TEST_F(DictionaryComboFrame, DeletingANewEntryFreesItsObjectAtOnce)
{
    LoadCountryObjects();
    const std::int32_t objects = Frame->List()->GetItemCount();
    TDictionaryItem *entry = Frame->AddEntry(5000, QStringLiteral("Atlantyda"));
    ASSERT_NE(nullptr, entry);
    // An id already in use is refused with null, and the count below shows that no second object
    // was left over.
    EXPECT_EQ(nullptr, Frame->AddEntry(5000, QStringLiteral("Druga Atlantyda")));
    EXPECT_EQ(objects + 1, Frame->List()->GetItemCount());
    ASSERT_NE(nullptr, entry->ObjectRef);
    // Marks an object the database does not hold yet.
    EXPECT_TRUE(entry->ObjectRef->FInserted);
    // With nothing stored to delete, the object goes at once and is not kept with a deleted mark
    // as a saved one is. The pointer in entry must not be used after this.
    Frame->DeleteById(5000);
    EXPECT_EQ(objects, Frame->List()->GetItemCount());
    EXPECT_EQ(objects, Frame->GetCount());
    EXPECT_EQ(0, Frame->List()->CountDeleted());
}

TEST_F(DictionaryComboFrame, ReadOnlyShowsTheChosenTextInTheField)
{
    LoadForeignCountryRows();
    Frame->SelectById(TvTest::CountryGermany);
    Frame->SetReadOnly(true);
    EXPECT_TRUE(Frame->GetReadOnly());
    // A child widget reports itself visible only when its window is shown, so the checks below
    // need this.
    Frame->show();
    // Switching the frame off and on must not bring the combo back in place of the read-only
    // field.
    Frame->setEnabled(false);
    Frame->setEnabled(true);
    EXPECT_TRUE(Frame->EValue->isVisible());
    EXPECT_FALSE(Frame->CBDictionary->isVisible());
    EXPECT_TRUE(Frame->EValue->isReadOnly());
    EXPECT_EQ(StoredCountryName(lqForeignCountries, TvTest::CountryGermany), Frame->EValue->text());
    Frame->SetReadOnly(false);
    Frame->UpdateControls();
    EXPECT_FALSE(Frame->EValue->isVisible());
    EXPECT_TRUE(Frame->CBDictionary->isVisible());
}

TEST_F(DictionaryComboFrame, ButtonsFollowTheSelectionAndTheFrame)
{
    LoadCountryObjects();
    Frame->show();
    EXPECT_TRUE(Frame->SBAdd->isVisible());
    // Loading has selected the first row, so there is something to edit.
    EXPECT_TRUE(Frame->SBEdit->isEnabled());
    Frame->setEnabled(false);
    EXPECT_FALSE(Frame->SBAdd->isEnabled());
    EXPECT_FALSE(Frame->CBDictionary->isEnabled());
    Frame->setEnabled(true);
    // An empty list leaves nothing to edit or delete, while adding stays possible.
    Frame->Reset(otCountry);
    EXPECT_EQ(0, Frame->GetCount());
    EXPECT_FALSE(Frame->SBEdit->isEnabled());
    EXPECT_FALSE(Frame->SBDelete->isEnabled());
    EXPECT_TRUE(Frame->SBAdd->isEnabled());
    Frame->SetButtonsVisible(false);
    EXPECT_FALSE(Frame->SBAdd->isVisible());

    int changes = 0;
    Frame->OnChange = [&](QObject *ASender) {
        EXPECT_EQ(Frame.get(), ASender);
        ++changes;
    };
    // Loaded with the callback already set: the final count of one shows that loading and setting
    // the index report no change, while CBDictionarySelect does.
    LoadCountryObjects();
    Frame->CBDictionary->setCurrentIndex(2);
    Frame->CBDictionarySelect();
    EXPECT_EQ(1, changes);
    EXPECT_EQ(Frame->CBDictionary->itemText(2), Frame->EValue->text());
}

TEST_F(DictionaryComboFrame, AttachedListStaysTheCallers)
{
    // The list ends with the test body but the frame lives until TearDown, so it has to be
    // detached before the test returns.
    TBasicObjectList countries(otCountry);
    for (const char *name : {"Wenezuela", "Chile"}) {
        auto *country = static_cast<TCountry *>(countries.AddNew());
        country->NameEn = QString::fromUtf8(name);
    }
    // Distinct ids let the checks tell the rows apart: 7 is Wenezuela, 8 is Chile.
    countries.GetItem(0)->SetId(7);
    countries.GetItem(1)->SetId(8);
    // The frame first has a list of its own, so that attaching must replace existing entries.
    LoadCountryObjects();
    EXPECT_TRUE(Frame->AttachList(&countries));
    EXPECT_TRUE(Frame->ListAttached());
    // The entries come in the order of the list, as sorting was not switched on.
    EXPECT_EQ(QStringList({"Wenezuela", "Chile"}), Rows(Frame->CBDictionary));
    Frame->SelectByText(QStringLiteral("Chile")); // ignored while attached
    // Still the first row: had SelectByText worked, the id would be 8.
    EXPECT_EQ(7u, Frame->GetSelectedId());
    Frame->Load(otCountry); // ignored while attached
    EXPECT_EQ(&countries, Frame->List());
    Frame->DetachList();
    EXPECT_FALSE(Frame->ListAttached());
    EXPECT_EQ(nullptr, Frame->List());
    EXPECT_EQ(0, Frame->GetCount());
    // Detaching empties the frame but leaves the caller's objects alone.
    EXPECT_EQ(2, countries.GetItemCount());
}

TEST_F(DictionaryComboFrame, ScreenshotWithItsThreeButtons)
{
    LoadCountryObjects();
    Frame->SetSorted(true);
    Frame->SelectById(TvTest::CountryGermany);
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    Frame->setParent(&host);
    layout->addWidget(Frame.get());
    host.resize(320, 40);
    host.show();
    // Lets the pending layout run; before that the positions compared below would not be final.
    QApplication::processEvents();
    // Each control has to end before the next begins: combo, add, edit, delete from left to right.
    const int right = Frame->CBDictionary->geometry().right();
    EXPECT_LT(right, Frame->SBAdd->geometry().left());
    EXPECT_LT(Frame->SBAdd->geometry().right(), Frame->SBEdit->geometry().left());
    EXPECT_LT(Frame->SBEdit->geometry().right(), Frame->SBDelete->geometry().left());
    EXPECT_FALSE(SaveScreenshot(&host, QStringLiteral("dictionary_combo")).isEmpty());
    // The frame belongs to the unique_ptr, so it is taken out of the host, whose destructor would
    // otherwise delete it a first time.
    Frame->setParent(nullptr);
}
