#pragma once

// The server's parsed request: names and raw UTF-8 values, read by name with typed getters.

#include "Networkcore.h"
#include "Systypes.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <cstdint>

namespace Network {

class TPostArray
{
public:
    TPostArray() = default;
    TPostArray(const TPostArray &) = delete;
    TPostArray &operator=(const TPostArray &) = delete;

    virtual std::int32_t Count() const;
    // The lower-cased name at APosition; empty outside the entries.
    virtual QByteArray GetName(std::int32_t APosition) const;
    virtual ~TPostArray() = default;
    virtual void LoadFromStream(QIODevice &AStream);
    virtual void LoadFromStrings(const TRequestLines &ALines);
    virtual void LoadFromString(const QByteArray &AText);
    virtual QString GetString(const QByteArray &AName) const;
    virtual QString GetStringAt(std::int32_t APosition) const;
    virtual QByteArray GetRawString(const QByteArray &AName) const;
    virtual QByteArray GetRawStringAt(std::int32_t APosition) const;
    // Absent or unreadable values read as the value of the empty text.
    virtual std::int32_t GetInt(const QByteArray &AName) const;
    virtual std::uint32_t GetUInt(const QByteArray &AName) const;
    virtual double GetFloat(const QByteArray &AName) const;
    virtual bool GetBool(const QByteArray &AName) const;
    virtual TDateTime GetDate(const QByteArray &AName) const;
    virtual TDateTime GetTime(const QByteArray &AName) const;
    virtual TDateTime GetDateTime(const QByteArray &AName) const;
    virtual bool Exists(const QByteArray &AName) const;

private:
    // The first entry with that name, lower-cased first; -1 when there is none.
    std::int32_t IndexOf(const QByteArray &AName) const;

    QList<QByteArray> FNames;
    QList<QByteArray> FValues;
};

} // namespace Network
