/*
 * Keeps the interface and document languages and moves their texts in and out of the translation
 * library's shells. The library's section and value calls work on the active shell, so a record's
 * shell is activated before they are used. Interface languages share shell 0, while a document
 * language gets its own. Document language 0 is the reference and must be registered before
 * LoadDocLang, which loads a language from a file, adjusts it to the reference, and uses the
 * reference's texts when the file is missing or cannot be used. SwitchToGUILang and BackToDocLang
 * form a pair around one remembered code.
 */
#include "Languages.h"

#include "AppSettings.h"
#include "base/Exception.h"
#include "base/ScopeExit.h"
#include "bindings/Guitransl.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <cstring>
#include <vector>

namespace {

std::int32_t &RememberedDocLangCode()
{
    // -1 means that there is no document language to go back to.
    static std::int32_t code = -1;
    return code;
}

TLangMessageProc &MessageProc()
{
    static TLangMessageProc proc = nullptr;
    return proc;
}

// The header fields have a fixed size, so the length is bounded by the field and not left to a
// terminating zero alone.
QByteArray HeaderText(const char *AText, std::size_t AMax)
{
    return QByteArray(AText, static_cast<qsizetype>(strnlen(AText, AMax)));
}

QString HeaderText(const char16_t *AText, std::size_t AMax)
{
    std::size_t n = 0;
    while (n < AMax && AText[n])
        ++n;
    return QString::fromUtf16(AText, static_cast<qsizetype>(n));
}

// The pointer belongs to AText: it is valid only while that string lives and stays unchanged, so
// use it within the same call.
const char16_t *Wide(const QString &AText)
{
    return reinterpret_cast<const char16_t *>(AText.utf16());
}

bool SameName(const QByteArray &A, const QByteArray &B)
{
    return qstricmp(A.constData(), B.constData()) == 0;
}

// Puts back the shell that was active when it was made.
class TActiveShellKeeper
{
public:
    // Takes the number of the shell and not a record, so it also restores a shell that belongs to
    // no language container.
    TActiveShellKeeper() : FShell(GTL_GetActiveShell()) {}
    ~TActiveShellKeeper() { GTL_ActivateShell(FShell); }
    TActiveShellKeeper(const TActiveShellKeeper &) = delete;
    TActiveShellKeeper &operator=(const TActiveShellKeeper &) = delete;

private:
    std::uint32_t FShell;
};

// The whole content of the active shell, as stored.
struct TSnapshotValue
{
    QByteArray Key;
    QString Value;
};
struct TSnapshotSection
{
    QByteArray Name;
    std::vector<TSnapshotValue> Values;

