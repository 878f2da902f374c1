/*
 * Opens a shared library from the program folder and writes the address of each table entry into
 * the caller's function pointer. TModule keeps the handle and the list of targets, so that Unload
 * and a failed Load can set those pointers back to null.
 */
#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <dlfcn.h>

namespace Bindings {

namespace {
QString &ProgramFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!ProgramFolderOverride().isEmpty())
        return ProgramFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString &AFolder)
{
    ProgramFolderOverride() = AFolder;
}

bool TModule::Load(const QString &AFileName, std::initializer_list<TEntry> AEntries, QString *AError)
{
    if (FHandle)
        Unload();
    FTargets.clear();
    for (const TEntry &e : AEntries) {
        *e.Target = nullptr;
        // Remembered before the library is opened, so that the failure path and Unload reach every
        // pointer.
        FTargets.push_back(e.Target);
    }
    const QString path = QDir(ProgramFolder()).filePath(AFileName);
    // RTLD_NOW makes an unresolved function fail here instead of at a later call.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (AError)
            *AError = QString::fromLocal8Bit(dlerror());
        return false;
    }
    for (const TEntry &e : AEntries) {
        void *addr = dlsym(handle, e.Name);
        if (!addr) {
            if (AError)
                *AError = QStringLiteral("%1 lacks %2").arg(AFileName, QString::fromLatin1(e.Name));
            // Entries before the missing one already point into the library about to be closed.
            for (void **t : FTargets)
                *t = nullptr;
            dlclose(handle);
            return false;
        }
        *e.Target = addr;
    }
    FHandle = handle;
    return true;
}

void TModule::Unload()
{
    for (void **t : FTargets)
        *t = nullptr;
    if (FHandle)
        dlclose(FHandle);
    FHandle = nullptr;
}

} // namespace Bindings
