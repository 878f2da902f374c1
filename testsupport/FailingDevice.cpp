/*
 * Serves preset bytes and collects written ones in memory, each direction failing with -1 once it
 * reaches the same byte limit.
 */
#include "FailingDevice.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

FailingDevice::FailingDevice(qint64 failAfter, QByteArray content) : FFailAfter(failAfter), FContent(std::move(content))
{
}

qint64 FailingDevice::readData(char *data, qint64 maxSize)
{
    if (FReadPos >= FFailAfter)
        return -1;
    const qint64 n = std::min({maxSize, FFailAfter - FReadPos, qint64(FContent.size()) - FReadPos});
    // A request for no bytes gives 0 while content remains.
    if (n <= 0)
        return FReadPos >= FContent.size() ? -1 : 0;
    std::memcpy(data, FContent.constData() + FReadPos, size_t(n));
    FReadPos += n;
    return n;
}

qint64 FailingDevice::writeData(const char *data, qint64 maxSize)
{
    const qint64 room = FFailAfter - FWritten.size();
    if (room <= 0)
        return -1;
    // With a limit of 10, writes of 8 give 8, then a short 2, then -1.
    const qint64 n = std::min(maxSize, room);
    FWritten.append(data, n);
    return n;
}

} // namespace testsupport
