#pragma once

// A ZIP archive of one entry, written as the program writes its archives, for tests that read one.

#include "core/Dbappcommonszip.h"

#include <QBuffer>
#include <QByteArray>

namespace testsupport {

inline QByteArray ZippedBytes(const QByteArray &AContent)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TZipEntryWriter writer(stream);
    writer.Write(AContent.constData(), AContent.size());
    writer.Finish();
    return stream.data();
}

} // namespace testsupport