    bool HasKey(const QByteArray &AKey) const
    {
        for (const TSnapshotValue &v : Values)
            if (SameName(v.Key, AKey))
                return true;
        return false;
    }
};

// Copies the texts out, because after another shell is activated the same calls would read that
// one. VerifyResource needs both contents side by side.
std::vector<TSnapshotSection> SnapshotActiveShell()
{
    std::vector<TSnapshotSection> sections;
    const std::int32_t count = GTL_GetSectionCount();
    for (std::int32_t i = 0; i < count; ++i) {
        TSnapshotSection s;
        s.Name = GTL_GetSectionName2(i);
        const std::int32_t values = GTL_GetValueCount(i);
        for (std::int32_t j = 0; j < values; ++j)
            s.Values.push_back(TSnapshotValue{GTL_GetValueName2(i, j), GTL_GetValueW2(i, j)});
        sections.push_back(std::move(s));
    }
    return sections;
}

const TSnapshotSection *FindSection(const std::vector<TSnapshotSection> &ASections, const QByteArray &AName)
{
    for (const TSnapshotSection &s : ASections)
        if (SameName(s.Name, AName))
            return &s;
    return nullptr;
}

// One value of a language by section and key.
QString ReadValue(TLanguageRecord *ARecord, const char *ASection, const char *AKey, bool *AFound = nullptr)
{
    // The record's shell stays active afterwards. A caller that needs the earlier one must restore
    // it, as the verify functions do with TActiveShellKeeper.
    ARecord->Activate();
    const std::int32_t section = GTL_GetSectionIndex(ASection);
    const std::int32_t value = section < 0 ? -1 : GTL_GetValueIndex(section, AKey);
    // Lets the caller tell a missing key from one whose text is empty; both return an empty
    // string.
    if (AFound)
        *AFound = value >= 0;
    return value < 0 ? QString() : GTL_GetValueW2(section, value);
}

bool HasSection(TLanguageRecord *ARecord, const char *ASection)
{
    ARecord->Activate();
    return GTL_GetSectionIndex(ASection) >= 0;
}

bool WriteValue(TLanguageRecord *ARecord, const char *ASection, const char *AKey, const QString &AValue)
{
    ARecord->Activate();
    const std::int32_t section = GTL_GetSectionIndex(ASection);
    // A missing section is not created and the write fails, whereas a missing key is added below.
    if (section < 0)
        return false;
    const std::int32_t value = GTL_GetValueIndex(section, AKey);
    if (value < 0)
        return GTL_AddValue(section, AKey, Wide(AValue)) >= 0;
    return GTL_SetValueW(section, value, Wide(AValue));
}

bool CopyFromReference(TLanguageRecord *B, TLanguageRecord *A, const char *ASection, const char *AKey)
{
    bool found = false;
    // ReadValue leaves the shell of A active; WriteValue then activates that of B, so the order of
    // the two needs no extra switching here. A missing value in A leaves B untouched.
    const QString value = ReadValue(A, ASection, AKey, &found);
    return found && WriteValue(B, ASection, AKey, value);
}

bool OneOf(const QString &AValue, std::initializer_list<const char *> AAllowed)
{
    // Only the tested value is lowered, so the allowed words must be given in lower case.
    const QString lower = AValue.toLower();
    for (const char *a : AAllowed)
        if (lower == QLatin1String(a))
            return true;
    return false;
}

std::int32_t ListCount(TLanguageRecord *ARecord, const char *ASection, const char *AKey)
{
    ARecord->Activate();
    const std::int32_t section = GTL_GetSectionIndex(ASection);
    return section < 0 ? 0 : GTL_GetListItemCount(section, AKey);
}

// Shows a message of section INIT in the user-interface language; returns the answer to
// a question.
bool DocLangMessage(TLanguageRecord *ARecord, TLangMessageKind AKind, const char *AKey, const QByteArray &AFileName)
{
    // The text must be looked up while the interface shell is active. The guard below switches
    // back after the message procedure has returned, so the caller can go on saving or changing
    // the record's shell at once.
    SwitchToGUILang(Settings()->GUILanguage());
    const TScopeExit back([ARecord] {
        BackToDocLang();
        // Another document language of the same code would be found first on the way back.
        ARecord->Activate();
    });
    const QByteArray text = GTL_LngStr("INIT", AKey, AFileName);
    // With no procedure set, a question counts as answered with no.
    return MessageProc() ? MessageProc()(AKind, text) : false;
}

// Loads the reference's resource into the active shell, so the record must have been activated
// before.
void RestoreFromReference(TLanguageRecord *ARecord, TLanguageRecord *AReference)
{
    const QByteArray fileName = ARecord->FileName();
    // Load prefers a file name to a resource, so the name has to be empty during the load.
    // Afterwards the name returns and the resource number goes back to 0, which ties the record to
    // its file again.
    ARecord->SetFileName(QByteArray());
    ARecord->SetResID(AReference->GetResID());
    ARecord->Load();
    ARecord->SetFileName(fileName);
    ARecord->SetResID(0);
}

void FillRecord(TComplexLanguageRecord *ARecord, std::int32_t ACode, const QList<std::int32_t> &AResIDs)
{
    for (std::int32_t id : AResIDs)
        ARecord->AddResID(id);
    ARecord->SetCode(ACode);
}

} // namespace

bool TLanguageRecord::Activate()
{
    return GTL_ActivateShell(static_cast<std::uint32_t>(FDLLIndex));
}

