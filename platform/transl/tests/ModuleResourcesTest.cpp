// The module reads the numbered resources of the program that loads it.

#include "TranslApi.h"

#include "Resources.h"

#include "QtPrint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(ModuleResources, BuiltInLanguageComesFromTheProgram)
{
    Resources::Init();
    // The module is taken from the folder of the test program, so the working directory does not
    // matter.
    const QByteArray path = QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath("transl.so"));
    // RTLD_LOCAL keeps the module's symbols out of the global scope, so both functions are fetched
    // with dlsym.
    void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // dlsym returns an untyped pointer, so this signature must be kept equal to the exported one
    // by hand.
    auto load =
        reinterpret_cast<bool (*)(const std::int32_t *, std::int32_t)>(dlsym(handle, "GTL_LoadMultiPartShellRes"));
    auto text =
        reinterpret_cast<void (*)(const char *, const char *, const char *const *, std::int32_t, char *, std::int32_t)>(
            dlsym(handle, "GTL_GetString"));
    ASSERT_NE(load, nullptr);
    ASSERT_NE(text, nullptr);
    const std::int32_t parts[] = {10102, 10002, 10202, 10402};
    EXPECT_TRUE(load(parts, 4));
    char result[64];
    text("HEAD", "Name", nullptr, 0, result, sizeof result);
    EXPECT_EQ(QByteArray(result), QByteArray("Polski"));
    text("NUMBERS", "DecimalSeparator", nullptr, 0, result, sizeof result);
    EXPECT_EQ(QByteArray(result), QByteArray(","));
    // load and text point into the module and must not be called after this.
    dlclose(handle);
}
