/*
 * Checks the editor that shows one dictionary entry as a row per language, and the dictionary
 * combo that opens it. The first row is the default text, and each registered public language adds
 * another row. The combo reads the registered languages to tell whether it is multilingual, so
 * tests register them before building it. Edits made in the window reach the entry's properties on
 * OK, and a new entry goes into the combo's list and is stored by SaveList. The registered
 * languages are shared between tests, so the fixture clears them after each one.
 */
#include "WindowsTestSupport.h"

#include "windows/DictionaryComboFrm.h"
#include "windows/MultiLingualDictionaryEditWnd.h"

#include "core/Datacore2Dictionaries.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The code of English among the document languages, and the property of the country that
// holds its name (the second one, one more than its index).
constexpr std::int32_t KEnglish = 1;
constexpr std::int32_t KEnglishColumn = 2;

class MultiLingualDictionaryEditor : public TvTest::TvDatabaseTest
{
protected:
    void TearDown() override
    {
        // A language left registered would carry over into the next test, and the one without
        // public languages asserts that their count is 0.
        ClearPublicLanguages();
        TvDatabaseTest::TearDown();
    }

    // Reads the text from the list's item, not from the control on screen. Column 0 is the
    // language and column 1 the value.
    static QString Cell(TMultiLingualDictionaryEditWnd *AWindow, int ARow, int AColumn)
    {
        return AWindow->MultiLingualDictionaryEditFrame->List()->Items()->Items(ARow)->GetValues(AColumn).AsText();
    }

    // Types a text into the value cell of a row, as the user does.
    static void TypeValue(TMultiLingualDictionaryEditWnd *AWindow, int ARow, const QString &AText)
    {
        TSmartListItem *row = AWindow->MultiLingualDictionaryEditFrame->List()->Items()->Items(ARow);
        // The cast gives null when the cell's control is not a line edit. The assertion then
        // leaves only this helper, and the calling test goes on with the failure recorded.
        auto *edit = qobject_cast<QLineEdit *>(row->Cells(1)->Control());
        ASSERT_NE(nullptr, edit);
        // The old text is selected and deleted first, so the typed text replaces it instead of
        // being added to it.
        edit->setFocus();
        edit->selectAll();
        edit->del();
        TypeText(edit, AText);
    }

    // The combo over the stored countries, with Germany chosen.
    std::unique_ptr<TDictionaryComboFrm> CountriesCombo()
    {
        auto combo = std::make_unique<TDictionaryComboFrm>();
        // The query number is set before Load, and Germany can be selected only once the rows are
        // there.
        combo->QueryNumber = lqForeignCountries;
        combo->SetButtonsVisible(true);
        combo->Load(otCountry);
        combo->SelectById(TvTest::CountryGermany);
        return combo;
    }
};

} // namespace

TEST_F(MultiLingualDictionaryEditor, WithoutPublicLanguagesOnlyTheDefaultRowIsShown)
{
    ASSERT_EQ(0, GetPublicLanguageCount());
    TCountry country;
    // The default row shows NameEn, the entry's property 0, so the Polish text goes there; NamePl
    // is property 1 and takes the English text. The member names suggest the opposite, so go by
    // the property index when adding checks.
    country.NameEn = QStringLiteral("Niemcy");
    country.NamePl = QStringLiteral("Germany");
    TMultiLingualDictionaryEditWnd window;
    window.Object = &country;
    window.LoadObject();
    ASSERT_EQ(1, window.Rows()->GetItemCount());
    ASSERT_EQ(1, window.MultiLingualDictionaryEditFrame->GetItemCount());
    EXPECT_EQ(QStringLiteral("(domyślny)"), Cell(&window, 0, 0));
    EXPECT_EQ(QStringLiteral("Niemcy"), Cell(&window, 0, 1));
    TSmartListColumns *columns = window.MultiLingualDictionaryEditFrame->List()->Columns();
    ASSERT_EQ(2, columns->Count());
    EXPECT_EQ(QStringLiteral("Język"), columns->Columns(0)->Caption());
    EXPECT_FALSE(columns->Columns(0)->Editable);
    EXPECT_EQ(QStringLiteral("Wartość"), columns->Columns(1)->Caption());
    EXPECT_FALSE(window.MultiLingualDictionaryEditFrame->BAdd->isVisibleTo(&window));
    EXPECT_FALSE(window.MultiLingualDictionaryEditFrame->SBPick->isVisibleTo(&window));

    // Without languages the combo asks with the one-line prompt.
    auto combo = CountriesCombo();
    EXPECT_FALSE(combo->IsMultilingual());
    // A second load keeps one set of rows.
    window.LoadObject();
    EXPECT_EQ(1, window.MultiLingualDictionaryEditFrame->GetItemCount());
    // Nothing was edited, so storing has to write back the same text, even after two loads.
    window.StoreObject();
    EXPECT_EQ(QStringLiteral("Niemcy"), country.NameEn.AsString());
}

