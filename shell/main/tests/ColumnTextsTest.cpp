// A text pasted into a field that edits a text column is kept whole, or the save names the
// field and stops with the keys back in the field and the part the column cannot keep
// selected: what the data file keeps is what the field shows. A column counts the bytes of
// UTF-8, where a Polish letter takes two and an emoji four, and gives a text back only as far
// holds no control character but the tab and the line breaks; a one-line column keeps a line
// break as one blank.

#include "SavedTripTestSupport.h"

#include "shell/main/AppSettingsWnd.h"
#include "shell/main/SeqNoTemplatesWnd.h"
#include "testsupport/Screenshot.h"
#include "tripwindows/AttachmentsFrm.h"
#include "tripwindows/DictionaryWnds.h"
#include "windows/Objectlistbaseform.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

using namespace ShellMainTest;

namespace {

QString Repeated(const char *AUtf8, int ACount)
{
    return QString::fromUtf8(AUtf8).repeated(ACount);
}

const QString Emoji = QString::fromUtf8("😀");
const QString Zero(QChar(0));

// Puts AText in place of the field's text as a paste does.
void Paste(QWidget *AField, const QString &AText)
{
    QGuiApplication::clipboard()->setText(AText);
    AField->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(AField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(AField, Qt::Key_V, Qt::ControlModifier);
}

QString FieldText(QWidget *AField)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(AField))
        return memo->toPlainText();
    return qobject_cast<QLineEdit *>(AField)->text();
}

QString Selected(QWidget *AField)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(AField))
        return memo->textCursor().selectedText();
    return qobject_cast<QLineEdit *>(AField)->selectedText();
}

// One paste: into which field (its label as the refusal names it), what, and either kept
// whole or refused with the part the column would lose selected, which Delete then takes
// away: the part beyond the column, or a character no text holds.
struct TPasteCase
{
    const char *Field;
    const char *Label;
    QString Text;
    qsizetype Bytes;
    QString Beyond; // empty: kept whole
    // The character no text holds, named as the refusal names it ("BEL 07"); null: none.
    const char *Unkept = nullptr;
};

// The case's text once the selected part is deleted.
QString Corrected(const TPasteCase &ACase)
{
    if (ACase.Beyond.isEmpty())
        return ACase.Text;
    if (ACase.Unkept)
        return QString(ACase.Text).remove(TStringProperty::FirstUnkeptChar(ACase.Text), 1);
    return ACase.Text.chopped(ACase.Beyond.size());
}

// The refusal of AField's text of ABytes bytes in a column of ALimit.
std::string Refusal(const char *ALabel, const char *ALimit, qsizetype ABytes)
{
    return QStringLiteral("Pole „%1” mieści najwyżej %2 bajtów tekstu w zapisie UTF-8 (litera z polskim znakiem "
                          "zajmuje 2 bajty, emotikon 4), a wpisany tekst ma ich %3, więc nie zostałby zachowany w "
                          "całości. Skróć go: zaznaczona jest część, która się nie mieści.")
        .arg(QString::fromUtf8(ALabel), QString::fromUtf8(ALimit))
        .arg(ABytes > 9999 ? QString::number(ABytes).insert(2, u' ') : QString::number(ABytes))
        .toStdString();
}

// The refusal of a field's text holding a character no text holds, named as ACharacter.
std::string ControlRefusal(const char *ALabel, const char *ACharacter)
{
    const QString character = QString::fromLatin1(ACharacter);
    return QStringLiteral("Pole „%1” zawiera znak sterujący %2 o kodzie %3 (szesnastkowo), którego nie może zawierać "
                          "żaden tekst: nie dałoby się go wyeksportować do pliku CSV ani z niego zaimportować. Usuń go: "
                          "jest zaznaczony.")
        .arg(QString::fromUtf8(ALabel), character.section(u' ', 0, 0), character.section(u' ', 1, 1))
        .toStdString();
}

