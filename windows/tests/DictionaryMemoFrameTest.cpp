/*
 * Checks how the memo dictionary frame, and the remarks window around it, edit a list of texts in
 * memory and write it on demand. The fixture opens a frame on dictionary 1, whose two stored texts
 * most tests start from. Button clicks change the frame's entries and combo rows, while the store
 * keeps its old content until SaveEntries runs. The tests therefore compare three places: the
 * combo through Rows, the pending inserts and deletes through Entries, and the store through
 * Stored. The window tests queue a script on the modal runner before ShowModal, since the script
 * has to act while that call is still running.
 */
#include "WindowsTestSupport.h"

#include "windows/DictionaryMemoFrame.h"
#include "windows/RemarksWnd.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

class DictionaryMemoFrame : public WindowsTest::MemoStoreTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because LoadEntries reads from the store. DictionaryId has
        // to be set before LoadEntries too, as it decides which texts become rows.
        MemoStoreTest::SetUp();
        Frame = std::make_unique<TDictionaryMemoFrame>();
        Frame->DictionaryId = 1;
        Frame->LoadEntries();
    }
    void TearDown() override
    {
        // Torn down in the reverse order of SetUp, so the frame is gone before the base fixture
        // ends.
        Frame.reset();
        MemoStoreTest::TearDown();
    }
    void TypeMemo(const QString &AText)
    {
        // Cleared first so the memo holds nothing but AText. With an empty AText it stays empty,
        // which the save test uses for its empty row.
        Frame->MText->clear();
        TypeText(Frame->MText, AText);
    }

    std::unique_ptr<TDictionaryMemoFrame> Frame;
};

} // namespace

TEST_F(DictionaryMemoFrame, LoadsOnlyItsOwnDictionaryAndSelectsTheFirstRow)
{
    // The store also has a text in dictionary 2, "Rozliczenie w walucie", which must not show up
    // here.
    EXPECT_EQ(Rows(Frame->CBDictionary), QStringList({"Nocleg we własnym zakresie", "Przejazd własnym autem"}));
    EXPECT_EQ(Frame->CBDictionary->currentIndex(), 0);
    EXPECT_TRUE(Frame->SBRevert->isEnabled());
    EXPECT_TRUE(Frame->SBDelete->isEnabled());
    EXPECT_NE(Frame->Entries()->GetItem(0)->GetId(), 0u);
}

TEST_F(DictionaryMemoFrame, RevertAndAppendTakeTheSelectedText)
{
    TypeMemo(QStringLiteral("Pierwsza linia"));
    // Choosing another row must leave the typed memo alone: the append below still finds "Pierwsza
    // linia" and adds the chosen text on a new line. Revert then replaces the whole memo instead
    // of adding to it.
    Frame->CBDictionary->setCurrentIndex(1);
    Click(Frame.get(), "SBAppend");
    EXPECT_EQ(Frame->MText->toPlainText(), QStringLiteral("Pierwsza linia\nPrzejazd własnym autem"));
    Click(Frame.get(), "SBRevert");
    EXPECT_EQ(Frame->MText->toPlainText(), QStringLiteral("Przejazd własnym autem"));
}

TEST_F(DictionaryMemoFrame, SaveAddsNewTextsOnlyAndWritesThemOnSaveEntries)
{
    const struct
    {
        const char *Typed;
        bool Added;
    } rows[] = {
        {"  Nocleg we własnym zakresie  ", false}, // the same once trimmed
        {"nocleg we własnym zakresie", true},      // letter case counts
        {"", true},                                // an empty text once
        {"   ", false},
    };
    // Starts at the two stored rows. The four cases take the count to 2, 3, 4 and 4: the last one
    // trims to the empty text that the third has just added.
    int expected = 2;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Typed);
        TypeMemo(QString::fromUtf8(row.Typed));
        Click(Frame.get(), "SBSave");
        expected += row.Added ? 1 : 0;
        EXPECT_EQ(Frame->CBDictionary->count(), expected);
        if (row.Added) {
            // A new text goes to the end and becomes the selected row, so the indexes here are 2
            // and then 3.
            EXPECT_EQ(Frame->CBDictionary->currentIndex(), expected - 1);
        }
    }
    EXPECT_EQ(Stored(1).size(), 2); // nothing written yet
    Frame->SaveEntries();
    EXPECT_EQ(Stored(1),
              QStringList({"Nocleg we własnym zakresie", "Przejazd własnym autem", "nocleg we własnym zakresie", ""}));
    // Saving dictionary 1 must leave the texts of other dictionaries as they were.
    EXPECT_EQ(Stored(2), QStringList({"Rozliczenie w walucie"}));
}

