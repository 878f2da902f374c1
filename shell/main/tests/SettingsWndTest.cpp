// The settings window's pages and the numbering templates window.

#include "ShellMainTestSupport.h"

#include "shell/main/AppSettingsWnd.h"
#include "shell/main/SeqNoTemplatesWnd.h"

#include "shell/core/SeqNoTemplates.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"
#include "windows/DictionaryComboFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// Puts a fixed number between prefix and suffix: 12 for kind 1, 3 for the others. The two numbers
// differ so that an example made for the wrong kind of trip shows. Marks such as #MM# pass through
// as they are, so "K/" and "/#MM#/#RRRR#" give "K/12/#MM#/#RRRR#".
QByteArray NextNumber(std::int32_t AKind, const QByteArray &APrefix, const QByteArray &ASuffix)
{
    return APrefix + (AKind == 1 ? "12" : "3") + ASuffix;
}

// Starts the application with its windows created and lets each test play the user. A test enters
// a callback under a window's class name, then calls ShowModal; the callback reads and changes the
// controls through the global page pointers and ends with a button, whose result ShowModal
// returns. What reached Settings() is checked after that.
class SettingsWindow : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Covers the start alone and is gone when SetUp returns; a test that expects message boxes
        // makes its own.
        TScriptedMessageBoxes boxes;
        StartApplication(true);
        CreateApplicationWindows();
        SetTripNumberSource(&NextNumber, nullptr);
        // Only borrowed: the fixture keeps the pointer for short and does not delete the window
        // through it.
        Wnd = AppSettingsWnd;
        ASSERT_NE(Wnd, nullptr);
    }
    void TearDown() override
    {
        // The globals are cleared right after the deletion, so that the ASSERT_NE in the next
        // SetUp can pass only on a window created anew. The number source goes back to null before
        // the base class takes the rest down.
        delete TV195MRV23;
        AppSettingsWnd = nullptr;
        SeqNoTemplatesWnd = nullptr;
        SetTripNumberSource(nullptr, nullptr);
        ProgramFolderTest::TearDown();
    }

    // Values chosen to tell fields apart: the four margins are 25, 15, 10 and 12, the copy counts
    // 2 and 3, and the autosave flags alternate, so a control tied to its neighbour's setting
    // shows. The printing values also differ from what the defaults button sets. It runs when the
    // windows already exist, so the pages have to read the settings on showing, not on creation.
    void FillSettings()
    {
        TMySettings *s = Settings();
        s->SetOrganizationName("Przedsiębiorstwo Budowlane \"Żuraw\" Sp. z o.o.");
        // Stored with CR LF between the lines, while the text box works with a bare LF; the tests
        // check the conversion both ways.
        s->SetOrganizationAddress("ul. Świętokrzyska 12\r\n00-916 Warszawa");
        s->SetOrganizationVatId("526-000-12-46");
        s->SetTripType(AppSettings::ttForeign);
        s->SetRequireConfirmation(true);
        s->SetNumberingMode(nmAuto);
        s->SetDomesticPrefix("K/");
        s->SetDomesticSuffix("/#MM#/#RRRR#");
        s->SetForeignPrefix("Z/");
        s->SetForeignSuffix("/#RRRR#");
        s->SetDocumentFontName("Liberation Sans");
        s->SetDocumentFontSize(10);
        s->SetDocumentInterline(20);
        s->SetPageLeftMargin(25);
        s->SetPageTopMargin(15);
        s->SetPageRightMargin(10);
        s->SetPageBottomMargin(12);
        s->SetTripCopyCount(2);
        s->SetSettlementCopyCount(3);
        s->SetIncludeDownpaymentsRequest(true);
        s->SetIncludeTravelsTable(false);
        s->SetFooter("Wydruk z programu Trevio");
        // Compression stays on although the backup itself is off, which gives a check box that is
        // disabled and still checked.
        s->SetDoAutobackup(false);
        s->SetCompressAutobackup(true);
        s->SetAutoSavePersons(true);
        s->SetAutoSaveDestinations(false);
        s->SetAutoSaveRoutes(true);
        s->SetAutoSaveVehicles(false);
        s->SetAutoSaveOrganizations(true);
    }

    TAppSettingsWnd *Wnd = nullptr;
};

} // namespace

