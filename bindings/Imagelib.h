#pragma once

// Binding of the image library imagelib.so (off-screen bitmaps with a device context, image
// files, colour operations) and the colour conversions between VCL colours, RGBQUAD values
// and HTML colour texts. A device context is a QPainter, passed as void*.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// VCL colour: red in the lowest byte, then green, then blue; negative values with the high
// byte 0xFF name a system colour by its index in the lowest byte.
using TColor = std::int32_t;
// RGBQUAD: blue in the lowest byte, then green, then red, then a reserved byte.
using TRGBQuad = std::uint32_t;

void InitImageLib(const QByteArray &APath);
void FreeImageLib();

// The library's operations, resolved by InitImageLib (null before).
extern std::int32_t (*ImageLib_ContextBitmap_Create)(void *hRefDC, std::int32_t lWidth, std::int32_t lHeight,
                                                     std::uint8_t nBpp);
extern void (*ImageLib_ContextBitmap_Clear)(std::uint32_t uIndex, std::uint32_t dwColor);
extern void *(*ImageLib_ContextBitmap_GetDC)(std::uint32_t uIndex);
extern void (*ImageLib_ContextBitmap_Draw)(std::uint32_t uIndex, void *hDest, std::int32_t iX, std::int32_t iY,
                                           std::uint32_t uWidth, std::uint32_t uHeight);
extern std::uint32_t (*ImageLib_ContextBitmap_Destroy)(std::uint32_t uIndex);
extern void *(*ImageLib_ContextBitmap_GetHandle)(std::uint32_t uIndex);
extern std::int32_t (*ImageLib_ContextBitmap_GetWidth)(std::uint32_t uIndex);
extern std::int32_t (*ImageLib_ContextBitmap_GetHeight)(std::uint32_t uIndex);
extern std::uint8_t (*ImageLib_ContextBitmap_GetBpp)(std::uint32_t uIndex);
extern std::int32_t (*ImageLib_CreateFromFile)(const char *lpFileName);
extern std::int32_t (*ImageLib_CreateFromBuffer)(const void *lpBuffer, std::uint32_t uSize);
extern std::int32_t (*ImageLib_CreateFromHBITMAP)(const void *hBitmap);
extern std::int32_t (*ImageLib_CreateFromHICON)(const void *hIcon, std::uint32_t uSize);
extern std::int32_t (*ImageLib_CreateFromHANDLE)(const void *hHandle);
extern std::int32_t (*ImageLib_CreateFromImage)(std::uint32_t uIndex);
extern void *(*ImageLib_CopyToHandle)(std::uint32_t uIndex);
extern void *(*ImageLib_MakeBitmap)(std::uint32_t uIndex);
extern bool (*ImageLib_GrayScale)(std::uint32_t uIndex);
extern bool (*ImageLib_Flip)(std::uint32_t uIndex);
extern bool (*ImageLib_Mirror)(std::uint32_t uIndex);
extern bool (*ImageLib_RotateLeft)(std::uint32_t uIndex);
extern bool (*ImageLib_RotateRight)(std::uint32_t uIndex);
extern bool (*ImageLib_Crop)(std::uint32_t uIndex, std::int32_t iX, std::int32_t iY, std::uint32_t uWidth,
                             std::uint32_t uHeight);
extern bool (*ImageLib_Save)(std::uint32_t uIndex, const char *lpFileName, std::uint32_t uType);
extern std::int32_t (*ImageLib_Create)(std::uint32_t uWidth, std::uint32_t uHeight, std::uint8_t nBpp);
extern std::uint32_t (*ImageLib_Destroy)(std::uint32_t uIndex);
extern std::int32_t (*ImageLib_GetWidth)(std::uint32_t uIndex);
extern std::int32_t (*ImageLib_GetHeight)(std::uint32_t uIndex);
extern void (*ImageLib_Draw)(std::uint32_t uIndex, void *hDC, std::int32_t iX, std::int32_t iY);
extern void (*ImageLib_Draw2)(std::uint32_t uIndex, void *hDC, std::int32_t iX, std::int32_t iY, std::uint32_t uWidth,
                              std::uint32_t uHeight);
extern bool (*ImageLib_Resample)(std::uint32_t uIndex, std::uint32_t uWidth, std::uint32_t uHeight);
extern std::uint32_t (*ImageLib_LightenColor)(std::uint32_t dwColor, std::uint8_t nPerCent);
extern std::uint32_t (*ImageLib_DarkenColor)(std::uint32_t dwColor, std::uint8_t nPerCent);
extern std::uint32_t (*ImageLib_DimColor)(std::uint32_t dwColor, std::uint32_t dwBackground, std::uint8_t nPerCent);
extern std::uint32_t (*ImageLib_GrayColor)(std::uint32_t dwColor);
extern void *(*ImageLib_EncodeToBuffer)(std::uint32_t uIndex, std::uint32_t uType, std::uint32_t *lpSize);
extern void (*ImageLib_SetJpegQuality)(std::uint32_t uQuality);
extern std::uint32_t (*ImageLib_GetJpegQuality)();
extern std::uint8_t (*ImageLib_GetBpp)(std::uint32_t uIndex);
extern std::uint32_t (*ImageLib_GetType)(std::uint32_t uIndex);
extern std::uint32_t (*ImageLib_GetSize)(std::uint32_t uIndex);
extern void (*ImageLib_FreeMemory)(void *lpMemory);

// Colour conversions.
TColor RGBQUADToColor(TRGBQuad AQuad);
TRGBQuad ColorToRGBQUAD(TColor AColor);
QByteArray RGBQUADToHTMLColor(TRGBQuad AQuad);
TRGBQuad HTMLColorToRGBQUAD(const QByteArray &AText);
QByteArray ColorToHTMLColor(TColor AColor);
TColor HTMLColorToColor(const QByteArray &AText);

namespace Imagelib {

// A system colour (its index, COLOR_WINDOW = 5 and so on) as 0x00BBGGRR. The default
// answers the usual desktop colours; the windows layer may put the current palette's in.
void SetSystemColorSource(std::function<std::uint32_t(int AIndex)> ASource);
std::uint32_t SystemColor(int AIndex);

} // namespace Imagelib
