/*
 * Holds typed column values of data objects and moves them between memory, text and a
 * little-endian binary record. A property registers its meta-data once per id in a shared index
 * and adds itself to its owner while being constructed. When a record is read, a value is taken
 * from the stream only if its column exists in the data's version; otherwise the property keeps
 * what it had. Record bytes pass through the read and write scopes, which, while active on a
 * thread, replace device calls by memory copies; they must be nested strictly, and a write scope
 * has to be closed with Finish. Assign copies directly between properties of one class and goes
 * through text for the rest.
 */
#include "Datacore2.h"

#include "Dbappcommonsdateutils.h"
#include "Dbappcommonsnumutils.h"
#include "Dbappcommonsstrutils.h"
#include "UserDataFile.h"
#include "bindings/Guitransl.h"
#include "bindings/Strconv.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// UTF-8 bytes to text, whole: a zero character an earlier build stored is shown and named
// rather than cutting the rest of the text away unseen, to be lost at the next save.
QString Utf8ToText(const QByteArray &ABytes)
{
    return QString::fromUtf8(ABytes);
}

QByteArray TextToUtf8(const QString &AText)
{
    return AText.toUtf8();
}

// Every byte taken as one character, and back.
QString Widen(const QByteArray &ABytes)
{
    return QString::fromLatin1(ABytes);
}

// Undoes Widen only while the text holds characters up to U+00FF; a higher one has no Latin-1 byte
// and would be lost in the conversion.
QByteArray Narrow(const QString &AText)
{
    return AText.toLatin1();
}

// The pair CR LF goes first so that it becomes one space; replacing LF first would leave the CR
// behind. "a\r\nb" gives "a b", while two single line feeds give two spaces. A CR standing alone
// is kept.
QByteArray ReplaceCrLfBytes(const QByteArray &ABytes)
{
    QByteArray result = ABytes;
    result.replace("\r\n", " ");
    result.replace('\n', ' ');
    return result;
}

// The date-time format syntax of the runtime library: y, m, d, h, n, s, z runs, am/pm-free;
// "m" right after an hour stands for minutes; quoted text is copied.
QByteArray FormatDateTimeText(const QString &AFormat, TDateTime AValue)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDateTime(AValue, year, month, day, hour, minute, second, msec);
    QString out;
    bool lastWasHour = false;
    const qsizetype n = AFormat.size();
    // Each pass takes one run of equal letters or one quoted piece. For 9 March 2024, 14:05, the
    // format "dd.mm.yyyy hh:mm" gives 09.03.2024 14:05 where the separator is a colon: the first
    // "mm" follows a day and is the month, the second follows an hour and is the minute.
    for (qsizetype i = 0; i < n;) {
        const QChar c = AFormat[i];
        if (c == u'"' || c == u'\'') {
            // The text runs up to the same quote character, so the other kind of quote may stand
            // inside. With no closing quote the rest of the format is copied, and i ends beyond n,
            // which stops the loop. The hour flag is left alone, so a quoted text between hours
            // and minutes does not turn "m" into the month.
            qsizetype j = i + 1;
            while (j < n && AFormat[j] != c)
                out += AFormat[j++];
            i = j + 1;
            continue;
        }
        const QChar lower = c.toLower();
        // Upper and lower case count as the same letter, so "YYyy" is one run of four.
        qsizetype run = 1;
        while (i + run < n && AFormat[i + run].toLower() == lower)
            ++run;
        // Pads with zeros on the left up to the width but never cuts: 5 in width 2 is "05", 123 in
        // width 1 stays "123".
        auto num = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
        bool isHour = false;
        switch (lower.unicode()) {
        case u'y':
            // One or two letters give the year within its century, so 2024 becomes "24"; three or
            // more give four digits.
            out += run <= 2 ? num(year % 100, 2) : num(year, 4);
            break;
        case u'm':
            if (lastWasHour)
                out += num(minute, run >= 2 ? 2 : 1);
            else
                out += num(month, run >= 2 ? 2 : 1);
            break;
        case u'd':
            out += num(day, run >= 2 ? 2 : 1);
            break;
        case u'h':
            out += num(hour, run >= 2 ? 2 : 1);
            isHour = true;
            break;
        case u'n':
            out += num(minute, run >= 2 ? 2 : 1);
            break;
        case u's':
            out += num(second, run >= 2 ? 2 : 1);
            break;
        case u'z':
            // One or two letters give the milliseconds unpadded, three or more give three digits:
            // 7 becomes "7" or "007".
            out += num(msec, run >= 3 ? 3 : 1);
            break;
        case u':':
            out += RegionalSettings().TimeSeparator;
            // Only one colon is consumed here, so a run of several puts out one separator for each
            // instead of a single one for the whole run.
            run = 1;
            break;
        default:
            out += QString(run, c);
            break;
        }
        // Only a letter ends the effect of an hour. The colon in "hh:mm" is no letter, so the flag
        // survives it; in "hh:ss mm" the seconds clear it and "mm" is the month.
        if (isHour)
            lastWasHour = true;
        else if (lower.isLetter())
            lastWasHour = false;
        i += run;
    }
    return out.toUtf8();
}

// Cuts toward zero, so a value before day zero keeps its day number: -1.25 gives -1, where
// rounding down would give -2.
TDateTime DatePart(TDateTime AValue)
{
    return std::trunc(AValue);
}

