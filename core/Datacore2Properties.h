#pragma once

#include "Currency.h"
#include "Systypes.h"
#include "base/Exception.h"
#include "bindings/Strconv.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

class QIODevice;
class TBasicDataObject;

// Stream errors of the record reader and writer: a record that ends early is damaged, a
// device that takes fewer bytes than written is full or broken.
class EReadError : public Exception
{
public:
    EReadError() : Exception(QStringLiteral("Stream read error")) {}
};

class EWriteError : public Exception
{
public:
    EWriteError() : Exception(QStringLiteral("Stream write error")) {}
};

class ERangeError : public Exception
{
public:
    ERangeError() : Exception(QStringLiteral("Range check error")) {}
};

// Kind codes of columns; 12 has no property class (a display text of query results).
enum TPropertyKind : std::int32_t {
    pkBoolean = 1,
    pkInteger = 2,
    pkUnsignedInteger = 3,
    pkDouble = 4,
    pkCurrency = 5,
    pkVarchar = 6,
    pkDateTime = 7,
    pkDate = 8,
    pkTime = 9,
    pkText = 10,
    pkBlob = 11,
    pkDisplayText = 12,
    pkByte = 13,
    pkWord = 14,
};

// The empty date, date-time and time: 1899-12-30 00:00:00.
constexpr TDateTime EmptyDate = 0.0;
constexpr TDateTime EmptyDateTime = 0.0;
constexpr TDateTime EmptyTime = 0.0;

// A date-time carried in a QVariant, so that it stays apart from a plain double.
struct TDateTimeValue
{
    TDateTime Value = 0.0;
};

// The meta-data of one property id, once for the whole process.
class TObjectMetaProperty
{
public:
    TObjectMetaProperty(std::int32_t AKind, const QByteArray &ASinceVersion, const QByteArray &AAuxText)
        : Kind(AKind), SinceVersion(ASinceVersion), AuxText(AAuxText)
    {
    }
    std::int32_t Kind;
    QByteArray SinceVersion;
    QByteArray AuxText;
};

class TObjectPropertiesIndex
{
public:
    static constexpr std::uint32_t EntryCount = 4097;

    // The first registration of an id wins; later ones get the existing entry unchanged.
    // An id above 4096 raises: it has no place in the table.
    TObjectMetaProperty *Register(std::uint16_t APropertyId, std::int32_t AKind, const QByteArray &ASinceVersion,
                                  const QByteArray &AAuxText);
    TObjectMetaProperty *Get(std::uint16_t APropertyId) const;

private:
    std::array<std::unique_ptr<TObjectMetaProperty>, EntryCount> FEntries;
};

TObjectPropertiesIndex *GetObjectPropertiesIndex();

// While a scope is alive, the record and property readers of this thread take the bytes of
// its device (a QBuffer open for reading; any other device is read as before) straight from
// the buffer's memory instead of through one QIODevice call per value, which costs far more
// than the few bytes of a value. The device's position is brought up to date when the scope
// ends; nothing may read the device through QIODevice while it is alive.
class TRecordReadScope
{
public:
    // ABorrowTexts: texts are read as views of the buffer's memory, for objects that are
    // only looked at while the buffer lives.
    explicit TRecordReadScope(QIODevice &ADevice, bool ABorrowTexts = false);
    // Reads of ADevice take the ASize bytes at AData instead, from their start; the device
    // itself is only the key the readers are given, and is left as it is.
    TRecordReadScope(QIODevice &ADevice, const char *AData, qint64 ASize, bool ABorrowTexts);
    ~TRecordReadScope();
    TRecordReadScope(const TRecordReadScope &) = delete;
    TRecordReadScope &operator=(const TRecordReadScope &) = delete;

    // Copies up to ACount bytes of ADevice into AData: from memory when the scope of this
    // thread covers ADevice, otherwise through QIODevice::read. Answers the bytes copied.
    static qint64 Read(QIODevice &ADevice, char *AData, qint64 ACount);
    // The next ACount bytes as a text into AText, when the scope of this thread covers
    // ADevice (false otherwise, nothing read). Texts read before under the scope are
    // shared rather than allocated again: records repeat their places, names and addresses
    // a lot. Too few bytes left raise EReadError.
    static bool ReadText(QIODevice &ADevice, qint64 ACount, QByteArray &AText);
    // Where the next read of ADevice starts.
    static qint64 Position(QIODevice &ADevice);

private:
    friend class TObjectProperty;