// The record is changed only after a successful load. The header's file name is taken just for a
// load from a file; otherwise a record loaded from a resource could gain a name, and its next Load
// would look for a file.
bool TLanguageRecord::TakeLoadedHeader(bool ALoaded, bool AFromFile)
{
    TLangHeader hdr{};
    GTL_GetLangHeader(&hdr);
    if (!ALoaded)
        return false;
    FName = HeaderText(hdr.Name, std::size(hdr.Name));
    FISOCode = HeaderText(hdr.Symbol, std::size(hdr.Symbol));
    if (AFromFile)
        FFileName = HeaderText(hdr.FileName, std::size(hdr.FileName));
    return true;
}

// Fills whichever shell is active, so activate the record first. A file name wins over a resource
// number and a failed file load does not fall back to the resource; with neither set the result is
// false.
bool TLanguageRecord::Load()
{
    bool loaded = false;
    const bool fromFile = !FFileName.isEmpty();
    if (fromFile)
        loaded = GTL_LoadShell(FFileName.constData());
    else if (FResID != 0)
        loaded = GTL_LoadShellRes(FResID);
    return TakeLoadedHeader(loaded, fromFile);
}

bool TLanguageRecord::LoadHeader()
{
    TLangHeader hdr{};
    bool ok = false;
    const QByteArray fileName = GetFileName();
    if (!fileName.isEmpty())
        ok = GTL_LoadShellHdr(fileName.constData(), &hdr);
    else if (GetResID() != 0)
        ok = GTL_LoadShellHdrRes(GetResID(), &hdr);
    // On a failure the name, symbol and file name stay as they were.
    if (!ok)
        return false;
    FName = HeaderText(hdr.Name, std::size(hdr.Name));
    FISOCode = HeaderText(hdr.Symbol, std::size(hdr.Symbol));
    FFileName = HeaderText(hdr.FileName, std::size(hdr.FileName));
    return true;
}

QByteArray TComplexLanguageRecord::GetFileName() const
{
    return FFileNames.isEmpty() ? QByteArray() : FFileNames.first();
}

std::int32_t TComplexLanguageRecord::GetResID() const
{
    return FResIDs.isEmpty() ? 0 : FResIDs.first();
}

bool TComplexLanguageRecord::Load()
{
    bool loaded = false;
    const bool fromFile = !FFileNames.isEmpty();
    if (fromFile) {
        // The pointers lead into the strings of FFileNames, so that list must not change before
        // the library call returns.
        std::vector<const char *> paths;
        for (const QByteArray &f : FFileNames)
            paths.push_back(f.constData());
        loaded = GTL_LoadMultiPartShell(paths.data(), static_cast<std::int32_t>(paths.size()));
    } else if (!FResIDs.isEmpty()) {
        loaded = GTL_LoadMultiPartShellRes(FResIDs.constData(), static_cast<std::int32_t>(FResIDs.size()));
    }
    return TakeLoadedHeader(loaded, fromFile);
}

TLanguageRecord *TLanguageContainer::GetActive() const
{
    const std::uint32_t active = GTL_GetActiveShell();
    for (int i = 0; i < getCount(); ++i)
        if (TLanguageRecord *r = getPointer(i);
            r && r->DLLIndex() >= 0 && static_cast<std::uint32_t>(r->DLLIndex()) == active)
            return r;
    return nullptr;
}

// Among records with the same code the one at the lowest position wins.
TLanguageRecord *TLanguageContainer::FindByCode(std::int32_t ACode) const
{
    for (int i = 0; i < getCount(); ++i)
        if (TLanguageRecord *r = getPointer(i); r && r->Code() == ACode)
            return r;
    return nullptr;
}

TLanguageRecord *TLanguageContainer::FindByDLLIndex(std::int32_t ADLLIndex) const
{
    for (int i = 0; i < getCount(); ++i)
        if (TLanguageRecord *r = getPointer(i); r && r->DLLIndex() == ADLLIndex)
            return r;
    return nullptr;
}