// The sign is dropped, because the fraction counts forward from midnight even in a negative
// date-time: -1.25 and 1.25 both give 0.25, which is 06:00.
TDateTime TimePart(TDateTime AValue)
{
    // The time of day rounded to the millisecond, as decoding and encoding again gives.
    std::int64_t ms = std::llround(std::fabs(AValue - std::trunc(AValue)) * 86400000.0);
    // A fraction just below one can round up to 86400000, a full day. The remainder turns that
    // into midnight, so the result stays below 1; the day is not carried anywhere.
    ms %= 86400000;
    return static_cast<double>(ms) / 86400000.0;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Column meta-data

TObjectMetaProperty *TObjectPropertiesIndex::Register(std::uint16_t APropertyId, std::int32_t AKind,
                                                      const QByteArray &ASinceVersion, const QByteArray &AAuxText)
{
    if (APropertyId >= EntryCount)
        throw Exception(QStringLiteral("Property id %1 is out of range.").arg(APropertyId));
    // The first registration of an id stands. Later calls with the same id get that entry back and
    // their kind, version and auxiliary text are ignored, so many objects with the same column
    // share one entry.
    auto &entry = FEntries[APropertyId];
    if (!entry)
        entry = std::make_unique<TObjectMetaProperty>(AKind, ASinceVersion, AAuxText);
    return entry.get();
}

// Null both for an id outside the table and for one not registered yet; callers have to test for
// it.
TObjectMetaProperty *TObjectPropertiesIndex::Get(std::uint16_t APropertyId) const
{
    return APropertyId < EntryCount ? FEntries[APropertyId].get() : nullptr;
}

TObjectPropertiesIndex *GetObjectPropertiesIndex()
{
    // Never deleted, so the index is still there for properties that are used or destroyed while
    // static objects are torn down at exit.
    static TObjectPropertiesIndex *index = new TObjectPropertiesIndex();
    return index;
}

// ---------------------------------------------------------------------------------------
// Reading records from memory

namespace {
// The innermost active read scope of this thread, or null when reads go to the device itself.
// Being per thread, a scope does not affect reads on other threads.
thread_local TRecordReadScope *GRecordReadScope = nullptr;
} // namespace

// Becomes active only for a readable QBuffer; with another device FDevice is not set and reads go
// on as without a scope. FData points into the buffer's own bytes, so the buffer must not be
// written to or given other data while the scope lives.
TRecordReadScope::TRecordReadScope(QIODevice &ADevice, bool ABorrowTexts)
    : FOuter(GRecordReadScope), FBorrowTexts(ABorrowTexts)
{
    auto *buffer = qobject_cast<QBuffer *>(&ADevice);
    if (buffer == nullptr || !buffer->isReadable() || buffer->isSequential())
        return;
    FDevice = &ADevice;
    FData = buffer->data().constData();
    FSize = buffer->data().size();
    // From here on the scope keeps its own position and the device's stays where it was. Code that
    // reads the device directly under the scope would therefore see bytes from the old place.
    FPosition = buffer->pos();
    GRecordReadScope = this;
}

// Reads from memory the caller supplies; ADevice only identifies which reads belong to the scope.
// The memory must outlive the scope, and the device's position is not touched at the end.
TRecordReadScope::TRecordReadScope(QIODevice &ADevice, const char *AData, qint64 ASize, bool ABorrowTexts)
    : FDevice(&ADevice), FData(AData), FSize(ASize), FOuter(GRecordReadScope), FBorrowTexts(ABorrowTexts),
      FOwnBytes(true)
{
    GRecordReadScope = this;
}

// Scopes must end in reverse order on the thread that opened them, since each puts back the one it
// found. Only a scope over a buffer moves the device, so that later direct reads continue after
// the last byte taken.
TRecordReadScope::~TRecordReadScope()
{
    if (FDevice == nullptr)
        return;
    GRecordReadScope = FOuter;
    if (!FOwnBytes)
        FDevice->seek(FPosition);
}

// Works like a device read: near the end it returns fewer bytes than asked, and 0 at the end,
// leaving it to the caller to treat that as an error. A request for 16 with 10 left copies 10.
// Another device than the scope's is read directly.
qint64 TRecordReadScope::Read(QIODevice &ADevice, char *AData, qint64 ACount)
{
    TRecordReadScope *scope = GRecordReadScope;
    if (scope == nullptr || scope->FDevice != &ADevice)
        return ADevice.read(AData, ACount);
    // The lower bound keeps a negative count from turning into a huge size in memcpy.
    const qint64 n = std::max<qint64>(0, std::min(ACount, scope->FSize - scope->FPosition));
    std::memcpy(AData, scope->FData + scope->FPosition, static_cast<std::size_t>(n));
    scope->FPosition += n;
    return n;
}

// Under a scope the device's own position is stale, so code that needs the place in the record has
// to ask here.
qint64 TRecordReadScope::Position(QIODevice &ADevice)
{
    TRecordReadScope *scope = GRecordReadScope;
    if (scope == nullptr || scope->FDevice != &ADevice)
        return ADevice.pos();
    return scope->FPosition;
}

// Returns false when no scope covers the device; nothing has been read then and the caller must
// read the text itself. Under a scope the text is either a view of the scope's memory, a shared
// earlier copy of the same bytes, or a new copy.
bool TRecordReadScope::ReadText(QIODevice &ADevice, qint64 ACount, QByteArray &AText)
{
    TRecordReadScope *scope = GRecordReadScope;
    if (scope == nullptr || scope->FDevice != &ADevice)
        return false;
    // Checked before a view is built, because the length comes from the data and may point beyond
    // its end. Unlike Read, a short rest is an error here.
    if (ACount > scope->FSize - scope->FPosition)
        throw EReadError();
    // No bytes are copied: the array only refers to the scope's memory, which also makes the
    // lookup below free of an allocation.
    const QByteArray text = QByteArray::fromRawData(scope->FData + scope->FPosition, ACount);
    scope->FPosition += ACount;
    // A borrowed text is valid only as long as the memory under the scope; whoever keeps it longer
    // has to make a real copy.
    if (scope->FBorrowTexts) {
        AText = text;
        return true;
    }
    // A text met before is handed out again through QByteArray's implicit sharing, so a value
    // repeated in thousands of records takes memory once.
    const auto found = scope->FTexts.constFind(text);
    if (found != scope->FTexts.cend()) {
        AText = *found;
        return true;
    }
    // A true copy, since inserting the view would leave the set, and the values sharing it,
    // pointing at memory they do not own.
    AText = QByteArray(text.constData(), ACount);
    // Texts the records do not repeat (numbers, remarks) would only fill the set.
    constexpr qsizetype MaxShared = 1 << 14;
    // At 16384 texts the set stops growing. Known texts are still shared after that; new ones are
    // just returned as their own copies.
    if (scope->FTexts.size() < MaxShared)
        scope->FTexts.insert(AText);
    return true;
}

namespace {
// The innermost active write scope of this thread; null means bytes go straight to the device.
thread_local TRecordWriteScope *GRecordWriteScope = nullptr;
// Pending bytes are passed on once they reach 262144.
constexpr qsizetype WritePiece = 1 << 18;
} // namespace

TRecordWriteScope::TRecordWriteScope(QIODevice &ADevice) : FOuter(GRecordWriteScope)
{
    auto *buffer = qobject_cast<QBuffer *>(&ADevice);
    if (buffer == nullptr || !buffer->isWritable())
        return;
    FDevice = &ADevice;
    // An append starts with fewer than WritePiece bytes pending, so the extra 1024 let a small
    // value cross the limit without a reallocation.
    FPending.reserve(WritePiece + 1024);
    GRecordWriteScope = this;
}

// Writes nothing: bytes still pending are dropped, so Finish must be called before the scope ends.
// A failed write is reported by an exception, which a destructor could not pass on.
TRecordWriteScope::~TRecordWriteScope()
{
    if (FDevice != nullptr)
        GRecordWriteScope = FOuter;
}

void TRecordWriteScope::Flush()
{
    if (FPending.isEmpty())
        return;
    const qint64 n = FPending.size();
    const qint64 written = FDevice->write(FPending.constData(), n);
    // Emptied before the result is checked, so a failed piece is not sent again by a later call.
    // Resizing to 0 keeps the reserved memory for the next piece.
    FPending.resize(0);
    if (written != n)
        throw EWriteError();
}

// Does nothing for a scope that never became active, so callers need not know whether the device
// was a buffer. The scope stays in force afterwards and may collect more.
void TRecordWriteScope::Finish()
{
    if (FDevice != nullptr)
        Flush();
}

// Under a scope the bytes are only collected, so a device error can surface at a later, unrelated
// value or in Finish. Without one, a short write throws at once. A count of zero or less is
// ignored.
void TRecordWriteScope::Write(QIODevice &ADevice, const char *AData, qint64 ACount)
{
    if (ACount <= 0)
        return;
    TRecordWriteScope *scope = GRecordWriteScope;
    if (scope == nullptr || scope->FDevice != &ADevice) {
        if (ADevice.write(AData, ACount) != ACount)
            throw EWriteError();
        return;
    }
    scope->FPending.append(AData, ACount);
    if (scope->FPending.size() >= WritePiece)
        scope->Flush();
}

// ---------------------------------------------------------------------------------------
// TObjectProperty

TObjectProperty::TObjectProperty(std::uint16_t APropertyId, std::int32_t AKind, const QByteArray &ASinceVersion,
                                 const QByteArray &AAuxText)
    : FPropertyId(APropertyId)
{
    // Runs for each property built, but only the first one with a given id decides the kind,
    // version and auxiliary text that the getters report.
    GetObjectPropertiesIndex()->Register(APropertyId, AKind, ASinceVersion, AAuxText);
}

// The kind is kept per id in the index and not in the object, which keeps the objects small. An
// unknown id gives 0.
std::int32_t TObjectProperty::GetKind() const
{
    const TObjectMetaProperty *meta = GetObjectPropertiesIndex()->Get(FPropertyId);
    return meta ? meta->Kind : 0;
}

QByteArray TObjectProperty::GetSinceVersion() const
{
    const TObjectMetaProperty *meta = GetObjectPropertiesIndex()->Get(FPropertyId);
    return meta ? meta->SinceVersion : QByteArray();
}

QByteArray TObjectProperty::GetAuxText() const
{
    const TObjectMetaProperty *meta = GetObjectPropertiesIndex()->Get(FPropertyId);
    return meta ? meta->AuxText : QByteArray();
}

QByteArray TObjectProperty::AsUTF8() const
{
    return TextToUtf8(AsString());
}

QByteArray TObjectProperty::AsXMLText() const
{
    return TextToUtf8(Strconv::FilterEntitiesIn(AsString(), 0));
}

void TObjectProperty::SetAsUTF8(const QByteArray &AText)
{
    SetAsString(Utf8ToText(AText));
}

// The way between different classes: an integer 5 assigned to a boolean travels as "5" and arrives
// as true. Since it ends in SetAsString, a class whose SetAsString runs OnSetValue runs it here
// too.
void TObjectProperty::Assign(const TObjectProperty &ASource)
{
    SetAsString(ASource.AsString());
}

// False means that the stream holds no bytes for this column. A reader must then consume nothing,
// or each value after it would be read from the wrong place.
bool TObjectProperty::ExistsInVersion(const QByteArray &ADataVersion) const
{
    // Asked for every value read: the meta-data's own text, not a copy of it.
    static const QByteArray none;
    const TObjectMetaProperty *meta = GetObjectPropertiesIndex()->Get(FPropertyId);
    return DataColumnExistsInVersion(meta ? meta->SinceVersion : none, ADataVersion);
}

QByteArray TObjectProperty::ReadBytes(QIODevice &AStream, std::uint64_t ACount)
{
    // Read in pieces so that a damaged length cannot ask for gigabytes up front; the bytes
    // go straight into the result.
    constexpr std::uint64_t Piece = 1 << 16;
    QByteArray result;
    while (static_cast<std::uint64_t>(result.size()) < ACount) {
        const qsizetype done = result.size();
        const auto want = static_cast<qsizetype>(std::min<std::uint64_t>(Piece, ACount - done));
        // Grown by one piece, then trimmed to what arrived, so short reads are simply continued.
        // For 150000 bytes the pieces are 65536, 65536 and 18928; a length far beyond the real
        // data fails after the last bytes instead of allocating it all. A count of 0 leaves the
        // stream alone.
        result.resize(done + want);
        const qint64 got = TRecordReadScope::Read(AStream, result.data() + done, want);
        if (got <= 0)
            throw EReadError();
        result.resize(done + got);
    }
    return result;
}

void TObjectProperty::WriteBytes(QIODevice &AStream, const void *AData, std::int64_t ACount)
{
    TRecordWriteScope::Write(AStream, static_cast<const char *>(AData), ACount);
}

// Reads a fixed number of bytes, lowest first, whatever the byte order of the machine: 2C 01 read
// as 16 bits is 300.
template <class V>
V TObjectProperty::ReadValue(QIODevice &AStream)
{
    char bytes[sizeof(V)];
    // Most values come from memory under a scope: a copy of a known size.
    TRecordReadScope *scope = GRecordReadScope;
    // Taken only if the whole value is left. With fewer bytes the loop below consumes the rest and
    // then throws, so a cut-off record fails in the same way with and without a scope.
    if (scope != nullptr && scope->FDevice == &AStream
        && scope->FSize - scope->FPosition >= static_cast<qint64>(sizeof(V))) {
        std::memcpy(bytes, scope->FData + scope->FPosition, sizeof(V));
        scope->FPosition += static_cast<qint64>(sizeof(V));
        return qFromLittleEndian<V>(bytes);
    }
    qint64 done = 0;
    // A device may return part of a value, so reading goes on until it is complete; no progress is
    // an end of data or an error.
    while (done < static_cast<qint64>(sizeof(V))) {
        const qint64 got = TRecordReadScope::Read(AStream, bytes + done, static_cast<qint64>(sizeof(V)) - done);
        if (got <= 0)
            throw EReadError();
        done += got;
    }
    return qFromLittleEndian<V>(bytes);
}

// V decides the stored width, which is why callers name it explicitly. It must match the type
// given to ReadValue, or the following columns shift.
template <class V>
void TObjectProperty::WriteValue(QIODevice &AStream, V AValue)
{
    char bytes[sizeof(V)];
    qToLittleEndian<V>(AValue, bytes);
    WriteBytes(AStream, bytes, sizeof(V));
}

// ---------------------------------------------------------------------------------------
// Boolean

TBooleanProperty::TBooleanProperty(TBasicDataObject *AOwner, bool ADefault, std::uint16_t APropertyId,
                                   const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkBoolean, ASinceVersion, AAuxText), FValue(ADefault)
{
    // Called during construction, so the owner must not be null.
    AOwner->AddProperty(this);
}

QString TBooleanProperty::AsString() const
{
    return FValue ? QStringLiteral("1") : QStringLiteral("0");
}

void TBooleanProperty::SetAsString(const QString &AText)
{
    *this = TolerantStrToInt(AText) != 0;
}

// The handler runs before the value changes: it can still see the old one, and if it throws, the
// property stays as it was. Text set through SetAsString comes this way; reading, Clear and Assign
// from the same class set FValue directly and skip it.
TBooleanProperty &TBooleanProperty::operator=(bool AValue)
{
    if (OnSetValue)
        OnSetValue(AValue);
    FValue = AValue;
    return *this;
}

void TBooleanProperty::WriteToStream(QIODevice &AStream) const
{
    WriteValue<std::uint8_t>(AStream, FValue ? 1 : 0);
}

void TBooleanProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    // One byte, where anything but 0 counts as true, although writing puts out only 0 and 1.
    if (ExistsInVersion(ADataVersion))
        FValue = ReadValue<std::uint8_t>(AStream) != 0;
}

void TBooleanProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TBooleanProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TBooleanProperty::Clear()
{
    FValue = false;
}

// ---------------------------------------------------------------------------------------
// Integer

TIntegerProperty::TIntegerProperty(TBasicDataObject *AOwner, std::int32_t ADefault, std::uint16_t APropertyId,
                                   const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkInteger, ASinceVersion, AAuxText), FValue(ADefault)
{
    AOwner->AddProperty(this);
}

QString TIntegerProperty::AsString() const
{
    return QString::number(FValue);
}

void TIntegerProperty::SetAsString(const QString &AText)
{
    FValue = TolerantStrToInt(AText);
}

void TIntegerProperty::WriteToStream(QIODevice &AStream) const
{
    WriteValue<std::int32_t>(AStream, FValue);
}

void TIntegerProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (ExistsInVersion(ADataVersion))
        FValue = ReadValue<std::int32_t>(AStream);
}

void TIntegerProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TIntegerProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TIntegerProperty::Clear()
{
    FValue = 0;
}

// Added as unsigned numbers, because signed overflow is undefined in C++. The sum wraps instead:
// 2147483647 plus 1 gives -2147483648.
TIntegerProperty &TIntegerProperty::operator+=(std::int32_t AValue)
{
    FValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(FValue) + static_cast<std::uint32_t>(AValue));
    return *this;
}

