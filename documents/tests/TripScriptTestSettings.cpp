#include "TripScriptTestSupport.h"

#include "shell/core/AppSettings.h"

void SetFooterText(const QByteArray &AFooter)
{
    Settings()->SetFooter(AFooter);
}
