#include "LangMessages.h"

#include "Messageboxes.h"

bool LangMessageProc(TLangMessageKind AKind, const QByteArray &AText)
{
    switch (AKind) {
    case lmWarning:
        WarnMsg(AText);
        return true;
    case lmNotice:
        NotifyMsg(AText);
        return true;
    case lmQuestion:
        // The one question here offers to write the default texts over the user's file.
        return MsgBox(AText, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    }
    return false;
}

void InstallLangMessageProc()
{
    SetLangMessageProc(&LangMessageProc);
}
