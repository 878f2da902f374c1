#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "bindings/ModuleLoader.h"

#include "GuitranslTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

QString ModulePath(const char *AName)
{
    return QDir(Bindings::ProgramFolder()).filePath(QString::fromLatin1(AName));
}

QString InitError(const QByteArray &APath)
{
    try {
        InitGUITransl(APath);
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// The file a code address belongs to.
QString OwnerOf(void *AAddress)
{
    Dl_info info{};
    // dladdr returns zero when no loaded object contains the address; the empty name then equals
    // neither library name.
    if (!dladdr(AAddress, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).fileName();
}

} // namespace

TEST(GuitranslBinding, EveryOperationComesFromTheLibrary)
{
    ASSERT_TRUE(QFile::exists(ModulePath("transl.so")));
    InitGUITransl(QFile::encodeName(ModulePath("transl.so")));
    EXPECT_TRUE(GUITranslLoaded());
// The operation list expands this once per entry, so an operation added to the list is checked
// too, and #name tells which one failed.
#define GTL_CHECK_OWNER(ret, name, params)                                                                             \
    EXPECT_EQ(OwnerOf(reinterpret_cast<void *>(name)), QStringLiteral("transl.so")) << #name;
    GTL_OPERATIONS(GTL_CHECK_OWNER)
#undef GTL_CHECK_OWNER
}

TEST(GuitranslBinding, MissingLibraryRaisesTheFixedText)
{
    // Nothing is written to this folder, so the path below names no file.
    testsupport::TempDir dir;
    EXPECT_EQ(InitError(QFile::encodeName(dir.file("transl.so"))), QStringLiteral("Cannot initialize transl.so."));
    EXPECT_FALSE(GUITranslLoaded());
}

TEST(GuitranslBinding, LibraryLackingOneOperationIsRefusedWhole)
{
    const QString path = ModulePath("transl_lacking.so");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(InitError(QFile::encodeName(path)), QStringLiteral("Cannot initialize transl.so."));
    EXPECT_FALSE(GUITranslLoaded());
    // With RTLD_NOLOAD, dlopen gives a handle only for a library already in memory, so null proves
    // the refused file was unloaded again.
    EXPECT_EQ(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    // Nothing points into the refused file; each variable holds the loading stand-in.
    EXPECT_NE(GTL_GetActiveShell, nullptr);
    EXPECT_NE(OwnerOf(reinterpret_cast<void *>(GTL_GetActiveShell)), QStringLiteral("transl_lacking.so"));
}

TEST(GuitranslBinding, FreeingForgetsTheOperations)
{
    InitGUITransl("transl.so");
    ASSERT_TRUE(GUITranslLoaded());
    FreeGUITransl();
    EXPECT_FALSE(GUITranslLoaded());
    // Compared by owner and not with null, because the variable must stay callable for the step
    // below.
    EXPECT_NE(OwnerOf(reinterpret_cast<void *>(GTL_GetString)), QStringLiteral("transl.so"));
    // A later call loads the library again on its own.
    GTL_GetActiveShell();
    EXPECT_TRUE(GUITranslLoaded());
}
