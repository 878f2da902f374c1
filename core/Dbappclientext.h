#pragma once

// The hook point through which optional modules may veto or take over what the object
// windows do with a record: printing it and deleting records from a list.

#include "CommonContainer.h"

#include <QStringList>

#include <cstdint>

class TBasicDataObject;
class TObjectBaseWnd;
class TObjectListBaseWnd;

class TDBAppClientExtension
{
public:
    virtual ~TDBAppClientExtension() = default;
    virtual bool CanOutputDocument(TObjectBaseWnd *AWindow, TBasicDataObject *AObject, bool AFlag) = 0;
    // True when the extension has written the document markup into ALines.
    virtual bool BuildDocumentScript(TObjectBaseWnd *AWindow, TBasicDataObject *AObject, QStringList &ALines) = 0;
    // AAnswered set: the deletion needs no further confirmation.
    virtual bool CanDeleteSelected(TObjectListBaseWnd *AWindow, bool &AAnswered) = 0;
    // True when the extension has deleted the records itself.
    virtual bool DeleteObjects(TObjectListBaseWnd *AWindow, std::uint32_t AType, const std::uint32_t *AIds,
                               std::int32_t ACount) = 0;
    virtual void AfterDeleteObjects(TObjectListBaseWnd *AWindow, std::uint32_t AType, const std::uint32_t *AIds,
                                    std::int32_t ACount) = 0;
};

// The registered extensions, asked in registration order.
class TDBAppClientExtensionsList : public CommonContainer<TDBAppClientExtension>
{
public:
    virtual TDBAppClientExtension *Extension(std::int32_t AIndex);
    virtual std::int32_t ExtensionsCount();
    virtual void Register(TDBAppClientExtension *AExtension);
    // Takes a registered extension out again without freeing it; its owner frees it.
    virtual void Unregister(TDBAppClientExtension *AExtension);
    virtual bool CanOutputDocument(TObjectBaseWnd *AWindow, TBasicDataObject *AObject, bool AFlag);
    virtual bool BuildDocumentScript(TObjectBaseWnd *AWindow, TBasicDataObject *AObject, QStringList &ALines);
    virtual bool CanDeleteSelected(TObjectListBaseWnd *AWindow, bool &AAnswered);
    virtual bool DeleteObjects(TObjectListBaseWnd *AWindow, std::uint32_t AType, const std::uint32_t *AIds,
                               std::int32_t ACount);
    virtual void AfterDeleteObjects(TObjectListBaseWnd *AWindow, std::uint32_t AType, const std::uint32_t *AIds,
                                    std::int32_t ACount);
};

// The one list of the program, created empty on the first call.
TDBAppClientExtensionsList *DBAppClientExtensions();

// Registers an extension it does not own for its own lifetime.
class TScopedDBAppClientExtension
{
public:
    explicit TScopedDBAppClientExtension(TDBAppClientExtension *AExtension) : FExtension(AExtension)
    {
        DBAppClientExtensions()->Register(FExtension);
    }
    ~TScopedDBAppClientExtension() { DBAppClientExtensions()->Unregister(FExtension); }
    TScopedDBAppClientExtension(const TScopedDBAppClientExtension &) = delete;
    TScopedDBAppClientExtension &operator=(const TScopedDBAppClientExtension &) = delete;

private:
    TDBAppClientExtension *FExtension;
};