// Wraps like the addition: -2147483648 minus 1 gives 2147483647.
TIntegerProperty &TIntegerProperty::operator-=(std::int32_t AValue)
{
    FValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(FValue) - static_cast<std::uint32_t>(AValue));
    return *this;
}

// ---------------------------------------------------------------------------------------
// Unsigned integer

TUnsignedIntegerProperty::TUnsignedIntegerProperty(TBasicDataObject *AOwner, std::uint32_t ADefault,
                                                   std::uint16_t APropertyId, const QByteArray &ASinceVersion,
                                                   const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkUnsignedInteger, ASinceVersion, AAuxText), FValue(ADefault)
{
    AOwner->AddProperty(this);
}

QString TUnsignedIntegerProperty::AsString() const
{
    return QString::number(FValue);
}

void TUnsignedIntegerProperty::SetAsString(const QString &AText)
{
    *this = static_cast<std::uint32_t>(TolerantStrToInt(AText));
}

// As with the boolean, OnSetValue comes first and an exception from it keeps the old value.
TUnsignedIntegerProperty &TUnsignedIntegerProperty::operator=(std::uint32_t AValue)
{
    if (OnSetValue)
        OnSetValue(AValue);
    FValue = AValue;
    return *this;
}

void TUnsignedIntegerProperty::WriteToStream(QIODevice &AStream) const
{
    WriteValue<std::uint32_t>(AStream, FValue);
}

void TUnsignedIntegerProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (ExistsInVersion(ADataVersion))
        FValue = ReadValue<std::uint32_t>(AStream);
}

void TUnsignedIntegerProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TUnsignedIntegerProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TUnsignedIntegerProperty::Clear()
{
    FValue = 0;
}

// ---------------------------------------------------------------------------------------
// Double

TDoubleProperty::TDoubleProperty(TBasicDataObject *AOwner, double ADefault, std::uint16_t APropertyId,
                                 const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkDouble, ASinceVersion, AAuxText), FValue(ADefault)
{
    AOwner->AddProperty(this);
}

QString TDoubleProperty::AsString() const
{
    return QString::fromLatin1(FloatToFixedText(FValue, -1));
}

void TDoubleProperty::SetAsString(const QString &AText)
{
    *this = DBStringToFloat(AText);
}

// Runs OnSetValue before storing. Only direct assignment and text reach it; Round, += and -=
// change FValue without telling the handler.
TDoubleProperty &TDoubleProperty::operator=(double AValue)
{
    if (OnSetValue)
        OnSetValue(AValue);
    FValue = AValue;
    return *this;
}

