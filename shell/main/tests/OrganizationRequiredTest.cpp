// A new trip saved without its delegating company: the message leads the user to the tab and
// the button the trip window shows, and names what the company window and the trip need.

#include "ShellMainTestSupport.h"

#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"
#include "testsupport/WidgetLookup.h"
#include "tripwindows/TripForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class OrganizationRequired : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        for (auto set : {&TMySettings::SetShowTripsHint, &TMySettings::SetShowDictionariesHint,
                         &TMySettings::SetShowAutoNumber1Hint, &TMySettings::SetShowAutoNumber2Hint})
            (Settings()->*set)(false);
        // A fresh user: no company in the settings for a new trip to take.
        Settings()->SetOrganizationName(QByteArray());
        Settings()->SetOrganizationAddress(QByteArray());
        Settings()->SetOrganizationVatId(QByteArray());
    }

    // The texts of the error boxes that pressing the button in AWindow shows.
    static QStringList BoxesOnClick(QWidget *AWindow, const char *AButton)
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        Click(AWindow, AButton);
        // Whether a box came is what the texts tell.
        boxes.ExpectNoUnused();
        QStringList texts;
        for (const auto &shown : boxes.Shown())
            texts << shown.Request.Text;
        return texts;
    }
};

} // namespace

TEST_F(OrganizationRequired, TheMessageNamesTheTabTheButtonAndEveryRequiredField)
{
    QString message, tab, button;
    QStringList companyWindowRefusals;
    TScriptedModalRunner runner;
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *trip = static_cast<TTripWnd *>(AForm);
                      tab = trip->PGC->tabText(trip->PGC->indexOf(trip->TSTrip)).remove(u'&');
                      button = trip->BOrganization->text().remove(u'&').remove(QStringLiteral("..."));
                      TypeText(trip->ESeqNo, QStringLiteral("K/1/03/2024"));
                      TypeText(trip->EPersonName, QStringLiteral("Jan Kowalski"));
                      TypeText(trip->EDestinationPlace, QStringLiteral("Łódź"));
                      trip->PGC->setCurrentIndex(trip->PGC->count() - 1);
                      const QStringList shown = BoxesOnClick(trip, "BSave");
                      ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
                      message = shown[0];
                      EXPECT_EQ(trip->PGC->currentWidget(), trip->TSTrip);

                      // What the company window itself refuses to be closed without.
                      runner.Expect("TOrganizationTripWnd", TScriptedModalRunner::Do([&](TBaseForm *ACompany) {
                                        companyWindowRefusals << BoxesOnClick(ACompany, "BSave");
                                        TypeText(Child<QLineEdit>(ACompany, "EName"),
                                                 QStringLiteral("Hurtownia Kowalski"));
                                        companyWindowRefusals << BoxesOnClick(ACompany, "BSave");
                                        Child<QPlainTextEdit>(ACompany, "MAddress")
                                            ->setPlainText(QStringLiteral("ul. Długa 5\n00-238 Warszawa"));
                                        TypeText(Child<QLineEdit>(ACompany, "EVatId"), QStringLiteral("526-000-12-46"));
                                        companyWindowRefusals << BoxesOnClick(ACompany, "BSave");
                                    }));
                      Click(trip, "BOrganization");
                      // With what the message asked for, the trip is saved.
                      EXPECT_EQ(BoxesOnClick(trip, "BSave").join(u'|').toStdString(), std::string());
                  }));
    Wnd->ANewDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);

    EXPECT_EQ(tab.toStdString(), "Polecenie wyjazdu");
    EXPECT_EQ(button.toStdString(), "Podmiot delegujący");
    EXPECT_EQ(companyWindowRefusals.join(u'|').toStdString(),
              "Należy podać nazwę podmiotu delegującego.|Należy podać adres podmiotu delegującego.");
    EXPECT_TRUE(message.contains(QStringLiteral("na karcie ") + tab)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("przycisk ") + button)) << message.toStdString();
    // The company window needs the name and the address, the trip the tax number.
    EXPECT_TRUE(message.contains(QStringLiteral("nazwę, adres i NIP"))) << message.toStdString();
    EXPECT_EQ(Trips(), 1);
}
