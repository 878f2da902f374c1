#pragma once

#include "core/MemIniFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

class TAppSettingsBase;

// Extension hooks: a plain procedure and an event (any callable) after loading and
// after saving, with the open INI file.
using TOnExtSettingsIniLoadProc = void (*)(TAppSettingsBase *ASender, TMemIniFile *AIni);
using TOnExtSettingsIniLoadEvent = std::function<void(TAppSettingsBase *ASender, TMemIniFile *AIni)>;
using TOnExtSettingsIniSaveProc = void (*)(TAppSettingsBase *ASender, TMemIniFile *AIni);
using TOnExtSettingsIniSaveEvent = std::function<void(TAppSettingsBase *ASender, TMemIniFile *AIni)>;

// The base of a settings object kept in an INI file. A subclass supplies DoLoad and
// DoSave; the base opens the file, writes the header section, calls the hooks, and
// moves the settings through a temporary file to and from memory.
class TAppSettingsBase
{
public:
    TAppSettingsBase();
    virtual ~TAppSettingsBase() = default;

    bool LazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool AValue) { FLazyWrite = AValue; }
    bool IncludeHeader() const { return FIncludeHeader; }
    void SetIncludeHeader(bool AValue) { FIncludeHeader = AValue; }
    TOnExtSettingsIniLoadProc OnExtSettingsIniLoadProc() const { return FOnExtSettingsIniLoadProc; }
    void SetOnExtSettingsIniLoadProc(TOnExtSettingsIniLoadProc AValue) { FOnExtSettingsIniLoadProc = AValue; }
    const TOnExtSettingsIniLoadEvent &OnExtSettingsIniLoadEvent() const { return FOnExtSettingsIniLoadEvent; }
    void SetOnExtSettingsIniLoadEvent(TOnExtSettingsIniLoadEvent AValue)
    {
        FOnExtSettingsIniLoadEvent = std::move(AValue);
    }
    TOnExtSettingsIniSaveProc OnExtSettingsIniSaveProc() const { return FOnExtSettingsIniSaveProc; }
    void SetOnExtSettingsIniSaveProc(TOnExtSettingsIniSaveProc AValue) { FOnExtSettingsIniSaveProc = AValue; }
    const TOnExtSettingsIniSaveEvent &OnExtSettingsIniSaveEvent() const { return FOnExtSettingsIniSaveEvent; }
    void SetOnExtSettingsIniSaveEvent(TOnExtSettingsIniSaveEvent AValue)
    {
        FOnExtSettingsIniSaveEvent = std::move(AValue);
    }

    // A missing file does nothing. Reading errors and errors of DoLoad or of a hook
    // pass to the caller.
    virtual void LoadFromFile(const QString &APath);
    // Reads the existing file first, so that keys DoSave does not touch stay.
    virtual void SaveToFile(const QString &APath);
    // Writes exactly the current settings, whatever the file held before.
    virtual void SaveToNewFile(const QString &APath);
    // Reads the whole device from its start.
    virtual void LoadFromStream(QIODevice &AStream);
    // Replaces the buffer's content by the settings file's bytes, positioned at 0.
    virtual void SaveToStream(QBuffer &AStream);
    virtual void AsStrings(QStringList &AStrings);
    virtual void FromStrings(const QStringList &AStrings);
    virtual QString AsString();
    virtual void FromString(const QString &AString);

    // One character for one: line feed, carriage return, blank and double quote become
    // U+00FA, U+0171, U+00F7 and U+016F, so any text fits one INI value unchanged.
    static QString EncodeSpecialChars(const QString &AStr);
    static QString DecodeSpecialChars(const QString &AStr);

    // Out of range gives AMin; the exponential forms also turn an odd value into AMin.
    static int EnsureIntegralRange(int AValue, int AMin, int AMax);
    static unsigned EnsureIntegralRange(unsigned AValue, unsigned AMin, unsigned AMax);
    static int EnsureIntegralExponentialRange(int AValue, int AMin, int AMax);
    static unsigned EnsureIntegralExponentialRange(unsigned AValue, unsigned AMin, unsigned AMax);

    // Makes a stored text unreadable at a glance: hexadecimal digits, 16 per 8 bytes.
    // It is a scramble with a key built into the program, not protection: nothing
    // secret may rely on it. Both need the document rendering library.
    static QByteArray EncodeString(const QByteArray &AStr);
    // An empty result for a text whose length is not a positive multiple of 16.
    static QByteArray DecodeString(const QByteArray &AStr);

    // Seams for tests: the folder of the temporary files (empty: the system's) and the
    // pause between two attempts of the stream operations.
    static void SetTempFolder(const QString &AFolder);
    using TPauseProc = void (*)(int AMilliseconds);
    static void SetRetryPause(TPauseProc AProc); // null: the real pause

protected:
    virtual void DoLoad(TDBSafeMemIniFile &AIni) = 0;
    virtual void DoSave(TDBSafeMemIniFile &AIni) = 0;
    // A new empty file with a unique name in the temporary folder; raises Exception
    // when none can be made.
    virtual QString MakeTempFilePath();
    virtual void DoWriteHeader(TDBSafeMemIniFile &AIni);

private:
    void SaveIntoIni(TDBSafeMemIniFile &AIni);
    template <typename F>
    void WithTempFileRetries(F AAttempt);

    bool FLazyWrite;
    bool FIncludeHeader;
    TOnExtSettingsIniLoadProc FOnExtSettingsIniLoadProc;
    TOnExtSettingsIniLoadEvent FOnExtSettingsIniLoadEvent;
    TOnExtSettingsIniSaveProc FOnExtSettingsIniSaveProc;
    TOnExtSettingsIniSaveEvent FOnExtSettingsIniSaveEvent;
};
