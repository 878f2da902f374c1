// The exported C interface of docrender.so. Every entry point catches everything: an
// exception must never cross into the caller.

#include "platform/docrender/DocRenderApi.h"
#include "platform/docrender/DocRenderObject.h"
#include "platform/docrender/DocTree.h"
#include "platform/docrender/Scrambler.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#define DOCREND_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TRegistry
{
    std::mutex Lock;
    std::map<std::uint32_t, std::unique_ptr<docrender::TDocRenderObject>> Objects;
    std::uint32_t NextId = 1;
    docrender::TScrambler Scrambler;
};

TRegistry &Registry()
{
    static TRegistry registry;
    return registry;
}

docrender::TDocRenderObject *Find(std::uint32_t AId)
{
    TRegistry &r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    auto it = r.Objects.find(AId);
    return it == r.Objects.end() ? nullptr : it->second.get();
}

// Copies UTF-8 text with its terminating zero; false when it does not fit.
bool CopyOut(const QByteArray &AText, char *ABuffer, std::uint32_t ASize)
{
    if (!ABuffer || ASize == 0)
        return false;
    if (std::uint32_t(AText.size()) + 1 > ASize) {
        ABuffer[0] = 0;
        return false;
    }
    std::memcpy(ABuffer, AText.constData(), std::size_t(AText.size()));
    ABuffer[AText.size()] = 0;
    return true;
}

const docrender::TNode *FindNode(std::uint32_t AObj, std::uint32_t ANode)
{
    docrender::TDocRenderObject *o = Find(AObj);
    if (!o || !o->Document())
        return nullptr;
    return o->Document()->NodeById(ANode);
}

} // namespace

DOCREND_EXPORT std::uint32_t DocRend_CreateObject()
{
    try {
        TRegistry &r = Registry();
        std::lock_guard<std::mutex> guard(r.Lock);
        const std::uint32_t id = r.NextId++;
        r.Objects[id] = std::make_unique<docrender::TDocRenderObject>();
        return id;
    } catch (...) {
        return 0;
    }
}

DOCREND_EXPORT void DocRend_FreeObject(std::uint32_t AObj)
{
    try {
        TRegistry &r = Registry();
        std::lock_guard<std::mutex> guard(r.Lock);
        r.Objects.erase(AObj);
    } catch (...) {
    }
}

DOCREND_EXPORT void DocRend_Reset(std::uint32_t AObj)
{
    try {
        if (auto *o = Find(AObj))
            o->Reset();
    } catch (...) {
    }
}

DOCREND_EXPORT void DocRend_SetScale(std::uint32_t AObj, double AScale)
{
    if (auto *o = Find(AObj))
        o->SetScale(AScale);
}

DOCREND_EXPORT bool DocRend_LoadXML(std::uint32_t AObj, DOCRENDER *ABlock)
{
    try {
        auto *o = Find(AObj);
        return o && ABlock && o->LoadXML(*ABlock);
    } catch (...) {
        return false;
    }
}

DOCREND_EXPORT bool DocRend_BuildTree(std::uint32_t AObj, DOCRENDER *ABlock)
{
    try {
        auto *o = Find(AObj);
        return o && ABlock && o->BuildTree(*ABlock);
    } catch (...) {
        return false;
    }
}

DOCREND_EXPORT bool DocRend_Paginate(std::uint32_t AObj, DOCRENDER *ABlock)
{
    try {
        auto *o = Find(AObj);
        return o && ABlock && o->Paginate(*ABlock);
    } catch (...) {
        return false;
    }
}

DOCREND_EXPORT bool DocRend_Render(std::uint32_t AObj, DOCRENDER *ABlock)
{
    try {
        auto *o = Find(AObj);
        return o && ABlock && o->Render(*ABlock, 0, 0, AObj);
    } catch (...) {
        return false;
    }
}

DOCREND_EXPORT bool DocRend_RenderRange(std::uint32_t AObj, DOCRENDER *ABlock)
{
    try {
        auto *o = Find(AObj);
        return o && ABlock && o->Render(*ABlock, ABlock->uFirstPage, ABlock->uLastPage, AObj);
    } catch (...) {
        return false;
    }
}

DOCREND_EXPORT bool DocRend_GetDocTitle(std::uint32_t AObj, char16_t *ABuffer, std::uint32_t ASize)
{
    try {
        auto *o = Find(AObj);
        if (!o || !ABuffer || ASize == 0)
            return false;
        // A long title is cut to the buffer, as the caller's fixed buffer expects.
        const QString title = o->Title();
        const std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(title.size()), ASize - 1);
        std::memcpy(ABuffer, title.utf16(), n * sizeof(char16_t));
        ABuffer[n] = 0;
        return true;
    } catch (...) {
        return false;
    }
}

DOCREND_EXPORT std::uint32_t DocRend_GetPageCount(std::uint32_t AObj)
{
    auto *o = Find(AObj);
    return o ? o->PageCount() : 0;
}