TEST_F(MultiLingualDictionaryEditor, WithATestLanguageOkWritesBothRowsAndCancelNothing)
{
    // Registered before the combo is built and asked whether it is multilingual. Column 2 is one
    // more than the index, so the English text is read below with GetProperty(1).
    RegisterPublicLanguage(KEnglish, KEnglishColumn);
    auto combo = CountriesCombo();
    ASSERT_TRUE(combo->IsMultilingual());
    // This is the object in the combo's own list, so the checks after each window closes see
    // directly what the editor did to it.
    TBasicDataObject *germany = combo->List()->FindItemById(TvTest::CountryGermany);
    ASSERT_NE(nullptr, germany);
    // Both texts are copied before the editor opens; they are the reference for the cancelled
    // edit.
    const QString polish = germany->GetProperty(0)->AsString();
    const QString english = germany->GetProperty(1)->AsString();
    ASSERT_FALSE(polish.isEmpty());

    TScriptedModalRunner runner;
    runner.Expect("TMultiLingualDictionaryEditWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *window = qobject_cast<TMultiLingualDictionaryEditWnd *>(AForm);
                      ASSERT_NE(nullptr, window);
                      EXPECT_EQ(QStringLiteral("Wartości słownika"), window->windowTitle());
                      ASSERT_EQ(2, window->MultiLingualDictionaryEditFrame->GetItemCount());
                      EXPECT_EQ(QStringLiteral("(domyślny)"), Cell(window, 0, 0));
                      EXPECT_EQ(polish, Cell(window, 0, 1));
                      EXPECT_EQ(QStringLiteral("EN"), Cell(window, 1, 0));
                      EXPECT_EQ(english, Cell(window, 1, 1));
                      TypeValue(window, 0, QStringLiteral("Niemcy (RFN)"));
                      TypeValue(window, 1, QStringLiteral("Federal Republic"));
                      Click(window, "BCancel");
                  }));
    // The click opens the window and returns after the script has closed it, so the checks below
    // see the final state. The script must be queued before the click.
    Click(combo.get(), "SBEdit");
    EXPECT_EQ(polish, germany->GetProperty(0)->AsString());
    EXPECT_EQ(english, germany->GetProperty(1)->AsString());
    EXPECT_EQ(polish, combo->GetSelectedText());

    runner.Expect("TMultiLingualDictionaryEditWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *window = qobject_cast<TMultiLingualDictionaryEditWnd *>(AForm);
                      // Loaded afresh: the cancelled texts are gone.
                      EXPECT_EQ(polish, Cell(window, 0, 1));
                      TypeValue(window, 0, QStringLiteral("Niemcy (RFN)"));
                      TypeValue(window, 1, QStringLiteral("Federal Republic"));
                      Click(window, "BOK");
                      // The editor works on the very object from the combo's list, not on a copy
                      // with the same id.
                      EXPECT_EQ(germany, window->Object);
                  }));
    Click(combo.get(), "SBEdit");
    EXPECT_EQ(QStringLiteral("Niemcy (RFN)"), germany->GetProperty(0)->AsString());
    EXPECT_EQ(QStringLiteral("Federal Republic"), germany->GetProperty(1)->AsString());
    // The combo shows property 0, so only the default text appears in it. Both the selected text
    // and the visible row must be refreshed after OK.
    EXPECT_EQ(QStringLiteral("Niemcy (RFN)"), combo->GetSelectedText());
    EXPECT_EQ(QStringLiteral("Niemcy (RFN)"), combo->CBDictionary->currentText());

    // A new entry: the editor fills a new object, which the frame's list takes.
    const std::int32_t objects = combo->List()->GetItemCount();
    runner.Expect("TMultiLingualDictionaryEditWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *window = qobject_cast<TMultiLingualDictionaryEditWnd *>(AForm);
                      // The default cell starts empty, with no text taken over from Germany, which
                      // is still selected in the combo.
                      EXPECT_EQ(QString(), Cell(window, 0, 1));
                      TypeValue(window, 0, QStringLiteral("Wyspa Łosia"));
                      TypeValue(window, 1, QStringLiteral("Moose Island"));
                      Click(window, "BOK");
                  }));
    Click(combo.get(), "SBAdd");
    ASSERT_EQ(objects + 1, combo->List()->GetItemCount());
    // The count from before the click is also the index of the new object, because additions go to
    // the end of the list.
    TBasicDataObject *added = combo->List()->GetItem(objects);
    EXPECT_TRUE(added->FInserted);
    EXPECT_EQ(QStringLiteral("Wyspa Łosia"), added->GetProperty(0)->AsString());
    EXPECT_EQ(QStringLiteral("Moose Island"), added->GetProperty(1)->AsString());
    // Saving comes before the lookup, as the test needs the id of a stored row. Selecting by text
    // then finds the new entry without relying on its position.
    combo->SaveList();
    combo->SelectByText(QStringLiteral("Wyspa Łosia"));
    const std::uint32_t id = combo->GetSelectedId();
    ASSERT_NE(0u, id);
    // Read back from the database into a fresh object, so the check cannot pass on values that
    // live only in the combo's list. NamePl is property 1, the English text.
    TCountry stored;
    stored.SetId(id);
    stored.Retrieve(0);
    EXPECT_EQ(QStringLiteral("Moose Island"), stored.NamePl.AsString());

    // A cancelled new entry leaves nothing behind.
    runner.Expect("TMultiLingualDictionaryEditWnd", TScriptedModalRunner::Reject());
    // Rows and list objects are counted separately: a cancelled entry could be missing from the
    // combo and still remain in the list. The list already holds the one entry added above, hence
    // objects + 1.
    const int rows = combo->GetCount();
    Click(combo.get(), "SBAdd");
    EXPECT_EQ(rows, combo->GetCount());
    EXPECT_EQ(objects + 1, combo->List()->GetItemCount());
}

TEST_F(MultiLingualDictionaryEditor, ScreenshotWithOneTestLanguage)
{
    RegisterPublicLanguage(KEnglish, KEnglishColumn);
    TCountry country;
    country.NameEn = QStringLiteral("Wielka Brytania");
    country.NamePl = QStringLiteral("United Kingdom");
    TMultiLingualDictionaryEditWnd window;
    window.Object = &country;
    window.LoadObject();
    window.show();
    QApplication::processEvents();
    // The rows are reloaded once the window is on screen, and events are processed again so that
    // the picture shows the result.
    window.MultiLingualDictionaryEditFrame->Reload();
    QApplication::processEvents();
    EXPECT_EQ(QStringLiteral("EN"), Cell(&window, 1, 0));
    // An empty result means that no picture was saved, so it fails the test.
    EXPECT_FALSE(SaveScreenshot(&window, QStringLiteral("multilingual_dictionary_editor")).isEmpty());
}
