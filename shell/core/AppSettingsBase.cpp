/*
 * Carries settings between an object and an INI file, and on from there to byte buffers, line
 * lists and single strings. The file methods run the subclass's DoLoad or DoSave first and the
 * extension hooks after it. The stream methods are built on the file methods and go through a
 * temporary file; the text methods are built on the stream methods, so a change in the file
 * handling reaches them too. The temporary folder and the retry pause are process-wide, shared by
 * all settings objects.
 */
#include "AppSettingsBase.h"

#include "base/Clock.h"
#include "base/Exception.h"
#include "core/UserDataFile.h"
#include "core/UserErrorText.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>

namespace {

QString &TempFolderOverride()
{
    static QString folder;
    return folder;
}

TAppSettingsBase::TPauseProc &PauseOverride()
{
    static TAppSettingsBase::TPauseProc proc = nullptr;
    return proc;
}

void Pause(int AMilliseconds)
{
    if (PauseOverride())
        PauseOverride()(AMilliseconds);
    else
        QThread::msleep(static_cast<unsigned long>(AMilliseconds));
}

// The first try counts too, so there are at most two pauses before the error reaches the caller.
constexpr int StreamAttempts = 3;

struct TCharPair
{
    char16_t Plain;
    char16_t Stored;
};
// Read in both directions: the stored characters must differ from one another and from the plain
// ones, or decoding could not tell which character to give back.
constexpr TCharPair SpecialChars[] = {
    {u'\n', u'\u00FA'},
    {u'\r', u'\u0171'},
    {u' ', u'\u00F7'},
    {u'"', u'\u016F'},
};

[[noreturn]] void FailStreamRead()
{
    throw Exception(OwnErrorText("ErrorSettingsStreamRead", "Nie można odczytać przesłanych ustawień programu."));
}

// A closed device is opened here and stays open. One with random access is rewound, so the
// caller's position does not matter; a sequential one is read from where it stands.
QByteArray ReadWholeDevice(QIODevice &AStream)
{
    if (!AStream.isOpen() && !AStream.open(QIODevice::ReadOnly))
        FailStreamRead();
    if (!AStream.isSequential() && !AStream.seek(0))
        FailStreamRead();
    QByteArray bytes;
    char block[65536];
    for (;;) {
        const qint64 n = AStream.read(block, sizeof block);
        if (n < 0)
            FailStreamRead();
        if (n == 0)
            break;
        bytes.append(block, n);
    }
    return bytes;
}

// The last line gets a line break as well; an empty list gives no bytes.
QByteArray JoinLines(const QStringList &ALines)
{
    QString text;
    for (const QString &line : ALines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text.toUtf8();
}

} // namespace

TAppSettingsBase::TAppSettingsBase()
    : FLazyWrite(true), FIncludeHeader(true), FOnExtSettingsIniLoadProc(nullptr), FOnExtSettingsIniSaveProc(nullptr)
{
}

void TAppSettingsBase::LoadFromFile(const QString &APath)
{
    // Returning here keeps the object's present values and calls no hook.
    if (!QFile::exists(APath))
        return;
    TDBSafeMemIniFile ini(APath);
    DoLoad(ini);
    if (FOnExtSettingsIniLoadProc)
        FOnExtSettingsIniLoadProc(this, &ini);
    if (FOnExtSettingsIniLoadEvent)
        FOnExtSettingsIniLoadEvent(this, &ini);
}

void TAppSettingsBase::SaveToFile(const QString &APath)
{
    TDBSafeMemIniFile ini(APath);
    SaveIntoIni(ini);
}

void TAppSettingsBase::SaveToNewFile(const QString &APath)
{
    // A copy of the settings owes nothing to the file it replaces.
    TDBSafeMemIniFile ini(APath);
    ini.Clear();
    SaveIntoIni(ini);
}

void TAppSettingsBase::SaveIntoIni(TDBSafeMemIniFile &AIni)
{
    // The hooks run after DoSave, so they see its values and may change them. UpdateFile has to
    // stay last, or what the hooks add would miss the file.
    if (FIncludeHeader)
        DoWriteHeader(AIni);
    DoSave(AIni);
    if (FOnExtSettingsIniSaveProc)
        FOnExtSettingsIniSaveProc(this, &AIni);
    if (FOnExtSettingsIniSaveEvent)
        FOnExtSettingsIniSaveEvent(this, &AIni);
    AIni.UpdateFile();
}

void TAppSettingsBase::DoWriteHeader(TDBSafeMemIniFile &AIni)
{
    AIni.WriteString(QStringLiteral("HEAD"), QStringLiteral("CreationDateTime"),
                     Clock::CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

QString TAppSettingsBase::MakeTempFilePath()
{
    const QString folder = TempFolderOverride().isEmpty() ? QDir::tempPath() : TempFolderOverride();
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("XXXXXX.tmp")));
    // The file must outlive this local object, since the callers work with its path only. Deleting
    // it is therefore the caller's duty, which WithTempFileRetries takes on.
    file.setAutoRemove(false);
    // Cleared so that the message cannot show an error number left over from an earlier call.
    errno = 0;
    if (!file.open()) {
        const int error = errno;
        throw Exception(TempFileErrorText(folder, error, file.errorString()));
    }
    return file.fileName();
}

// Temporary files can be held briefly by other programs (virus scanners, indexers), so
// a failed attempt is tried again after a random pause; the file never stays behind.
template <typename F>
void TAppSettingsBase::WithTempFileRetries(F AAttempt)
{
    for (int attempt = 1;; ++attempt) {
        try {
            QString path;
            // Made before the path is known, so it covers a failure at any later point; an empty
            // path means there is no file to delete. Being inside the try block, it deletes the
            // file before the catch block runs, and the next attempt starts with a new one.
            const auto removeTemp = qScopeGuard([&path] {
                if (!path.isEmpty())
                    QFile::remove(path);
            });
            path = MakeTempFilePath();
            AAttempt(path);
            return;
        } catch (const Exception &) {
            // Only Exception is tried again. Any other type leaves at once, though the temporary
            // file is still deleted.
            if (attempt >= StreamAttempts)
                throw;
        }
        // Waits 1000 to 1999 milliseconds.
        Pause(1000 + static_cast<int>(QRandomGenerator::global()->bounded(1000)));
    }
}

void TAppSettingsBase::SaveToStream(QBuffer &AStream)
{
    // The attempt can run three times, so DoSave and the save hooks must bear being called again
    // for a single SaveToStream.
    WithTempFileRetries([&](const QString &APath) {
        SaveToFile(APath);
        QFile file(APath);
        errno = 0;
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(FileReadErrorText(APath, errno, true));
        errno = 0;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw Exception(FileReadErrorText(APath, errno, false));
        // The buffer is touched only after the file was read completely, so a failed attempt
        // leaves its old content in place.
        if (!AStream.isOpen())
            AStream.open(QIODevice::ReadWrite);
        AStream.buffer() = bytes;
        AStream.seek(0);
    });
}

void TAppSettingsBase::LoadFromStream(QIODevice &AStream)
{
    // Read once, ahead of the attempts, because a sequential device could not deliver its bytes a
    // second time.
    const QByteArray bytes = ReadWholeDevice(AStream);
    WithTempFileRetries([&](const QString &APath) {
        QFile file(APath);
        errno = 0;
        // A short write counts as a failure, and flushing brings out write errors here instead of
        // letting LoadFromFile read a cut file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
            || !file.flush()) {
            const int error = errno;
            throw Exception(FileWriteErrorText(APath, error, file.errorString()));
        }
        file.close();
        LoadFromFile(APath);
    });
}

