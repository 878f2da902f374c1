// One-line fields and grid cells of the trip editor holding texts longer than they are wide,
// under a window manager where the keys move between fields as for the user: a field shows its
// text from the start as the trip opens and once Tab has left it, and the keys given back by
// the program find the cursor where the user left it.

#include "SavedTripTestSupport.h"

#include "lists/SmartListView.h"
#include "shell/ScreenFit.h"
#include "shell/core/AppSettings.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/Screenshot.h"
#include "testsupport/XServerChild.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripListFrames.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QtTest/QTest>

#include <string>

using namespace ShellMainTest;

namespace {

const char *const KLongAim =
    "Wdrożenie systemu rozliczania delegacji i szkolenie pracowników działu kadr u Morvane Trevio w oddziałach "
    "w Gdańsku, Gdyni i Sopocie";
const char *const KLongMeans = "Pociąg PKP Intercity (2 kl.), miejscówka w wagonie bez przedziałów";

class FieldsShowStart : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
        Settings()->SetShowAutoNumber1Hint(false);
    }
};

// The one-line field of a control: the control itself, or an editable drop-down's field.
QLineEdit *FieldOf(QWidget *AControl)
{
    if (auto *combo = qobject_cast<QComboBox *>(AControl))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(AControl);
}

// Where AField draws its cursor's place, in its own pixels: near its left edge when the text
// is drawn from its first letter.
int DrawnCursorLeft(QLineEdit *AField)
{
    // The field's scroll follows its cursor as it is drawn.
    AField->grab();
    return AField->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
}

} // namespace

TEST_F(FieldsShowStart, DISABLED_AFieldLeftByTabShowsItsStart)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const std::int32_t tripId = AddForeignTrip([](TTrip *ATrip) {
        ATrip->Aim = QString::fromUtf8(KLongAim);
        static_cast<TVehicle *>(ATrip->Vehicles->GetItem(0))->Category = QString::fromUtf8(KLongMeans);
    });
    TScriptedModalRunner runner;
    int checked = 0;
    InTripEditor(
        runner,
        [&](TTripWnd *AEditor) {
            if (!AEditor->isActiveWindow())
                AEditor->activateWindow();
            ASSERT_TRUE(testsupport::Await([AEditor] { return AEditor->isActiveWindow(); }))
                << "the editor never got the keyboard";
            TSmartListItem *vehicle = AEditor->VehiclesFrame->List()->Items()->Items(0);
            const struct
            {
                const char *Name;
                QWidget *Control;
                const char *Text;
            } fields[] = {{"the aim", AEditor->EAim, KLongAim},
                          {"the vehicle's category", vehicle->Cells(0)->Control(), KLongMeans}};
            for (const auto &f : fields) {
                SCOPED_TRACE(f.Name);
                ASSERT_NE(f.Control, nullptr);
                QLineEdit *field = FieldOf(f.Control);
                ASSERT_NE(field, nullptr) << f.Control->metaObject()->className();
                const QString text = QString::fromUtf8(f.Text);
                ASSERT_EQ(field->text().toStdString(), text.toStdString());
                ASSERT_TRUE(field->isVisible());
                ASSERT_GT(field->fontMetrics().horizontalAdvance(text), field->width())
                    << "the text fits the field";
                const int edge = field->width() / 4;
                // Filled as the trip opened, the keys elsewhere: shown, the field shows its start.
                if (QScrollArea *scroll = ScreenFit::ScrollArea(AEditor))
                    scroll->ensureWidgetVisible(f.Control);
                EXPECT_LT(DrawnCursorLeft(field), edge);
                EXPECT_EQ(field->cursorPosition(), 0);
                // The user's keys at the text's end, then on to the next control.
                f.Control->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(testsupport::Await([&] { return QApplication::focusWidget() == f.Control; }));
                QTest::keyClick(f.Control, Qt::Key_End);
                ASSERT_EQ(field->cursorPosition(), text.size());
                ASSERT_GT(DrawnCursorLeft(field), edge) << "the field does not show its end while typed in";
                QTest::keyClick(f.Control, Qt::Key_Tab);
                ASSERT_TRUE(testsupport::Await([&] { return QApplication::focusWidget() != f.Control; }));
                EXPECT_EQ(field->cursorPosition(), 0);
                EXPECT_LT(DrawnCursorLeft(field), edge);
                SaveScreenshot(AEditor, QStringLiteral("field-left-shows-start-%1-x%2")
                                            .arg(QString::fromLatin1(f.Name).section(u' ', -1))
                                            .arg(AEditor->devicePixelRatioF()));
                // The keys given back by the program find the cursor where the user left it.
                f.Control->setFocus(Qt::OtherFocusReason);
                ASSERT_TRUE(testsupport::Await([&] { return QApplication::focusWidget() == f.Control; }));
                EXPECT_EQ(field->cursorPosition(), text.size());
                EXPECT_EQ(field->text().toStdString(), text.toStdString());
                ++checked;
            }
        },
        nullptr, tripId, true);
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(checked, 2);
}

TEST(FieldsUnderAWindowManager, AFieldLeftByTabShowsItsStart)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager("FieldsShowStart.DISABLED_AFieldLeftByTabShowsItsStart",
                                                 {{QSize(1366, 768), "2"}, {QSize(1600, 900), "1.25"}});
}
