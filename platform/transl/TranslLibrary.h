#pragma once

// The state and the work of the translation library behind its exported operations: the
// shells, the active one, the window host, where resources come from, and the look-ups.

#include "LangFile.h"
#include "TranslApi.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace Transl {

struct THeader
{
    QByteArray Symbol;
    QString Name;
    QByteArray FileName;
};

void FillHeader(const THeader &AHeader, TLangHeader *AOut);

class TTranslLibrary
{
public:
    // Language content larger than this is refused rather than read.
    static constexpr qint64 KMaxContentSize = 16 * 1024 * 1024;

    TTranslLibrary();

    void SetHost(const TGTLHost *AHost);
    void SetResourceRoot(const QString &ARoot);
    QString ResourceRoot() const { return FResourceRoot; }
    void SetStreamDecoder(TGTLStreamDecoder ADecoder) { FDecoder = ADecoder; }

    // Shells. A freed shell keeps its number but cannot be activated; shell 0 is only emptied.
    std::uint32_t CreateNewShell();
    bool ActivateShell(std::uint32_t AIndex);
    std::uint32_t ActiveShell() const { return FActive; }
    TLangShell &Active() { return FShells[FActive].Shell; }
    const TLangShell *Shell(std::uint32_t AIndex) const;
    TLangShell *Shell(std::uint32_t AIndex);
    int ShellCount() const;
    bool FreeShell(std::uint32_t AIndex);
    void FreeAllShells();
    bool BackupShell(std::uint32_t AIndex);
    bool RestoreShell(std::uint32_t AIndex); // false when nothing was backed up

    // Reading content (decoded, not yet parsed).
    bool ReadFile(const QString &APath, QByteArray &AContent) const;
    bool ReadResource(std::int32_t AResID, QByteArray &AContent) const;
    // Decodes and parses one part; false for content that is not a language file.
    bool ParsePart(const QByteArray &AContent, TLangShell &AOut) const;

    // Loading into the active shell; a failure leaves it as it was.
    bool LoadShell(const QString &APath);
    bool LoadShellRes(std::int32_t AResID);
    bool LoadShellMem(const QByteArray &AContent);
    bool LoadMultiPartShell(const QStringList &APaths);
    bool LoadMultiPartShellRes(const QList<std::int32_t> &AResIDs);
    bool LoadMultiPartShellMem(const QList<QByteArray> &AContents);

    // Headers without loading.
    bool LoadShellHdr(const QString &APath, THeader &AHeader) const;
    bool LoadShellHdrRes(std::int32_t AResID, THeader &AHeader) const;
    bool LoadShellHdrMem(const QByteArray &AContent, THeader &AHeader) const;
    THeader Header(const TLangShell &AShell) const;

    // The headers of the language files that match a path mask ("/dir/*.lng").
    int LoadAvailableShellsHdrs(const QString &APathMask);
    const QList<THeader> &Available() const { return FAvailable; }

    // Writing.
    bool SaveShell(std::uint32_t AShell, const QString &APath) const;
    bool RestoreLngFile(const QString &APath, std::int32_t AResID) const;
    bool RestoreDefaultLngFile(const QString &ADir) const;
    QByteArray DefaultFileName() const { return FShells.at(FActive).Shell.FileName; }

    // Look-ups in a shell; nullopt when the shell does not exist or lacks the key.
    std::optional<QString> GetString(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey,
                                     const QStringList &AArgs) const;
    std::optional<QString> GetStringRes(std::uint32_t AShell, std::int32_t AResID, const QStringList &AArgs) const;
    std::optional<QString> GetListItem(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey,
                                       int AIndex) const;
    int GetListItemCount(std::uint32_t AShell, int ASection, const QByteArray &AKey) const;
    int GetListItemIndex(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey,
                         const QString &AItem) const;

    // Window translation through the host.
    bool UpdateMe(void *AForm);
    bool UpdateMeRes(void *AForm, std::int32_t AResID);
    void UpdateAll();

private:
    struct TSlot
    {
        TLangShell Shell;
        bool Freed = false;
        std::optional<TLangShell> Backup;
    };

    bool ReplaceActive(const TLangShell &AShell);
    bool ApplyToForm(void *AForm, const TLangShell &AShell);

    QList<TSlot> FShells;
    std::uint32_t FActive = 0;
    std::optional<TGTLHost> FHost;
    QString FResourceRoot;
    TGTLStreamDecoder FDecoder = nullptr;
    QList<THeader> FAvailable;
};

} // namespace Transl