TEST_F(DictionaryMemoFrame, DeleteMarksStoredEntriesAndDropsNewOnes)
{
    TypeMemo(QStringLiteral("Dieta pomniejszona"));
    Click(Frame.get(), "SBSave");
    // No row is chosen before this click because saving has already selected the new one. Deleting
    // it moves the selection back to row 0, which is why the next delete hits the first stored
    // text.
    Click(Frame.get(), "SBDelete"); // the new one: nothing left to write for it
    EXPECT_EQ(Frame->Entries()->CountInserted(), 0);
    EXPECT_EQ(Frame->CBDictionary->currentIndex(), 0);
    Click(Frame.get(), "SBDelete"); // the first stored one: marked, written on saving
    EXPECT_EQ(Rows(Frame->CBDictionary), QStringList({"Przejazd własnym autem"}));
    EXPECT_EQ(Frame->Entries()->CountDeleted(), 1);
    EXPECT_EQ(Stored(1).size(), 2);
    Frame->SaveEntries();
    EXPECT_EQ(Stored(1), QStringList({"Przejazd własnym autem"}));
    // Removes the last row. With nothing selected, delete and revert have no text to work on, but
    // save stays enabled since it takes its text from the memo.
    Click(Frame.get(), "SBDelete");
    EXPECT_EQ(Frame->CBDictionary->currentIndex(), -1);
    EXPECT_FALSE(Frame->SBDelete->isEnabled());
    EXPECT_FALSE(Frame->SBRevert->isEnabled());
    EXPECT_TRUE(Frame->SBSave->isEnabled());
}

TEST_F(DictionaryMemoFrame, SaveEntriesWithoutChangesSendsNothing)
{
    // Counted in the store itself, so a row written twice would show even if the frame hid it.
    const std::uint32_t before = Store->GetContainerByType(TMemoDictItem::ObjectType)->Count();
    Frame->SaveEntries();
    Frame->LoadEntries();
    EXPECT_EQ(Store->GetContainerByType(TMemoDictItem::ObjectType)->Count(), before);
    EXPECT_EQ(Rows(Frame->CBDictionary).size(), 2);
}

TEST_F(DictionaryMemoFrame, RevertEntriesBringsBackTheKeptCopy)
{
    // The copy has to be taken before the edits. One stored entry is then deleted and one new
    // entry added, so the revert must undo both kinds of change and bring both counters back to 0.
    Frame->KeepCopy();
    Click(Frame.get(), "SBDelete");
    TypeMemo(QStringLiteral("Nowa uwaga"));
    Click(Frame.get(), "SBSave");
    Frame->RevertEntries();
    EXPECT_EQ(Rows(Frame->CBDictionary), QStringList({"Nocleg we własnym zakresie", "Przejazd własnym autem"}));
    EXPECT_EQ(Frame->Entries()->CountInserted(), 0);
    EXPECT_EQ(Frame->Entries()->CountDeleted(), 0);
}

