/*
 * Connects the program to the document rendering module through a set of global function pointers
 * that start out null. InitDocRenderer turns the given name into a module name, loads it and fills
 * the pointers; until it has succeeded they must not be called. Loading, unloading and the loaded
 * check all go through one shared module object, so there is a single renderer binding for the
 * whole program. Failure to load is reported by an exception, not by a return value.
 */
#include "Docrenderer.h"

#include "base/Exception.h"
#include "ModuleLoader.h"

TDocRend_CreateObject DocRend_CreateObject = nullptr;
TDocRend_FreeObject DocRend_FreeObject = nullptr;
// The five steps share one type, as do Encode and Decode, and the property name and value getters.
// The compiler therefore cannot notice two of them being swapped in the binding list.
TDocRend_Step DocRend_LoadXML = nullptr;
TDocRend_Step DocRend_BuildTree = nullptr;
TDocRend_Step DocRend_Paginate = nullptr;
TDocRend_Step DocRend_Render = nullptr;
TDocRend_Step DocRend_RenderRange = nullptr;
TDocRend_GetDocTitle DocRend_GetDocTitle = nullptr;
TDocRend_GetPageCount DocRend_GetPageCount = nullptr;
TDocRend_GetSavedPagesFileCount DocRend_GetSavedPagesFileCount = nullptr;
TDocRend_GetSavedPagesFiles DocRend_GetSavedPagesFiles = nullptr;
TDocRend_SetKey DocRend_SetKey = nullptr;
TDocRend_Transform DocRend_Encode = nullptr;
TDocRend_Transform DocRend_Decode = nullptr;
TDocRend_Reset DocRend_Reset = nullptr;
TDocRend_SetScale DocRend_SetScale = nullptr;
TDocRend_GetChildNodeCount DocRend_GetChildNodeCount = nullptr;
TDocRend_GetChildNodes DocRend_GetChildNodes = nullptr;
TDocRend_GetNodeType DocRend_GetNodeType = nullptr;
TDocRend_GetPropertyCount DocRend_GetPropertyCount = nullptr;
TDocRend_GetPropertyText DocRend_GetPropertyName = nullptr;
TDocRend_GetPropertyText DocRend_GetPropertyValue = nullptr;
TDocRend_FindPropertyIndex DocRend_FindPropertyIndex = nullptr;

namespace {
// Created on the first call and shared by the three functions below. The unnamed namespace keeps
// it apart from the function of the same name in the exchange-rate binding.
Bindings::TModule &Module()
{
    static Bindings::TModule module;
    return module;
}
} // namespace

// Raises Exception with one of two texts that differ only in the final full stop. Both name
// docrender.so, whatever file APath gave.
void InitDocRenderer(const QByteArray &APath)
{
    // The suffix is matched in any case and its four characters replaced: "docrender.DLL" becomes
    // "docrender.so". A name with another ending is passed on unchanged.
    QString file = QString::fromUtf8(APath);
    if (file.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        file = file.left(file.size() - 4) + QLatin1String(".so");
    using Bindings::TModule;
    // Opening it bare first tells a module that cannot be loaded from one that lacks a name.
    if (!Module().Load(file, {})) {
        throw Exception(QStringLiteral("Cannot initialize docrender.so"));
    }
    // Each entry pairs the name looked up in the module with the pointer that receives it. A new
    // function needs its extern in the header, its definition above and an entry here; without the
    // entry its pointer stays null.
    const bool ok =
        Module().Load(file, {TModule::Bind("DocRend_CreateObject", DocRend_CreateObject),
                             TModule::Bind("DocRend_FreeObject", DocRend_FreeObject),
                             TModule::Bind("DocRend_LoadXML", DocRend_LoadXML),
                             TModule::Bind("DocRend_BuildTree", DocRend_BuildTree),
                             TModule::Bind("DocRend_Paginate", DocRend_Paginate),
                             TModule::Bind("DocRend_Render", DocRend_Render),
                             TModule::Bind("DocRend_RenderRange", DocRend_RenderRange),
                             TModule::Bind("DocRend_GetDocTitle", DocRend_GetDocTitle),
                             TModule::Bind("DocRend_GetPageCount", DocRend_GetPageCount),
                             TModule::Bind("DocRend_GetSavedPagesFileCount", DocRend_GetSavedPagesFileCount),
                             TModule::Bind("DocRend_GetSavedPagesFiles", DocRend_GetSavedPagesFiles),
                             TModule::Bind("DocRend_SetKey", DocRend_SetKey),
                             TModule::Bind("DocRend_Encode", DocRend_Encode),
                             TModule::Bind("DocRend_Decode", DocRend_Decode),
                             TModule::Bind("DocRend_Reset", DocRend_Reset),
                             TModule::Bind("DocRend_SetScale", DocRend_SetScale),
                             TModule::Bind("DocRend_GetChildNodeCount", DocRend_GetChildNodeCount),
                             TModule::Bind("DocRend_GetChildNodes", DocRend_GetChildNodes),
                             TModule::Bind("DocRend_GetNodeType", DocRend_GetNodeType),
                             TModule::Bind("DocRend_GetPropertyCount", DocRend_GetPropertyCount),
                             TModule::Bind("DocRend_GetPropertyName", DocRend_GetPropertyName),
                             TModule::Bind("DocRend_GetPropertyValue", DocRend_GetPropertyValue),
                             TModule::Bind("DocRend_FindPropertyIndex", DocRend_FindPropertyIndex)});
    if (!ok)
        throw Exception(QStringLiteral("Cannot initialize docrender.so."));
}

// Callers must be finished with the DocRend_ pointers before this, and need InitDocRenderer again
// before using them afterwards.
void FreeDocRenderer()
{
    Module().Unload();
}

// Asks the module object itself and does not look at the individual pointers.
bool DocRendererLoaded()
{
    return Module().Loaded();
}
