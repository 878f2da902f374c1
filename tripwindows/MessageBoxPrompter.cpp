/*
 * Shows the rules' messages as message boxes and turns the answers into true or false. After an
 * error, the focus goes to the control the message names.
 */
#include "MessageBoxPrompter.h"

#include "shell/Messageboxes.h"

#include <QLineEdit>

void TMessageBoxPrompter::ShowError(const Triprules::TRulesMessage &AMessage)
{
    ErrorMsg(Triprules::MessageText(AMessage));
    FocusControl(AMessage.Focus);
}

void TMessageBoxPrompter::ShowErrorText(const QString &AText)
{
    ErrorMsg(AText);
}

// With ADestroys the second button, No, is the default, so a hasty Enter destroys nothing. Any
// result other than Yes counts as No.
bool TMessageBoxPrompter::AskYesNo(const Triprules::TRulesMessage &AMessage, bool ADestroys)
{
    return MsgBox(Triprules::MessageText(AMessage), MB_YESNO | MB_ICONQUESTION | (ADestroys ? MB_DEFBUTTON2 : MB_DEFBUTTON1))
           == IDYES;
}

bool TMessageBoxPrompter::AskWarningYesNo(const Triprules::TRulesMessage &AMessage, bool ADestroys)
{
    return MsgBox(Triprules::MessageText(AMessage), MB_YESNO | MB_ICONWARNING | (ADestroys ? MB_DEFBUTTON2 : MB_DEFBUTTON1))
           == IDYES;
}

void TMessageBoxPrompter::FocusControl(const QByteArray &AName)
{
    // FWindow is a QPointer and turns null once the window is destroyed, so a late message just
    // leaves the focus alone.
    if (AName.isEmpty() || !FWindow)
        return;
    auto *control = FWindow->findChild<QWidget *>(QString::fromUtf8(AName));
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    // The wrong text is selected, so that typing replaces it.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
}
