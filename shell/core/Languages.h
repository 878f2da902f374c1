#pragma once

#include "ShellCommonContainer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// A language of the program: one shell of the translation library and where its texts
// come from (a file or a numbered resource).
class TLanguageRecord : public TCommonObject
{
public:
    TLanguageRecord() = default;

    virtual QByteArray GetFileName() const { return FFileName; }
    virtual std::int32_t GetResID() const { return FResID; }
    // Makes the language's shell the active one.
    virtual bool Activate();
    // Loads the texts into the active shell and takes name, symbol and file from them.
    virtual bool Load();
    // Reads name and symbol without loading the texts.
    virtual bool LoadHeader();

    const QByteArray &FileName() const { return FFileName; }
    void SetFileName(const QByteArray &AValue) { FFileName = AValue; }
    std::int32_t ResID() const { return FResID; }
    void SetResID(std::int32_t AValue) { FResID = AValue; }
    std::int32_t Code() const { return FCode; }
    void SetCode(std::int32_t AValue) { FCode = AValue; }
    std::int32_t DLLIndex() const { return FDLLIndex; }
    void SetDLLIndex(std::int32_t AValue) { FDLLIndex = AValue; }
    const QByteArray &ISOCode() const { return FISOCode; }
    void SetISOCode(const QByteArray &AValue) { FISOCode = AValue; }
    const QString &Name() const { return FName; }
    void SetName(const QString &AValue) { FName = AValue; }

protected:
    // Steps after the texts were loaded (or not): the header of the active shell.
    bool TakeLoadedHeader(bool ALoaded, bool AFromFile);

    QByteArray FFileName;
    std::int32_t FResID = 0;
    std::int32_t FCode = 0;
    std::int32_t FDLLIndex = 0;
    QByteArray FISOCode;
    QString FName;
};

// A language made of several files or resources loaded as one shell.
class TComplexLanguageRecord : public TLanguageRecord
{
public:
    QByteArray GetFileName() const override;
    std::int32_t GetResID() const override;
    bool Load() override;

    virtual QByteArray GetFileNames(int AIndex) const { return FFileNames.value(AIndex); }
    virtual std::int32_t GetResIDs(int AIndex) const { return FResIDs.value(AIndex); }
    virtual int GetFileNameCount() const { return static_cast<int>(FFileNames.size()); }
    virtual int GetResIDCount() const { return static_cast<int>(FResIDs.size()); }
    virtual void AddFileName(const QByteArray &AFileName) { FFileNames.append(AFileName); }
    virtual void AddResID(std::int32_t AResID) { FResIDs.append(AResID); }

private:
    QList<QByteArray> FFileNames;
    QList<std::int32_t> FResIDs;
};

// A register of languages; it owns its records.
class TLanguageContainer : public TCommonContainer
{
public:
    TLanguageRecord *getPointer(int AIndex) const override
    {
        return TypedItem<TLanguageRecord>(TCommonContainer::getPointer(AIndex));
    }
    TLanguageRecord *getFirst() const override { return TypedItem<TLanguageRecord>(TCommonContainer::getFirst()); }
    TLanguageRecord *getLast() const override { return TypedItem<TLanguageRecord>(TCommonContainer::getLast()); }
    TLanguageRecord *Pointer(int AIndex) const { return getPointer(AIndex); }

    // The record whose shell is the active one; null when none.
    TLanguageRecord *GetActive() const;
    TLanguageRecord *FindByCode(std::int32_t ACode) const;
    TLanguageRecord *FindByDLLIndex(std::int32_t ADLLIndex) const;
};

// The user-interface languages (always in shell 0) and the document languages (a shell
// each); both live until the process ends.
TLanguageContainer *GUILanguages();
TLanguageContainer *DocLanguages();

// Registers a user-interface language in shell 0 and reads its header; the texts are
// loaded by the record's Load.
void LoadEmbeddedGUILang(std::int32_t ACode, std::int32_t AResID);
void LoadEmbeddedGUILang(std::int32_t ACode, const QList<std::int32_t> &AResIDs);
// Registers a document language in a new shell and loads it.
void LoadEmbeddedDocLang(std::int32_t ACode, std::int32_t AResID);
void LoadEmbeddedDocLang(std::int32_t ACode, const QList<std::int32_t> &AResIDs);

bool ActivateGUILang(std::int32_t ACode);
bool ActivateDocLang(std::int32_t ACode);
// While a document language is active: remembers it and activates the user-interface
// language of ACode. BackToDocLang returns to the remembered one.
void SwitchToGUILang(std::int32_t ACode);
void BackToDocLang();

// The two-letter symbol of a language code; for an unknown code AStr is left as it is.
void LanguageCodeToString(std::int32_t ACode, QString &AStr);

// Qt's own texts (file dialogs, message boxes, context menus) in the language of the two-letter
// symbol ("PL"), whatever the system locale; replaces the catalogue installed before. False
// when the toolkit ships no catalogue for the language (its texts stay English).
bool InstallToolkitTranslations(const QByteArray &AISOCode);

// The document language of code 0, the built-in reference; null when not registered.
TLanguageRecord *GetReferentialRes();

// Registers and loads a document language kept in a file, brought into line with the
// reference; a missing, unreadable or broken file gives the reference's texts. Needs the
// reference registered first (raises Exception otherwise, registering nothing).
void LoadDocLang(std::int32_t ACode, const QByteArray &AFileName);

// Bring a document language into line with the reference; true when B was changed.
bool VerifyResource(TLanguageRecord *A, TLanguageRecord *B);
bool VerifyStrictValues(TLanguageRecord *B, TLanguageRecord *A);

// The messages of LoadDocLang go through this: the windows install the message boxes.
// With none installed nothing is shown and a question is answered No, which leaves the
// user's file as it is.
enum TLangMessageKind {
    lmWarning,
    lmNotice,
    lmQuestion
};
using TLangMessageProc = bool (*)(TLangMessageKind AKind, const QByteArray &AText);
void SetLangMessageProc(TLangMessageProc AProc);