TLanguageContainer *GUILanguages()
{
    static TLanguageContainer languages;
    return &languages;
}

TLanguageContainer *DocLanguages()
{
    static TLanguageContainer languages;
    return &languages;
}

// Reads just the header, enough to list the language by name; the texts are not loaded. The record
// points to shell 0, as the other interface languages do.
void LoadEmbeddedGUILang(std::int32_t ACode, std::int32_t AResID)
{
    auto *record = new TLanguageRecord;
    record->SetResID(AResID);
    record->SetCode(ACode);
    record->LoadHeader();
    GUILanguages()->Add(record);
    record->SetDLLIndex(0);
}

void LoadEmbeddedGUILang(std::int32_t ACode, const QList<std::int32_t> &AResIDs)
{
    auto *record = new TComplexLanguageRecord;
    FillRecord(record, ACode, AResIDs);
    record->LoadHeader();
    GUILanguages()->Add(record);
    record->SetDLLIndex(0);
}

// The new shell must be activated before Load, which fills the active one. The language stays
// active afterwards, so after several calls the last one is in force.
void LoadEmbeddedDocLang(std::int32_t ACode, std::int32_t AResID)
{
    auto *record = new TLanguageRecord;
    record->SetResID(AResID);
    record->SetCode(ACode);
    DocLanguages()->Add(record);
    record->SetDLLIndex(static_cast<std::int32_t>(GTL_CreateNewShell()));
    record->Activate();
    record->Load();
}

void LoadEmbeddedDocLang(std::int32_t ACode, const QList<std::int32_t> &AResIDs)
{
    auto *record = new TComplexLanguageRecord;
    FillRecord(record, ACode, AResIDs);
    DocLanguages()->Add(record);
    record->SetDLLIndex(static_cast<std::int32_t>(GTL_CreateNewShell()));
    record->Activate();
    record->Load();
}

// Selects the shell only. It does not load the texts of ACode into it, and an unknown code gives
// false and leaves the active shell alone.
bool ActivateGUILang(std::int32_t ACode)
{
    TLanguageRecord *record = GUILanguages()->FindByCode(ACode);
    return record && record->Activate();
}

bool ActivateDocLang(std::int32_t ACode)
{
    TLanguageRecord *record = DocLanguages()->FindByCode(ACode);
    return record && record->Activate();
}

// With no document language active, neither the shell nor the remembered code changes.
void SwitchToGUILang(std::int32_t ACode)
{
    TLanguageRecord *active = DocLanguages()->GetActive();
    if (!active)
        return;
    RememberedDocLangCode() = active->Code();
    ActivateGUILang(ACode);
}

void BackToDocLang()
{
    // Document language codes must not be negative, since a remembered negative code counts as
    // none. Resetting it below makes a second call in a row do nothing.
    if (RememberedDocLangCode() < 0)
        return;
    ActivateDocLang(RememberedDocLangCode());
    RememberedDocLangCode() = -1;
}

void LanguageCodeToString(std::int32_t ACode, QString &AStr)
{
    static const char *const Symbols[] = {"PL", "EN", "DE", "IT", "SE", "NL", "ES"};
    // An unknown code leaves AStr as the caller passed it: 2 gives "DE", 7 changes nothing.
    if (ACode >= 0 && ACode < static_cast<std::int32_t>(std::size(Symbols)))
        AStr = QString::fromLatin1(Symbols[ACode]);
}

TLanguageRecord *GetReferentialRes()
{
    return DocLanguages()->FindByCode(0);
}

