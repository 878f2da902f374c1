#include "shell/Messageboxes.h"
#include "shell/ScriptedMessageBoxes.h"
#include "shell/core/AppCommons.h"

#include <QApplication>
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
    struct TRow { const char *Name; std::function<void()> Call; unsigned Flags; };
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
    struct TRow { unsigned Flags; int Answer; };
    const TRow rows[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT},
                         {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_RETRYCANCEL, IDCANCEL}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Flags);
        EXPECT_EQ(Messageboxes::DefaultCancelAnswer(row.Flags | MB_ICONQUESTION), row.Answer);
    }
}
