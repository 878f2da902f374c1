#include "Dbservercore.h"

namespace Network {

void TDBServerCore::HandleImportCsv()
{
    if (!RequireKeys({KwCsvData, KwColumns, KwObjectType}))
        return;
    WriteError(34);
}

} // namespace Network