    QSet<QByteArray> FTexts;
    QIODevice *FDevice = nullptr;
    const char *FData = nullptr;
    qint64 FSize = 0;
    qint64 FPosition = 0;
    TRecordReadScope *FOuter = nullptr;
    bool FBorrowTexts = false;
    bool FOwnBytes = false;
};

// The same for writing: while a scope is alive, the record and property writers of this
// thread collect what they write to its device (a QBuffer open for writing) and hand it
// over in large pieces. Finish hands over the rest; a scope ended without it (a failure
// on the way) drops what it holds.
class TRecordWriteScope
{
public:
    explicit TRecordWriteScope(QIODevice &ADevice);
    ~TRecordWriteScope();
    TRecordWriteScope(const TRecordWriteScope &) = delete;
    TRecordWriteScope &operator=(const TRecordWriteScope &) = delete;

    // Raises EWriteError when the device takes fewer bytes.
    void Finish();
    // What was written since the last hand-over and is not yet on the device.
    const QByteArray &Pending() const { return FPending; }
    void DropPending() { FPending.resize(0); }
    // Writes ACount bytes of AData to ADevice, through the scope when one covers it.
    // Raises EWriteError when the device takes fewer bytes.
    static void Write(QIODevice &ADevice, const char *AData, qint64 ACount);

private:
    void Flush();

    QIODevice *FDevice = nullptr;
    QByteArray FPending;
    TRecordWriteScope *FOuter = nullptr;
};

// While one lives on a thread, a date the data file could not read back raises
// EUnstorableProperty where it is written; the save sets one, the reader's checks do not.
class TStoredValuesCheck
{
public:
    TStoredValuesCheck();
    ~TStoredValuesCheck();
    TStoredValuesCheck(const TStoredValuesCheck &) = delete;
    TStoredValuesCheck &operator=(const TStoredValuesCheck &) = delete;

private:
    bool FOuter;
};

class TObjectProperty;

// The property whose value a checked write met; nothing of it was written.
class EUnstorableProperty : public Exception
{
public:
    explicit EUnstorableProperty(const TObjectProperty *AProperty)
        : Exception(QStringLiteral("Unstorable value")), Property(AProperty)
    {
    }
    const TObjectProperty *Property;
};

// A hook run before a value is set: a callable taking the value by reference, or nothing.
// Kept behind one pointer, since almost no property has one and every record has many
// properties.
template <class T>
class TSetValueHook
{
public:
    using TFunction = std::function<void(T &)>;

    TSetValueHook() = default;
    template <class F>
    TSetValueHook &operator=(F &&AFunction)
    {
        TFunction function(std::forward<F>(AFunction));
        if (function)
            FFunction = std::make_unique<TFunction>(std::move(function));
        else
            FFunction.reset();
        return *this;
    }
    TSetValueHook &operator=(std::nullptr_t)
    {
        FFunction.reset();
        return *this;
    }
    explicit operator bool() const { return FFunction != nullptr; }
    void operator()(T &AValue) const { (*FFunction)(AValue); }

private:
    std::unique_ptr<TFunction> FFunction;
};

// One column value of a data object.
class TObjectProperty
{
public:
    TObjectProperty(std::uint16_t APropertyId, std::int32_t AKind, const QByteArray &ASinceVersion,
                    const QByteArray &AAuxText);
    TObjectProperty(const TObjectProperty &) = delete;
    TObjectProperty &operator=(const TObjectProperty &) = delete;
    // Virtual so that properties the generic XML reader creates can be deleted through
    // the owning properties container.
    virtual ~TObjectProperty() = default;

    std::uint16_t GetId() const { return FPropertyId; }