TEST_F(SettingsWindow, ThePagesShowTheSettings)
{
    FillSettings();
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      TSettingsPageTrip *trip = SettingsPageTrip;
                      EXPECT_EQ(trip->EOrganizationName->text(),
                                QStringLiteral("Przedsiębiorstwo Budowlane \"Żuraw\" Sp. z o.o."));
                      EXPECT_EQ(trip->MOrganizationAddress->toPlainText(),
                                QStringLiteral("ul. Świętokrzyska 12\n00-916 Warszawa"));
                      // The indexes follow the order of the choices: 1 is the foreign trip, and in
                      // the numbering box 2 is automatic and 1 the hint of the last number.
                      EXPECT_EQ(trip->CBTripType->currentIndex(), 1);
                      EXPECT_TRUE(trip->CBRequireConfirmation->isChecked());
                      EXPECT_EQ(trip->CBNumbering->currentIndex(), 2);
                      EXPECT_EQ(trip->CBNumbering->itemText(1), QStringLiteral("podpowiadaj ostatni numer"));
                      EXPECT_TRUE(trip->BSeqNoTemplates->isEnabled());
                      // The list of countries has to be filled by the time the window shows; the
                      // exact count is left open.
                      EXPECT_GT(trip->CountryFrame->GetCount(), 100);
                      EXPECT_FALSE(trip->CountryFrame->ButtonsVisible());
                      trip->CountryFrame->SelectByText(QStringLiteral("Niemcy"));
                      SaveScreenshot(Wnd, QStringLiteral("settings_trip"));

                      TSettingsPageDocumentLayout *doc = SettingsPageDocumentLayout;
                      EXPECT_EQ(doc->UDInterline->value(), 20);
                      EXPECT_EQ(doc->UDLeftMargin->value(), 25);
                      EXPECT_EQ(doc->UDBottomMargin->value(), 12);
                      EXPECT_EQ(doc->UDSettlementCopyCount->value(), 3);
                      EXPECT_EQ(doc->CBFontSize->currentText(), QStringLiteral("10"));
                      EXPECT_TRUE(doc->CBIncludeDownpaymentsRequest->isChecked());
                      EXPECT_EQ(doc->EFooter->text(), QStringLiteral("Wydruk z programu Trevio"));
                      Wnd->SelectPage(doc);
                      SaveScreenshot(Wnd, QStringLiteral("settings_documents"));

                      TSettingsPageDatabase *db = SettingsPageDatabase;
                      EXPECT_FALSE(db->CBDoAutobackup->isChecked());
                      // The box for compression follows the one for the backup only in being
                      // enabled; its own check mark is kept, so the choice is not lost while
                      // backups are off. The click below enables it at once, without OK.
                      EXPECT_FALSE(db->CBCompressAutobackup->isEnabled());
                      EXPECT_TRUE(db->CBCompressAutobackup->isChecked());
                      EXPECT_TRUE(db->CBAutoSaveRoutes->isChecked());
                      EXPECT_FALSE(db->CBAutoSaveVehicles->isChecked());
                      QTest::mouseClick(db->CBDoAutobackup, Qt::LeftButton);
                      EXPECT_TRUE(db->CBCompressAutobackup->isEnabled());
                      Wnd->SelectPage(db);
                      SaveScreenshot(Wnd, QStringLiteral("settings_database"));
                      // By now the backup box is checked, so the expectations after ShowModal
                      // prove that Cancel leaves the stored value false.
                      Wnd->BCancel->click();
                  }));
    EXPECT_EQ(Wnd->ShowModal(), int(QDialog::Rejected));
    EXPECT_TRUE(Settings()->CompressAutobackup());
    EXPECT_FALSE(Settings()->DoAutobackup());
}