void TDoubleProperty::WriteToStream(QIODevice &AStream) const
{
    // The bit pattern is stored as a 64-bit integer, so the value comes back exactly, with none of
    // the rounding a trip through text may bring. Copying with memcpy avoids breaking the aliasing
    // rules.
    std::uint64_t bits;
    std::memcpy(&bits, &FValue, sizeof bits);
    WriteValue<std::uint64_t>(AStream, bits);
}

void TDoubleProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (!ExistsInVersion(ADataVersion))
        return;
    const std::uint64_t bits = ReadValue<std::uint64_t>(AStream);
    std::memcpy(&FValue, &bits, sizeof bits);
}

void TDoubleProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TDoubleProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TDoubleProperty::Clear()
{
    FValue = 0.0;
}

void TDoubleProperty::Round(std::uint32_t ADecimals)
{
    FValue = RoundToDecimals(FValue, ADecimals);
}

TDoubleProperty &TDoubleProperty::operator+=(double AValue)
{
    FValue += AValue;
    return *this;
}

TDoubleProperty &TDoubleProperty::operator-=(double AValue)
{
    FValue -= AValue;
    return *this;
}

// ---------------------------------------------------------------------------------------
// Currency

TCurrencyProperty::TCurrencyProperty(TBasicDataObject *AOwner, Currency ADefault, std::uint16_t APropertyId,
                                     const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkCurrency, ASinceVersion, AAuxText), FValue(ADefault)
{
    AOwner->AddProperty(this);
}

QString TCurrencyProperty::AsString() const
{
    return QString::fromLatin1(FloatToFixedText(FValue.ToDouble(), -1));
}

void TCurrencyProperty::SetAsString(const QString &AText)
{
    *this = Currency::FromDouble(DBStringToFloat(AText));
}

// Runs OnSetValue before storing, for text as well; Round and the arithmetic operators bypass it.
TCurrencyProperty &TCurrencyProperty::operator=(Currency AValue)
{
    if (OnSetValue)
        OnSetValue(AValue);
    FValue = AValue;
    return *this;
}

void TCurrencyProperty::WriteToStream(QIODevice &AStream) const
{
    // The scaled integer itself is stored, so no amount passes through a floating-point number on
    // the way to the record and back.
    WriteValue<std::int64_t>(AStream, FValue.Raw);
}

void TCurrencyProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (ExistsInVersion(ADataVersion))
        FValue = Currency::FromRaw(ReadValue<std::int64_t>(AStream));
}

void TCurrencyProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TCurrencyProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TCurrencyProperty::Clear()
{
    FValue = Currency();
}

// Goes through double and back, unlike addition and subtraction, which stay in Currency.
void TCurrencyProperty::Round(std::uint32_t ADecimals)
{
    FValue = Currency::FromDouble(RoundToDecimals(FValue.ToDouble(), ADecimals));
}

TCurrencyProperty &TCurrencyProperty::operator+=(Currency AValue)
{
    FValue += AValue;
    return *this;
}

TCurrencyProperty &TCurrencyProperty::operator-=(Currency AValue)
{
    FValue -= AValue;
    return *this;
}

// ---------------------------------------------------------------------------------------
// Date-time kinds

namespace {

// Set by TStoredValuesCheck for its thread. While it is off, date-times are written without a
// range check.
thread_local bool GCheckStoredValues = false;

// Shared by the three date-time classes. The writer is passed in as a function so that the bytes
// still go through TObjectProperty::WriteBytes, and with it through an active write scope. The
// layout is that of a double: eight bytes, lowest first.
void WriteDateTime(const TObjectProperty *AProperty, QIODevice &AStream, TDateTime AValue,
                   void (*AWrite)(QIODevice &, const void *, std::int64_t))
{
    // Thrown before any byte of the value is put out, and with the property, so that the receiver
    // can tell which column holds the bad value.
    if (GCheckStoredValues && !IsDateTimeInRange(AValue))
        throw EUnstorableProperty(AProperty);
    char bytes[8];
    std::uint64_t bits;
    std::memcpy(&bits, &AValue, sizeof bits);
    qToLittleEndian<std::uint64_t>(bits, bytes);
    AWrite(AStream, bytes, 8);
}

// A stored date no build could have written is damage: nothing downstream can take it.
TDateTime DateTimeFromBits(std::uint64_t bits)
{
    TDateTime value;
    std::memcpy(&value, &bits, sizeof value);
    // Tested on each read, whether or not a TStoredValuesCheck is active. The exception leaves
    // before the caller stores anything, so the property keeps its former value.
    if (!IsDateTimeReadable(value))
        throw EReadError();
    return value;
}

} // namespace

// Switches the check on for the life of the object. The former state is put back at the end, so an
// inner check does not switch off an outer one; the objects must end in reverse order on the same
// thread.
TStoredValuesCheck::TStoredValuesCheck() : FOuter(GCheckStoredValues)
{
    GCheckStoredValues = true;
}

TStoredValuesCheck::~TStoredValuesCheck()
{
    GCheckStoredValues = FOuter;
}

TDateTimeProperty::TDateTimeProperty(TBasicDataObject *AOwner, TDateTime ADefault, std::uint16_t APropertyId,
                                     const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkDateTime, ASinceVersion, AAuxText), FValue(ADefault)
{
    AOwner->AddProperty(this);
}

QString TDateTimeProperty::AsString() const
{
    return QString::fromLatin1(DateTimeToDBString(FValue));
}

void TDateTimeProperty::SetAsString(const QString &AText)
{
    FValue = DBStringToDateTime(AText);
}

void TDateTimeProperty::WriteToStream(QIODevice &AStream) const
{
    WriteDateTime(this, AStream, FValue, &TObjectProperty::WriteBytes);
}

void TDateTimeProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (ExistsInVersion(ADataVersion))
        FValue = DateTimeFromBits(ReadValue<std::uint64_t>(AStream));
}

void TDateTimeProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TDateTimeProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

// The same value that CreatePropertyOfKind gives a new date-time property.
void TDateTimeProperty::Clear()
{
    FValue = EmptyDateTime;
}

QByteArray TDateTimeProperty::Format(const QString &AFormat) const
{
    return FormatDateTimeText(AFormat, FValue);
}

TDateProperty::TDateProperty(TBasicDataObject *AOwner, TDateTime ADefault, std::uint16_t APropertyId,
                             const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkDate, ASinceVersion, AAuxText), FValue(DatePart(ADefault))
{
    AOwner->AddProperty(this);
}

