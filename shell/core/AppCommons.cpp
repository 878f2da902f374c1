/*
 * Builds the one object that holds the program's identity and derives its folder paths and short
 * name. The base constructor takes the version values through a replaceable reader, then the
 * derived constructor adds the fixed names, tokens and numbers. MyApp makes the object on its
 * first call and keeps it, so a reader set after that call has no effect on it.
 */
#include "AppCommons.h"

#include "AppVersion.h"
#include "bindings/ModuleLoader.h"
#include "core/Dbappcommonswin32fileutils.h"

#include <memory>

namespace {

TVersionBlockReader &ReaderOverride()
{
    static TVersionBlockReader reader = nullptr;
    return reader;
}

} // namespace

std::optional<TVersionBlock> BuiltInVersionBlock()
{
    return TVersionBlock{QString::fromUtf8(TREVIO_VB_FILE_VERSION), QString::fromUtf8(TREVIO_VB_PRODUCT_NAME),
                         QString::fromUtf8(TREVIO_VB_PRODUCT_VERSION), QString::fromUtf8(TREVIO_VB_LEGAL_COPYRIGHT)};
}

void SetVersionBlockReader(TVersionBlockReader AReader)
{
    ReaderOverride() = AReader;
}

TMyApplicationBase::TMyApplicationBase() : FAppId(0)
{
    // A virtual call from the constructor reaches this class's own version, which is
    // the one that reads the block.
    InitializeValues();
}

void TMyApplicationBase::InitializeValues()
{
    // The null test makes the built-in reader the default and lets SetVersionBlockReader(nullptr)
    // restore it.
    const TVersionBlockReader reader = ReaderOverride() ? ReaderOverride() : &BuiltInVersionBlock;
    const std::optional<TVersionBlock> block = reader();
    if (!block)
        return;
    FFileVersion = block->FileVersion;
    FProductName = block->ProductName;
    FProductVersion = block->ProductVersion;
    FCopyright = block->LegalCopyright;
}

QString TMyApplicationBase::GetDirectory() const
{
    return WithTrailingSlash(Bindings::ProgramFolder());
}

QString TMyApplicationBase::GetHintsDirectory() const
{
    return GetDirectory() + QStringLiteral("Hints/");
}

QString TMyApplicationBase::GetShortName() const
{
    // With an empty product version and suffix the result still ends in the blank after the title.
    return FTitle + QLatin1Char(' ') + FProductVersion + FVersionSuffix;
}

TMyApplication::TMyApplication() : FRemoteFileStorageIniFile("remote.ini")
{
    FTitle = QStringLiteral("Morvane Trevio");
    FVersionSign = QStringLiteral("TV195MRV23");
    FArchiveVersionSign = QStringLiteral("TV100MRV09_BCK");
    FAppId = 16;
    // The leading :: reaches the shared constant; inside the class the bare name means the
    // accessor method.
    FPublisherEmail = QString::fromLatin1(::PublisherEmail);
    FPublisherWebsite = QString::fromLatin1(::PublisherWebsite);
    FIniFile = QStringLiteral("trevio.ini");
    FDataFile = QStringLiteral("trevio.dat");
    FHelpFile = QStringLiteral("Help/index.html");
}

TMyApplication *MyApp()
{
    static std::unique_ptr<TMyApplication> app(new TMyApplication);
    // The static pointer keeps ownership, so callers must not delete the result.
    return app.get();
}
