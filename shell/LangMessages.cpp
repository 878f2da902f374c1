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
        return MsgBox(AText, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    return false;
}

void InstallLangMessageProc()
{
    SetLangMessageProc(&LangMessageProc);
}