std::string Refusal(const TPasteCase &ACase)
{
    return ACase.Unkept ? ControlRefusal(ACase.Label, ACase.Unkept)
                          : Refusal(ACase.Label, ACase.Bytes > 9999 ? "65 535" : "255", ACase.Bytes);
}

class LocaleColumnTexts : public SavedTripTest
{
protected:
    static std::int32_t Persons() { return Dbstorage::TvTripDBStorage()->GetObjectCount(otPerson); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    // The data file as the last save wrote it.
    QByteArray File() const { return ReadFile(DataFile(QStringLiteral("trevio.dat"))); }

    // Pastes the case into its field of AWindow and saves with ASave: a refused text stays in
    // its field, named, with the focus and the part beyond the column selected, and nothing
    // is saved; Delete then leaves what the column keeps, and the save goes through. The
    // field's text at the save that went through.
    QString PasteAndSave(QWidget *AWindow, const TPasteCase &ACase, const std::function<void()> &ASave,
                         const std::function<void()> &ACheckNothingSaved)
    {
        auto *field = AWindow->findChild<QWidget *>(QString::fromLatin1(ACase.Field));
        EXPECT_NE(field, nullptr);
        if (!field)
            return QString();
        Paste(field, ACase.Text);
        EXPECT_EQ(FieldText(field).toStdString(), ACase.Text.toStdString());
        EXPECT_EQ(FieldText(field).toUtf8().size(), ACase.Bytes);
        if (!ACase.Beyond.isEmpty()) {
            const QByteArray fileBefore = File();
            const QStringList refused = Boxes(IDOK, ASave);
            EXPECT_EQ(refused.join(u'\n').toStdString(), Refusal(ACase));
            EXPECT_TRUE(AWindow->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(FieldText(field).toStdString(), ACase.Text.toStdString());
            EXPECT_EQ(Selected(field).toStdString(), ACase.Beyond.toStdString());
            EXPECT_TRUE(File() == fileBefore);
            ACheckNothingSaved();
            QApplication::processEvents();
            SaveScreenshot(AWindow, QStringLiteral("ColumnTextRefused_%1").arg(QLatin1String(ACase.Field)));
            QTest::keyClick(field, Qt::Key_Delete);
        }
        const QString shown = FieldText(field);
        EXPECT_EQ(Boxes(IDOK, ASave).join(u'\n').toStdString(), "");
        EXPECT_FALSE(AWindow->isVisible());
        return shown;
    }
};

const TPasteCase TripEditorCases[] = {
    {"EPersonName", "Imię i nazwisko", Repeated("Ż", 127) + Emoji, 258, Emoji},
    {"EPersonPost", "Stanowisko", Repeated("ł", 126) + u'x' + Emoji, 257, Emoji},
    {"EStartPlace", "Miejsce rozpoczęcia", Repeated("ą", 128), 256, QStringLiteral("ą")},
    {"EAim", "Cel podróży", Repeated("ó", 127) + u'a', 255, {}},
    {"EDestinationPlace", "Miejsce docelowe", Repeated("a", 251) + Emoji, 255, {}},
    // No text holds a zero character, a bell or an escape.
    {"EStartPlace", "Miejsce rozpoczęcia", QStringLiteral("Start") + Zero + QStringLiteral("Nul"), 9, Zero, "NUL 00"},
    {"EAim", "Cel podróży", QStringLiteral("Targi\aBell"), 10, QStringLiteral("\a"), "BEL 07"},
    {"EPersonName", "Imię i nazwisko", QStringLiteral("Jan\x1b[1mKowalski"), 15, QStringLiteral("\x1b"), "ESC 1B"},
};

// What the trip keeps in the case's column.
QString Kept(TTrip *ATrip, const char *AField)
{
    const QByteArray field(AField);
    if (field == "EPersonName")
        return ATrip->Person->Name;
    if (field == "EPersonPost")
        return ATrip->Person->Post;
    if (field == "EStartPlace")
        return ATrip->StartPlace;
    if (field == "EAim")
        return ATrip->Aim;
    return ATrip->Destination->Place;
}

} // namespace

TEST_F(LocaleColumnTexts, ATextPastedInTheTripEditorIsKeptWholeOrRefusedByName)
{
    for (const TPasteCase &paste : TripEditorCases) {
        SCOPED_TRACE(paste.Field);
        const QString before = Kept(StoredTrip().get(), paste.Field);
        QString shown;
        TScriptedModalRunner runner;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            shown = PasteAndSave(
                AEditor, paste, [&] { Click(AEditor, "BSave"); },
                [&] { EXPECT_EQ(Kept(StoredTrip().get(), paste.Field).toStdString(), before.toStdString()); });
        });
        EXPECT_EQ(runner.Pending(), 0);
        // The trip keeps what the field showed, and so does the data file, whole.
        const QString kept = Kept(StoredTrip().get(), paste.Field);
        EXPECT_EQ(kept.toStdString(), shown.toStdString());
        EXPECT_EQ(kept.toStdString(), Corrected(paste).toStdString());
        const QByteArray stored = kept.toUtf8();
        EXPECT_TRUE(File().contains(char(stored.size()) + stored)) << stored.size();
    }
}