void TAppSettingsBase::AsStrings(QStringList &AStrings)
{
    QBuffer buffer;
    SaveToStream(buffer);
    QString text = QString::fromUtf8(buffer.data());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without this, the final line break would give an extra empty line: "a\nb\n" splits into
    // three parts, "a\nb" into two.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    AStrings = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TAppSettingsBase::FromStrings(const QStringList &AStrings)
{
    QBuffer buffer;
    buffer.setData(JoinLines(AStrings));
    LoadFromStream(buffer);
}

QString TAppSettingsBase::AsString()
{
    QStringList lines;
    AsStrings(lines);
    return QString::fromUtf8(JoinLines(lines));
}

void TAppSettingsBase::FromString(const QString &AString)
{
    // The whole text goes in as one list item. Line breaks inside it pass through unchanged, and
    // JoinLines adds one more at the end.
    FromStrings(QStringList{AString});
}

QString TAppSettingsBase::EncodeSpecialChars(const QString &AStr)
{
    QString result = AStr;
    for (QChar &c : result)
        for (const TCharPair &p : SpecialChars)
            if (c.unicode() == p.Plain) {
                c = QChar(p.Stored);
                // Stops at the first match, so the replaced character is not compared with the
                // remaining pairs.
                break;
            }
    return result;
}

QString TAppSettingsBase::DecodeSpecialChars(const QString &AStr)
{
    QString result = AStr;
    for (QChar &c : result)
        for (const TCharPair &p : SpecialChars)
            if (c.unicode() == p.Stored) {
                c = QChar(p.Plain);
                break;
            }
    return result;
}

int TAppSettingsBase::EnsureIntegralRange(int AValue, int AMin, int AMax)
{
    // A value that is too large also falls to the minimum, not to the maximum: 150 in the range 1
    // to 72 gives 1.
    return (AValue < AMin || AValue > AMax) ? AMin : AValue;
}

unsigned TAppSettingsBase::EnsureIntegralRange(unsigned AValue, unsigned AMin, unsigned AMax)
{
    return (AValue < AMin || AValue > AMax) ? AMin : AValue;
}

int TAppSettingsBase::EnsureIntegralExponentialRange(int AValue, int AMin, int AMax)
{
    return (AValue < AMin || AValue > AMax || AValue % 2 != 0) ? AMin : AValue;
}

unsigned TAppSettingsBase::EnsureIntegralExponentialRange(unsigned AValue, unsigned AMin, unsigned AMax)
{
    // Only the range and evenness are tested: with 2 to 64, 6 stays and 7 becomes 2.
    return (AValue < AMin || AValue > AMax || AValue % 2 != 0) ? AMin : AValue;
}

void TAppSettingsBase::SetTempFolder(const QString &AFolder)
{
    TempFolderOverride() = AFolder;
}

void TAppSettingsBase::SetRetryPause(TPauseProc AProc)
{
    PauseOverride() = AProc;
}