// Changes some controls on every page and leaves others alone, then checks both sorts: what was
// changed is stored in its tidied form, and what was not keeps the value from FillSettings.
TEST_F(SettingsWindow, OkStoresEveryPage)
{
    FillSettings();
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      TSettingsPageTrip *trip = SettingsPageTrip;
                      // Blanks around the texts are dropped on storing. For the address that
                      // includes the last line break, while the break between the lines stays and
                      // becomes CR LF.
                      trip->EOrganizationName->setText(QStringLiteral("  Hurtownia Kowalski  "));
                      trip->MOrganizationAddress->setPlainText(QStringLiteral(" ul. Długa 1\n80-831 Gdańsk \n"));
                      trip->EOrganizationVatId->setText(QStringLiteral(" 583-000-11-22 "));
                      trip->CBTripType->setCurrentIndex(0);
                      trip->CountryFrame->SelectByText(QStringLiteral("Niemcy"));
                      trip->CBRequireConfirmation->setChecked(false);
                      trip->CBNumbering->setCurrentIndex(1);

                      TSettingsPageDocumentLayout *doc = SettingsPageDocumentLayout;
                      // Characters other than digits inside the number are left out, so "1x2" is
                      // stored as 12.
                      doc->CBFontSize->setEditText(QStringLiteral("1x2"));
                      doc->UDInterline->setValue(30);
                      doc->UDTopMargin->setValue(5);
                      doc->UDTripCopyCount->setValue(4);
                      doc->CBIncludeTravelsTable->setChecked(true);
                      doc->EFooter->setText(QStringLiteral("  Stopka  "));

                      TSettingsPageDatabase *db = SettingsPageDatabase;
                      db->CBAutoSaveDestinations->setChecked(true);
                      db->CBAutoSavePersons->setChecked(false);
                      Wnd->BOK->click();
                  }));
    EXPECT_EQ(Wnd->ShowModal(), int(QDialog::Accepted));
    TMySettings *s = Settings();
    EXPECT_EQ(s->OrganizationName(), QByteArray("Hurtownia Kowalski"));
    EXPECT_EQ(s->OrganizationAddress(), QByteArray("ul. Długa 1\r\n80-831 Gdańsk"));
    EXPECT_EQ(s->OrganizationVatId(), QByteArray("583-000-11-22"));
    EXPECT_EQ(s->TripType(), AppSettings::ttDomestic);
    // The country is stored as a number that the test does not fix; 0 would mean that the choice
    // of Niemcy was lost.
    EXPECT_NE(s->Country(), 0);
    EXPECT_FALSE(s->RequireConfirmation());
    EXPECT_EQ(s->NumberingMode(), nmHint);
    EXPECT_EQ(s->DocumentFontSize(), 12u);
    EXPECT_EQ(s->DocumentInterline(), 30u);
    EXPECT_EQ(s->PageTopMargin(), 5u);
    // Never touched in the window: the left margin, the organizations flag and the domestic prefix
    // have to come through OK as they were. The prefix is edited in the templates window, which
    // this test does not open.
    EXPECT_EQ(s->PageLeftMargin(), 25u);
    EXPECT_EQ(s->TripCopyCount(), 4u);
    EXPECT_TRUE(s->IncludeTravelsTable());
    EXPECT_EQ(s->Footer(), QByteArray("Stopka"));
    EXPECT_TRUE(s->AutoSaveDestinations());
    EXPECT_FALSE(s->AutoSavePersons());
    EXPECT_TRUE(s->AutoSaveOrganizations());
    EXPECT_EQ(s->DomesticPrefix(), QByteArray("K/"));
}

// Two entries that OK must not write over good settings: a size with no digit in it, which leaves
// the stored 10, and a font that is not installed. For the latter the box shows the face used in
// its place, but the name in the settings stays, so merely pressing OK does not change the user's
// font.
TEST_F(SettingsWindow, AFontSizeWithoutDigitsAndAnUnknownFont)
{
    FillSettings();
    Settings()->SetDocumentFontName("Czcionka Której Nie Ma");
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      TSettingsPageDocumentLayout *doc = SettingsPageDocumentLayout;
                      // The face documents of that name are drawn in.
                      EXPECT_EQ(doc->CBFontName->currentText(),
                                QFontInfo(QFont(QStringLiteral("Czcionka Której Nie Ma"))).family());
                      doc->CBFontSize->setEditText(QStringLiteral("abc"));
                      Wnd->BOK->click();
                  }));
    Wnd->ShowModal();
    EXPECT_EQ(Settings()->DocumentFontSize(), 10u);
    EXPECT_EQ(Settings()->DocumentFontName(), QByteArray("Czcionka Której Nie Ma"));
}

