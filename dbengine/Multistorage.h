#pragma once

#include "core/CommonContainer.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TMultiStorage;

namespace Multistorage {
// How a file gets a second name (link(2)); tests put in one that fails as it does in a folder
// that holds no second names. An empty call puts link(2) back. Returns the call in place.
using TLinkCall = int (*)(const char *AFrom, const char *ATo);
TLinkCall SetLinkCall(TLinkCall ACall);
} // namespace Multistorage

enum TMultiStorageMode : std::int32_t {
    msUndecided = 0,
    msSingle = 1,
    msMultiple = 2
};

// One company: a numbered folder under the several-companies root holding an `info` file.
class TMultiStorageItem
{
public:
    explicit TMultiStorageItem(TMultiStorage *AOwner);
    virtual ~TMultiStorageItem() = default;

    TMultiStorage *FOwner;
    QString FFolder;      // three digits, 001 upwards
    QString FDescription; // the company's name as typed

    // Copies the company data files into ATo and renews the service folders there. All or
    // nothing: a failure leaves every target file as it was.
    virtual bool CopyData(const QString &AFrom, const QString &ATo);
    // As CopyData, and a target whose source is missing is created empty.
    virtual bool CopyDataLocked(const QString &AFrom, const QString &ATo);
    virtual bool Select();
    // On success the item is destroyed before the call returns.
    virtual bool Delete();
    virtual bool LoadInfo();
    virtual bool SaveInfo();
    virtual bool CopyDataFrom(const QString &AFrom);
    virtual bool ImportFromSingle();
    virtual bool ExportToSingle();

    QString Directory() const; // the company folder, no trailing delimiter
    QString InfoFileName() const;

    // Why the last copy or save of the information failed, in the user's words naming the file
    // or folder; empty when it did not fail.
    QString FailureText() const { return FFailureText; }
    // Takes away the company folder this item made itself, with what was put in it since: a
    // company whose making failed leaves nothing behind. A folder that stood before stays.
    bool RemoveMadeFolder();

private:
    bool CopyFiles(const QString &AFrom, const QString &ATo, bool ACreateMissing);
    void RenewFolders(const QString &ATo);
    bool EnsureDirectory();
    bool Fail(const QString &AText);

    QString FFailureText;
    bool FFolderMade = false;
};

// Which company's data the program works on: the program folder in single mode, or one of
// the numbered company folders in several-companies mode.
class TMultiStorage
{
public:
    TMultiStorage();
    virtual ~TMultiStorage();

    QString FInfoFile; // multistorage.info in the program folder
    QString FSingleDirectory;
    QString FMultiDirectory;
    CommonContainer<TMultiStorageItem> FItems;
    TMultiStorageMode FMode = msUndecided;
    TMultiStorageItem *FSelected = nullptr;
    QStringList FDataFiles;
    QStringList FDataFolders;

    virtual QString GetDataDirectory();
    virtual std::int32_t ModeToInt(TMultiStorageMode AMode);
    virtual TMultiStorageMode IntToMode(std::int32_t AValue);
    virtual TMultiStorageItem *GetItem(std::uint32_t AIndex);
    virtual std::uint32_t GetItemCount();
    virtual bool SelectItem(TMultiStorageItem *AItem);
    virtual void ScanItems();
    virtual void LoadSettings();
    virtual void SetSingleMode();
    virtual bool SaveSettings(bool AWithItems);
    // Null when all of 001 to 999 are taken: a 1000th folder would not be seen as a company.
    virtual TMultiStorageItem *CreateItem();
    virtual bool DeleteItem(TMultiStorageItem *AItem);
    virtual TMultiStorageItem *FindItemByDescription(const QString &AText);
    virtual TMultiStorageItem *FindItemByFolder(const QString &AText);

    // True when the last LoadSettings found the recorded company missing (or the record
    // unusable) and opened the first company instead, so that the caller can warn.
    bool SelectionReplaced() const { return FSelectionReplaced; }

    static bool IsCompanyFolderName(const QString &AName);
    static QString JoinPath(const QString &AFolder, const QString &AName);

private:
    bool FSelectionReplaced = false;
};

TMultiStorage *MultiStorage();