void LoadDocLang(std::int32_t ACode, const QByteArray &AFileName)
{
    TLanguageRecord *reference = GetReferentialRes();
    // Checked before the record is made, so a failure here adds nothing to the container.
    if (!reference)
        throw Exception(QStringLiteral("No reference document language is registered."));

    auto *record = new TLanguageRecord;
    record->SetFileName(AFileName);
    record->SetCode(ACode);
    // Registered before the file is looked at: whatever state the file is in, the language can be
    // found by its code afterwards.
    DocLanguages()->Add(record);
    record->SetDLLIndex(static_cast<std::int32_t>(GTL_CreateNewShell()));
    record->Activate();

    QFile file(QString::fromUtf8(AFileName));
    // First case, no file: the language starts with the reference's texts, which are also written
    // out as a new file for the user to edit. If writing fails, the texts in memory still serve.
    if (!file.exists()) {
        RestoreFromReference(record, reference);
        if (!GTL_SaveShell(AFileName.constData()))
            DocLangMessage(record, lmWarning, "WarnCantSaveCreatedDocTransl", AFileName);
        return;
    }

    QByteArray content;
    bool readOk = file.open(QIODevice::ReadOnly);
    if (readOk) {
        content = file.readAll();
        readOk = file.error() == QFileDevice::NoError;
    }
    // Second case, a file that exists but cannot be read: the reference's texts are used in memory
    // only, and the file is not written.
    if (!readOk) {
        DocLangMessage(record, lmWarning, "ErrorDocTranslInaccessible", AFileName);
        RestoreFromReference(record, reference);
        return;
    }

    // The library reads from memory, so a failure here means bad content and not a file that could
    // not be opened. The structure only points into content, which has to live until the call
    // returns.
    const TGTLStream stream{content.constData(), content.size()};
    if (GTL_LoadShellMem(&stream)) {
        bool changed = VerifyResource(reference, record);
        if (!changed)
            changed = VerifyStrictValues(record, reference);
        if (changed) {
            // GTL_SaveShell gets no record and writes the active shell. This relies on the verify
            // functions having put the record's shell back.
            if (GTL_SaveShell(AFileName.constData()))
                DocLangMessage(record, lmNotice, "WarnDocTranslAdjusted", AFileName);
            else
                DocLangMessage(record, lmWarning, "WarnDocTranslAdjustedCantSave", AFileName);
        }
        return;
    }

    // Third case, unusable content: the reference's texts are in use whatever the answer is, but
    // the user's file is overwritten only after a yes.
    RestoreFromReference(record, reference);
    if (DocLangMessage(record, lmQuestion, "DocTranslRestorePrompt", AFileName)
        && !GTL_SaveShell(AFileName.constData()))
        DocLangMessage(record, lmWarning, "ErrorCannotRestoreDocTransl", AFileName);
}

// A is the reference and B the language to adjust; VerifyStrictValues takes them the other way
// round. Returns whether B was changed, and the shell active before the call is active again
// afterwards.
bool VerifyResource(TLanguageRecord *A, TLanguageRecord *B)
{
    TActiveShellKeeper keeper;
    bool changed = false;

    A->Activate();
    // Taken before B is activated, as the loops below work on the shell of B and need the
    // reference's names at the same time.
    const std::vector<TSnapshotSection> reference = SnapshotActiveShell();

    // Everything the reference has, B gets, with the reference's values.
    B->Activate();
    for (const TSnapshotSection &s : reference) {
        std::int32_t section = GTL_GetSectionIndex(s.Name.constData());
        if (section < 0) {
            section = GTL_AddSection(s.Name.constData());
            changed = true;
        }
        if (section < 0)
            continue;
        // Only missing keys are filled in; a key that B already has keeps its translated text.
        for (const TSnapshotValue &v : s.Values)
            if (GTL_GetValueIndex(section, v.Key.constData()) < 0) {
                GTL_AddValue(section, v.Key.constData(), Wide(v.Value));
                changed = true;
            }
    }

    // What the reference does not have, B loses; the item that moves into a deleted
    // one's place is examined too.
    for (std::int32_t i = 0; i < GTL_GetSectionCount();) {
        const TSnapshotSection *ref = FindSection(reference, GTL_GetSectionName2(i));
        if (!ref) {
            // After a deletion the index stays: when section 1 of three goes, the old section 2
            // becomes 1 and is looked at next. If the deletion fails the index moves on, or the
            // loop would never end.
            if (GTL_DeleteSection(i)) {
                changed = true;
                continue;
            }
            ++i;
            continue;
        }
        for (std::int32_t j = 0; j < GTL_GetValueCount(i);) {
            // A value that cannot be deleted falls through to the increment, which keeps this loop
            // finite too.
            if (!ref->HasKey(GTL_GetValueName2(i, j)) && GTL_DeleteValue(i, j)) {
                changed = true;
                continue;
            }
            ++j;
        }
        ++i;
    }
    return changed;
}

