// The country a new foreign trip and an added destination start with, as the running program
// proposes it: the one chosen in the settings window, else the one of the foreign trip saved
// last, else none.

#include "ShellMainTestSupport.h"

#include "shell/main/AppSettingsWnd.h"

#include "lists/SmartListView.h"
#include "shell/Messageboxes.h"
#include "shell/core/AppSettings.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripListFrames.h"
#include "tripwindows/rules/TripRulesCommon.h"
#include "windows/DictionaryComboFrm.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

constexpr std::uint32_t Afghanistan = 1;
constexpr std::uint32_t Germany = 63;
constexpr std::uint32_t Italy = 84;

template <class T>
T *Child(QWidget *AParent, const char *AName)
{
    T *child = AParent->findChild<T *>(QString::fromLatin1(AName));
    EXPECT_NE(child, nullptr) << AName;
    return child;
}

void Click(QWidget *AParent, const char *AName)
{
    if (auto *button = Child<QAbstractButton>(AParent, AName))
        QTest::mouseClick(button, Qt::LeftButton);
}

class ForeignCountry : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
    }

    // Chooses the country in the settings window (0: its empty row) and closes it with OK.
    void ChooseInSettings(std::uint32_t ACountry)
    {
        TScriptedModalRunner runner;
        runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          TDictionaryComboFrm *frame = SettingsPageTrip->CountryFrame;
                          const int row = ACountry == 0 ? frame->CBDictionary->findText(QString())
                                                        : frame->CBDictionary->findText(CountryName(ACountry));
                          ASSERT_GE(row, 0) << ACountry;
                          frame->CBDictionary->setCurrentIndex(row);
                          Click(AForm, "BOK");
                      }));
        Wnd->ASettings->trigger();
    }

    static QString CountryName(std::uint32_t AId)
    {
        TCountry *country = static_cast<TCountry *>(CountriesList()->FindItem(AId));
        return country ? country->NameEn.AsString() : QString();
    }

    // A new foreign trip from the main window's command, with one or several destinations;
    // AInEditor works in the open editor, which is then closed without saving.
    void NewForeignTrip(bool ASeveral, TScriptedModalRunner &ARunner, std::function<void(TTripWnd *)> AInEditor)
    {
        ARunner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([ASeveral](TBaseForm *AForm) {
                           Click(AForm, ASeveral ? "RBMultipleDestinations" : "RBSingleDestination");
                           Click(AForm, "BOK");
                       }));
        ARunner.Expect("TTripWnd", [AInEditor](TBaseForm *AForm) {
            auto *editor = qobject_cast<TTripWnd *>(AForm);
            EXPECT_NE(editor, nullptr);
            if (editor)
                AInEditor(editor);
            return int(AForm->isVisible() ? QDialog::Rejected : AForm->result());
        });
        Wnd->ANewForeign->trigger();
    }

    // The country the program proposes: the single destination's in a new trip, or the one
    // the destination window starts with when a destination is added to a new trip.
    std::uint32_t Proposed(bool ASeveral)
    {
        std::uint32_t proposed = 99999;
        TScriptedModalRunner runner;
        NewForeignTrip(ASeveral, runner, [&](TTripWnd *AEditor) {
            if (!ASeveral) {
                proposed = AEditor->DestinationCountryFrame->GetSelectedId();
                return;
            }
            runner.Expect("TForeignDestinationTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              proposed = Child<TDictionaryComboFrm>(AForm, "CountryFrame")->GetSelectedId();
                              Click(AForm, "BCancel");
                          }));
            QTest::mouseClick(AEditor->MultipleDestinationsFrame->BAdd, Qt::LeftButton);
        });
        return proposed;
    }

};

} // namespace

TEST_F(ForeignCountry, TheSettingsCountryElseTheLastUsedElseNone)
{
    struct TCase
    {
        std::uint32_t Settings;
        std::uint32_t Last;
        bool Several;
        std::uint32_t Expected;
    };
    const TCase cases[] = {
        {Germany, Italy, false, Germany}, {Germany, 0, false, Germany}, {0, Italy, false, Italy}, {0, 0, false, 0},
        {Germany, Italy, true, Germany},  {Germany, 0, true, Germany},  {0, Italy, true, Italy},  {0, 0, true, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "settings " << c.Settings << ", last " << c.Last
                                        << (c.Several ? ", destination added" : ", one destination"));
        ChooseInSettings(c.Settings);
        EXPECT_EQ(static_cast<std::int32_t>(c.Settings), Settings()->Country());
        Settings()->SetLastCountry(static_cast<std::int32_t>(c.Last));
        EXPECT_EQ(c.Expected, Proposed(c.Several));
    }
}

