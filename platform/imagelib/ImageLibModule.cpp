// The exported face of the image library: each name forwards to ImageLibCore::.
#include "ImageLibCore.h"

// C linkage keeps each symbol equal to the written name, so a caller can look it up by that
// string. It also leaves the parameter types out of the symbol: after a signature change an old
// caller still links, and passes wrong arguments. The visibility attribute keeps the names
// exported even when the library is built with hidden symbols by default.
#define IL_EXPORT extern "C" __attribute__((visibility("default")))

using namespace ImageLibCore;

// Painters and images cross this boundary as void *, so a caller needs no Qt types. The cast
// checks nothing: the pointer must really be a QPainter. Test the result for a negative value
// before passing it on, because the other calls take an unsigned index and -1 would turn into
// 4294967295.
IL_EXPORT int32_t ImageLib_ContextBitmap_Create(void *hRefDC, int32_t lWidth, int32_t lHeight, uint8_t nBpp)
{
    return ContextBitmap_Create(static_cast<QPainter *>(hRefDC), lWidth, lHeight, nBpp);
}
IL_EXPORT void ImageLib_ContextBitmap_Clear(uint32_t i, uint32_t c)
{
    ContextBitmap_Clear(i, c);
}
IL_EXPORT void *ImageLib_ContextBitmap_GetDC(uint32_t i)
{
    return ContextBitmap_GetDC(i);
}
IL_EXPORT void ImageLib_ContextBitmap_Draw(uint32_t i, void *hDest, int32_t x, int32_t y, uint32_t w, uint32_t h)
{
    ContextBitmap_Draw(i, static_cast<QPainter *>(hDest), x, y, w, h);
}
IL_EXPORT uint32_t ImageLib_ContextBitmap_Destroy(uint32_t i)
{
    return ContextBitmap_Destroy(i);
}
IL_EXPORT void *ImageLib_ContextBitmap_GetHandle(uint32_t i)
{
    return ContextBitmap_GetHandle(i);
}
IL_EXPORT int32_t ImageLib_ContextBitmap_GetWidth(uint32_t i)
{
    return ContextBitmap_GetWidth(i);
}
IL_EXPORT int32_t ImageLib_ContextBitmap_GetHeight(uint32_t i)
{
    return ContextBitmap_GetHeight(i);
}
IL_EXPORT uint8_t ImageLib_ContextBitmap_GetBpp(uint32_t i)
{
    return ContextBitmap_GetBpp(i);
}
IL_EXPORT int32_t ImageLib_CreateFromFile(const char *f)
{
    return CreateFromFile(f);
}
IL_EXPORT int32_t ImageLib_CreateFromBuffer(const void *b, uint32_t n)
{
    return CreateFromBuffer(b, n);
}
// The pointer must be a QImage, such as the one ImageLib_MakeBitmap hands out as void *.
IL_EXPORT int32_t ImageLib_CreateFromHBITMAP(const void *h)
{
    return CreateFromHBITMAP(static_cast<const QImage *>(h));
}
IL_EXPORT int32_t ImageLib_CreateFromHICON(const void *h, uint32_t s)
{
    return CreateFromHICON(h, s);
}
// Takes what ImageLib_CopyToHandle returned, not a QImage or QIcon pointer; with void * the
// compiler cannot tell them apart.
IL_EXPORT int32_t ImageLib_CreateFromHANDLE(const void *h)
{
    return CreateFromHANDLE(h);
}
IL_EXPORT int32_t ImageLib_CreateFromImage(uint32_t i)
{
    return CreateFromImage(i);
}
IL_EXPORT void *ImageLib_CopyToHandle(uint32_t i)
{
    return CopyToHandle(i);
}
IL_EXPORT void *ImageLib_MakeBitmap(uint32_t i)
{
    return MakeBitmap(i);
}
IL_EXPORT bool ImageLib_GrayScale(uint32_t i)
{
    return GrayScale(i);
}
IL_EXPORT bool ImageLib_Flip(uint32_t i)
{
    return Flip(i);
}
IL_EXPORT bool ImageLib_Mirror(uint32_t i)
{
    return Mirror(i);
}
IL_EXPORT bool ImageLib_RotateLeft(uint32_t i)
{
    return RotateLeft(i);
}
IL_EXPORT bool ImageLib_RotateRight(uint32_t i)
{
    return RotateRight(i);
}
IL_EXPORT bool ImageLib_Crop(uint32_t i, int32_t x, int32_t y, uint32_t w, uint32_t h)
{
    return Crop(i, x, y, w, h);
}
IL_EXPORT bool ImageLib_Save(uint32_t i, const char *f, uint32_t t)
{
    return Save(i, f, t);
}
IL_EXPORT int32_t ImageLib_Create(uint32_t w, uint32_t h, uint8_t b)
{
    return Create(w, h, b);
}
IL_EXPORT uint32_t ImageLib_Destroy(uint32_t i)
{
    return Destroy(i);
}
IL_EXPORT int32_t ImageLib_GetWidth(uint32_t i)
{
    return GetWidth(i);
}
IL_EXPORT int32_t ImageLib_GetHeight(uint32_t i)
{
    return GetHeight(i);
}
IL_EXPORT void ImageLib_Draw(uint32_t i, void *dc, int32_t x, int32_t y)
{
    Draw(i, static_cast<QPainter *>(dc), x, y);
}
// The position is signed and may be negative, but the size is unsigned: a width of -1 arrives as
// 4294967295.
IL_EXPORT void ImageLib_Draw2(uint32_t i, void *dc, int32_t x, int32_t y, uint32_t w, uint32_t h)
{
    Draw2(i, static_cast<QPainter *>(dc), x, y, w, h);
}
IL_EXPORT bool ImageLib_Resample(uint32_t i, uint32_t w, uint32_t h)
{
    return Resample(i, w, h);
}
// The percentage is one byte wide, so a larger number is cut on the way in: 300 arrives as 44.
IL_EXPORT uint32_t ImageLib_LightenColor(uint32_t c, uint8_t p)
{
    return LightenColor(c, p);
}
IL_EXPORT uint32_t ImageLib_DarkenColor(uint32_t c, uint8_t p)
{
    return DarkenColor(c, p);
}
IL_EXPORT uint32_t ImageLib_DimColor(uint32_t c, uint32_t b, uint8_t p)
{
    return DimColor(c, b, p);
}
IL_EXPORT uint32_t ImageLib_GrayColor(uint32_t c)
{
    return GrayColor(c);
}
// The byte count comes back through n, since the returned pointer carries no length. Give the
// buffer back through ImageLib_FreeMemory.
IL_EXPORT void *ImageLib_EncodeToBuffer(uint32_t i, uint32_t t, uint32_t *n)
{
    return EncodeToBuffer(i, t, n);
}
IL_EXPORT void ImageLib_SetJpegQuality(uint32_t q)
{
    SetJpegQuality(q);
}
IL_EXPORT uint32_t ImageLib_GetJpegQuality()
{
    return GetJpegQuality();
}
IL_EXPORT uint8_t ImageLib_GetBpp(uint32_t i)
{
    return GetBpp(i);
}
IL_EXPORT uint32_t ImageLib_GetType(uint32_t i)
{
    return GetType(i);
}
IL_EXPORT uint32_t ImageLib_GetSize(uint32_t i)
{
    return GetSize(i);
}
// Releases memory inside the library, so the caller need not know which allocator produced it.
IL_EXPORT void ImageLib_FreeMemory(void *p)
{
    FreeMemory(p);
}