QString TDateProperty::AsString() const
{
    return QString::fromLatin1(DateToDBString(FValue));
}

void TDateProperty::SetAsString(const QString &AText)
{
    FValue = DBStringToDate(AText);
}

void TDateProperty::WriteToStream(QIODevice &AStream) const
{
    WriteDateTime(this, AStream, FValue, &TObjectProperty::WriteBytes);
}

void TDateProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (!ExistsInVersion(ADataVersion))
        return;
    // Decoded and cut to the day in a local first, so damaged data does not disturb FValue. A
    // stored 45000.75 is kept as 45000.
    TDateTime value = DateTimeFromBits(ReadValue<std::uint64_t>(AStream));
    Normalize(value);
    FValue = value;
}

void TDateProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TDateProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TDateProperty::Clear()
{
    FValue = EmptyDate;
}

// Cuts the caller's variable in place; Truncate does the same work and returns the result.
void TDateProperty::Normalize(TDateTime &AValue) const
{
    AValue = Truncate(AValue);
}

TDateTime TDateProperty::Truncate(TDateTime AValue) const
{
    return DatePart(AValue);
}

QByteArray TDateProperty::Format(const QString &AFormat) const
{
    return FormatDateTimeText(AFormat, FValue);
}

TTimeProperty::TTimeProperty(TBasicDataObject *AOwner, TDateTime ADefault, std::uint16_t APropertyId,
                             const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkTime, ASinceVersion, AAuxText), FValue(TimePart(ADefault))
{
    AOwner->AddProperty(this);
}

QString TTimeProperty::AsString() const
{
    return QString::fromLatin1(TimeToDBString(FValue));
}

void TTimeProperty::SetAsString(const QString &AText)
{
    FValue = DBStringToTime(AText);
}

void TTimeProperty::WriteToStream(QIODevice &AStream) const
{
    WriteDateTime(this, AStream, FValue, &TObjectProperty::WriteBytes);
}

void TTimeProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (!ExistsInVersion(ADataVersion))
        return;
    // Only the time of day is kept, rounded to the millisecond: a stored 45000.75 becomes 0.75,
    // which is 18:00.
    TDateTime value = DateTimeFromBits(ReadValue<std::uint64_t>(AStream));
    Normalize(value);
    FValue = value;
}

void TTimeProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TTimeProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TTimeProperty::Clear()
{
    FValue = EmptyTime;
}

void TTimeProperty::Normalize(TDateTime &AValue) const
{
    AValue = Truncate(AValue);
}

TDateTime TTimeProperty::Truncate(TDateTime AValue) const
{
    return TimePart(AValue);
}

QByteArray TTimeProperty::Format(const QString &AFormat) const
{
    return FormatDateTimeText(AFormat, FValue);
}

// ---------------------------------------------------------------------------------------
// Strings

TStringProperty::TStringProperty(const QString &, std::uint16_t APropertyId, std::int32_t AKind,
                                 const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, AKind, ASinceVersion, AAuxText)
{
}

// The value is kept as UTF-8 and decoded on each call. Bytes that are not valid UTF-8 come out as
// replacement characters, so AsUTF8 is the way to get the stored bytes unchanged.
QString TStringProperty::AsString() const
{
    return Utf8ToText(FValue);
}

QByteArray TStringProperty::AsUTF8() const
{
    return FValue;
}

QByteArray TStringProperty::AsXMLText() const
{
    // Byte by byte, so multi-byte sequences pass through the filter unchanged.
    return Narrow(Strconv::FilterEntitiesIn(Widen(FValue), 0));
}