TEST_F(LocaleColumnTexts, ATextPastedInADictionaryWindowIsKeptWholeOrRefusedByName)
{
    // The name as the trip editor's case, and a comment one byte past the long-text column.
    const TPasteCase cases[] = {
        {"EName", "Imię/nazwisko", Repeated("Ż", 127) + Emoji, 258, Emoji},
        {"EPost", "Stanowisko służbowe", Repeated("ł", 126) + u'x' + Emoji, 257, Emoji},
        {"MRemarks", "Komentarz", Repeated("ż", 32767) + QStringLiteral("ab"), 65536, QStringLiteral("b")},
        {"EName", "Imię/nazwisko", QStringLiteral("Anna") + Zero + QStringLiteral("Zero"), 9, Zero, "NUL 00"},
        {"MRemarks", "Komentarz", QStringLiteral("Uwagi") + Zero + QStringLiteral("dalej"), 11, Zero, "NUL 00"},
        {"EName", "Imię/nazwisko", QStringLiteral("Anna\aBell"), 9, QStringLiteral("\a"), "BEL 07"},
        {"MRemarks", "Komentarz", QStringLiteral("Uwagi\x1b[1m dalej"), 15, QStringLiteral("\x1b"), "ESC 1B"},
    };
    for (const TPasteCase &paste : cases) {
        SCOPED_TRACE(paste.Field);
        QString shown;
        std::int32_t id = 0;
        const std::int32_t before = Persons();
        TScriptedModalRunner runner;
        runner.Expect("TPersonsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AList) {
                          runner.Expect("TPersonWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                                            auto *person = qobject_cast<TPersonWnd *>(AForm);
                                            ASSERT_NE(person, nullptr);
                                            person->EName->setText(QStringLiteral("Anna %1%2").arg(
                                                QLatin1String(paste.Field), QLatin1String(paste.Unkept ? paste.Unkept : "")));
                                            shown = PasteAndSave(
                                                person, paste, [&] { Click(person, "BSave"); },
                                                [&] { EXPECT_EQ(Persons(), before); });
                                            id = person->FObjectId;
                                        }));
                          qobject_cast<TObjectListBaseWnd *>(AList)->AAdd->trigger();
                      }));
        Wnd->ASavedPersons->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        ASSERT_EQ(Persons(), before + 1);
        ASSERT_NE(id, 0);
        // The dictionary keeps what the field showed.
        TPerson person;
        person.SetId(static_cast<std::uint32_t>(id));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(&person);
        const QByteArray field(paste.Field);
        const QString kept = field == "MRemarks" ? QString(person.Remarks)
                             : field == "EPost"  ? QString(person.Post)
                                                 : QString(person.Name);
        EXPECT_EQ(kept.toStdString(), shown.toStdString());
        EXPECT_EQ(kept.toStdString(), Corrected(paste).toStdString());
    }
}