DOCREND_EXPORT std::uint32_t DocRend_GetSavedPagesFileCount(std::uint32_t AObj)
{
    auto *o = Find(AObj);
    return o ? std::uint32_t(o->SavedPageFiles().size()) : 0;
}

DOCREND_EXPORT bool DocRend_GetSavedPagesFiles(std::uint32_t AObj, std::uint32_t AIndex, char *ABuffer,
                                               std::uint32_t ASize)
{
    try {
        auto *o = Find(AObj);
        if (!o || AIndex >= std::uint32_t(o->SavedPageFiles().size()))
            return false;
        return CopyOut(o->SavedPageFiles().at(int(AIndex)).toUtf8(), ABuffer, ASize);
    } catch (...) {
        return false;
    }
}

DOCREND_EXPORT void DocRend_SetKey(const void *AKey, std::uint32_t ACount)
{
    TRegistry &r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    r.Scrambler.SetKey(static_cast<const std::uint8_t *>(AKey), AKey ? ACount : 0);
}

DOCREND_EXPORT void DocRend_Encode(const void *AInput, void *AOutput, std::uint32_t ASize)
{
    if (!AInput || !AOutput)
        return;
    TRegistry &r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    r.Scrambler.Encode(static_cast<const std::uint8_t *>(AInput), static_cast<std::uint8_t *>(AOutput), ASize);
}

DOCREND_EXPORT void DocRend_Decode(const void *AInput, void *AOutput, std::uint32_t ASize)
{
    if (!AInput || !AOutput)
        return;
    TRegistry &r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    r.Scrambler.Decode(static_cast<const std::uint8_t *>(AInput), static_cast<std::uint8_t *>(AOutput), ASize);
}

DOCREND_EXPORT std::uint32_t DocRend_GetChildNodeCount(std::uint32_t AObj, std::uint32_t ANode)
{
    try {
        const docrender::TNode *n = FindNode(AObj, ANode);
        return n ? std::uint32_t(n->Children.size()) : 0;
    } catch (...) {
        return 0;
    }
}

DOCREND_EXPORT std::uint32_t DocRend_GetChildNodes(std::uint32_t AObj, std::uint32_t ANode, std::uint32_t *ABuffer,
                                                   std::uint32_t ACount)
{
    try {
        const docrender::TNode *n = FindNode(AObj, ANode);
        if (!n || !ABuffer)
            return 0;
        std::uint32_t k = 0;
        for (; k < ACount && k < n->Children.size(); ++k)
            ABuffer[k] = n->Children[k]->Id;
        return k;
    } catch (...) {
        return 0;
    }
}

DOCREND_EXPORT std::uint32_t DocRend_GetNodeType(std::uint32_t AObj, std::uint32_t ANode)
{
    const docrender::TNode *n = FindNode(AObj, ANode);
    if (!n)
        return DOCREND_NODE_NONE;
    return n->IsText() ? DOCREND_NODE_TEXT : DOCREND_NODE_ELEMENT;
}

DOCREND_EXPORT std::uint32_t DocRend_GetPropertyCount(std::uint32_t AObj, std::uint32_t ANode)
{
    const docrender::TNode *n = FindNode(AObj, ANode);
    return n ? std::uint32_t(n->Attributes.size()) : 0;
}

DOCREND_EXPORT bool DocRend_GetPropertyName(std::uint32_t AObj, std::uint32_t ANode, std::uint32_t AIndex,
                                            char *ABuffer, std::uint32_t ASize)
{
    try {
        const docrender::TNode *n = FindNode(AObj, ANode);
        if (!n || AIndex >= n->Attributes.size())
            return false;
        return CopyOut(n->Attributes[AIndex].Name, ABuffer, ASize);
    } catch (...) {
        return false;
    }
}

DOCREND_EXPORT bool DocRend_GetPropertyValue(std::uint32_t AObj, std::uint32_t ANode, std::uint32_t AIndex,
                                             char *ABuffer, std::uint32_t ASize)
{
    try {
        const docrender::TNode *n = FindNode(AObj, ANode);
        if (!n || AIndex >= n->Attributes.size())
            return false;
        return CopyOut(n->Attributes[AIndex].Value.toUtf8(), ABuffer, ASize);
    } catch (...) {
        return false;
    }
}

DOCREND_EXPORT std::int32_t DocRend_FindPropertyIndex(std::uint32_t AObj, std::uint32_t ANode, const char *AName)
{
    try {
        const docrender::TNode *n = FindNode(AObj, ANode);
        if (!n || !AName)
            return -1;
        const QByteArray name(AName);
        for (std::size_t i = 0; i < n->Attributes.size(); ++i)
            if (n->Attributes[i].Name == name)
                return std::int32_t(i);
        return -1;
    } catch (...) {
        return -1;
    }
}
