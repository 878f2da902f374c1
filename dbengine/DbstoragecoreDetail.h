#pragma once

// Small helpers shared by the record store's units; not for use outside them.

#include "Datacore2.h"
#include "Dbappcommonsnumutils.h"
#include "Dbstoragecore.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace Dbstorage::Detail {

// Bytes left to read, or -1 when the device cannot tell (sequential).
inline qint64 Remaining(QIODevice &AStream)
{
    if (AStream.isSequential())
        return -1;
    return AStream.size() - AStream.pos();
}

// Whether nothing is left to read.
inline bool AtEnd(QIODevice &AStream)
{
    if (AStream.isSequential())
        return AStream.atEnd() && AStream.bytesAvailable() == 0;
    return AStream.pos() >= AStream.size();
}

// Exactly ACount bytes; fewer is a damaged archive.
inline QByteArray ReadExact(QIODevice &AStream, qint64 ACount)
{
    QByteArray bytes = AStream.read(ACount);
    if (bytes.size() != ACount)
        throw ECorruptedStorage();
    return bytes;
}

inline std::uint32_t ReadUInt32(QIODevice &AStream)
{
    char bytes[4];
    if (AStream.read(bytes, 4) != 4)
        throw ECorruptedStorage();
    return qFromLittleEndian<std::uint32_t>(bytes);
}

inline void WriteExact(QIODevice &AStream, const char *AData, qint64 ACount)
{
    if (ACount > 0 && AStream.write(AData, ACount) != ACount)
        throw EWriteError();
}

inline void WriteUInt32(QIODevice &AStream, std::uint32_t AValue)
{
    char bytes[4];
    qToLittleEndian<std::uint32_t>(AValue, bytes);
    WriteExact(AStream, bytes, 4);
}

// A stored id read from text: the tolerant integer, and 0 for text that is no number at all.
inline std::uint32_t TolerantId(const QString &AText)
{
    try {
        return static_cast<std::uint32_t>(TolerantStrToInt(AText));
    } catch (const EConvertError &) {
        return 0;
    }
}

// The value of a property as an unsigned id.
inline std::uint32_t PropertyAsId(TObjectProperty *AProperty)
{
    if (AProperty == nullptr)
        return 0;
    if (auto *p = dynamic_cast<TUnsignedIntegerProperty *>(AProperty))
        return *p;
    return TolerantId(AProperty->AsString());
}

} // namespace Dbstorage::Detail
