#pragma once

// What the archive tests share: a store written into an archive in memory and restored from
// one, and the archive's bytes with the time of writing blanked out.

#include "Tvdbstorage.h"

#include <QBuffer>
#include <QByteArray>

namespace ArchiveBytes {

inline QByteArray Archive(Dbstorage::TTvDBStorage &AStore, bool ACompress = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    AStore.WriteArchive(buffer, ACompress);
    return buffer.data();
}

inline void Restore(Dbstorage::TTvDBStorage &AStore, const QByteArray &AArchive)
{
    QBuffer buffer;
    buffer.setData(AArchive);
    buffer.open(QIODevice::ReadOnly);
    AStore.RestoreArchive(buffer);
}

inline QByteArray Undated(QByteArray AArchive)
{
    if (AArchive.size() >= 22)
        AArchive.replace(14, 8, QByteArray(8, '\0'));
    return AArchive;
}

} // namespace ArchiveBytes
