/*
 * Checks that a language file held in memory reaches the live widgets of a window, and that
 * messages of the language layer end up in message boxes. A fixture loads a Polish text and
 * installs the translation host; a test then builds a window, asks for its translation by address
 * and reads the captions back from the Qt objects. Object names tie the two sides together, since
 * they are the keys of the text. The loaded language and the form registry are shared by the whole
 * process, so tests either reload the text or measure against a starting count.
 */
#include "shell/BaseForm.h"
#include "shell/FormRegistry.h"
#include "shell/LangMessages.h"
#include "shell/QtTranslHost.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/LangFileText.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Replaces the language text for whatever is translated next. The ASSERT macros return only from
// this helper: after a failed load the calling test still runs on, with the failure recorded.
void LoadLanguage(const QStringList &ALines)
{
    const QByteArray language = LangFile(ALines);
    ASSERT_TRUE(GTL_ActivateShell(0));
    // The stream is just a pointer and a size into the local byte array, which therefore has to
    // stay alive until the load below has returned.
    const TGTLStream stream{language.constData(), language.size()};
    ASSERT_TRUE(GTL_LoadShellMem(&stream));
}

// A frame placed on windows, with components of its own.
class TProbeFrame : public QFrame
{
public:
    explicit TProbeFrame(QWidget *AParent) : QFrame(AParent)
    {
        setObjectName(QStringLiteral("ProbeFrame"));
        auto *layout = new QVBoxLayout(this);
        auto *inner = new QGroupBox(this);
        inner->setObjectName(QStringLiteral("GBInner"));
        layout->addWidget(inner);
        auto *innerLayout = new QVBoxLayout(inner);
        // Its parent is the group box, so it sits two levels below the frame and three below the
        // window; a search of direct children alone would miss it.
        SBRevert = new QToolButton(inner);
        SBRevert->setObjectName(QStringLiteral("SBRevert"));
        innerLayout->addWidget(SBRevert);
    }
    QToolButton *SBRevert;
};

// A custom widget that takes its items through the translation interface.
class TItemsProbe : public QWidget, public TTranslTarget
{
public:
    explicit TItemsProbe(QWidget *AParent) : QWidget(AParent) { setObjectName(QStringLiteral("LVColumns")); }
    bool TranslListLike() const override { return true; }
    // Assigns rather than appends, so translating the same window twice does not pile up items.
    // The value "Od;Do;Razem;" arrives as three strings, with no empty fourth one for the closing
    // semicolon.
    void TranslSetItems(const QStringList &AItems) override { Items = AItems; }
    QStringList Items;
};

// A window with one component for each way a translated text can be applied: caption, buddy label,
// tool tip, combo items, radio captions, tab, column headers, action, menu and custom items.
// Object names must match the keys of the language text. The pointers own nothing; the Qt parents
// delete the components.
class TFixtureWnd : public TBaseForm
{
public:
    TFixtureWnd()
    {
        setObjectName(QStringLiteral("FixtureWnd"));
        setWindowTitle(QStringLiteral("FixtureWnd"));
        // Must come before the first Add, which puts its widget into layout() without checking for
        // null.
        auto *layout = new QVBoxLayout(this);
        LTitle = Add<QLabel>("LTitle");
        LBuddy = Add<QLabel>("LBuddy");
        EName = Add<QLineEdit>("EName");
        LBuddy->setBuddy(EName);
        BOK = Add<QPushButton>("BOK");
        CBOpen = Add<QCheckBox>("CBOpen");
        CBKind = Add<QComboBox>("CBKind");
        CBKind->addItems({"a", "b", "c"});
        // Selects the third entry, the one the two-item translation does not reach, so a refill of
        // the box that lost the selection would show.
        CBKind->setCurrentIndex(2);
        Frame = new TProbeFrame(this);
        layout->addWidget(Frame);
        RGKind = new QButtonGroup(this);
        RGKind->setObjectName(QStringLiteral("RGKind"));
        for (int i = 0; i < 2; ++i) {
            auto *radio = new QRadioButton(this);
            layout->addWidget(radio);
            // The radio buttons get no object name of their own. Their captions come through the
            // group's key, and the ids 0 and 1 let the test fetch them in list order.
            RGKind->addButton(radio, i);
        }
        Tabs = new QTabWidget(this);
        Tabs->setObjectName(QStringLiteral("Tabs"));
        // Created without a parent, because addTab takes it over; its translated caption belongs
        // to the tab and not to the page widget.
        TSGeneral = new QWidget;
        TSGeneral->setObjectName(QStringLiteral("TSGeneral"));
        Tabs->addTab(TSGeneral, QStringLiteral("x"));
        layout->addWidget(Tabs);
        Tree = Add<QTreeWidget>("LVList");
        Tree->setColumnCount(2);
        // An action is a QObject but not a widget, as is the button group above, so a lookup
        // limited to widgets would not find them.
        ANew = new QAction(this);
        ANew->setObjectName(QStringLiteral("ANew"));
        MFile = new QMenu(this);
        MFile->setObjectName(QStringLiteral("MFile"));
        MFile->addAction(ANew);
        Items = new TItemsProbe(this);
        layout->addWidget(Items);
    }