// A person's name that an earlier build stored with a zero character in it, as the data file
// holds it: the window shows the name whole, a save of another field names the character with
// the name kept whole, and once the user has taken it away the name is kept as shown.
TEST_F(LocaleColumnTexts, ATextStoredWithAZeroCharacterIsShownWholeAndKeptAcrossASaveOfAnotherField)
{
    auto *storage = Dbstorage::TvTripDBStorage();
    const QByteArray stored("41\0" "0042", 7);
    TPerson person;
    person.Name.SetAsUTF8(stored);
    person.Post = QStringLiteral("Kierowca");
    storage->InsertObjectTree(&person);
    const TDictionaryOptions dictionary;
    storage->AddToDictionary(&person, &dictionary);
    const auto kept = [&] {
        TPerson read;
        read.SetId(person.GetId());
        storage->ReadObjectTree(&read);
        return std::make_pair(read.Name.Value(), read.Post.AsString());
    };
    TScriptedModalRunner runner;
    runner.Expect("TPersonsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AList) {
                      auto *list = qobject_cast<TObjectListBaseWnd *>(AList);
                      ASSERT_NE(list, nullptr);
                      list->SelectResultFrame->ClearSelection();
                      list->SelectResultFrame->AddToSelectionById(std::int32_t(person.GetId()));
                      runner.Expect("TPersonWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                                        auto *wnd = qobject_cast<TPersonWnd *>(AForm);
                                        ASSERT_NE(wnd, nullptr);
                                        EXPECT_EQ(wnd->EName->text().toStdString(),
                                                  (QStringLiteral("41") + Zero + QStringLiteral("0042")).toStdString());
                                        Paste(wnd->EPost, QStringLiteral("Kierowca zmianowy"));
                                        EXPECT_EQ(Boxes(IDOK, [&] { Click(wnd, "BSave"); }).join(u'\n').toStdString(),
                                                  ControlRefusal("Imię/nazwisko", "NUL 00"));
                                        ASSERT_TRUE(wnd->isVisible());
                                        EXPECT_EQ(QApplication::focusWidget(), wnd->EName);
                                        EXPECT_EQ(wnd->EName->selectedText().toStdString(), Zero.toStdString());
                                        EXPECT_EQ(kept().first.toHex().toStdString(), stored.toHex().toStdString());
                                        EXPECT_EQ(kept().second.toStdString(), "Kierowca");
                                        QTest::keyClick(wnd->EName, Qt::Key_Delete);
                                        EXPECT_EQ(Boxes(IDOK, [&] { Click(wnd, "BSave"); }).join(u'\n').toStdString(),
                                                  "");
                                        EXPECT_FALSE(wnd->isVisible());
                                    }));
                      list->AOpen->trigger();
                  }));
    Wnd->ASavedPersons->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(kept().first.toStdString(), "410042");
    EXPECT_EQ(kept().second.toStdString(), "Kierowca zmianowy");
}

TEST_F(LocaleColumnTexts, TheOrganizationOfTheSettingsIsKeptWholeOrRefusedByName)
{
    const TPasteCase paste{"EOrganizationName", "Nazwa", Repeated("ą", 128), 256, QStringLiteral("ą")};
    QString shown;
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *settings = qobject_cast<TAppSettingsWnd *>(AForm);
                      ASSERT_NE(settings, nullptr);
                      const QByteArray before = Settings()->OrganizationName();
                      shown = PasteAndSave(
                          settings, paste,
                          [&] {
                              // The refusal brings the field's page back from another one.
                              settings->SelectPage(settings->GetPage(settings->GetPageCount() - 1));
                              settings->BOK->click();
                              if (settings->isVisible()) {
                                  EXPECT_EQ(settings->GetSelectedPage(), SettingsPageTrip);
                              }
                          },
                          [&] { EXPECT_EQ(Settings()->OrganizationName(), before); });
                  }));
    Wnd->ASettings->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(QString::fromUtf8(Settings()->OrganizationName()).toStdString(), shown.toStdString());
    EXPECT_EQ(shown.toStdString(), Repeated("ą", 127).toStdString());

    // A new trip's organization takes the name whole, as the settings showed it.
    QString inTrip;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AEditor) {
                      runner.Expect("TOrganizationTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AOrganization) {
                                        inTrip = AOrganization->findChild<QLineEdit *>(QStringLiteral("EName"))->text();
                                        Click(AOrganization, "BCancel");
                                    }));
                      Click(AEditor, "BOrganization");
                      Boxes(IDNO, [&] { Click(AEditor, "BCancel"); });
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(inTrip.toStdString(), shown.toStdString());
}