    virtual std::int32_t GetKind() const;
    virtual QByteArray GetSinceVersion() const;
    virtual QByteArray GetAuxText() const;
    virtual QString AsString() const = 0;
    virtual QByteArray AsUTF8() const;
    virtual QByteArray AsXMLText() const;
    virtual void SetAsString(const QString &AText) = 0;
    virtual void SetAsUTF8(const QByteArray &AText);
    virtual void WriteToStream(QIODevice &AStream) const = 0;
    virtual void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) = 0;
    virtual void Assign(const TObjectProperty &ASource);
    virtual void Clear() = 0;

protected:
    // Whether data of that format token holds this column.
    bool ExistsInVersion(const QByteArray &ADataVersion) const;
    // Exact reads and writes; a short read raises EReadError, a short write EWriteError.
    static QByteArray ReadBytes(QIODevice &AStream, std::uint64_t ACount);
    static void WriteBytes(QIODevice &AStream, const void *AData, std::int64_t ACount);
    template <class V>
    static V ReadValue(QIODevice &AStream);
    template <class V>
    static void WriteValue(QIODevice &AStream, V AValue);

private:
    friend class TBasicDataObject;

    std::uint16_t FPropertyId;
    // 1 + the property's place in the list of the first object it was added to (0: none),
    // so that adding needs no search of the list; it fills what would be padding.
    std::uint16_t FSlot = 0;
};