void TStringProperty::Assign(const TObjectProperty &ASource)
{
    // Matches both one-line and long texts, so bytes pass between the two as they are. Nothing is
    // shortened here; the length limit is applied when WriteString puts the value out.
    if (auto *same = dynamic_cast<const TStringProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TStringProperty::Clear()
{
    FValue.clear();
}

QString TStringProperty::AsLowerCase() const
{
    return AsString().toLower();
}

QString TStringProperty::AsUpperCase() const
{
    return AsString().toUpper();
}

QString TStringProperty::AsTrimmed() const
{
    return Trim(AsString());
}

// Looks at the stored bytes only: a value of two spaces is not empty, but it is blank.
bool TStringProperty::IsEmpty() const
{
    return FValue.isEmpty();
}

bool TStringProperty::IsBlank() const
{
    return AsTrimmed().isEmpty();
}

// Counts UTF-16 units and not bytes: an "é" stored in two bytes counts as one, a character beyond
// U+FFFF as two. The limits in MaxStoredLength are applied to bytes and cannot be compared with
// this.
std::int32_t TStringProperty::GetLength() const
{
    return static_cast<std::int32_t>(AsString().size());
}

// The index starts at 1, so an empty text has no valid index at all. The whole value is decoded
// for each call; a loop over the characters is better done on one AsString result.
QChar TStringProperty::GetChar(std::int32_t AIndex) const
{
    const QString text = AsString();
    if (AIndex < 1 || AIndex > text.size())
        throw ERangeError();
    return text[AIndex - 1];
}

// An exact comparison of bytes with AText as given, neither shortened nor with its line breaks
// replaced. A one-line column set to "a\r\nb" holds "a b" and does not equal the text it was set
// to.
bool TStringProperty::operator==(const QString &AText) const
{
    return FValue == TextToUtf8(AText);
}

// Replaces line breaks but does not shorten; the setters cut the result to the length limit
// afterwards.
QByteArray TStringProperty::StoredForm(std::int32_t AKind, const QString &AText)
{
    // A one-line column keeps a line break typed as CR LF as one space.
    return TextToUtf8(AKind == pkVarchar ? ReplaceLineBreaks(AText, QStringLiteral(" ")) : AText);
}

// A limit in bytes. Any kind other than pkVarchar is answered with the limit for long texts.
std::uint32_t TStringProperty::MaxStoredLength(std::int32_t AKind)
{
    return AKind == pkVarchar ? TVarcharProperty::MaxLength : TTextProperty::MaxLength;
}

QString TStringProperty::UnkeptCharName(char32_t ACode)
{
    static const char *const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    // At least two hexadecimal digits in capitals, so code 9 becomes "09" and 31 becomes "1F".
    const QString code = QStringLiteral("%1").arg(std::uint32_t(ACode), 2, 16, QLatin1Char('0')).toUpper();
    // The table has 32 entries, indexed by the code itself, so the test against 0x20 also guards
    // the access: 9 gives "HT". 0x7F is named apart, and any other code is shown by its number
    // alone.
    const char *name = ACode < 0x20 ? names[ACode] : ACode == 0x7F ? "DEL" : nullptr;
    if (name == nullptr)
        return GTL_LngStrW("COLUMNTEXT", "UnkeptCode", GTL_StrArgsW(code), 1);
    return GTL_LngStrW("COLUMNTEXT", "UnkeptChar", GTL_StrArgsW(QString::fromLatin1(name), code), 2);
}

// Returns a position counted from 0 in UTF-16 units, unlike GetChar, which counts from 1; -1 means
// there is none.
qsizetype TStringProperty::FirstUnkeptChar(QStringView AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (IsUnkeptChar(AText.at(i).unicode()))
            return i;
    return -1;
}

// Puts out the length and then the bytes. AMaxLength has to fit the length field, 255 for one byte
// and 65535 for two, since a larger length would lose its upper bits and the record could no
// longer be read. The property itself keeps its full value.
void TStringProperty::WriteString(QIODevice &AStream, int ALengthBytes, std::uint32_t AMaxLength) const
{
    // Only an over-long value is copied to be cut; the others go out as they are.
    QByteArray cut;
    const QByteArray *bytes = &FValue;
    if (static_cast<std::uint64_t>(FValue.size()) > AMaxLength) {
        cut = FValue;
        TruncateAnsiString(cut, AMaxLength);
        bytes = &cut;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(bytes->size());
    if (ALengthBytes == 1)
        WriteValue<std::uint8_t>(AStream, static_cast<std::uint8_t>(n));
    else
        WriteValue<std::uint16_t>(AStream, static_cast<std::uint16_t>(n));
    WriteBytes(AStream, bytes->constData(), n);
}

void TStringProperty::ReadString(QIODevice &AStream, const QByteArray &ADataVersion, int ALengthBytes)
{
    if (!ExistsInVersion(ADataVersion))
        return;
    // The width must be the one WriteString used for this class: one byte for one-line texts, two
    // for long ones.
    const std::uint32_t n = ALengthBytes == 1 ? ReadValue<std::uint8_t>(AStream) : ReadValue<std::uint16_t>(AStream);
    // An empty text needs no scope, as ReadBytes returns an empty array without touching the
    // stream. Under a scope that lends its texts, FValue refers to the scope's memory afterwards
    // and must not be used once that is gone.
    if (n == 0 || !TRecordReadScope::ReadText(AStream, n, FValue))
        FValue = ReadBytes(AStream, n);
}

TVarcharProperty::TVarcharProperty(TBasicDataObject *AOwner, const QString &ADefault, std::uint16_t APropertyId,
                                   const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TStringProperty(ADefault, APropertyId, pkVarchar, ASinceVersion, AAuxText)
{
    // A null default leaves the null bytes the conversion would give.
    if (!ADefault.isNull())
        TVarcharProperty::SetAsString(ADefault);
    // Done here because the base constructor neither joins the owner nor applies the default it is
    // given; a further class derived from TStringProperty has to do both itself.
    AOwner->AddProperty(this);
}

void TVarcharProperty::SetAsString(const QString &AText)
{
    // Line breaks are replaced before cutting: CR LF shrinks to one byte, so cutting first could
    // drop text that would have fitted.
    FValue = StoredForm(pkVarchar, AText);
    TruncateAnsiString(FValue, MaxLength);
}

// Works on the bytes without decoding them. A single LF becomes a space just as CR LF does, and
// the cut again comes last.
void TVarcharProperty::SetAsUTF8(const QByteArray &AText)
{
    FValue = ReplaceCrLfBytes(AText);
    TruncateAnsiString(FValue, MaxLength);
}

void TVarcharProperty::WriteToStream(QIODevice &AStream) const
{
    WriteString(AStream, 1, MaxLength);
}

void TVarcharProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    ReadString(AStream, ADataVersion, 1);
}

TTextProperty::TTextProperty(TBasicDataObject *AOwner, const QString &ADefault, std::uint16_t APropertyId,
                             const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TStringProperty(ADefault, APropertyId, pkText, ASinceVersion, AAuxText)
{
    // Stored as given, without the cut that SetAsString makes; WriteString still limits what
    // reaches the record. A null default leaves FValue null.
    if (!ADefault.isNull())
        FValue = TextToUtf8(ADefault);
    AOwner->AddProperty(this);
}

void TTextProperty::SetAsString(const QString &AText)
{
    // Line breaks are kept for this kind; only the length is limited.
    FValue = StoredForm(pkText, AText);
    TruncateAnsiString(FValue, MaxLength);
}

void TTextProperty::SetAsUTF8(const QByteArray &AText)
{
    FValue = AText;
    TruncateAnsiString(FValue, MaxLength);
}

void TTextProperty::WriteToStream(QIODevice &AStream) const
{
    WriteString(AStream, 2, MaxLength);
}

void TTextProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    ReadString(AStream, ADataVersion, 2);
}

// ---------------------------------------------------------------------------------------
// Blob

TBlobProperty::TBlobProperty(TBasicDataObject *AOwner, const QByteArray &, std::uint16_t APropertyId,
                             const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkBlob, ASinceVersion, AAuxText)
{
    // The default handed to the constructor is not used, so a blob starts out empty.
    AOwner->AddProperty(this);
}

// The text form is hexadecimal, two digits for each byte. Assigning from another class therefore
// reads that property's text as hexadecimal digits, not as content.
QString TBlobProperty::AsString() const
{
    return QString::fromLatin1(StreamToHex(FData));
}

void TBlobProperty::SetAsString(const QString &AText)
{
    FData = HexToBytes(AText.toLatin1());
}

void TBlobProperty::WriteToStream(QIODevice &AStream) const
{
    // A four-byte length precedes the data, also for an empty blob, whose record is just that
    // zero.
    WriteValue<std::uint32_t>(AStream, static_cast<std::uint32_t>(FData.size()));
    WriteBytes(AStream, FData.constData(), FData.size());
}

void TBlobProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (!ExistsInVersion(ADataVersion))
        return;
    const std::uint32_t n = ReadValue<std::uint32_t>(AStream);
    // The length can claim up to 4 GB, so the piecewise reading matters most here. Blobs are
    // always copied, even under a scope that lends its texts.
    FData = ReadBytes(AStream, n);
}

void TBlobProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TBlobProperty *>(&ASource))
        FData = same->FData;
    else
        TObjectProperty::Assign(ASource);
}

