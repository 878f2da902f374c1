/*
 * Checks the message box helpers twice over: first with scripted boxes that record the request and
 * give a queued answer, then with the toolkit's real box, pressed by a timer. The scripted tests
 * look at flags, caption, text, returned button and cursor; the real ones at the mapping between
 * flags, icons and buttons and at the layout of the text. The caption comes from a title source
 * shared by the whole process, which the fixture sets before a test and clears after it.
 */
#include "shell/Messageboxes.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "shell/core/AppCommons.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

using Messageboxes::TScriptedMessageBoxes;

namespace {

class MessageboxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje testowe"); });
    }
    void TearDown() override { Messageboxes::SetTitleSource({}); }
};

} // namespace

TEST_F(MessageboxesTest, EachOperationPassesItsFlagsAndTheApplicationTitle)
{
    struct TRow
    {
        const char *Name;
        std::function<void()> Call;
        unsigned Flags;
    };
    // Flags are an icon plus a set of buttons: 0x24 is the question icon 0x20 with Yes/No 0x04,
    // and 0x12 is the error icon 0x10 with Abort/Retry/Ignore 0x02; a bare icon leaves the OK
    // button alone.
    const TRow rows[] = {
        {"ErrorMsg", [] { ErrorMsg(QByteArray("Błąd zapisu")); }, 0x10},
        {"WarnMsg", [] { WarnMsg(QByteArray("Błąd zapisu")); }, 0x30},
        {"NotifyMsg", [] { NotifyMsg(QByteArray("Błąd zapisu")); }, 0x40},
        {"ConfirmMsg", [] { ConfirmMsg(QByteArray("Błąd zapisu")); }, 0x24},
        {"MsgBox", [] { MsgBox(QByteArray("Błąd zapisu"), MB_ICONERROR | MB_ABORTRETRYIGNORE); }, 0x12},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        TScriptedMessageBoxes boxes;
        // The scripted answer is a button the box offers: Yes for 0x24, Retry for 0x12, OK for the
        // rest.
        boxes.Answer(row.Flags == 0x24 ? IDYES : row.Flags == 0x12 ? IDRETRY : IDOK);
        row.Call();
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_EQ(boxes.Shown()[0].Request.Flags, row.Flags);
        EXPECT_EQ(boxes.Shown()[0].Request.Caption, QStringLiteral("Delegacje testowe"));
        EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Błąd zapisu"));
    }
}

TEST_F(MessageboxesTest, MsgBoxReturnsThePressedButton)
{
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDIGNORE).Answer(IDNO).Answer(IDCANCEL);
    EXPECT_EQ(MsgBox("a", MB_ICONERROR | MB_ABORTRETRYIGNORE), IDIGNORE);
    EXPECT_EQ(MsgBox("b", MB_ICONWARNING | MB_YESNO), IDNO);
    EXPECT_EQ(MsgBox(QStringLiteral("c"), MB_YESNOCANCEL), IDCANCEL);
}

TEST_F(MessageboxesTest, ConfirmIsTrueOnlyForYes)
{
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).Answer(IDNO);
    EXPECT_TRUE(ConfirmMsg("Kontynuować?"));
    EXPECT_FALSE(ConfirmMsg("Kontynuować?"));
}

TEST_F(MessageboxesTest, ArrowWhileOpenAndTheHourglassBackAfter)
{
    // The application keeps override cursors as a stack, so the box must put its arrow on top and
    // take off just that one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        ErrorMsg("x");
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_TRUE(boxes.Shown()[0].CursorOverridden);
        EXPECT_EQ(boxes.Shown()[0].Cursor, Qt::ArrowCursor);
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Taking off the hourglass must empty the stack: a cursor left behind by the box would show
    // here.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MessageboxesTest, WithoutAHourglassNoCursorIsForced)
{
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    NotifyMsg("x");
    EXPECT_FALSE(boxes.Shown()[0].CursorOverridden);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MessageboxesTest, TheApplicationObjectsTitleIsTheCaption)
{
    // With no title source the caption falls back to the application object's title.
    Messageboxes::SetTitleSource({});
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    NotifyMsg("x");
    // Two empty titles would compare equal, so the title must hold something first.
    ASSERT_FALSE(MyApp()->Title().isEmpty());
    EXPECT_EQ(boxes.Shown()[0].Request.Caption, MyApp()->Title());
}

TEST(MessageboxesCancel, ClosingWithoutAChoiceGivesTheCancellingButton)
{
    struct TRow
    {
        unsigned Flags;
        int Answer;
    };
    const TRow rows[] = {
        {MB_OK, IDOK},    {MB_OKCANCEL, IDCANCEL},   {MB_ABORTRETRYIGNORE, IDABORT}, {MB_YESNOCANCEL, IDCANCEL},
        {MB_YESNO, IDNO}, {MB_RETRYCANCEL, IDCANCEL}};
    // The question icon is mixed in to show that only the button bits decide: Yes/No has no Cancel
    // and gives No, and a lone OK gives OK.
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Flags);
        EXPECT_EQ(Messageboxes::DefaultCancelAnswer(row.Flags | MB_ICONQUESTION), row.Answer);
    }
}