class TBooleanProperty : public TObjectProperty
{
public:
    TBooleanProperty(TBasicDataObject *AOwner, bool ADefault, std::uint16_t APropertyId,
                     const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;

    operator bool() const { return FValue; }
    operator QVariant() const { return QVariant(FValue); }
    TBooleanProperty &operator=(bool AValue);
    bool operator!() const { return !FValue; }

private:
    // First, so that it takes the room the base class leaves at its end.
    bool FValue;

public:
    TSetValueHook<bool> OnSetValue;
};

class TIntegerProperty : public TObjectProperty
{
public:
    TIntegerProperty(TBasicDataObject *AOwner, std::int32_t ADefault, std::uint16_t APropertyId,
                     const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;
    virtual TIntegerProperty &operator+=(std::int32_t AValue);
    virtual TIntegerProperty &operator-=(std::int32_t AValue);

    operator std::int32_t() const { return FValue; }
    TIntegerProperty &operator=(std::int32_t AValue)
    {
        FValue = AValue;
        return *this;
    }
    bool operator<(std::int32_t AValue) const { return FValue < AValue; }

private:
    std::int32_t FValue;
};

class TUnsignedIntegerProperty : public TObjectProperty
{
public:
    TUnsignedIntegerProperty(TBasicDataObject *AOwner, std::uint32_t ADefault, std::uint16_t APropertyId,
                             const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;

    operator std::uint32_t() const { return FValue; }
    operator QVariant() const { return QVariant(FValue); }
    TUnsignedIntegerProperty &operator=(std::uint32_t AValue);
    // Templates, so that an integer or an enumeration of any width matches exactly on either
    // side, instead of competing with the built-in comparison through the conversion above.
    template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    bool operator==(T AValue) const { return FValue == static_cast<std::uint32_t>(AValue); }
    template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    bool operator!=(T AValue) const { return FValue != static_cast<std::uint32_t>(AValue); }
    bool operator>(std::uint32_t AValue) const { return FValue > AValue; }

private:
    // First, so that it takes the room the base class leaves at its end.
    std::uint32_t FValue;

public:
    TSetValueHook<std::uint32_t> OnSetValue;
};

class TDoubleProperty : public TObjectProperty
{
public:
    TDoubleProperty(TBasicDataObject *AOwner, double ADefault, std::uint16_t APropertyId,
                    const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;
    virtual void Round(std::uint32_t ADecimals);
    virtual TDoubleProperty &operator+=(double AValue);
    virtual TDoubleProperty &operator-=(double AValue);

    operator double() const { return FValue; }
    operator QVariant() const { return QVariant(FValue); }
    TDoubleProperty &operator=(double AValue);

    TSetValueHook<double> OnSetValue;

private:
    double FValue;
};

class TCurrencyProperty : public TObjectProperty
{
public:
    TCurrencyProperty(TBasicDataObject *AOwner, Currency ADefault, std::uint16_t APropertyId,
                      const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;
    virtual void Round(std::uint32_t ADecimals);
    virtual TCurrencyProperty &operator+=(Currency AValue);
    virtual TCurrencyProperty &operator-=(Currency AValue);

    operator Currency() const { return FValue; }
    operator QVariant() const { return QVariant::fromValue(FValue); }
    TCurrencyProperty &operator=(Currency AValue);
    bool operator==(Currency AValue) const { return FValue == AValue; }
    bool operator!=(Currency AValue) const { return !(FValue == AValue); }

    TSetValueHook<Currency> OnSetValue;

private:
    Currency FValue;
};

class TDateTimeProperty : public TObjectProperty
{
public:
    TDateTimeProperty(TBasicDataObject *AOwner, TDateTime ADefault, std::uint16_t APropertyId,
                      const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;
    virtual QByteArray Format(const QString &AFormat) const;

    operator TDateTime() const { return FValue; }
    operator QVariant() const { return QVariant::fromValue(TDateTimeValue{FValue}); }
    TDateTimeProperty &operator=(TDateTime AValue)
    {
        FValue = AValue;
        return *this;
    }
    bool operator>(TDateTime AValue) const { return FValue > AValue; }
    bool operator<(TDateTime AValue) const { return FValue < AValue; }

protected:
    TDateTime FValue;
};

class TDateProperty : public TObjectProperty
{
public:
    TDateProperty(TBasicDataObject *AOwner, TDateTime ADefault, std::uint16_t APropertyId,
                  const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;
    virtual void Normalize(TDateTime &AValue) const;
    virtual TDateTime Truncate(TDateTime AValue) const;
    virtual QByteArray Format(const QString &AFormat) const;

    operator TDateTime() const { return FValue; }
    TDateProperty &operator=(TDateTime AValue)
    {
        FValue = Truncate(AValue);
        return *this;
    }
    bool operator>(TDateTime AValue) const { return FValue > Truncate(AValue); }
    bool operator<(TDateTime AValue) const { return FValue < Truncate(AValue); }

private:
    TDateTime FValue;
};

class TTimeProperty : public TObjectProperty
{
public:
    TTimeProperty(TBasicDataObject *AOwner, TDateTime ADefault, std::uint16_t APropertyId,
                  const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;
    virtual void Normalize(TDateTime &AValue) const;
    virtual TDateTime Truncate(TDateTime AValue) const;
    virtual QByteArray Format(const QString &AFormat) const;

    operator TDateTime() const { return FValue; }
    TTimeProperty &operator=(TDateTime AValue)
    {
        FValue = Truncate(AValue);
        return *this;
    }

private:
    TDateTime FValue;
};

// Text held as UTF-8 bytes.
class TStringProperty : public TObjectProperty
{
public:
    QString AsString() const override;
    QByteArray AsUTF8() const override;
    QByteArray AsXMLText() const override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;
    virtual QString AsLowerCase() const;
    virtual QString AsUpperCase() const;
    virtual QString AsTrimmed() const;
    virtual bool IsEmpty() const;
    virtual bool IsBlank() const;
    virtual std::int32_t GetLength() const;
    // 1-based; an index outside 1..GetLength raises ERangeError.
    virtual QChar GetChar(std::int32_t AIndex) const;

    operator QString() const { return AsString(); }
    operator QByteArray() const { return FValue; }
    bool operator==(const QString &AText) const;
    bool operator!=(const QString &AText) const { return !(*this == AText); }

    // The stored bytes as they are.
    const QByteArray &Value() const { return FValue; }