// The footer of the documents is one line, kept as a one-line column keeps its text: a
// character no text holds is refused by name, a pasted line break shown as the one blank kept.
TEST_F(LocaleColumnTexts, TheFooterIsKeptAsAOneLineColumnKeepsItOrRefusedByName)
{
    const TPasteCase cases[] = {
        {"EFooter", "Treść stopki", QStringLiteral("Stopka") + Zero + QStringLiteral("dalej"), 12, Zero, "NUL 00"},
        {"EFooter", "Treść stopki", QStringLiteral("Stopka\x1b[1m"), 10, QStringLiteral("\x1b"), "ESC 1B"},
        {"EFooter", "Treść stopki", QStringLiteral("Stopka\r\ndruga linia"), 20, {}},
    };
    for (const TPasteCase &paste : cases) {
        SCOPED_TRACE(paste.Text.toStdString());
        QString shown;
        TScriptedModalRunner runner;
        runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *settings = qobject_cast<TAppSettingsWnd *>(AForm);
                          ASSERT_NE(settings, nullptr);
                          settings->SelectPage(SettingsPageDocumentLayout);
                          const QByteArray before = Settings()->Footer();
                          if (!paste.Beyond.isEmpty()) {
                              shown = PasteAndSave(
                                  settings, paste,
                                  [&] {
                                      // The refusal brings the footer's page back from another one.
                                      settings->SelectPage(settings->GetPage(0));
                                      settings->BOK->click();
                                      if (settings->isVisible()) {
                                          EXPECT_EQ(settings->GetSelectedPage(), SettingsPageDocumentLayout);
                                      }
                                  },
                                  [&] { EXPECT_EQ(Settings()->Footer(), before); });
                              return;
                          }
                          QLineEdit *footer = SettingsPageDocumentLayout->EFooter;
                          Paste(footer, paste.Text);
                          shown = footer->text();
                          EXPECT_EQ(Boxes(IDOK, [&] { settings->BOK->click(); }).join(u'\n').toStdString(), "");
                          EXPECT_FALSE(settings->isVisible());
                      }));
        Wnd->ASettings->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        const QString expected =
            paste.Beyond.isEmpty() ? QStringLiteral("Stopka druga linia") : Corrected(paste);
        EXPECT_EQ(shown.toStdString(), expected.toStdString());
        EXPECT_EQ(QString::fromUtf8(Settings()->Footer()).toStdString(), expected.toStdString());
    }
}