// A fresh start has no settings file: no country is chosen, and the settings window shows its
// empty row; the first country of the list is only one of the choices.
TEST_F(ForeignCountry, AFreshStartChoosesNoCountryAndTheSettingsWindowOffersNone)
{
    EXPECT_EQ(0, Settings()->Country());
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      TDictionaryComboFrm *frame = SettingsPageTrip->CountryFrame;
                      EXPECT_EQ(0u, frame->GetSelectedId());
                      EXPECT_EQ(QString(), frame->CBDictionary->currentText());
                      EXPECT_EQ(QString(), frame->CBDictionary->itemText(0));
                      SaveScreenshot(AForm, QStringLiteral("settings_trip_no_country"));
                      frame->SelectById(Afghanistan);
                      EXPECT_EQ(QStringLiteral("Afganistan"), frame->CBDictionary->currentText());
                      Click(AForm, "BOK");
                  }));
    Wnd->ASettings->trigger();
    EXPECT_EQ(static_cast<std::int32_t>(Afghanistan), Settings()->Country());
    EXPECT_EQ(Afghanistan, Proposed(false));

    // The empty row takes the choice back.
    ChooseInSettings(0);
    EXPECT_EQ(0, Settings()->Country());
    EXPECT_EQ(0u, Proposed(true));
}

// A destination added without a country stops the saving at its row; once it has one, the trip
// is saved and its country is what the next new trip proposes.
TEST_F(ForeignCountry, ADestinationWithoutACountryIsRefusedAndTheSavedOneIsProposedNext)
{
    Settings()->SetOrganizationName("Trevio Sp. z o.o.");
    Settings()->SetOrganizationVatId("525-000-00-00");
    Settings()->SetLastCountry(0);
    TScriptedModalRunner runner;
    NewForeignTrip(true, runner, [&](TTripWnd *AEditor) {
        TDestinationsFrame *frame = AEditor->MultipleDestinationsFrame;
        runner.Expect("TForeignDestinationTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          TypeText(Child<QLineEdit>(AForm, "EPlace"), QStringLiteral("Targi w Mediolanie"));
                          Click(AForm, "BSave");
                      }));
        QTest::mouseClick(frame->BAdd, Qt::LeftButton);
        ASSERT_EQ(1, frame->GetItemCount());
        TypeText(AEditor->ESeqNo, QStringLiteral("Z/1/2024"));
        TypeText(AEditor->EPersonName, QStringLiteral("Jan Kowalski"));
        {
            TScriptedMessageBoxes boxes;
            boxes.Answer(IDOK);
            QTest::mouseClick(AEditor->BSave, Qt::LeftButton);
            ASSERT_EQ(1, boxes.Shown().size());
            EXPECT_EQ(Triprules::MessageText({"TRIPWND", "ErrorNoDestinationCountry", {}}),
                      boxes.Shown()[0].Request.Text);
        }
        EXPECT_TRUE(AEditor->isVisible());
        QWidget *focused = AEditor->focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(frame->isAncestorOf(focused)) << focused->objectName().toStdString();
        EXPECT_EQ(0, Trips());

        runner.Expect("TForeignDestinationTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          Child<TDictionaryComboFrm>(AForm, "CountryFrame")->SelectById(Italy);
                          Click(AForm, "BSave");
                      }));
        frame->EditDestination(frame->List(), frame->List()->Items()->Items(0), nullptr);
        TScriptedMessageBoxes boxes;
        QTest::mouseClick(AEditor->BSave, Qt::LeftButton);
        EXPECT_TRUE(boxes.Shown().isEmpty());
        EXPECT_FALSE(AEditor->isVisible());
    });
    EXPECT_EQ(1, Trips());
    EXPECT_EQ(static_cast<std::int32_t>(Italy), Settings()->LastCountry());
    EXPECT_EQ(Italy, Proposed(false));
    EXPECT_EQ(Italy, Proposed(true));
}
