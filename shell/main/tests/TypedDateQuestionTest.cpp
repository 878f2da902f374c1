// A day typed into the trip editor that no list shows under "Wszystkie", and Zapisz pressed
// straight away, by a click or by Alt+Z: the user is asked once, in a real message box under a
// window manager, where the focus comes back only once the window manager hands the keyboard
// back to the editor. No gives the keys back to the text; Yes keeps the day and the trip is
// saved with it. Offscreen the focus does not move between windows, so this runs on an X
// server of its own with openbox, by the test at the end.

#include "SavedTripTestSupport.h"

#include "core/Dbappcommonsdateutils.h"
#include "shell/AfterInput.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/XServerChild.h"
#include "tripwindows/TripForm.h"
#include "windows/TDateFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

using namespace ShellMainTest;

namespace {

// Every message box the program shows while it lives, answered as a user does once the window
// manager has given it the keyboard: No by Enter (its default button), Yes by a click on it
// where the X server shows it. A box beyond the answers given is answered No.
class TRealBoxes : public QObject
{
public:
    TRealBoxes() { qApp->installEventFilter(this); }
    ~TRealBoxes() override { qApp->removeEventFilter(this); }
    TRealBoxes(const TRealBoxes &) = delete;
    TRealBoxes &operator=(const TRealBoxes &) = delete;

    QList<int> Answers;
    QStringList Texts;
    int Answered = 0;

    static bool AnyShown()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && qobject_cast<QMessageBox *>(window))
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(AObject)) {
                QTextDocument text;
                text.setHtml(box->text());
                Texts << text.toPlainText().trimmed();
                const int answer = Answers.isEmpty() ? IDNO : Answers.takeFirst();
                QTimer::singleShot(0, box, [this, box, answer] { Answer(box, answer); });
            }
        return false;
    }

private:
    void Answer(QMessageBox *ABox, int AAnswer)
    {
        const QPointer<QMessageBox> box(ABox);
        const bool active = testsupport::AwaitKeyboard(*ABox);
        ASSERT_TRUE(box);
        ASSERT_TRUE(active) << "the box never had the keyboard";
        QByteArray output;
        if (AAnswer == IDYES) {
            const testsupport::TServerWindow place = testsupport::SteadyWindow(*box);
            ASSERT_TRUE(place.Viewable && box);
            QAbstractButton *yes = box->button(QMessageBox::Yes);
            ASSERT_NE(yes, nullptr);
            const QPoint at = place.Client + yes->mapTo(box, yes->rect().center()) * box->devicePixelRatioF();
            EXPECT_TRUE(RunTool(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("1")},
                                &output))
                << output.constData();
        } else {
            EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}, &output))
                << output.constData();
        }
        // The box's own loop takes the answer: waiting for it here would run the work the
        // box's end releases inside the box's loop, before the box has given its answer.
        ++Answered;
    }
};

// Whether the frame still has work waiting for the input to end.
bool WorkWaits(TTDateFrame *AFrame)
{
    for (QObject *child : AFrame->children())
        if (dynamic_cast<TAfterInput *>(child))
            return true;
    return false;
}

bool Xdotool(const QStringList &AArguments)
{
    QByteArray output;
    const bool done = RunTool(QStringLiteral("xdotool"), AArguments, &output);
    EXPECT_TRUE(done) << output.constData();
    return done;
}

class TypedDateQuestion : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }
};

// How Zapisz is pressed.
enum TPress {
    ByClick,
    ByAltZ
};

} // namespace

TEST_F(TypedDateQuestion, DISABLED_ADayNoListShowsIsAskedAboutOnceByADirectSave)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const QString typed = QStringLiteral("15.3.202");
    const TDateTime typedDay = QDateToDateTime(QDate(202, 3, 15));
    TRealBoxes boxes;
    TScriptedModalRunner runner;
    TDateTime kept = 0;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        AEditor->activateWindow();
        ASSERT_TRUE(testsupport::AwaitKeyboard(*AEditor)) << "the editor never had the keyboard";
        TTDateFrame *frame = AEditor->BeginFrame;
        QLineEdit *edit = frame->EDate();
        kept = frame->Date;
        const auto pressSave = [&](TPress APress) {
            if (APress == ByAltZ)
                return Xdotool({QStringLiteral("key"), QStringLiteral("alt+z")});
            const testsupport::TServerWindow place = testsupport::SteadyWindow(*AEditor);
            EXPECT_TRUE(place.Viewable);
            const QPoint at = place.Client
                              + AEditor->BSave->mapTo(AEditor, AEditor->BSave->rect().center())
                                    * AEditor->devicePixelRatioF();
            return Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                            QStringLiteral("click"), QStringLiteral("1")});
        };
        const struct
        {
            const char *Name;
            TPress Press;
            int Answer;
        } cases[] = {
            {"click, Nie", ByClick, IDNO},
            {"Alt+Z, Nie", ByAltZ, IDNO},
            {"click, Tak", ByClick, IDYES},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Name);
            ASSERT_TRUE(AEditor->isVisible());
            // The field's text chosen and the day typed over it on the server's keyboard.
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            ASSERT_TRUE(testsupport::Await([&] { return edit->hasFocus(); }));
            ASSERT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), typed}));
            ASSERT_TRUE(testsupport::Await([&] { return edit->text() == typed; }))
                << "the field shows " << edit->text().toStdString();
            boxes.Texts.clear();
            boxes.Answered = 0;
            boxes.Answers = {c.Answer};
            ASSERT_TRUE(pressSave(c.Press));
            if (c.Answer == IDYES) {
                ASSERT_TRUE(testsupport::Await([&] { return !AEditor->isVisible() && !TRealBoxes::AnyShown(); }))
                    << "the editor stayed open";
            } else {
                // Nothing left to come: no box, no work waiting for the input, and the keys
                // back in the field of the editor the window manager made active again.
                ASSERT_TRUE(testsupport::Await([&] {
                    return boxes.Answered > 0 && !TRealBoxes::AnyShown() && !WorkWaits(frame)
                           && QApplication::activeWindow() == AEditor && edit->hasFocus();
                })) << "the keys never came back to the field";
                QApplication::processEvents();
            }
            EXPECT_EQ(boxes.Texts.size(), 1) << boxes.Texts.join(QStringLiteral("\n---\n")).toStdString();
            ASSERT_FALSE(boxes.Texts.isEmpty());
            EXPECT_TRUE(boxes.Texts.first().startsWith(QStringLiteral("„15.3.202” to dzień ") + RegionalDateText(typedDay)))
                << boxes.Texts.first().toStdString();
            if (c.Answer == IDNO) {
                EXPECT_TRUE(AEditor->isVisible());
                EXPECT_EQ(frame->Date, kept);
                EXPECT_EQ(edit->text().toStdString(), typed.toStdString());
                EXPECT_EQ(edit->selectedText().toStdString(), typed.toStdString());
            }
        }
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(DateOf(StoredTrip()->Begin), typedDay);
}

TEST(TypedDateQuestionUnderAWindowManager, ADayNoListShowsIsAskedAboutOnceByADirectSave)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer("TypedDateQuestion.DISABLED_ADayNoListShowsIsAskedAboutOnceByADirectSave",
                                               output, true, QString(), QSize(1366, 768)))
        << output.constData();
}
