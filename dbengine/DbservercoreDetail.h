#pragma once

// Inside the server core: how the codes of failed requests are caught.

#include "Dbstoragecore.h"

#include <cstdint>

namespace Network {

// The store and the query engine report a failed request by throwing its code as a
// TStoreError. AOnCode receives the code.
template <class F, class G>
void CatchCode(F &&AWork, G &&AOnCode)
{
    std::uint32_t code = 0;
    try {
        AWork();
        return;
    } catch (const Dbstorage::TStoreError &e) {
        code = e.Code;
    }
    AOnCode(code);
}

} // namespace Network