// Corrects B in the values that must have a certain form, using those of A, and returns whether
// anything was written. The helpers switch shells many times, so the keeper restores the first one
// at the end.
bool VerifyStrictValues(TLanguageRecord *B, TLanguageRecord *A)
{
    TActiveShellKeeper keeper;
    bool changed = false;

    // Without this section nothing is checked, Payments and Commons included.
    if (!HasSection(B, "Numbers"))
        return false;

    // Separators are one character each and must differ.
    {
        const QString storedDecimal = ReadValue(B, "Numbers", "DecimalSeparator");
        const QString storedThousand = ReadValue(B, "Numbers", "ThousandSeparator");
        QString decimal = storedDecimal.left(1);
        QString thousand = storedThousand.left(1);
        // Compared after the cut to one character: "," and ",." both become "," and clash. Then
        // both come from the reference, because replacing just one could clash again with the
        // other.
        if (decimal == thousand) {
            decimal = ReadValue(A, "Numbers", "DecimalSeparator");
            thousand = ReadValue(A, "Numbers", "ThousandSeparator");
        }
        // Written only when different from the stored text, so a correct file is not reported as
        // changed and not saved again.
        if (decimal != storedDecimal && WriteValue(B, "Numbers", "DecimalSeparator", decimal))
            changed = true;
        if (thousand != storedThousand && WriteValue(B, "Numbers", "ThousandSeparator", thousand))
            changed = true;
    }

    // The values the number and amount texts are built from go together.
    {
        // One bad value replaces the whole group: a list of 11 months also brings in the
        // reference's currency positions, digits and number wording.
        const bool valid = OneOf(ReadValue(B, "Numbers", "CurrencySignPos"), {"after", "before"})
                           && OneOf(ReadValue(B, "Numbers", "CurrencyISOCodePos"), {"after", "before"})
                           && ListCount(B, "Numbers", "Months") == 12 && ListCount(B, "Numbers", "Digits") == 10
                           && OneOf(ReadValue(B, "Numbers", "NumbersToWords"), {"pl", "en", "generic"});
        if (!valid)
            for (const char *key : {"CurrencySignPos", "CurrencyISOCodePos", "NumbersToWords", "Months", "Digits"})
                if (CopyFromReference(B, A, "Numbers", key))
                    changed = true;
    }

    // DateFormat is taken as written: no character of it is refused.

    if (HasSection(B, "Payments") && !OneOf(ReadValue(B, "Payments", "PaymentDateToWords"), {"pl", "en", "generic"})
        && CopyFromReference(B, A, "Payments", "PaymentDateToWords"))
        changed = true;

    if (HasSection(B, "Commons")) {
        const QString drawerVatId = ReadValue(B, "Commons", "DrawerVatID");
        // The text needs one %s and no other percent sign: "VAT %s" passes, while "VAT %s 5%" has
        // two signs and is replaced by the reference's text.
        if ((!drawerVatId.contains(QLatin1String("%s")) || drawerVatId.count(QLatin1Char('%')) != 1)
            && CopyFromReference(B, A, "Commons", "DrawerVatID"))
            changed = true;
    }
    return changed;
}

void SetLangMessageProc(TLangMessageProc AProc)
{
    MessageProc() = AProc;
}

bool InstallToolkitTranslations(const QByteArray &AISOCode)
{
    // Qt does not take ownership of an installed translator, so it is held here for as long as it
    // is in use.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        // The old translator goes first, even if no new one can be loaded. A false result
        // therefore means that the toolkit runs without a translation, not with the previous one.
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // Qt names its files in lower case: "PL" looks for qtbase_pl.
    const QString language = QString::fromLatin1(AISOCode).trimmed().toLower();
    if (language.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
