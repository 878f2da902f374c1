#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The values of the program's own version block.
struct TVersionBlock
{
    QString FileVersion;
    QString ProductName;
    QString ProductVersion;
    QString LegalCopyright;
};

// Reads the running program's version block; nothing when it has none. Tests put their
// own reader in place before they make an application object.
using TVersionBlockReader = std::optional<TVersionBlock> (*)();
// The block the build wrote into the program.
std::optional<TVersionBlock> BuiltInVersionBlock();
// Null puts the built-in reader back.
void SetVersionBlockReader(TVersionBlockReader AReader);

// The vendor's addresses, also used by the default footer of the documents.
inline constexpr const char *PublisherEmail = "kontakt@morvane.pl";
inline constexpr const char *PublisherWebsite = "www.morvane.pl";

// The program's identity: title, version values, version tokens of the stored data,
// file names, product number and folders. Nothing writes to it after construction.
class TMyApplicationBase
{
public:
    TMyApplicationBase();
    virtual ~TMyApplicationBase() = default;

    const QString &Title() const { return FTitle; }
    const QString &ProductVersion() const { return FProductVersion; }
    const QString &FileVersion() const { return FFileVersion; }
    const QString &ProductName() const { return FProductName; }
    const QString &VersionSuffix() const { return FVersionSuffix; }
    const QString &PublisherEmail() const { return FPublisherEmail; }
    const QString &PublisherWebsite() const { return FPublisherWebsite; }
    const QString &IniFile() const { return FIniFile; }
    const QString &DataFile() const { return FDataFile; }
    const QString &VersionSign() const { return FVersionSign; }
    const QString &ArchiveVersionSign() const { return FArchiveVersionSign; }
    std::int32_t AppId() const { return FAppId; }
    const QString &HelpFile() const { return FHelpFile; }
    const QString &Copyright() const { return FCopyright; }
    const QString &Mutex() const { return FMutex; }

    QString ShortName() const { return GetShortName(); }
    // The program folder, with a trailing "/".
    QString Directory() const { return GetDirectory(); }
    QString HintsDirectory() const { return GetHintsDirectory(); }

protected:
    // Fills the version values from the version block; values it cannot read stay empty.
    virtual void InitializeValues();
    virtual QString GetDirectory() const;
    virtual QString GetHintsDirectory() const;
    virtual QString GetShortName() const;

    QString FTitle;
    QString FProductVersion;
    QString FFileVersion;
    QString FProductName;
    QString FVersionSuffix;
    QString FPublisherEmail;
    QString FPublisherWebsite;
    QString FIniFile;
    QString FDataFile;
    QString FVersionSign;
    QString FArchiveVersionSign;
    std::int32_t FAppId;
    QString FHelpFile;
    QString FCopyright;
    QString FMutex;
};

class TMyApplication : public TMyApplicationBase
{
public:
    TMyApplication();

    const QByteArray &RemoteFileStorageIniFile() const { return FRemoteFileStorageIniFile; }

private:
    QByteArray FRemoteFileStorageIniFile;
};

// The one application object, made on first use.
TMyApplication *MyApp();

// Hands the program's identity to the storage engines (a TBackupEnvironment). A template,
// as the engines live in a higher layer.
template <typename TEnvironment>
void FillBackupEnvironment(TEnvironment &AEnvironment)
{
    AEnvironment.ProductName = MyApp()->ProductName();
    AEnvironment.ProductVersion = MyApp()->ProductVersion();
    AEnvironment.FileVersion = MyApp()->FileVersion();
    AEnvironment.AppId = MyApp()->AppId();
}

// Hands the program's identity to the client of the vendor's remote-storage service
// before each of its requests. A template, as the client lives in a higher layer.
template <typename TClient>
void FillRemoteStorageClientInfo(TClient *AClient)
{
    AClient->ClientVersion = MyApp()->VersionSign();
    AClient->ClientLanguage = 0; // Polish
    AClient->UserAgent =
        MyApp()->ProductName() + QLatin1Char('/') + MyApp()->FileVersion() + QLatin1Char('/') + MyApp()->VersionSign();
}
