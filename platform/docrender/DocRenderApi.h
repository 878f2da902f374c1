#pragma once

// The C interface of the document rendering module docrender.so, shared by the module
// and by the program's binding. Text in 8-bit buffers is UTF-8, wide text is UTF-16.
// On this platform the device and the canvas are Qt objects:
//   hDevice  a QPaintDevice* (the printer when printing, else null)
//   hCanvas  a QPainter* that is active on the page being drawn

#include <cstdint>

extern "C" {

struct PAGEBREAKPARAMS
{
    void *hCanvas; // in: the finished page's canvas; out: the next page's
    std::uint8_t bSavePagesToFiles;
    std::uint8_t bPageFileFormat;
    const char *lpPageSaveDir;
    std::uint32_t uRendObj;
};

// Called before every further page; false cancels the job.
typedef bool (*PAGEBREAKPROC)(PAGEBREAKPARAMS *AParams);

struct DOCRENDER
{
    const char *lpXMLBuffer;
    std::uint32_t nXMLBufferSize;
    void *hDevice;
    void *hCanvas;
    std::uint32_t uResolution;    // dots per inch of the canvas
    std::uint32_t uPhysicalWidth; // page in pixels of the canvas
    std::uint32_t uPhysicalHeight;
    std::uint8_t bCountPages;
    std::uint32_t uFirstPage; // from 1; 0 and 0 mean every page
    std::uint32_t uLastPage;
    PAGEBREAKPROC lpPageBreakProc;
    std::uint8_t bSavePagesToFiles;
    const char *lpPageSaveDir;
    std::uint8_t bPageFileFormat; // 0 BMP, 1 JPEG, 2 PNG
};

// Picture formats of saved pages.
enum : std::uint8_t {
    DOCREND_PAGEFILE_BMP = 0,
    DOCREND_PAGEFILE_JPEG = 1,
    DOCREND_PAGEFILE_PNG = 2
};

// Node kinds of DocRend_GetNodeType.
enum : std::uint32_t {
    DOCREND_NODE_NONE = 0,
    DOCREND_NODE_ELEMENT = 1,
    DOCREND_NODE_TEXT = 2
};

typedef std::uint32_t (*TDocRend_CreateObject)();
typedef void (*TDocRend_FreeObject)(std::uint32_t);
typedef bool (*TDocRend_Step)(std::uint32_t, DOCRENDER *);
typedef bool (*TDocRend_GetDocTitle)(std::uint32_t, char16_t *, std::uint32_t);
typedef std::uint32_t (*TDocRend_GetPageCount)(std::uint32_t);
typedef std::uint32_t (*TDocRend_GetSavedPagesFileCount)(std::uint32_t);
typedef bool (*TDocRend_GetSavedPagesFiles)(std::uint32_t, std::uint32_t, char *, std::uint32_t);
typedef void (*TDocRend_SetKey)(const void *, std::uint32_t);
typedef void (*TDocRend_Transform)(const void *, void *, std::uint32_t);
typedef void (*TDocRend_Reset)(std::uint32_t);
typedef void (*TDocRend_SetScale)(std::uint32_t, double);
// Nodes are numbered from 0 (the document element) in document order.
typedef std::uint32_t (*TDocRend_GetChildNodeCount)(std::uint32_t, std::uint32_t);
typedef std::uint32_t (*TDocRend_GetChildNodes)(std::uint32_t, std::uint32_t, std::uint32_t *, std::uint32_t);
typedef std::uint32_t (*TDocRend_GetNodeType)(std::uint32_t, std::uint32_t);
typedef std::uint32_t (*TDocRend_GetPropertyCount)(std::uint32_t, std::uint32_t);
typedef bool (*TDocRend_GetPropertyText)(std::uint32_t, std::uint32_t, std::uint32_t, char *, std::uint32_t);
typedef std::int32_t (*TDocRend_FindPropertyIndex)(std::uint32_t, std::uint32_t, const char *);

} // extern "C"