TEST_F(DictionaryMemoFrame, ListOfEntriesKeepsItsOwnDictionaryOnly)
{
    TDictionary list(TMemoDictItem::ObjectType);
    // The foreign entry sits between the two own ones, so the load has to skip it and still keep
    // the order of the rest. ExtraValue carries the dictionary number that is matched with the
    // frame's 1.
    for (const auto &[dictionary, text] : {std::pair{1, "Jeden"}, std::pair{2, "Dwa"}, std::pair{1, "Trzy"}}) {
        auto *item = static_cast<TDictionaryItem *>(list.AddNew());
        item->ExtraValue = dictionary;
        item->Text = QString::fromUtf8(text);
    }
    Frame->LoadEntriesFromList(&list);
    EXPECT_EQ(Rows(Frame->CBDictionary), QStringList({"Jeden", "Trzy"}));
}

TEST_F(DictionaryMemoFrame, RemarksWindowCancelRevertsTheStoredRemarks)
{
    TRemarksWnd wnd;
    // The language has to be loaded before GTL_UpdateMe, which puts its texts on the window; the
    // caption, label and tooltip checks depend on both calls.
    WindowsTest::LoadBuiltInLanguage();
    GTL_UpdateMe(&wnd);
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Uwagi"));
    EXPECT_EQ(wnd.LSaved->text(), QStringLiteral("Zapisane:"));
    EXPECT_EQ(wnd.DictFrame->SBDelete->toolTip(), QStringLiteral("Usuń"));
    wnd.SetDictionaryId(1);
    wnd.SetMemoTag(38);
    wnd.LoadEntries();
    wnd.SetText(QStringLiteral("  Wyjazd służbowy  "));

    TScriptedModalRunner runner;
    runner.Expect(QStringLiteral("TRemarksWnd"), TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      auto *remarks = static_cast<TRemarksWnd *>(AForm);
                      Click(remarks, "SBSave");
                      // Saving left the new row selected, so row 0 is chosen again to make the
                      // delete hit a stored text. The cancel then has both an insert and a delete
                      // to undo.
                      remarks->DictFrame->CBDictionary->setCurrentIndex(0);
                      Click(remarks, "SBDelete");
                      EXPECT_EQ(Rows(remarks->DictFrame->CBDictionary),
                                QStringList({"Przejazd własnym autem", "Wyjazd służbowy"}));
                      Click(remarks, "BCancel");
                  }));
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Rejected));
    EXPECT_EQ(Rows(wnd.DictFrame->CBDictionary), QStringList({"Nocleg we własnym zakresie", "Przejazd własnym autem"}));
    // Saving after the cancel shows that no pending change was left behind the restored rows. The
    // remarks text and the memo tag are not part of the entries and outlast the cancel, the text
    // without its outer blanks.
    wnd.SaveEntries();
    EXPECT_EQ(Stored(1), QStringList({"Nocleg we własnym zakresie", "Przejazd własnym autem"}));
    EXPECT_EQ(wnd.GetText(), QStringLiteral("Wyjazd służbowy"));
    EXPECT_EQ(wnd.GetMemoTag(), 38);
}

TEST_F(DictionaryMemoFrame, RemarksWindowOkKeepsTheChangesForSaving)
{
    TRemarksWnd wnd;
    WindowsTest::LoadBuiltInLanguage();
    GTL_UpdateMe(&wnd);
    wnd.SetDictionaryId(1);
    wnd.LoadEntries();
    TScriptedModalRunner runner;
    runner.Expect(TScriptedModalRunner::Do([](TBaseForm *AForm) {
        auto *remarks = static_cast<TRemarksWnd *>(AForm);
        remarks->DictFrame->MText->clear();
        TypeText(remarks->DictFrame->MText, QStringLiteral("Zakwaterowanie zapewnia organizator"));
        Click(remarks, "SBSave");
        SaveScreenshot(remarks, QStringLiteral("RemarksWnd"));
        Click(remarks, "BOK");
    }));
    EXPECT_EQ(wnd.ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Uwagi"));
    // OK closes the window with the changes still pending; this call writes them, and the new text
    // comes after the stored ones.
    wnd.SaveEntries();
    EXPECT_EQ(Stored(1).last(), QStringLiteral("Zakwaterowanie zapewnia organizator"));
}
