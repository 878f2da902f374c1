#include "GuardedApplication.h"

#include "IconCacheStyle.h"
#include "Messageboxes.h"
#include "base/Exception.h"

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
    } catch (const Exception &e) {
        ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        ErrorMsg(QString::fromUtf8(e.what()));
    } catch (...) {
        ErrorMsg(QString());
    }
    return false;
}