namespace {

// Presses a button of the real box once it is open; records its caption and buttons.
struct TBoxPresser
{
    QMessageBox::StandardButton Press = QMessageBox::NoButton;
    bool Escape = false;
    QString Caption;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;

    // The real box blocks its caller, so the press comes from a timer running in the box's own
    // event loop. Each shot looks for an open message box and, finding none, arms another 10 ms
    // later. The timer holds a pointer to this object, which has to live until the box is closed.
    void Arm()
    {
        QTimer::singleShot(10, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                Arm();
                return;
            }
            // Read before the press, as the box may be gone once it is closed.
            Caption = box->windowTitle();
            Buttons = box->standardButtons();
            Icon = box->icon();
            if (Escape)
                box->reject();
            else
                box->button(Press)->click();
        });
    }
};

} // namespace

TEST_F(MessageboxesTest, TheRealBoxMapsItsButtons)
{
    struct TRow
    {
        unsigned Flags;
        QMessageBox::StandardButton Press;
        bool Escape;
        int Id;
        QMessageBox::Icon Icon;
    };
    // Rows with true for Escape press no button: closing a Yes/No box that way must still give No,
    // and an OK/Cancel box Cancel.
    const TRow rows[] = {
        {MB_ICONERROR, QMessageBox::Ok, false, IDOK, QMessageBox::Critical},
        {MB_ICONQUESTION | MB_YESNO, QMessageBox::No, false, IDNO, QMessageBox::Question},
        {MB_ICONQUESTION | MB_YESNO, QMessageBox::Yes, false, IDYES, QMessageBox::Question},
        {MB_ICONWARNING | MB_YESNO, QMessageBox::NoButton, true, IDNO, QMessageBox::Warning},
        {MB_ICONERROR | MB_ABORTRETRYIGNORE, QMessageBox::Retry, false, IDRETRY, QMessageBox::Critical},
        {MB_ICONINFORMATION | MB_OKCANCEL, QMessageBox::NoButton, true, IDCANCEL, QMessageBox::Information},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(::testing::Message() << "flags " << row.Flags);
        TBoxPresser presser;
        presser.Press = row.Press;
        presser.Escape = row.Escape;
        presser.Arm();
        EXPECT_EQ(MsgBox("Czy kontynuować?", row.Flags), row.Id);
        EXPECT_EQ(presser.Caption, QStringLiteral("Delegacje testowe"));
        EXPECT_EQ(presser.Icon, row.Icon);
    }
}

// A file name with two spaces in a row shows in the box as it is written, blanks and all, in a
// line of its own, after a break and at a line's start; a long text still wraps at its blanks
// into lines no wider than the box allows.
TEST_F(MessageboxesTest, TheRealBoxShowsTheBlanksOfAFileNameAsWrittenAndWrapsALongText)
{
    // The sentence has 60 characters with its last blank, so 12 of them make 720, far more than
    // one line of the box.
    const QString words = QStringLiteral("Nie można zapisać pliku kopii zapasowej na wskazanym dysku. ").repeated(12);
    const struct
    {
        const char *Name;
        QString Text;
        bool Long;
    } rows[] = {
        {"a name inside a sentence", QStringLiteral("Nie można otworzyć pliku „/home/ola/raport  marzec.csv”."), false},
        {"a name alone on a line", QStringLiteral("Nie można otworzyć pliku:\n/home/ola/dwie  spacje   trzy.csv"),
         false},
        {"a name that starts a line with blanks", QStringLiteral("Plik:\n  wcięty.csv"), false},
        {"a long text", words.trimmed() + QStringLiteral(" Plik „a  b.csv”."), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        QString shown;
        int width = 0, height = 0, lineSpacing = 0, widest = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            // The text as the label lays it out: its rich text read as the label reads it.
            QTextDocument document;
            // Reading rich text back as plain text turns non-breaking blanks into ordinary ones
            // and line breaks into newlines, so the result compares with what was passed in.
            document.setHtml(label->text());
            shown = document.toPlainText();
            width = label->width();
            height = label->height();
            lineSpacing = label->fontMetrics().lineSpacing();
            widest = label->fontMetrics().horizontalAdvance(row.Text);
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(MsgBox(row.Text, MB_OK | MB_ICONERROR), IDOK);
        EXPECT_EQ(shown.toStdString(), row.Text.toStdString());
        // Text more than twice as wide as the label needs at least three lines, hence a height of
        // three line spacings.
        if (row.Long) {
            EXPECT_GT(widest, 2 * width) << "the box is as wide as the long text";
            EXPECT_GE(height, 3 * lineSpacing) << "the long text is not wrapped";
        }
    }
}