void TBlobProperty::Clear()
{
    FData.clear();
}

std::uint32_t TBlobProperty::GetSize() const
{
    return static_cast<std::uint32_t>(FData.size());
}

void TBlobProperty::SetAsBase64(const QByteArray &AText)
{
    FData = Strconv::StrConv_Base64Decode_2(AText);
}

QByteArray TBlobProperty::AsBase64() const
{
    return Strconv::StrConv_Base64Encode_2(FData);
}

// Raw content without the length that WriteToStream puts in front, so ReadFromStream cannot read
// it back; LoadFromStream can.
void TBlobProperty::SaveToStream(QIODevice &AStream) const
{
    WriteBytes(AStream, FData.constData(), FData.size());
}

void TBlobProperty::LoadFromStream(QIODevice &AStream)
{
    // A device that can seek is read from its start, wherever it stood before. A sequential one
    // cannot go back and gives what is still to come. Read scopes play no part, as the device is
    // read directly.
    if (!AStream.isSequential() && !AStream.seek(0))
        throw EReadError();
    QByteArray data = AStream.readAll();
    FData = data;
}

void TBlobProperty::SaveToFile(const QString &AFileName) const
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a save that fails
    // before that leaves the old file as it was.
    QSaveFile file(AFileName);
    CreateUserDataFile(file);
    CommitUserDataFile(file, FData);
}

void TBlobProperty::LoadFromFile(const QString &AFileName)
{
    QFile file(AFileName);
    // Cleared so that an error left by an earlier call is not reported if opening fails without
    // setting a new one.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(FileReadErrorText(AFileName, errno, true));
    QByteArray data = file.readAll();
    // readAll returns whatever it got and does not report a failure, so the file has to be asked.
    // The data is still in a local here, and a partial read never replaces the blob.
    if (file.error() != QFileDevice::NoError)
        throw Exception(FileReadErrorText(AFileName, 0, false));
    FData = data;
}

// ---------------------------------------------------------------------------------------
// Byte and Word

TByteProperty::TByteProperty(TBasicDataObject *AOwner, std::uint8_t ADefault, std::uint16_t APropertyId,
                             const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkByte, ASinceVersion, AAuxText), FValue(ADefault)
{
    AOwner->AddProperty(this);
}

QString TByteProperty::AsString() const
{
    // An 8-bit integer is promoted to int in this call, so 65 gives the text "65" and not a
    // letter.
    return QString::number(FValue);
}

void TByteProperty::SetAsString(const QString &AText)
{
    // Only the low eight bits are kept and no error is raised: "300" becomes 44, "-1" becomes 255.
    FValue = static_cast<std::uint8_t>(TolerantStrToInt(AText) & 0xFF);
}

void TByteProperty::WriteToStream(QIODevice &AStream) const
{
    WriteValue<std::uint8_t>(AStream, FValue);
}

void TByteProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (ExistsInVersion(ADataVersion))
        FValue = ReadValue<std::uint8_t>(AStream);
}

void TByteProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TByteProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TByteProperty::Clear()
{
    FValue = 0;
}

TWordProperty::TWordProperty(TBasicDataObject *AOwner, std::uint16_t ADefault, std::uint16_t APropertyId,
                             const QByteArray &ASinceVersion, const QByteArray &AAuxText)
    : TObjectProperty(APropertyId, pkWord, ASinceVersion, AAuxText), FValue(ADefault)
{
    AOwner->AddProperty(this);
}

QString TWordProperty::AsString() const
{
    return QString::number(FValue);
}

void TWordProperty::SetAsString(const QString &AText)
{
    // Wraps at 16 bits in the same way: "70000" becomes 4464.
    FValue = static_cast<std::uint16_t>(TolerantStrToInt(AText) & 0xFFFF);
}

void TWordProperty::WriteToStream(QIODevice &AStream) const
{
    WriteValue<std::uint16_t>(AStream, FValue);
}

void TWordProperty::ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion)
{
    if (ExistsInVersion(ADataVersion))
        FValue = ReadValue<std::uint16_t>(AStream);
}

void TWordProperty::Assign(const TObjectProperty &ASource)
{
    if (auto *same = dynamic_cast<const TWordProperty *>(&ASource))
        FValue = same->FValue;
    else
        TObjectProperty::Assign(ASource);
}

void TWordProperty::Clear()
{
    FValue = 0;
}

// ---------------------------------------------------------------------------------------

TObjectProperty *CreatePropertyOfKind(std::int32_t AKind, TBasicDataObject *AOwner, std::uint16_t APropertyId)
{
    // The new property adds itself to AOwner in its constructor, so the returned pointer is for
    // further use and must not be added again. Version and auxiliary text are not passed; if the
    // id is registered already, its existing meta-data applies, including the kind that GetKind
    // reports.
    switch (AKind) {
    case pkBoolean:
        return new TBooleanProperty(AOwner, false, APropertyId);
    case pkInteger:
        return new TIntegerProperty(AOwner, 0, APropertyId);
    case pkUnsignedInteger:
        return new TUnsignedIntegerProperty(AOwner, 0, APropertyId);
    case pkDouble:
        return new TDoubleProperty(AOwner, 0.0, APropertyId);
    case pkCurrency:
        return new TCurrencyProperty(AOwner, Currency(), APropertyId);
    case pkVarchar:
        return new TVarcharProperty(AOwner, QString(), APropertyId);
    case pkDateTime:
        return new TDateTimeProperty(AOwner, EmptyDateTime, APropertyId);
    case pkDate:
        return new TDateProperty(AOwner, EmptyDate, APropertyId);
    case pkTime:
        return new TTimeProperty(AOwner, EmptyTime, APropertyId);
    case pkText:
        return new TTextProperty(AOwner, QString(), APropertyId);
    case pkBlob:
        return new TBlobProperty(AOwner, QByteArray(), APropertyId);
    case pkByte:
        return new TByteProperty(AOwner, 0, APropertyId);
    case pkWord:
        return new TWordProperty(AOwner, 0, APropertyId);
    default:
        // An unknown kind creates nothing: neither the owner nor the index has changed, and the
        // caller must test for null.
        return nullptr;
    }
}