TEST_F(SettingsWindow, FontSizesTheSettingsFileWouldNotKeepAreRefused)
{
    struct Row
    {
        // Text is typed into the size box. When Refused is true, OK has to show one error box and
        // keep the window open. Stored is the size in the settings afterwards, which for a refused
        // text is the 10 of FillSettings.
        const char *Text;
        bool Refused;
        std::uint32_t Stored;
    };
    // 1 and 72 are the ends of the range, 0 and 73 their neighbours outside it. The two long
    // numbers exceed 32 and 64 bits and must be refused as too large, not fail in conversion and
    // pass as something else. "-5" shows that a minus is not dropped like the x in "1x4": that
    // would make it a valid 5.
    const Row rows[] = {
        {"500", true, 10}, {"99999999999", true, 10}, {"999999999999999999999999", true, 10},
        {"73", true, 10},  {"0", true, 10},           {"-5", true, 10},
        {"72", false, 72}, {"1", false, 1},           {"1x4", false, 14},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        // Puts the size back to 10 for each row; after "72" is accepted, the next row would
        // otherwise start from 72.
        FillSettings();
        // New for each row, so that the count of boxes shown below is this row's own. An answer is
        // prepared only where a box is due.
        TScriptedMessageBoxes boxes;
        if (row.Refused)
            boxes.Answer(IDOK);
        TScriptedModalRunner runner;
        bool stillOpen = false;
        runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                          TSettingsPageDocumentLayout *doc = SettingsPageDocumentLayout;
                          doc->CBFontSize->setEditText(QString::fromLatin1(row.Text));
                          Wnd->BOK->click();
                          // An accepted OK sets the dialog's result within the click, so anything
                          // else here means that the window refused to close.
                          stillOpen = Wnd->result() != int(QDialog::Accepted);
                          if (stillOpen) {
                              // The test does not select this page itself; the refusal has to
                              // bring the page with the wrong size to the front.
                              EXPECT_EQ(Wnd->GetSelectedPage(), doc);
                              // A refused window is still running its modal loop, and Cancel ends
                              // it with the Rejected that is expected below.
                              Wnd->BCancel->click();
                          }
                      }));
        EXPECT_EQ(Wnd->ShowModal(), int(row.Refused ? QDialog::Rejected : QDialog::Accepted));
        EXPECT_EQ(stillOpen, row.Refused);
        // Fatal on purpose: at(0) below needs the one box to be there.
        ASSERT_EQ(boxes.Shown().size(), row.Refused ? 1 : 0);
        if (row.Refused) {
            EXPECT_EQ(boxes.Shown().at(0).Request.Text, QStringLiteral("Rozmiar czcionki musi być liczbą od 1 do 72."));
            EXPECT_EQ(boxes.Shown().at(0).Request.Flags, unsigned(MB_ICONERROR));
        }
        EXPECT_EQ(Settings()->DocumentFontSize(), row.Stored);
    }
}

// Zero copies is a real choice and not an empty setting to be replaced by 1, and 100 has to pass
// the spin box without being cut. The first round takes both values from the settings through the
// controls and back.
TEST_F(SettingsWindow, NoCopiesOfADocumentSurviveOk)
{
    FillSettings();
    Settings()->SetTripCopyCount(0);
    Settings()->SetSettlementCopyCount(100);
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      TSettingsPageDocumentLayout *doc = SettingsPageDocumentLayout;
                      EXPECT_EQ(doc->UDTripCopyCount->value(), 0);
                      EXPECT_EQ(doc->UDSettlementCopyCount->value(), 100);
                      Wnd->BOK->click();
                  }));
    EXPECT_EQ(Wnd->ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(Settings()->TripCopyCount(), 0u);
    EXPECT_EQ(Settings()->SettlementCopyCount(), 100u);

    // The second round goes on from what the first stored, 0 and 100, and moves each count the
    // other way: 0 to 3 and 100 to 0. Zero is thus also tested as typed in by the user, not just
    // as kept.
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      TSettingsPageDocumentLayout *doc = SettingsPageDocumentLayout;
                      doc->UDTripCopyCount->setValue(3);
                      doc->UDSettlementCopyCount->setValue(0);
                      Wnd->BOK->click();
                  }));
    EXPECT_EQ(Wnd->ShowModal(), int(QDialog::Accepted));
    EXPECT_EQ(Settings()->TripCopyCount(), 3u);
    EXPECT_EQ(Settings()->SettlementCopyCount(), 0u);
}

