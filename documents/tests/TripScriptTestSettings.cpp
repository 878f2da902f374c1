/*
 * Writes the given bytes into the document settings as footer.
 */
#include "TripScriptTestSupport.h"

#include "documents/DocumentSettings.h"

void SetFooterText(const QByteArray &AFooter)
{
    DocumentSettings().Footer = AFooter;
}
