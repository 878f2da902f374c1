/*
 * Holds the one settings object, built on the first call.
 */
#include "DocumentSettings.h"

TDocumentSettings &DocumentSettings()
{
    static TDocumentSettings settings;
    return settings;
}