// The defaults button changes the controls only. Size, interline, margins and copies take fixed
// values, the footer returns to the text in the settings, and the travels table box is left as the
// user set it.
TEST_F(SettingsWindow, DefaultsSetTheControlsAndTheFooterOfTheSettings)
{
    FillSettings();
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      TSettingsPageDocumentLayout *doc = SettingsPageDocumentLayout;
                      // Both are set to something other than the settings hold, so that after the
                      // button it can be seen which one was reset and which was left.
                      doc->EFooter->setText(QStringLiteral("zmieniona"));
                      doc->CBIncludeTravelsTable->setChecked(true);
                      doc->BDefaultPrinting->click();
                      EXPECT_EQ(doc->CBFontSize->currentText(), QStringLiteral("9"));
                      EXPECT_EQ(doc->UDInterline->value(), 15);
                      EXPECT_EQ(doc->UDLeftMargin->value(), 20);
                      EXPECT_EQ(doc->UDBottomMargin->value(), 20);
                      EXPECT_EQ(doc->UDTripCopyCount->value(), 1);
                      EXPECT_EQ(doc->EFooter->text(), QStringLiteral("Wydruk z programu Trevio"));
                      EXPECT_TRUE(doc->CBIncludeTravelsTable->isChecked());
                      Wnd->BCancel->click();
                  }));
    Wnd->ShowModal();
    // The control stood at 15 when Cancel was pressed; the stored 20 shows that the button wrote
    // nothing to the settings.
    EXPECT_EQ(Settings()->DocumentInterline(), 20u);
}

TEST_F(SettingsWindow, AutomaticNumberingEnablesTheTemplates)
{
    FillSettings();
    // Starts from the user's own numbering, index 0, where the templates button is disabled, so
    // that both changes of state can be seen.
    Settings()->SetNumberingMode(nmUser);
    Settings()->SetShowAutoNumber2Hint(false);
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      TSettingsPageTrip *trip = SettingsPageTrip;
                      EXPECT_FALSE(trip->BSeqNoTemplates->isEnabled());
                      trip->CBNumbering->setCurrentIndex(2);
                      // Setting the index from code does not send activated, which Qt keeps for a
                      // choice made by the user, so the test sends it itself.
                      emit trip->CBNumbering->activated(2);
                      EXPECT_TRUE(trip->BSeqNoTemplates->isEnabled());
                      trip->CBNumbering->setCurrentIndex(0);
                      emit trip->CBNumbering->activated(0);
                      EXPECT_FALSE(trip->BSeqNoTemplates->isEnabled());
                      Wnd->BCancel->click();
                  }));
    Wnd->ShowModal();
}

