#include "GuardedApplication.h"

#include "IconCacheStyle.h"
#include "Messageboxes.h"
#include "base/Exception.h"
#include "core/UserErrorText.h"

TGuardedApplication::TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallIconCacheStyle();
}

bool TGuardedApplication::notify(QObject *AReceiver, QEvent *AEvent)
{
    return Guard([&] { return QApplication::notify(AReceiver, AEvent); });
}

bool TGuardedApplication::Guard(const std::function<bool()> &AWork)
{
    try {
        return AWork();
    } catch (const std::exception &e) {
        ErrorMsg(UserErrorText(e));
    } catch (...) {
        ErrorMsg(UnknownErrorText());
    }
    return false;
}

void TGuardedApplication::RunCommand(const std::function<void()> &ACommand)
{
    Guard([&] {
        ACommand();
        return true;
    });
}
