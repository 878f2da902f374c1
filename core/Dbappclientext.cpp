/*
 * Passes each question a window has about a record to the extensions in turn and combines their
 * answers. Permission questions stop at the first refusal and otherwise end in consent; offers to
 * do the work stop at the first extension that accepts. All callers of DBAppClientExtensions()
 * share one list. While it is empty, printing and deleting are allowed, and building the document
 * and deleting the records stay with the caller.
 */
#include "Dbappclientext.h"

TDBAppClientExtension *TDBAppClientExtensionsList::Extension(std::int32_t AIndex)
{
    return Items[AIndex];
}

std::int32_t TDBAppClientExtensionsList::ExtensionsCount()
{
    return static_cast<std::int32_t>(Count());
}

void TDBAppClientExtensionsList::Register(TDBAppClientExtension *AExtension)
{
    Add(AExtension);
}

void TDBAppClientExtensionsList::Unregister(TDBAppClientExtension *AExtension)
{
    Extract(AExtension);
}

bool TDBAppClientExtensionsList::CanOutputDocument(TObjectBaseWnd *AWindow, TBasicDataObject *AObject, bool AFlag)
{
    for (TDBAppClientExtension *extension : Items)
        if (!extension->CanOutputDocument(AWindow, AObject, AFlag))
            return false;
    return true;
}

bool TDBAppClientExtensionsList::BuildDocumentScript(TObjectBaseWnd *AWindow, TBasicDataObject *AObject,
                                                     QStringList &ALines)
{
    // ALines is not cleared between extensions, so lines added by one that then returns false are
    // still there for the next.
    for (TDBAppClientExtension *extension : Items)
        if (extension->BuildDocumentScript(AWindow, AObject, ALines))
            return true;
    return false;
}

bool TDBAppClientExtensionsList::CanDeleteSelected(TObjectListBaseWnd *AWindow, bool &AAnswered)
{
    AAnswered = false;
    for (TDBAppClientExtension *extension : Items) {
        if (!extension->CanDeleteSelected(AWindow, AAnswered))
            return false;
        // An answer ends the round, so a later extension that would refuse is no longer asked.
        if (AAnswered)
            return true;
    }
    return true;
}

bool TDBAppClientExtensionsList::DeleteObjects(TObjectListBaseWnd *AWindow, std::uint32_t AType,
                                               const std::uint32_t *AIds, std::int32_t ACount)
{
    for (TDBAppClientExtension *extension : Items)
        if (extension->DeleteObjects(AWindow, AType, AIds, ACount))
            return true;
    return false;
}

void TDBAppClientExtensionsList::AfterDeleteObjects(TObjectListBaseWnd *AWindow, std::uint32_t AType,
                                                    const std::uint32_t *AIds, std::int32_t ACount)
{
    // No result stops this loop: every extension is told, in list order.
    for (TDBAppClientExtension *extension : Items)
        extension->AfterDeleteObjects(AWindow, AType, AIds, ACount);
}

TDBAppClientExtensionsList *DBAppClientExtensions()
{
    // Never destroyed: windows may ask it while the program shuts down.
    static TDBAppClientExtensionsList *list = new TDBAppClientExtensionsList();
    return list;
}