// The templates window edits on behalf of the settings window: its OK hands the texts back, and
// only the OK of the settings window stores them. The first round confirms the inner window and
// cancels the outer one, the second confirms both.
TEST_F(SettingsWindow, TemplatesReachTheSettingsOnlyWithOk)
{
    FillSettings();
    TScriptedModalRunner runner;
    auto editTemplates = [&](TBaseForm *) { SettingsPageTrip->BSeqNoTemplates->click(); };
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      // The inner window opens from within the outer one's callback, so its own
                      // callback has to be entered before the button is clicked.
                      runner.Expect("TSeqNoTemplatesWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                                        TSeqNoTemplatesWnd *t = SeqNoTemplatesWnd;
                                        EXPECT_EQ(t->EPrefix->text(), QStringLiteral("K/"));
                                        EXPECT_EQ(t->EExample->text(), QStringLiteral("K/12/#MM#/#RRRR#"));
                                        // Typed at the text's end, where End puts the cursor.
                                        QTest::keyClick(t->EPrefix, Qt::Key_End);
                                        TypeText(t->EPrefix, QStringLiteral("D"));
                                        // The example follows each keystroke: the prefix is now
                                        // "K/D" and the number 12 comes straight after it.
                                        EXPECT_EQ(t->EExample->text(), QStringLiteral("K/D12/#MM#/#RRRR#"));
                                        t->BOK->click();
                                    }));
                      editTemplates(f);
                      Wnd->BCancel->click();
                  }));
    Wnd->ShowModal();
    // The inner OK had accepted "K/D", but with the outer Cancel none of it may remain.
    EXPECT_EQ(Settings()->DomesticPrefix(), QByteArray("K/"));

    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      runner.Expect("TSeqNoTemplatesWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                                        TSeqNoTemplatesWnd *t = SeqNoTemplatesWnd;
                                        // The templates start again from the settings.
                                        EXPECT_EQ(t->EPrefix->text(), QStringLiteral("K/"));
                                        // The blank at the end is dropped on the way, so "DK/" is
                                        // what gets stored.
                                        t->EPrefix->setText(QStringLiteral("DK/ "));
                                        t->BOK->click();
                                    }));
                      editTemplates(f);
                      Wnd->BOK->click();
                  }));
    Wnd->ShowModal();
    EXPECT_EQ(Settings()->DomesticPrefix(), QByteArray("DK/"));
}

// Runs the templates window by itself. Its Current array holds four texts: domestic prefix and
// suffix at 0 and 1, foreign prefix and suffix at 2 and 3. The edits go into it as they are made,
// and Cancel has to undo them for both kinds of trip, not just for the one on show.
TEST_F(SettingsWindow, TheTemplatesWindowShowsTheNextNumberAndCancelRestoresAllFour)
{
    FillSettings();
    TSeqNoTemplatesWnd *t = SeqNoTemplatesWnd;
    // Called by hand, as the window is not opened through the settings page here; the texts have
    // to be loaded before it is shown.
    t->LoadFromSettings();
    TScriptedModalRunner runner;
    runner.Expect("TSeqNoTemplatesWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      EXPECT_EQ(t->EExample->text(), QStringLiteral("K/12/#MM#/#RRRR#"));
                      t->ESuffix->setText(QStringLiteral("/2024 "));
                      // The blank typed after 2024 is already gone, both here and in Current[1]
                      // below.
                      EXPECT_EQ(t->EExample->text(), QStringLiteral("K/12/2024"));
                      t->CBTripType->setCurrentIndex(1);
                      // Sent by hand for the same reason as for the numbering box: a change of
                      // index from code does not count as the user's choice. The window then shows
                      // the foreign pair, and the number becomes 3.
                      emit t->CBTripType->activated(1);
                      EXPECT_EQ(t->EPrefix->text(), QStringLiteral("Z/"));
                      EXPECT_EQ(t->EExample->text(), QStringLiteral("Z/3/#RRRR#"));
                      t->EPrefix->setText(QStringLiteral("ZAG/"));
                      SaveScreenshot(t, QStringLiteral("seqno_templates"));
                      // Checked while the foreign pair is on show: switching the type must not
                      // lose the domestic suffix edited before.
                      EXPECT_EQ(t->Current[1], QByteArray("/2024"));
                      t->BCancel->click();
                  }));
    EXPECT_EQ(t->ShowModal(), int(QDialog::Rejected));
    // Entries 1 and 2 had been changed to "/2024" and "ZAG/" and must be back; 0 and 3 were not
    // edited and must not have been disturbed.
    EXPECT_EQ(t->Current[0], QByteArray("K/"));
    EXPECT_EQ(t->Current[1], QByteArray("/#MM#/#RRRR#"));
    EXPECT_EQ(t->Current[2], QByteArray("Z/"));
    EXPECT_EQ(t->Current[3], QByteArray("/#RRRR#"));
}
