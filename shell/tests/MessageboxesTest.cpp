#include "shell/Messageboxes.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "shell/core/AppCommons.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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
    Messageboxes::SetTitleSource({});
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    NotifyMsg("x");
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

    void Arm()
    {
        QTimer::singleShot(10, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                Arm();
                return;
            }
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