    template <typename T>
    T *Add(const char *AName)
    {
        // Having the window as parent gives it ownership and puts the widget within reach of a
        // search by name. Tests also call this after construction to add a late component.
        auto *w = new T(this);
        w->setObjectName(QString::fromLatin1(AName));
        layout()->addWidget(w);
        return w;
    }

    void OnBeforeShellLoad() override { Log << QStringLiteral("before"); }
    // Records the title as it stands at the moment of the call, which proves the order:
    // "loaded:FixtureWnd" would mean that the hook ran before the caption was set.
    void OnShellLoaded() override { Log << QStringLiteral("loaded:") + windowTitle(); }

    QLabel *LTitle, *LBuddy;
    QLineEdit *EName;
    QPushButton *BOK;
    QCheckBox *CBOpen;
    QComboBox *CBKind;
    TProbeFrame *Frame;
    QButtonGroup *RGKind;
    QTabWidget *Tabs;
    QWidget *TSGeneral;
    QTreeWidget *Tree;
    QAction *ANew;
    QMenu *MFile;
    TItemsProbe *Items;
    QStringList Log;
};

class QtTranslHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // BOK and CBOpen stand only in the common section, so they can arrive only through the
        // include. LMissing has no counterpart in a newly built window, which must not make the
        // translation fail.
        LoadLanguage({
            "[COMMONBUTTONS]",
            "BOK=&Zatwierdź",
            "CBOpen=Otwórz po zapisaniu",
            "",
            "",
            "[FIXTUREWND]",
            "$include=COMMONBUTTONS;MISSINGSECTION;",
            "FixtureWnd=Okno próbne",
            "LTitle=Koszty && wydatki",
            "LBuddy=&Nazwa:",
            "CBKind=Krajowa;Zagraniczna;",
            "SBRevert=@Przywróć",
            "RGKind=Gotówka;Przelew;",
            "TSGeneral=&Ogólne",
            "LVList=Data;Kwota;",
            "ANew=&Nowa delegacja",
            "MFile=&Plik",
            "LVColumns=Od;Do;Razem;",
            "LMissing=Nie ma takiej kontrolki",
            "EName=@Imię i nazwisko",
        });
        InstallTranslHost();
    }
    void TearDown() override { GTL_SetAppObject(nullptr); }
};

} // namespace

