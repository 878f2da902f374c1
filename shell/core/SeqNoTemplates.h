#pragma once

#include "core/MemIniFile.h"
#include "ShellCommonContainer.h"
#include "core/Systypes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// One numbering template: the texts around a running counter of one document type.
class TSeqNoTemplate : public TCommonObject
{
public:
    TSeqNoTemplate();
    explicit TSeqNoTemplate(const TSeqNoTemplate *ASrc);

    void Copy(const TSeqNoTemplate *ASrc);

    std::uint32_t DocumentType() const { return FDocumentType; }
    void SetDocumentType(std::uint32_t AValue) { FDocumentType = AValue; }
    const QString &Suffix() const { return FSuffix; }
    void SetSuffix(const QString &AValue) { FSuffix = AValue; }
    const QString &Prefix() const { return FPrefix; }
    void SetPrefix(const QString &AValue) { FPrefix = AValue; }
    // Kept with the template; nothing pads the counter with it.
    std::uint32_t Padding() const { return FPadding; }
    void SetPadding(std::uint32_t AValue) { FPadding = AValue; }

private:
    std::uint32_t FDocumentType;
    QString FSuffix;
    QString FPrefix;
    std::uint32_t FPadding;
};

// The owning list of numbering templates, with the placeholder expansion and the
// reading of counters out of numbers.
class TSeqNoTemplates : public TCommonContainer
{
public:
    TSeqNoTemplate *getPointer(int AIndex) const override
    {
        return TypedItem<TSeqNoTemplate>(TCommonContainer::getPointer(AIndex));
    }
    TSeqNoTemplate *getFirst() const override { return TypedItem<TSeqNoTemplate>(TCommonContainer::getFirst()); }
    TSeqNoTemplate *getLast() const override { return TypedItem<TSeqNoTemplate>(TCommonContainer::getLast()); }
    virtual TSeqNoTemplate *FindByType(std::uint32_t AType) const;
    virtual TSeqNoTemplate *AddItem(std::uint32_t ADocType, const QString &APrefix, const QString &ASuffix,
                                    std::uint32_t APadding);
    // Keys "Template<i>Prefix", "Template<i>Suffix" (texts mapped to one line) and
    // "Template<i>LPadding"; the position of a template stands for its document type.
    virtual void SaveToIni(TMemIniFile &AIniFile, const QString &ASection) const;
    // Reads into the templates already in the list; one whose three keys are not all
    // present keeps its values. The list keeps its length.
    virtual void LoadFromIni(const TMemIniFile &AIniFile, const QString &ASection);

    TSeqNoTemplate *Pointer(int AIndex) const { return getPointer(AIndex); }
    TSeqNoTemplate *First() const { return getFirst(); }
    TSeqNoTemplate *Last() const { return getLast(); }

    // Replaces the list by copies of the templates of ASrc.
    void Copy(const TSeqNoTemplates &ASrc);

    // Replaces #RRRR# #RR# #YYYY# #YY# #MM# #M# #DD# #D#, in this order and whatever their
    // letter case, by the parts of the date.
    static QString TranslateSeqNoTemplate(const QString &ATemplate, TDateTime ADocumentDate);
    // True when the number is the prefix, digits only (possibly none) and the suffix.
    static bool SeqNoMatchesTemplate(const QString &ASeqNo, const QString &APrefix, const QString &ASuffix);
    // The digits between the lengths of the prefix and the suffix as a number; 0 when
    // there are none.
    static std::int32_t GetSeqNoCounter(const QString &ASeqNo, const QString &APrefix, const QString &ASuffix);
};

// Where the trip numbers come from: the trip commands install the requests to the trip
// database, tests their own. With none installed the answers are empty.
using TNextTripNumberProc = QByteArray (*)(std::int32_t ATripKind, const QByteArray &APrefix,
                                           const QByteArray &ASuffix);
using TLastTripNumberProc = QByteArray (*)(std::int32_t ATripKind);
void SetTripNumberSource(TNextTripNumberProc ANext, TLastTripNumberProc ALast);
QByteArray SourceNextTripNumber(std::int32_t ATripKind, const QByteArray &APrefix, const QByteArray &ASuffix);
QByteArray SourceLastTripNumber(std::int32_t ATripKind);