// The numbering templates end in the numbers of trips, a one-line column: a character no text
// holds is refused by name in the template of either kind of trip, the kind not shown brought
// back to be corrected, and the settings keep the texts only once they are taken.
TEST_F(LocaleColumnTexts, TheNumberingTemplatesAreRefusedByNameWhatTheNumberCannotKeep)
{
    Settings()->SetNumberingMode(nmAuto);
    const QByteArray domestic = Settings()->DomesticPrefix(), foreign = Settings()->ForeignSuffix();
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *settings = qobject_cast<TAppSettingsWnd *>(AForm);
                      ASSERT_NE(settings, nullptr);
                      runner.Expect("TSeqNoTemplatesWnd", TScriptedModalRunner::Do([&](TBaseForm *ATemplates) {
                                        auto *templates = qobject_cast<TSeqNoTemplatesWnd *>(ATemplates);
                                        ASSERT_NE(templates, nullptr);
                                        // The foreign suffix takes an escape, then the domestic
                                        // kind is shown and its prefix takes a bell.
                                        templates->CBTripType->setCurrentIndex(1);
                                        templates->CBTripTypeSelect();
                                        Paste(templates->ESuffix, QStringLiteral("/Z\x1b[1m"));
                                        templates->CBTripType->setCurrentIndex(0);
                                        templates->CBTripTypeSelect();
                                        Paste(templates->EPrefix, QStringLiteral("K\a/"));
                                        const struct
                                        {
                                            QLineEdit *Field;
                                            int Kind;
                                            std::string Refusal;
                                            QString Selected;
                                        } refusals[] = {
                                            {templates->EPrefix, 0, ControlRefusal("Przedrostek", "BEL 07"),
                                             QStringLiteral("\a")},
                                            {templates->ESuffix, 1, ControlRefusal("Przyrostek", "ESC 1B"),
                                             QStringLiteral("\x1b")},
                                        };
                                        for (const auto &r : refusals) {
                                            SCOPED_TRACE(r.Kind);
                                            EXPECT_EQ(Boxes(IDOK, [&] { Click(templates, "BOK"); })
                                                          .join(u'\n')
                                                          .toStdString(),
                                                      r.Refusal);
                                            ASSERT_TRUE(templates->isVisible());
                                            EXPECT_EQ(templates->CBTripType->currentIndex(), r.Kind);
                                            EXPECT_EQ(QApplication::focusWidget(), r.Field);
                                            EXPECT_EQ(r.Field->selectedText().toStdString(),
                                                      r.Selected.toStdString());
                                            QTest::keyClick(r.Field, Qt::Key_Delete);
                                        }
                                        EXPECT_EQ(Boxes(IDOK, [&] { Click(templates, "BOK"); })
                                                      .join(u'\n')
                                                      .toStdString(),
                                                  "");
                                        EXPECT_FALSE(templates->isVisible());
                                    }));
                      Click(SettingsPageTrip, "BSeqNoTemplates");
                      EXPECT_EQ(Settings()->DomesticPrefix(), domestic);
                      EXPECT_EQ(Settings()->ForeignSuffix(), foreign);
                      EXPECT_EQ(Boxes(IDOK, [&] { settings->BOK->click(); }).join(u'\n').toStdString(), "");
                  }));
    Wnd->ASettings->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(Settings()->DomesticPrefix().toStdString(), "K/");
    EXPECT_EQ(Settings()->ForeignSuffix().toStdString(), "/Z[1m");
}

TEST_F(LocaleColumnTexts, ALineBreakPastedInAOneLineFieldIsShownAsTheColumnKeepsIt)
{
    const struct
    {
        const char *Name;
        QString Text;
        QString Kept;
    } cases[] = {
        {"CR LF", QStringLiteral("Kraków\r\nul. Długa"), QStringLiteral("Kraków ul. Długa")},
        {"LF twice", QStringLiteral("Start\nMeta\n"), QStringLiteral("Start Meta")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QString shown;
        TScriptedModalRunner runner;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            auto *field = AEditor->findChild<QLineEdit *>(QStringLiteral("EStartPlace"));
            ASSERT_NE(field, nullptr);
            Paste(field, c.Text);
            shown = field->text();
            // The keys go on where the paste ended.
            EXPECT_EQ(field->cursorPosition(), shown.size());
            EXPECT_EQ(Boxes(IDOK, [&] { Click(AEditor, "BSave"); }).join(u'\n').toStdString(), "");
            EXPECT_FALSE(AEditor->isVisible());
        });
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_EQ(shown.trimmed().toStdString(), c.Kept.toStdString());
        EXPECT_EQ(StoredTrip()->StartPlace.AsString().toStdString(), c.Kept.toStdString());
        const QByteArray stored = c.Kept.toUtf8();
        EXPECT_TRUE(File().contains(char(stored.size()) + stored)) << stored.size();
    }
}