TEST_F(QtTranslHost, FixtureWindowTakesItsSection)
{
    TFixtureWnd wnd;
    // Attached after the constructor has filled the box and chosen index 2, so only changes made
    // by the translation are counted. Clearing and refilling the box would raise the count above
    // zero.
    QSignalSpy comboChanged(wnd.CBKind, &QComboBox::currentIndexChanged);
    EXPECT_TRUE(GTL_UpdateMe(&wnd));

    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Okno próbne"));
    // A label without a buddy shows a VCL caption as VCL shows it; one with a buddy keeps
    // the mnemonic.
    EXPECT_EQ(wnd.LTitle->text(), QStringLiteral("Koszty & wydatki"));
    EXPECT_EQ(wnd.LBuddy->text(), QStringLiteral("&Nazwa:"));
    // From the included section; the include of a missing section adds nothing.
    EXPECT_EQ(wnd.BOK->text(), QStringLiteral("&Zatwierdź"));
    EXPECT_EQ(wnd.CBOpen->text(), QStringLiteral("Otwórz po zapisaniu"));
    // A list shorter than the combo box leaves the rest; the selection stays, silently.
    ASSERT_EQ(wnd.CBKind->count(), 3);
    EXPECT_EQ(wnd.CBKind->itemText(0), QStringLiteral("Krajowa"));
    EXPECT_EQ(wnd.CBKind->itemText(1), QStringLiteral("Zagraniczna"));
    EXPECT_EQ(wnd.CBKind->itemText(2), QStringLiteral("c"));
    EXPECT_EQ(wnd.CBKind->currentIndex(), 2);
    EXPECT_EQ(comboChanged.count(), 0);
    // A component inside a group box inside a frame; "@" is its tool tip, not its caption.
    EXPECT_EQ(wnd.Frame->SBRevert->toolTip(), QStringLiteral("Przywróć"));
    EXPECT_EQ(wnd.Frame->SBRevert->text(), QString());
    EXPECT_EQ(wnd.EName->toolTip(), QStringLiteral("Imię i nazwisko"));
    EXPECT_EQ(wnd.RGKind->button(0)->text(), QStringLiteral("Gotówka"));
    EXPECT_EQ(wnd.RGKind->button(1)->text(), QStringLiteral("Przelew"));
    EXPECT_EQ(wnd.Tabs->tabText(0), QStringLiteral("&Ogólne"));
    EXPECT_EQ(wnd.Tree->headerItem()->text(0), QStringLiteral("Data"));
    EXPECT_EQ(wnd.Tree->headerItem()->text(1), QStringLiteral("Kwota"));
    EXPECT_EQ(wnd.ANew->text(), QStringLiteral("&Nowa delegacja"));
    EXPECT_EQ(wnd.MFile->title(), QStringLiteral("&Plik"));
    EXPECT_EQ(wnd.Items->Items, QStringList({"Od", "Do", "Razem"}));
    // The hooks run around the translation, the caption already set in the second.
    EXPECT_EQ(wnd.Log, QStringList({"before", "loaded:Okno próbne"}));
}

TEST_F(QtTranslHost, ComponentNamesAreFoundRegardlessOfCase)
{
    // Loaded over the text from SetUp. The keys are lower case while the objects are named BOK and
    // LTitle, and "Dalej" instead of "&Zatwierdź" shows that the new text is in force.
    LoadLanguage({"[FIXTUREWND]", "bok=Dalej", "ltitle=Tytuł"});
    TFixtureWnd wnd;
    GTL_UpdateMe(&wnd);
    EXPECT_EQ(wnd.BOK->text(), QStringLiteral("Dalej"));
    EXPECT_EQ(wnd.LTitle->text(), QStringLiteral("Tytuł"));
}

TEST_F(QtTranslHost, RenamedWindowReadsTheSectionOfItsNewName)
{
    // The included section brings in "FixtureWnd=Okno" as well. The title must still come from the
    // key equal to the window's present name, so a result of "Okno" would mean the old name was
    // used.
    LoadLanguage({"[FIXTUREWND]", "FixtureWnd=Okno", "", "", "[TRIPFIXTUREWND]", "$include=FIXTUREWND;",
                  "TripFixtureWnd=Uwagi do polecenia wyjazdu"});
    TFixtureWnd wnd;
    // Renamed after construction and before the update: the section is chosen by the name the
    // window has when it is translated.
    wnd.setObjectName(QStringLiteral("TripFixtureWnd"));
    EXPECT_TRUE(GTL_UpdateMe(&wnd));
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Uwagi do polecenia wyjazdu"));
}

