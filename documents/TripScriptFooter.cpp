// The page furniture at the foot of every trip document.

#include "TripScript.h"
#include "TripScriptNotation.h"

#include "DocumentSettings.h"

using namespace TripScriptNotation;

void TTripScript::GenerateFooter()
{
    Output->append(QStringLiteral("<div position=\"absolute\" textalign=\"center\" top=\"-") + I(MarginBottom)
                   + QStringLiteral("mm\">\r\n") + Esc(QString::fromUtf8(DocumentSettings().Footer))
                   + QStringLiteral("</div>"));
    Output->append(QStringLiteral("</body></document>"));
}