TEST_F(LocaleColumnTexts, ARefusedFieldsPageIsBroughtForwardWithTheKeys)
{
    const QString overlong = Repeated("ą", 128);
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        auto *field = AEditor->findChild<QLineEdit *>(QStringLiteral("EStartPlace"));
        ASSERT_NE(field, nullptr);
        Paste(field, overlong);
        // The save is asked from another page of the editor.
        AEditor->PGC->setCurrentWidget(AEditor->TSSummary);
        QApplication::processEvents();
        ASSERT_FALSE(field->isVisible());
        const QStringList refused = Boxes(IDOK, [&] { Click(AEditor, "BSave"); });
        EXPECT_EQ(refused.join(u'\n').toStdString(), Refusal("Miejsce rozpoczęcia", "255", 256));
        ASSERT_TRUE(AEditor->isVisible());
        EXPECT_TRUE(AEditor->PGC->currentWidget()->isAncestorOf(field));
        EXPECT_TRUE(field->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->selectedText().toStdString(), QStringLiteral("ą").toStdString());
        LetChangedTripGo(AEditor);
    });
    EXPECT_EQ(runner.Pending(), 0);
}

TEST_F(LocaleColumnTexts, TheSettingsAddressCountsItsTypedLineBreaksAsItKeepsThem)
{
    // The address keeps its lines joined by CR LF: two typed breaks take four of the 65,535
    // bytes, so the text one byte past the limit would fit if they were counted as typed.
    const struct
    {
        const char *Name;
        int Letters;
        qsizetype Bytes; // past the limit: refused
    } cases[] = {{"one byte past", 65530, 65536}, {"at the limit", 65529, 65535}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString typed = Repeated("a", c.Letters) + QStringLiteral("\nb\nc");
        const QByteArray before = Settings()->OrganizationAddress();
        TScriptedModalRunner runner;
        runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *settings = qobject_cast<TAppSettingsWnd *>(AForm);
                          ASSERT_NE(settings, nullptr);
                          auto *address = settings->findChild<QPlainTextEdit *>(QStringLiteral("MOrganizationAddress"));
                          ASSERT_NE(address, nullptr);
                          // The first line pasted, the rest typed.
                          Paste(address, Repeated("a", c.Letters));
                          QTest::keyClick(address, Qt::Key_Return);
                          QTest::keyClicks(address, QStringLiteral("b"));
                          QTest::keyClick(address, Qt::Key_Return);
                          QTest::keyClicks(address, QStringLiteral("c"));
                          ASSERT_EQ(address->toPlainText().toStdString(), typed.toStdString());
                          const QStringList refused = Boxes(IDOK, [&] { settings->BOK->click(); });
                          if (c.Bytes > 65535) {
                              EXPECT_EQ(refused.join(u'\n').toStdString(), Refusal("Adres", "65 535", c.Bytes));
                              EXPECT_TRUE(settings->isVisible());
                              EXPECT_EQ(QApplication::focusWidget(), address);
                              EXPECT_EQ(Settings()->OrganizationAddress(), before);
                              settings->BCancel->click();
                          } else {
                              EXPECT_EQ(refused.join(u'\n').toStdString(), "");
                              EXPECT_FALSE(settings->isVisible());
                          }
                      }));
        Wnd->ASettings->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        const QByteArray kept = c.Bytes > 65535 ? before : QString(typed).replace(u'\n', QLatin1String("\r\n")).toUtf8();
        EXPECT_EQ(Settings()->OrganizationAddress().size(), kept.size());
        EXPECT_TRUE(Settings()->OrganizationAddress() == kept);
    }
}