TEST_F(QtTranslHost, EachTranslationIndexesTheWindowOnce)
{
    TFixtureWnd wnd;
    // The counter runs on across translations, so the test compares differences: 1 after the first
    // update and 2 after the second, however many nested components the window has.
    const int before = TranslHost()->IndexBuilds();
    GTL_UpdateMe(&wnd);
    EXPECT_EQ(TranslHost()->IndexBuilds() - before, 1);
    // Components added later are found by the next translation.
    auto *late = wnd.Add<QLabel>("LMissing");
    // The label's key was in the text from the start, but its component has only now been created.
    // An index kept from the first update would leave the label empty.
    GTL_UpdateMe(&wnd);
    EXPECT_EQ(TranslHost()->IndexBuilds() - before, 2);
    EXPECT_EQ(late->text(), QStringLiteral("Nie ma takiej kontrolki"));
}

TEST_F(QtTranslHost, RegistryHoldsLiveFormsAndUpdateAllTranslatesThem)
{
    // Counted relative to what is already registered, so forms left alive elsewhere in the process
    // do not disturb the result.
    const qsizetype before = FormRegistry::Forms().size();
    auto first = std::make_unique<TFixtureWnd>();
    auto second = std::make_unique<TFixtureWnd>();
    EXPECT_EQ(FormRegistry::Forms().size(), before + 2);
    EXPECT_EQ(FormRegistry::Find(first.get()), first.get());
    // Neither window has been shown; being constructed is enough to be registered and translated.
    GTL_UpdateAll();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Okno próbne"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Okno próbne"));
    // Kept as a number: the address is only compared, never followed, once the form is gone.
    const volatile quintptr goneAddress = reinterpret_cast<quintptr>(second.get());
    // Destroying the form must also take it out of the registry, otherwise the next update of all
    // forms would follow a dangling pointer.
    second.reset();
    void *gone = reinterpret_cast<void *>(quintptr(goneAddress));
    EXPECT_EQ(FormRegistry::Forms().size(), before + 1);
    EXPECT_EQ(FormRegistry::Find(gone), nullptr);
    // An address that is no longer a form is left alone.
    EXPECT_FALSE(GTL_UpdateMe(gone));
}

TEST(LangMessages, WarningsNoticesAndQuestionsGoToTheMessageBoxes)
{
    Messageboxes::TScriptedMessageBoxes boxes;
    // Answers are used up in the order given, one for each box: two OKs for the warning and the
    // notice, then Yes and No for the two questions.
    boxes.Answer(IDOK).Answer(IDOK).Answer(IDYES).Answer(IDNO);
    EXPECT_TRUE(LangMessageProc(lmWarning, "Plik niedostępny"));
    EXPECT_TRUE(LangMessageProc(lmNotice, "Plik naprawiony"));
    EXPECT_TRUE(LangMessageProc(lmQuestion, "Zastąpić?"));
    // Same kind and text as the call before, so the scripted No alone turns the result to false.
    EXPECT_FALSE(LangMessageProc(lmQuestion, "Zastąpić?"));
    // An ASSERT, because the lines below index into the list of boxes shown.
    ASSERT_EQ(boxes.Shown().size(), 4);
    // The flags combine icon and buttons in one number; the mask keeps only the icon bits, so the
    // button set cannot affect the comparison.
    EXPECT_EQ(boxes.Shown().at(0).Request.Flags & MB_ICONMASK, unsigned(MB_ICONWARNING));
    EXPECT_EQ(boxes.Shown().at(0).Request.Text, QStringLiteral("Plik niedostępny"));
    EXPECT_EQ(boxes.Shown().at(1).Request.Flags & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(boxes.Shown().at(2).Request.Flags & MB_TYPEMASK, unsigned(MB_YESNO));
}