    // The bytes a text takes in a column of AKind (pkVarchar or pkText) before the column's
    // cut, and the most bytes that column keeps: a window asks both before it stores a field.
    static QByteArray StoredForm(std::int32_t AKind, const QString &AText);
    static std::uint32_t MaxStoredLength(std::int32_t AKind);
    // A character no text holds: a control character other than the tab and the line breaks
    // (a one-line column keeps a break as a blank), DEL or a C1 control. The fields and cells
    // refuse it by name, the CSV import in a file and the export in a text an earlier build
    // stored, so that every file the export writes is taken back as it was written.
    static constexpr bool IsUnkeptChar(char32_t ACode)
    {
        return ACode != u'\r' && ACode != u'\n' && Strconv::TCharsetReader::IsControl(ACode);
    }
    // Where AText's first such character is; -1 when it holds none.
    static qsizetype FirstUnkeptChar(QStringView AText);
    // Such a character as the user is told of it: its name and its code.
    static QString UnkeptCharName(char32_t ACode);

protected:
    TStringProperty(const QString &ADefault, std::uint16_t APropertyId, std::int32_t AKind,
                    const QByteArray &ASinceVersion, const QByteArray &AAuxText);
    // Writes the length (ALengthBytes wide) and the bytes, cut to AMaxLength without leaving
    // a UTF-8 sequence in half.
    void WriteString(QIODevice &AStream, int ALengthBytes, std::uint32_t AMaxLength) const;
    void ReadString(QIODevice &AStream, const QByteArray &ADataVersion, int ALengthBytes);

    QByteArray FValue;
};

class TVarcharProperty : public TStringProperty
{
public:
    static constexpr std::uint32_t MaxLength = 255;

    TVarcharProperty(TBasicDataObject *AOwner, const QString &ADefault, std::uint16_t APropertyId,
                     const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    void SetAsString(const QString &AText) override;
    void SetAsUTF8(const QByteArray &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;

    TVarcharProperty &operator=(const QString &AText)
    {
        SetAsString(AText);
        return *this;
    }
};

class TTextProperty : public TStringProperty
{
public:
    static constexpr std::uint32_t MaxLength = 65535;

    TTextProperty(TBasicDataObject *AOwner, const QString &ADefault, std::uint16_t APropertyId,
                  const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    void SetAsString(const QString &AText) override;
    void SetAsUTF8(const QByteArray &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;

    TTextProperty &operator=(const QString &AText)
    {
        SetAsString(AText);
        return *this;
    }
};

class TBlobProperty : public TObjectProperty
{
public:
    // The default is not used: a blob always starts empty.
    TBlobProperty(TBasicDataObject *AOwner, const QByteArray &ADefault, std::uint16_t APropertyId,
                  const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;
    virtual std::uint32_t GetSize() const;
    // A text that is not Base64 raises and leaves the content as it was.
    virtual void SetAsBase64(const QByteArray &AText);
    virtual QByteArray AsBase64() const;
    virtual void SaveToStream(QIODevice &AStream) const;
    virtual void LoadFromStream(QIODevice &AStream);
    // File errors raise Exception; the file is written whole or not at all.
    virtual void SaveToFile(const QString &AFileName) const;
    virtual void LoadFromFile(const QString &AFileName);

    const QByteArray &Data() const { return FData; }

private:
    QByteArray FData;
};

class TByteProperty : public TObjectProperty
{
public:
    TByteProperty(TBasicDataObject *AOwner, std::uint8_t ADefault, std::uint16_t APropertyId,
                  const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;

    operator std::uint8_t() const { return FValue; }
    TByteProperty &operator=(std::uint8_t AValue)
    {
        FValue = AValue;
        return *this;
    }

private:
    std::uint8_t FValue;
};

class TWordProperty : public TObjectProperty
{
public:
    TWordProperty(TBasicDataObject *AOwner, std::uint16_t ADefault, std::uint16_t APropertyId,
                  const QByteArray &ASinceVersion = {}, const QByteArray &AAuxText = {});

    QString AsString() const override;
    void SetAsString(const QString &AText) override;
    void WriteToStream(QIODevice &AStream) const override;
    void ReadFromStream(QIODevice &AStream, const QByteArray &ADataVersion) override;
    void Assign(const TObjectProperty &ASource) override;
    void Clear() override;

    operator std::uint16_t() const { return FValue; }
    TWordProperty &operator=(std::uint16_t AValue)
    {
        FValue = AValue;
        return *this;
    }

private:
    std::uint16_t FValue;
};

// A new property of the kind, owned by nobody but AOwner's list; null for kind 12 and
// unknown kinds. Used by readers that build objects without a class of their own.
TObjectProperty *CreatePropertyOfKind(std::int32_t AKind, TBasicDataObject *AOwner, std::uint16_t APropertyId);