namespace {

// A window the trip editor opens for part of the trip, with the field pasted into.
struct TDialogCase
{
    const char *Dialog;
    const char *Confirm; // its button that takes the text
    TPasteCase Paste;
    std::function<void(TTripWnd *)> Open;
    std::function<QString(TTrip *)> Kept;
};

// The leg whose route window is opened.
std::uint32_t GLegId = 0;

int RouteColumn(TSmartListView *AList)
{
    for (int c = 0; c < AList->Columns()->Count(); ++c)
        if (AList->Columns()->Columns(c)->Caption().simplified() == QStringLiteral("Trasa"))
            return c;
    return 0;
}

QString LastSignature(TTrip *ATrip)
{
    const std::int32_t n = ATrip->Attachments->GetItemCount();
    return n ? QString(static_cast<TAttachment *>(ATrip->Attachments->GetItem(n - 1))->Signature) : QString();
}

const TDialogCase DialogCases[] = {
    {"TOrganizationTripWnd", "BSave",
     {"EName", "Nazwa", Repeated("Ż", 127) + Emoji, 258, Emoji},
     [](TTripWnd *AEditor) { Click(AEditor, "BOrganization"); },
     [](TTrip *ATrip) { return QString(ATrip->Organization->Name); }},
    {"TTravelRouteEditWnd", "BOK",
     {"ETo", "Dokąd", Repeated("ł", 126) + u'x' + Emoji, 257, Emoji},
     [](TTripWnd *AEditor) {
         TObjectsFrame *legs = AEditor->InvoicedTravelsFrame->GetItemCount() ? AEditor->InvoicedTravelsFrame
                                                                             : AEditor->CalculatedTravelsFrame;
         ShowGrid(AEditor, legs);
         TSmartListView *list = legs->List();
         ASSERT_GT(list->Count(), 0);
         TSmartListItem *row = list->Items()->Items(0);
         GLegId = TObjectsFrame::ItemObject(row)->GetId();
         QAbstractButton *route = row->Cells(RouteColumn(list))->EditButton();
         ASSERT_NE(route, nullptr);
         QTest::mouseClick(route, Qt::LeftButton);
     },
     [](TTrip *ATrip) {
         for (std::int32_t i = 0; i < ATrip->Travels->GetItemCount(); ++i)
             if (ATrip->Travels->GetItem(i)->GetId() == GLegId)
                 return QString(static_cast<TTravel *>(ATrip->Travels->GetItem(i))->To);
         return QString();
     }},
    {"TAttachmentWnd", "BSave",
     {"ESignature", "Sygnatura", Repeated("ą", 128), 256, QStringLiteral("ą")},
     [](TTripWnd *AEditor) {
         AEditor->PGC->setCurrentWidget(AEditor->TSSummary);
         Click(AEditor->AttachmentsFrame, "BAdd");
     },
     LastSignature},
    {"TRemarksWnd", "BOK",
     {"MText", "Uwagi do polecenia wyjazdu", Repeated("ż", 32767) + QStringLiteral("ab"), 65536, QStringLiteral("b")},
     [](TTripWnd *AEditor) { Click(AEditor, "BTripRemarks"); },
     [](TTrip *ATrip) { return QString(ATrip->TripRemarks); }},
};

} // namespace

TEST_F(LocaleColumnTexts, ATextPastedInAWindowOfTheTripEditorIsKeptWholeOrRefusedByName)
{
    for (const TDialogCase &c : DialogCases) {
        SCOPED_TRACE(c.Dialog);
        QString shown;
        TScriptedModalRunner runner;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            runner.Expect(QLatin1String(c.Dialog), TScriptedModalRunner::Do([&](TBaseForm *ADialog) {
                              if (auto *type = ADialog->findChild<QComboBox *>(QStringLiteral("CBType")))
                                  type->setEditText(QStringLiteral("faktura"));
                              shown = PasteAndSave(
                                  ADialog, c.Paste, [&] { Click(ADialog, c.Confirm); },
                                  [&] { EXPECT_NE(c.Kept(AEditor->FTrip).toStdString(), c.Paste.Text.toStdString()); });
                          }));
            c.Open(AEditor);
            EXPECT_EQ(runner.Pending(), 0);
            EXPECT_EQ(Boxes(IDOK, [&] { Click(AEditor, "BSave"); }).join(u'\n').toStdString(), "");
        });
        EXPECT_EQ(runner.Pending(), 0);
        // The trip keeps what the window's field showed.
        const QString kept = c.Kept(StoredTrip().get());
        EXPECT_EQ(kept.toStdString(), shown.toStdString());
        EXPECT_EQ(kept.toStdString(), c.Paste.Text.chopped(c.Paste.Beyond.size()).toStdString());
    }
}
